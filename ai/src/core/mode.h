// mode.h -- the library's game mode: its board geometry, piece set and move distances.
#pragma once

#include <cstdint>

#include "geometry.h"

// SetModeGeometry sets the mode geometry, the piece counts and the piece list of mode (0 Classic,
// 1 Enhanced, 2 Blitz from AIMode.CustomCounts) and answers true; any other value changes nothing and
// answers false. The board is left alone. InitGameMode (newgame.h) runs it with the search's set-up.
bool SetModeGeometry(uint8_t mode);

// AIMoveOptions gathers the library's move options from the host's settings.
TMoveOptions AIMoveOptions();

// MoveDistance: the moves a piece of the rank needs from (x1, y1) to (x2, y2) on an empty board of the
// current mode; 255 when unreachable, for a square outside the board or for a bad mode or power
// setting.
uint8_t MoveDistance(int x1, int y1, int x2, int y2, int rank);
