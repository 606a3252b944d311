// movehistory.h -- the Game menu's steps through the history (undoredo does the work on the board), and
// game logs played back. Autoplay replays a log's plies two at a time under the Play, Pause, Stop, Save and speed
// controls of the main window, drawn on its board view (view).
#pragma once

#include <cstdint>
#include <functional>

#include "undoredo.h"

namespace game {

class TBoardView;

// The Game menu's commands.
void CmdGameUndo(TBoardView& view);
void CmdGameRedo(TBoardView& view);
void CmdGameStartOver(TBoardView& view);

// AutoplayGameLog replays the log GameLogPath in states 5 to 7 and leaves the program in state 0; the
// caller resets the game afterwards.
void AutoplayGameLog(TBoardView& view);
// PrepareAutoplay puts the log's start position on the board and shows the computer's first ply when it
// began, so that every step starts with a user ply; false, with the message, when the library does not
// take the position.
bool PrepareAutoplay(TBoardView& view);
// AutoplayLoop runs the steps while the state is 5, 6 or 7, letting the controls change the state
// between passes.
void AutoplayLoop(TBoardView& view);
// AutoplayStep replays the next two plies, or ends the loop when the log is exhausted.
void AutoplayStep(TBoardView& view);
// HideAutoplayControls hides the autoplay panel and gives the menu back.
void HideAutoplayControls(TBoardView& view);

// AutoplayPumpMessages lets the window handle what is pending between autoplay passes (button presses
// change State there), waiting for the next event while the replay is paused. Tests replace it to press
// the buttons themselves.
extern std::function<void(bool paused)> AutoplayPumpMessages;

}  // namespace game
