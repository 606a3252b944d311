// sounds.cpp -- the move alert through Qt Multimedia, waited for without handling user input.
#include "sounds.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QCoreApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <filesystem>

#include "global.h"

namespace game {

namespace {

// PlayAndWait plays a wave file and waits for its end. Only non-input events run meanwhile, so the
// sound cannot let a click through; a sound that never loads or never ends is given up after a while.
void PlayAndWait(const std::string& path) {
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    QElapsedTimer clock;
    clock.start();
    while (effect.status() == QSoundEffect::Loading && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    if (effect.status() != QSoundEffect::Ready) return;
    effect.play();
    clock.restart();
    while ((effect.isPlaying() || clock.elapsed() < 50) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

}  // namespace

std::function<void(const std::string& path)> SoundPlayFunction = PlayAndWait;

std::string MoveAlertSoundPath() { return DataFolder + "Sounds/" + "Move Alert" + ".wav"; }

void PlayMoveAlertSound() {
    const std::string path = MoveAlertSoundPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    if (SoundPlayFunction) SoundPlayFunction(path);
}

}  // namespace game
