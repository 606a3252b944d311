// twosquares.cpp -- the Two Squares rule over a move history.
#include "twosquares.h"

TTwoSquaresWindow TwoSquaresWindow(const TMoveHistory& history, int moveNumber, int setting) {
    TTwoSquaresWindow w;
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
    for (int d = 2; d <= window; d += 2) {
        const TMoveRecord& move = history[n - d];
        const TMoveRecord& before = history[n - d - 2];
        if (move.FromX == 0) continue;
        if (d == window || (move.FromX == before.ToX && move.FromY == before.ToY))
            w.Counts.Cover(move.FromX, move.FromY, move.ToX, move.ToY);
    }
    w.Exceeded = w.Counts.Exceeds(w.Limit);
    return w;
}

bool TwoSquaresViolation(const TTwoSquaresWindow& window, int x1, int y1, int x2, int y2) {
    if (!window.Applies) return false;
    // The candidate only adds to the counts, and only when the same piece moves again.
    if (window.Exceeded) return true;
    if (x1 != window.PreviousToX || y1 != window.PreviousToY) return false;
    TTwoSquaresCounts counts = window.Counts;
    counts.Cover(x1, y1, x2, y2);
    return counts.Exceeds(window.Limit);
}

bool TwoSquaresViolation(const TMoveHistory& history, int moveNumber, int setting, int x1, int y1, int x2,
                         int y2) {
    return TwoSquaresViolation(TwoSquaresWindow(history, moveNumber, setting), x1, y1, x2, y2);
}
