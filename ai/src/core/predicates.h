// predicates.h -- the board-bounds, side and rank predicates every layer asks, each once, one meaning
// per name.
#pragma once

#include <cstdint>

#include "global.h"

// OnBoard: (x, y) lies on the current mode's board, columns 1..AIBoardColumns and rows 1..AIBoardRows
// (lakes and guard squares included).
inline bool OnBoard(int x, int y) { return x >= 1 && x <= AIBoardColumns && y >= 1 && y <= AIBoardRows; }
// OnGrid: (x, y) lies in the 11 by 11 grid that the square tables are sized for, whatever the mode.
inline bool OnGrid(int x, int y) { return x >= 1 && x <= 11 && y >= 1 && y <= 11; }

// IsSide: 1 (the computer) or 2 (the opponent).
inline bool IsSide(int side) { return side == sdAI || side == sdOpponent; }
// IsMobileRank: a rank 1..10, a piece that can move.
inline bool IsMobileRank(int rank) { return rank >= 1 && rank <= 10; }

// PieceClass: 1 ranks 1..4, 2 rank 5, 3 ranks 6, 7 and 9, 4 rank 8, 5 rank 10, 0 anything else.
inline uint8_t PieceClass(int rank) {
    switch (rank) {
    case 1: case 2: case 3: case 4: return 1;
    case 5: return 2;
    case 6: case 7: case 9: return 3;
    case 8: return 4;
    case 10: return 5;
    default: return 0;
    }
}
