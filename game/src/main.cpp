// main.cpp -- the program: the application object, the message box the library uses, the windows.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>

#include "Main.h"
#include "application.h"
#include "global.h"

// The library shows its messages through this when the program defines it.
extern "C" __attribute__((visibility("default"))) void TavikShowMessage(const char* text) {
    const QString message = QString::fromUtf8(text ? text : "");
    ++game::LibraryMessageCount;
    if (qApp)
        QMessageBox::information(game::FormMain, "Tavik", message);
    else
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

int main(int argc, char** argv) {
    game::TApplication application(argc, argv);
    // TAVIK_SCREENSHOT=<file.png> saves a picture of the main window shortly after start and quits.
    if (const QString shot = qEnvironmentVariable("TAVIK_SCREENSHOT"); !shot.isEmpty()) {
        QTimer::singleShot(1500, &application, [shot] {
            if (game::FormMain) game::FormMain->grab().save(shot);
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        });
    }
    try {
        return game::RunProgram();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "Tavik", QString("ERROR: ") + e.what());
    }
    return 1;
}
