// modegeometry.h -- the board of each mode, as the rules see it: TGame::SetModeGeometry fills the game's
// mode geometry (game.h).
#pragma once

#include "game.h"
