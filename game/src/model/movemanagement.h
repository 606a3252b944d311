// movemanagement.h -- the program's own judgement of the user's moves on GameBoard: which moves a piece
// may make, what a move reveals, the More Squares rule, who wins an attack, and the small square and
// rank helpers around them. The geometry tests themselves are the routines the library shares.
#pragma once

#include <cstdint>

#include "geometry.h"
#include "tavik/records.h"

namespace game {

// ProgramGeometry is the shared board geometry of the current GameMode (Classic for an unknown mode).
const TModeGeometry& ProgramGeometry();
// ProgramMoveOptions turns the program's options (0 Enabled, 1 Disabled) into the shared routines'
// move options (1 = off).
TMoveOptions ProgramMoveOptions();

// SquareMoveDistance is the library's move distance with the program's options; 0 where the library
// would answer 255 for an unknown mode or option value, and 0 for a square outside 1..11.
uint8_t SquareMoveDistance(int x1, int y1, int x2, int y2, int rank);

// EnabledSpecialMoveKind: 1 Five's diagonal, 2 Six's jump, 3 Seven's crossing, 4 Nine's run (only with
// Nine Attacks Enabled), 5 power-square transfer (unless Power Squares is Disabled), else 0.
uint8_t EnabledSpecialMoveKind(int x1, int y1, int x2, int y2);

// IsMoveAllowed tells whether the user's piece of the given rank may make move; the four flags are the
// shared special-move tests of that move.
bool IsMoveAllowed(int rank, const TBoardMove& move, bool diagonal, bool jump, bool barrier, bool run);

// IsSameSquare: the two squares are equal.
bool IsSameSquare(int x1, int y1, int x2, int y2);
// RankClass groups a rank for rebuilding the strongest lotto attacker of a loaded game (0 = lotto).
uint8_t RankClass(int rank);
// MirrorCoordinate is value seen from the other side of a line of size squares.
int MirrorCoordinate(int value, int size);
// CountPiecesOnBoard rebuilds RemainingPieces from the pieces standing on GameBoard.
void CountPiecesOnBoard();
// AttackerWins is the combat rule with the Attack on Equal option: does attacker take defender?
// Only a mobile attacker (1..10) can win.
bool AttackerWins(int attacker, int defender);
// IsChaseEvasion: move k + 1 ran a piece away from the square move k reached, from one step to more.
// False unless both records are used moves of the history.
bool IsChaseEvasion(int k);
// BreaksMoreSquaresRule: the user's move (as move CurrentMoveNumber) recreates a position that
// followed one of the user's own moves of the chase he is running.
bool BreaksMoreSquaresRule(int fromX, int fromY, int toX, int toY);

}  // namespace game
