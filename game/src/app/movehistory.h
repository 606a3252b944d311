// movehistory.h -- the game moved back and forth in its history, and game logs played back. Undo, redo
// and start over rebuild GameBoard from the library's temporary move file (one record per square a ply
// changed, with the square before and after) and from GameMoveHistory, then hand the whole position to
// the library. Autoplay replays a log's plies two at a time under the Play, Pause, Stop, Save and speed
// controls of the main window.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

// MoveFileDamagedMessage is shown when the temporary move file cannot give the plies a step needs; the
// step is refused and the game stays as it was.
extern const char* const MoveFileDamagedMessage;
// PositionRefusedMessage is shown when the library does not take the position a step arrived at; the
// step is taken back, so the program and the library keep the same game.
extern const char* const PositionRefusedMessage;

// UndoMove takes back the last two plies (the computer's answer and the user's move before it).
// LastMoveNumber stays, so the plies can be redone. False, with a message and nothing changed, when
// the move file or the history cannot give them or the library does not take the position.
bool UndoMove();
// RedoMoves plays the recorded plies first..last (at most two) again, sliding each piece, then takes the
// squares those plies left from the move file. replay 0 leaves the game in state 3; replay 1 is autoplay.
// False, with a message and the board, trays and options as they were, when a ply cannot be replayed
// or the library does not take the position.
bool RedoMoves(int32_t first, int32_t last, uint8_t replay);
// StartOver puts the start position of the move file back on the board as ply 1, with nothing to redo.
// False, with a message and nothing changed, when the file does not hold a whole start position or the
// library does not take it.
bool StartOver();

// The Game menu's commands.
void CmdGameUndo();
void CmdGameRedo();
void CmdGameStartOver();

// AutoplayGameLog replays the log GameLogPath in states 5 to 7 and leaves the program in state 0; the
// caller resets the game afterwards.
void AutoplayGameLog();
// PrepareAutoplay puts the log's start position on the board and shows the computer's first ply when it
// began, so that every step starts with a user ply; false, with the message, when the library does not
// take the position.
bool PrepareAutoplay();
// AutoplayLoop runs the steps while the state is 5, 6 or 7, letting the controls change the state
// between passes.
void AutoplayLoop();
// AutoplayStep replays the next two plies, or ends the loop when the log is exhausted.
void AutoplayStep();
// HideAutoplayControls hides the autoplay panel and gives the menu back.
void HideAutoplayControls();

// AutoplayPumpMessages lets the window handle what is pending between autoplay passes (button presses
// change State there). Tests replace it to press the buttons themselves.
extern std::function<void()> AutoplayPumpMessages;

}  // namespace game
