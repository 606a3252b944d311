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

// TTwoSquaresCounts: how often moves cover each column and row [1..11]. Coordinates beyond 11 never
// need a counter: the upper end of a span is not covered.
struct TTwoSquaresCounts {
    int Columns[12] = {};
    int Rows[12] = {};

    void Cover(int x1, int y1, int x2, int y2) {
        for (int i = x1 < x2 ? x1 : x2; i < (x1 < x2 ? x2 : x1); ++i)
            if (i >= 1 && i <= 11) ++Columns[i];
        for (int j = y1 < y2 ? y1 : y2; j < (y1 < y2 ? y2 : y1); ++j)
            if (j >= 1 && j <= 11) ++Rows[j];
    }
    bool Exceeds(int limit) const {
        for (int i = 1; i <= 11; ++i)
            if (Columns[i] > limit || Rows[i] > limit) return true;
        return false;
    }
};

// TTwoSquaresWindow: the part of the rule's count that is the same for every candidate of a position,
// the side's earlier moves in the window, counted once for all of them.
struct TTwoSquaresWindow {
    bool Applies = false;             // false: no candidate can violate
    int Limit = 0;
    int PreviousToX = 0, PreviousToY = 0;  // where the side's previous move ended
    TTwoSquaresCounts Counts;         // the window's moves
    bool Exceeded = false;            // the window alone covers some line more than the limit
};
// TwoSquaresWindow counts the window for candidates about to be made as move moveNumber.
TTwoSquaresWindow TwoSquaresWindow(const TMoveHistory& history, int moveNumber, int setting);
// TwoSquaresViolation over a counted window: the same answer as over the history it was counted from.
bool TwoSquaresViolation(const TTwoSquaresWindow& window, int x1, int y1, int x2, int y2);
