// main.cpp -- the program: the application object, the message box the library uses, the windows.
#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Main.h"
#include "application.h"
#include "global.h"
#include "windowqueue.h"

namespace {

// ShowLibraryMessage shows one of the library's messages in the program's message box; one sent during
// a search, on the search's thread, goes through the turn's window queue and is shown on the window's
// (on the standard error when no window is there to take it).
void ShowLibraryMessage(const char* text, game::MsgKind kind) {
    const QString message = QString::fromUtf8(text ? text : "");
    if (qApp && QThread::currentThread() != qApp->thread()) {
        if (!game::PostToWindow([message, kind] { ShowLibraryMessage(message.toUtf8().constData(), kind); }))
            std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        return;
    }
    ++game::LibraryMessageCount;
    if (qApp)
        game::MessageDlg(message, kind, game::mbOK);
    else
        std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}

}  // namespace

// The library shows its messages through these when the program defines them: its notes as
// information, its failures as errors.
extern "C" __attribute__((visibility("default"))) void TavikShowMessage(const char* text) {
    ShowLibraryMessage(text, game::MsgKind::Information);
}

extern "C" __attribute__((visibility("default"))) void TavikShowFailure(const char* text) {
    ShowLibraryMessage(text, game::MsgKind::Error);
}

namespace {

// TStartupTimer prints the wall clock, in seconds since the epoch, once the main window's first paint
// has gone out, and ends the program: start-up is timed from outside against the moment it was started.
class TStartupTimer : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<game::TFormMain*>(watched) && !Painted) {
            Painted = true;
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("first paint %.6f\n", std::chrono::duration<double>(now).count());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool Painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    game::TApplication application(argc, argv);
    // TAVIK_STARTUP_TIME=1 reports when the main window is first drawn and quits.
    TStartupTimer startupTimer;
    if (qEnvironmentVariableIsSet("TAVIK_STARTUP_TIME")) application.installEventFilter(&startupTimer);
    // TAVIK_SCREENSHOT=<file.png> saves a picture of the main window shortly after start and quits.
    if (const QString shot = qEnvironmentVariable("TAVIK_SCREENSHOT"); !shot.isEmpty()) {
        QTimer::singleShot(1500, &application, [shot] {
            // RunProgram owns the main window: it is found among the top-level windows.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<game::TFormMain*>(window)) form->grab().save(shot);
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
