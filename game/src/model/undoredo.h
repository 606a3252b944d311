// undoredo.h -- the game moved back and forth in its history (TGame's members defined in undoredo.cpp).
// Undo, redo and start over rebuild the game's board from the library's temporary move file (one record
// per square a ply changed, with the square before and after) and from the game's history, then hand the
// whole position to the library. What changes on the board, and a step refused, is reported to the
// game's events.
#pragma once

#include <cstdint>

#include "game.h"

namespace game {

// MoveFileDamagedMessage is shown when the temporary move file cannot give the plies a step needs, or
// its records up to them do not rebuild a legal board (TChangeLogCheck); the step is refused and the
// game stays as it was.
extern const char* const MoveFileDamagedMessage;
// PositionRefusedMessage is shown when the library does not take the position a step arrived at; the
// step is taken back, so the program and the library keep the same game.
extern const char* const PositionRefusedMessage;

}  // namespace game
