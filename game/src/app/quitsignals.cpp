// quitsignals.cpp -- SIGTERM, SIGHUP and SIGINT turned into the quiet close: a self-pipe watched by the
// event loop, so that nothing but write() runs inside the handler.
#include "quitsignals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "Main.h"
#include "global.h"
#include "playgame.h"
#include "turn.h"

namespace game {

namespace {

// SignalPipe[0] is read by the event loop, SignalPipe[1] written by the handler.
int SignalPipe[2] = {-1, -1};
bool Quitting = false;

// How often a quit waits for a search under way to end, in ms.
constexpr int SearchRetryMs = 50;

void OnQuitSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    (void)!::write(SignalPipe[1], &number, 1);
    errno = saved;
}

void DrainSignalPipe() {
    unsigned char numbers[16];
    while (::read(SignalPipe[0], numbers, sizeof numbers) > 0) {
    }
}

// MainWindow is the main window among the application's top-level windows, null when there is none. A
// quit comes from outside with nothing in hand, so it asks the application; the windows' owner is out
// of its reach.
TFormMain* MainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TFormMain*>(window)) return main;
    return nullptr;
}

}  // namespace

bool InstallQuitSignals() {
    if (SignalPipe[0] >= 0) return true;
    if (!QCoreApplication::instance() || ::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        DrainSignalPipe();
        QuitWithoutQuestions();
    });
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A hang-up or an interrupt that the starter had ignored (nohup, a shell's background job) stays
    // ignored; a request to terminate is always honoured. A signal the starter left blocked would never
    // arrive: the main thread takes the ones it handles.
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction before {};
        if (signal != SIGTERM && sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
        sigaddset(&handled, signal);
    }
    pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
    return true;
}

void QuitWithoutQuestions() {
    if (Quitting) return;
    TFormMain* window = MainWindow();
    // The library is not closed under its own search: the quit comes back once the move is in.
    if (window && window->Game.Flow.Searching()) {
        window->Turn->ShowClosing();
        QTimer::singleShot(SearchRetryMs, QCoreApplication::instance(), QuitWithoutQuestions);
        return;
    }
    Quitting = true;
    // Before the windows exist (a second start telling that its folder is in use) there is nothing to
    // clean up: the loop of the box ends.
    if (!window) {
        QCoreApplication::exit(0);
        return;
    }
    // A replay ends its loop at the next check of the state.
    TGameStatus& status = window->Game.GameStatus;
    if (status.State == gsAutoplayRunning || status.State == gsAutoplayPaused ||
        status.State == gsAutoplaySaveRequested)
        status.State = gsIdle;
    // File > Exit's clean-up; ending the application ends every event loop running, so the boxes and
    // dialogs open now return unanswered and the program unwinds to its end.
    ExitProgram();
}

bool QuitUnderWay() { return Quitting; }

void ForgetQuit() { Quitting = false; }

}  // namespace game
