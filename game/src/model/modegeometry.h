// modegeometry.h -- the board of the current mode, as the rules see it.
#pragma once

namespace game {

// SetModeGeometry fills the mode geometry of a mode 0..2 (pieces, piece list, barriers, crossings,
// power squares, lanes, ModeFolder, GameMode, BoardColumns, BoardRows); false for another value.
bool SetModeGeometry(int mode);

}  // namespace game
