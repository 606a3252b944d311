// The neighbour summary table recomputes only where the board changed: after every kind of change, one
// at a time and many at once, it must hold what a fresh computation of every square gives.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "implementmove.h"
#include "routefixture.h"
#include "scanboard.h"
#include "summarytable.h"
#include "searchcontext.h"

namespace {

// ExpectFresh: every square of the grid holds NeighbourSummary's answer for both sides.
void ExpectFresh(const TSummaryGrid& grid, int step) {
    TSearchContext& ctx = MainSearchContext();
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x)
            for (int side = sdAI; side <= sdOpponent; ++side) {
                const TNeighbourSummary fresh = NeighbourSummary(ctx, x, y, side);
                ASSERT_EQ(std::memcmp(&grid[y][x][side], &fresh, sizeof fresh), 0)
                    << "step " << step << " square " << x << "," << y << " side " << side;
            }
}

class SummaryTableTest : public ::testing::TestWithParam<int> {};

TEST_P(SummaryTableTest, RefreshedTableMatchesAFreshOneAfterEveryChange) {
    TSearchContext& ctx = MainSearchContext();
    StartRouteGame(static_cast<uint8_t>(GetParam()));
    // Every special move on, so that jumps, diagonals, lake crossings and power squares all count.
    GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 0;
    GameOptions.PowerSquaresSetting = 0;
    std::mt19937 dealer(1234 + GetParam());
    auto below = [&](int n) { return static_cast<int>(dealer() % static_cast<uint32_t>(n)); };
    auto randomSquare = [&](int& x, int& y) {
        do {
            x = 1 + below(AIBoardColumns);
            y = 1 + below(AIBoardRows);
        } while (ctx.AIBoard.at(x, y).Occupant == sdNone);
    };
    for (int i = 0; i < 50; ++i) {
        int x, y;
        randomSquare(x, y);
        if (ctx.AIBoard.at(x, y).Occupant != sdEmpty) continue;
        const int side = 1 + below(2), rank = 1 + below(10);
        PlacePiece(x, y, static_cast<uint8_t>(side), static_cast<uint8_t>(rank),
                   static_cast<uint8_t>(side == sdAI ? 0 : rank), static_cast<uint8_t>(below(9)));
    }
    static TSummaryTable table;
    static TSummaryGrid grid;
    table = TSummaryTable{};
    for (int step = 0; step < 300; ++step) {
        const int changes = step % 25 == 24 ? 20 : 1 + below(3);   // now and then more than a few
        for (int c = 0; c < changes; ++c) {
            int x, y;
            randomSquare(x, y);
            TBoardSquare& sq = ctx.AIBoard.at(x, y);
            switch (below(6)) {
            case 0: {   // a piece moves to an empty square
                int tx, ty;
                randomSquare(tx, ty);
                if (sq.Occupant == sdEmpty || ctx.AIBoard.at(tx, ty).Occupant != sdEmpty) break;
                ctx.AIBoard.at(tx, ty) = sq;
                ClearSquare(ctx, x, y);
                break;
            }
            case 1: sq.BelievedRank = static_cast<uint8_t>(below(15)); break;
            case 2: sq.Status = static_cast<uint8_t>(below(9)); break;
            case 3: sq.Rank = static_cast<uint8_t>(below(13)); break;
            case 4: ClearSquare(ctx, x, y); break;
            default:
                if (sq.Occupant == sdEmpty)
                    PlacePiece(x, y, static_cast<uint8_t>(1 + below(2)), static_cast<uint8_t>(1 + below(10)),
                               static_cast<uint8_t>(1 + below(10)), static_cast<uint8_t>(below(9)));
                break;
            }
        }
        if (step % 50 == 49) GameOptions.JumpMovesOff ^= 1;   // an option the summaries read
        // The copy handed out may be changed; the table does not rely on it.
        std::memset(grid, 0, sizeof grid);
        table.Refresh(ctx, grid);
        ExpectFresh(grid, step);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SummaryTableTest, ::testing::Values(int{gmClassic}, int{gmEnhanced}, int{gmBlitz}));

}  // namespace
