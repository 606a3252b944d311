// twosquares.cpp -- the Two Squares rule over a move history.
#include "twosquares.h"

namespace {

// Coordinates beyond this never need a counter: the upper end of a span is not covered.
constexpr int MaxCoordinate = 11;

struct TLineCounters {
    int Columns[MaxCoordinate + 1] = {};
    int Rows[MaxCoordinate + 1] = {};

    void Cover(int a, int b, int c, int d) {
        for (int i = a < c ? a : c; i < (a < c ? c : a); ++i)
            if (i >= 1 && i <= MaxCoordinate) ++Columns[i];
        for (int j = b < d ? b : d; j < (b < d ? d : b); ++j)
            if (j >= 1 && j <= MaxCoordinate) ++Rows[j];
    }
    bool Exceeds(int limit) const {
        for (int i = 1; i <= MaxCoordinate; ++i)
            if (Columns[i] > limit || Rows[i] > limit) return true;
        return false;
    }
};

}  // namespace

bool TwoSquaresViolation(const TMoveHistory& history, int moveNumber, int setting, int x1, int y1, int x2,
                         int y2) {
    // Step 1. Window and limit.
    int window, limit;
    if (setting == 0) {
        window = 6;
        limit = 3;
    } else if (setting == 1) {
        window = 10;
        limit = 5;
    } else {
        return false;
    }
    // Step 2. Too early in the game; the records read below are moves n - 2 down to n - window - 2.
    const int n = moveNumber;
    if (n < window + 4 || n - 2 > MaxMoves) return false;

    TLineCounters counters;
    // Step 3 and 4. The candidate counts when the same piece moves again.
    const TMoveRecord& previous = history[n - 2];
    if (x1 == previous.ToX && y1 == previous.ToY) counters.Cover(x1, y1, x2, y2);
    // Step 5. The side's earlier moves in the window.
    for (int d = 2; d <= window; d += 2) {
        const TMoveRecord& move = history[n - d];
        const TMoveRecord& before = history[n - d - 2];
        if (move.FromX == 0) continue;
        if (d == window || (move.FromX == before.ToX && move.FromY == before.ToY))
            counters.Cover(move.FromX, move.FromY, move.ToX, move.ToY);
    }
    // Step 6.
    return counters.Exceeds(limit);
}
