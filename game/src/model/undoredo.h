// undoredo.h -- the game moved back and forth in its history. Undo, redo and start over rebuild
// GameBoard from the library's temporary move file (one record per square a ply changed, with the
// square before and after) and from GameMoveHistory, then hand the whole position to the library. What
// changes on the board, and a step refused, is reported through BoardEvents.
#pragma once

#include <cstdint>

namespace game {

// MoveFileDamagedMessage is shown when the temporary move file cannot give the plies a step needs, or
// its records up to them do not rebuild a legal board (TChangeLogCheck); the step is refused and the
// game stays as it was.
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
// False, with a message and nothing changed, when the file does not hold a whole start position (every
// piece of both armies, no more of a rank than an army) or the library does not take it.
bool StartOver();

// ReplayRecord carries out history record k on the board with its slide; false when the board does not
// hold what the record says moved (nothing is changed then).
bool ReplayRecord(int32_t k, bool banner);
// StepDelay is the pause between replayed plies at the autoplay speed, milliseconds.
int32_t StepDelay();
// LibraryTakesPosition gives the library the game as it now stands and tells whether it took it: a
// position it refuses leaves its own game as it was.
bool LibraryTakesPosition();

}  // namespace game
