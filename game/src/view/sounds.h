// sounds.h -- the move alert: a short sound played to the end before the computer's move is shown.
#pragma once

#include <functional>
#include <string>

namespace game {

// SoundPlayFunction starts a sound file and calls done once it has finished, from the event loop; tests
// put a recorder here. Unset, the sound plays through the system's audio output.
extern std::function<void(const std::string& path, std::function<void()> done)> SoundPlayFunction;
// MoveAlertSoundPath is DataFolder + "Sounds/Move Alert.wav".
std::string MoveAlertSoundPath();
// PlayMoveAlertSound plays the move alert and calls done when it has ended; a missing file or a system
// without audio plays nothing and calls done at once.
void PlayMoveAlertSound(std::function<void()> done);

}  // namespace game
