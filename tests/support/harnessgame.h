// harnessgame.h -- what the test, fuzz and tool harnesses share of a game: the move a harness makes,
// the board a host keeps with the true ranks of both sides, the moves the rules of movement allow on a
// board and the combat rule that settles an attack.
#pragma once

#include <cstdint>
#include <vector>

#include "tavik/records.h"

namespace harness {

// TMove: a move as a harness makes it, squares as the board it is made on numbers them, with the side
// that made it where the harness keeps that (sdAI or sdOpponent; 0 where it does not).
struct TMove : TBoardMove {
    int Side = 0;

    constexpr TMove() = default;
    constexpr TMove(int fromX, int fromY, int toX, int toY, int side = 0)
        : TBoardMove{{fromX, fromY}, {toX, toY}}, Side(side) {}
};

// TPiece: what a square of a harness's board holds. Side 0 empty, else the side of the piece of Rank
// (1..10 the mobile ranks, 11 the flag, 12 a bomb) and number Id.
struct TPiece {
    int Side = 0;
    int Rank = 0;
    int Id = 0;
    bool Lake = false;
};

// TCombat: how an attack ends.
enum class TCombat { MoverWins, DefenderWins, BothRemoved };

// Combat: the combat rule for a mover of rank 1-10 against a defender of 1-12. The flag is taken, a bomb
// stops all but an Eight, a Spy takes a One, else the lower rank wins; equal ranks both go, or with
// aggression the mover wins; with one-time bombs a bomb goes with the piece it stops.
TCombat Combat(int mover, int defender, bool aggression, bool oneTimeBombs);

// TMoveRules: the movement a board allows. A piece of rank 1..10 steps to a square beside it that is
// on the board, no lake and not its own side's; a Nine runs on along a clear line.
struct TMoveRules {
    bool Runs = true;           // without it a Nine steps like the rest
    bool RangeAttacks = true;   // a Nine's run may end on the other side's piece further than a step
    bool Specials = false;      // a Five's diagonal step, a Six's jump over a piece, a Seven's lake crossing
    uint8_t PowerSquares = 2;   // the Enhanced power squares: 0 moves and attacks, 1 moves only, 2 off
    bool Enhanced = false;      // the board the specials and power squares are laid out on
    bool StepsRoundClockwise = false;   // the steps in the order up, right, down, left (else up, right, left, down)
};

// SingleSteps: the movement where every piece, a Nine too, steps one square.
inline constexpr TMoveRules SingleSteps = [] {
    TMoveRules rules;
    rules.Runs = false;
    return rules;
}();

// ListLegalMoves appends the moves the rules allow the side on a board of the squares first..last
// both ways, square by square (rows outer, columns inner), each piece's steps in the rules' order (a
// Nine's run after its step), then its specials and power-square moves. look(x, y) gives the TPiece of
// a square of the board.
template <typename Look>
void ListLegalMoves(int first, int last, int side, const TMoveRules& rules, Look look, std::vector<TMove>& moves);

// SevenCrossing: where a Seven on (x, y) lands when it crosses the lake on a 1-based board; false when
// it cannot.
bool SevenCrossing(bool enhanced, int x, int y, int& tx, int& ty);
// IsPowerSquare: the Enhanced board's power squares, (1, 6), (6, 6) and (11, 6).
inline bool IsPowerSquare(bool enhanced, int x, int y) { return enhanced && y == 6 && (x == 1 || x == 6 || x == 11); }

// TTrueBoard: a host's board with the true ranks of both sides, At[x][y] with x and y 1..Size.
struct TTrueBoard {
    int Size = 10;
    TPiece At[12][12];

    bool OnBoard(int x, int y) const { return x >= 1 && x <= Size && y >= 1 && y <= Size; }
    // Id is the number of a piece that starts on (x, y): its square's.
    int Id(int x, int y) const { return x + (y - 1) * Size; }
    std::vector<TMove> LegalMoves(int side, const TMoveRules& rules = {}) const;
    // CarryOut plays the move with the combat rule and gives the rank it took (0 when none, 11 the flag).
    int CarryOut(const TMove& move, bool aggression, bool oneTimeBombs);
};

template <typename Look>
void ListLegalMoves(int first, int last, int side, const TMoveRules& rules, Look look, std::vector<TMove>& moves) {
    static constexpr int RoundLeftFirst[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    static constexpr int RoundClockwise[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const auto& steps = rules.StepsRoundClockwise ? RoundClockwise : RoundLeftFirst;
    auto onBoard = [&](int x, int y) { return x >= first && x <= last && y >= first && y <= last; };
    // A target is a square on the board, no lake, not holding the side's own piece.
    auto target = [&](int x, int y) {
        if (!onBoard(x, y)) return false;
        const TPiece piece = look(x, y);
        return !piece.Lake && piece.Side != side;
    };
    for (int y = first; y <= last; ++y)
        for (int x = first; x <= last; ++x) {
            const TPiece from = look(x, y);
            if (from.Side != side || from.Rank < 1 || from.Rank > 10) continue;
            for (const auto& step : steps)
                for (int nx = x + step[0], ny = y + step[1]; target(nx, ny); nx += step[0], ny += step[1]) {
                    const bool occupied = look(nx, ny).Side != 0;
                    if (occupied && (nx - x) * (nx - x) + (ny - y) * (ny - y) > 1 && !rules.RangeAttacks) break;
                    moves.emplace_back(x, y, nx, ny);
                    if (occupied || from.Rank != 9 || !rules.Runs) break;
                }
            if (rules.Specials && from.Rank == 5)
                for (int dx : {-1, 1})
                    for (int dy : {-1, 1})
                        if (target(x + dx, y + dy)) moves.emplace_back(x, y, x + dx, y + dy);
            if (rules.Specials && from.Rank == 6)
                for (const auto& step : steps)
                    if (onBoard(x + step[0], y + step[1]) && !look(x + step[0], y + step[1]).Lake &&
                        look(x + step[0], y + step[1]).Side != 0 && target(x + 2 * step[0], y + 2 * step[1]))
                        moves.emplace_back(x, y, x + 2 * step[0], y + 2 * step[1]);
            int cx, cy;
            if (rules.Specials && from.Rank == 7 && SevenCrossing(rules.Enhanced, x, y, cx, cy) && target(cx, cy))
                moves.emplace_back(x, y, cx, cy);
            if (rules.PowerSquares != 2 && IsPowerSquare(rules.Enhanced, x, y))
                for (int c : {1, 6, 11}) {
                    const TPiece to = look(c, y);
                    if (c != x && (to.Side == 0 || (to.Side != side && rules.PowerSquares == 0)))
                        moves.emplace_back(x, y, c, y);
                }
        }
}

}  // namespace harness
