// sounds.h -- the move alert: a short sound played to the end before the computer's move is shown.
#pragma once

#include <functional>
#include <string>

namespace game {

// SoundPlayFunction plays a sound file and returns when it has finished; tests put a recorder here.
extern std::function<void(const std::string& path)> SoundPlayFunction;
// MoveAlertSoundPath is DataFolder + "Sounds/Move Alert.wav".
std::string MoveAlertSoundPath();
// WaitHoldingInput runs the event loop while busy() holds, at most limitMs, with the user's input held
// back: a click or key made meanwhile reaches the windows once the caller is back in the event loop.
void WaitHoldingInput(const std::function<bool()>& busy, int limitMs);
// PlayMoveAlertSound plays the move alert; a missing file or a system without audio plays nothing.
void PlayMoveAlertSound();

}  // namespace game
