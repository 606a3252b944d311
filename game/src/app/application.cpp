// application.cpp -- the application object and its exception funnel.
#include "application.h"

#include <cstdio>
#include <exception>

#include "Main.h"
#include "boardpainter.h"
#include "global.h"

namespace game {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Tavik");
    // ExitProgram ends the application (closing the main window first, which the window installs while
    // it exists). The game's reports go to the painter of the window that owns the game.
    EndApplicationFunction = EndApplication;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = "Unknown error";
    }
    if (ExceptionHandler)
        ExceptionHandler(receiver, message);
    else
        std::fprintf(stderr, "ERROR: %s\n", message.toUtf8().constData());
    return false;
}

}  // namespace game
