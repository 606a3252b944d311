// movemanagement.h -- the program's own judgement of the user's moves on the game's board (TGame's
// members defined in movemanagement.cpp: which moves a piece may make, what a move reveals, the More
// Squares rule) and the helpers beside them: who wins an attack, the move options, the square helpers.
// The geometry tests themselves are the routines the library shares.
#pragma once

#include <cstdint>

#include "geometry.h"
#include "game.h"
#include "tavik/records.h"

namespace game {

// ProgramMoveOptions turns the program's options (0 Enabled, 1 Disabled) into the shared routines'
// move options (1 = off).
TMoveOptions ProgramMoveOptions();

// IsSameSquare: the two squares are equal.
bool IsSameSquare(int x1, int y1, int x2, int y2);
// MirrorCoordinate is value seen from the other side of a line of size squares.
int MirrorCoordinate(int value, int size);
// AttackerWins is the combat rule with the Attack on Equal option: does attacker take defender?
// Only a mobile attacker (1..10) can win.
bool AttackerWins(int attacker, int defender);

}  // namespace game
