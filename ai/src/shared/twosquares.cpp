// twosquares.cpp -- the Two Squares rule over a move history.
#include "twosquares.h"

#include <cstring>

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

TTwoSquaresWindow TwoSquaresWindow(const TMoveHistory& history, int moveNumber, int setting) {
    TTwoSquaresWindow w{};
    // Step 1. Window and limit.
    int window;
    if (setting == 0) {
        window = 6;
        w.Limit = 3;
    } else if (setting == 1) {
        window = 10;
        w.Limit = 5;
    } else {
        return w;
    }
    // Step 2. Too early in the game; the records read below are moves n - 2 down to n - window - 2.
    const int n = moveNumber;
    if (n < window + 4 || n - 2 > MaxMoves) return w;
    w.Applies = true;
    const TMoveRecord& previous = history[n - 2];
    w.PreviousToX = previous.ToX;
    w.PreviousToY = previous.ToY;
    // Step 3. The side's earlier moves in the window.
    TLineCounters counters;
    for (int d = 2; d <= window; d += 2) {
        const TMoveRecord& move = history[n - d];
        const TMoveRecord& before = history[n - d - 2];
        if (move.FromX == 0) continue;
        if (d == window || (move.FromX == before.ToX && move.FromY == before.ToY))
            counters.Cover(move.FromX, move.FromY, move.ToX, move.ToY);
    }
    static_assert(sizeof w.Columns == sizeof counters.Columns && sizeof w.Rows == sizeof counters.Rows);
    std::memcpy(w.Columns, counters.Columns, sizeof w.Columns);
    std::memcpy(w.Rows, counters.Rows, sizeof w.Rows);
    w.Exceeded = counters.Exceeds(w.Limit);
    return w;
}

bool TwoSquaresViolation(const TTwoSquaresWindow& window, int x1, int y1, int x2, int y2) {
    if (!window.Applies) return false;
    // The candidate only adds to the counts, and only when the same piece moves again.
    if (window.Exceeded) return true;
    if (x1 != window.PreviousToX || y1 != window.PreviousToY) return false;
    TLineCounters counters;
    std::memcpy(counters.Columns, window.Columns, sizeof counters.Columns);
    std::memcpy(counters.Rows, window.Rows, sizeof counters.Rows);
    counters.Cover(x1, y1, x2, y2);
    return counters.Exceeds(window.Limit);
}

bool TwoSquaresViolation(const TMoveHistory& history, int moveNumber, int setting, int x1, int y1, int x2,
                         int y2) {
    return TwoSquaresViolation(TwoSquaresWindow(history, moveNumber, setting), x1, y1, x2, y2);
}
