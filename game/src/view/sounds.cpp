// sounds.cpp -- the move alert through Qt Multimedia, its end reported from the event loop.
#include "sounds.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <utility>

#include "global.h"

namespace game {

namespace {

// LoadLimitMs and PlayLimitMs give up a sound that never loads or never ends.
constexpr int LoadLimitMs = 2000;
constexpr int PlayLimitMs = 5000;

// PlayThen plays a wave file and calls done when it has ended, failed, or run past its limits.
void PlayThen(const std::string& path, std::function<void()> done) {
    if (!QCoreApplication::instance() || QMediaDevices::audioOutputs().isEmpty()) {
        done();
        return;
    }
    auto* effect = new QSoundEffect(QCoreApplication::instance());
    auto finished = std::make_shared<std::function<void()>>(std::move(done));
    auto finish = [effect, finished] {
        if (!*finished) return;
        auto next = std::exchange(*finished, nullptr);
        effect->stop();
        effect->deleteLater();
        next();
    };
    QObject::connect(effect, &QSoundEffect::statusChanged, effect, [effect, finish] {
        if (effect->status() == QSoundEffect::Ready && !effect->isPlaying()) {
            effect->play();
            QTimer::singleShot(PlayLimitMs, effect, finish);
        } else if (effect->status() == QSoundEffect::Error) {
            finish();
        }
    });
    QObject::connect(effect, &QSoundEffect::playingChanged, effect, [effect, finish] {
        if (!effect->isPlaying()) finish();
    });
    QTimer::singleShot(LoadLimitMs, effect, [effect, finish] {
        if (effect->status() != QSoundEffect::Ready) finish();
    });
    effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace

std::function<void(const std::string& path, std::function<void()> done)> SoundPlayFunction;

std::string MoveAlertSoundPath() { return DataFolder + "Sounds/" + "Move Alert" + ".wav"; }

void PlayMoveAlertSound(std::function<void()> done) {
    const std::string path = MoveAlertSoundPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        done();
        return;
    }
    if (SoundPlayFunction)
        SoundPlayFunction(path, std::move(done));
    else
        PlayThen(path, std::move(done));
}

}  // namespace game
