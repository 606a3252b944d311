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
    // The model knows the window only through these two: its reports go to a board painter (this one,
    // which draws nothing, until the main window installs its view's own), and ExitProgram ends the
    // application (closing the main window first, which the window installs while it exists).
    EndApplicationFunction = EndApplication;
    SetBoardEvents(&BoardPainter);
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
