// sounds.cpp -- the move alert through Qt Multimedia, waited for with the user's input held back.
#include "sounds.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "global.h"

namespace game {

namespace {

bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

// TInputHolder keeps the user's input away from the windows while it lives and gives it back to them,
// in the order it came, when it ends: the input then reaches the program once it is back in its event
// loop, as input made during any other pause of the computer's move does.
class TInputHolder : public QObject {
public:
    TInputHolder() { QCoreApplication::instance()->installEventFilter(this); }
    ~TInputHolder() override {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [window, event] : Held)
            if (window) QCoreApplication::postEvent(window, event.release());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window system's input arrives at a top-level window first, which passes it to its widgets.
        if (!watched->isWindowType() || !IsInput(event->type())) return false;
        Held.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> Held;
};

// PlayAndWait plays a wave file and waits for its end; a sound that never loads or never ends is given
// up after a while.
void PlayAndWait(const std::string& path) {
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    QElapsedTimer clock;
    clock.start();
    WaitHoldingInput([&effect] { return effect.status() == QSoundEffect::Loading; }, 2000);
    if (effect.status() != QSoundEffect::Ready) return;
    effect.play();
    clock.restart();
    WaitHoldingInput([&effect, &clock] { return effect.isPlaying() || clock.elapsed() < 50; }, 5000);
}

}  // namespace

void WaitHoldingInput(const std::function<bool()>& busy, int limitMs) {
    // The tone is waited for inside the computer's move, whose next step is drawn when it has ended: no
    // timer serves there, so the wait handles the window's events with the user's input held back.
    if (!QCoreApplication::instance()) return;
    TInputHolder holder;
    QElapsedTimer clock;
    clock.start();
    while (busy() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::function<void(const std::string& path)> SoundPlayFunction = PlayAndWait;

std::string MoveAlertSoundPath() { return DataFolder + "Sounds/" + "Move Alert" + ".wav"; }

void PlayMoveAlertSound() {
    const std::string path = MoveAlertSoundPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    if (SoundPlayFunction) SoundPlayFunction(path);
}

}  // namespace game
