// twosquares.h -- the Two Squares rule, one routine for the library and the game program: a piece may
// not shuttle across the same line too often within its latest moves.
#pragma once

#include "tavik/records.h"

// TwoSquaresViolation tells whether the move (x1, y1) to (x2, y2), about to be made as move moveNumber,
// breaks the Two Squares rule over history[1..2000] under setting 0 (three moves), 1 (five moves) or
// 2 (disabled). A move covers each column from the lower end of its span up to, but not including,
// the upper end, and likewise each row. The move and the side's earlier moves in the window count
// when the same piece continued; the oldest of the window counts in any case. A violation is a column
// or row covered more than the limit. Moves outside 1..2000 and other settings never violate.
bool TwoSquaresViolation(const TMoveHistory& history, int moveNumber, int setting, int x1, int y1, int x2,
                         int y2);
