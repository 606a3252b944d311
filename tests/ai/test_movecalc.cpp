// Square and move geometry: identifiers, mirroring, lanes and the special move kinds.
#include <gtest/gtest.h>

#include <cstring>

#include "boardfixture.h"
#include "geometry.h"
#include "global.h"
#include "mode.h"
#include "movecalc.h"
#include "searchcontext.h"

namespace {

// StartGame sets the library up for an empty game of the mode with every special move off.
void StartGame(uint8_t mode) {
    ClearBoardOf(mode);
    // Chained assignment sets all three off flags to 1.
    GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 1;
    // SpecialMoveKind still reports power transfers with this setting, as the Enhanced cases below
    // show.
    GameOptions.PowerSquaresSetting = 2;
}

// Writes only Occupant and Rank on the main context's board; the square's other fields keep what
// was there before.
void Place(int x, int y, uint8_t side, uint8_t rank) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& s = ctx.AIBoard.at(x, y);
    s.Occupant = side;
    s.Rank = rank;
}

}  // namespace

TEST(MoveCalc, SpecialMoveKinds) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        uint8_t mode;
        // Only blockX is tested for zero, so no piece is placed when it is 0.
        int blockX, blockY;             // a piece placed here (0 = none)
        uint8_t diagonalOff, jumpOff, barrierOff;
        int x1, y1, x2, y2;
        uint8_t kind;
    };
    const Case cases[] = {
        {"two squares over an empty square", gmClassic, 0, 0, 1, 1, 1, 1, 2, 1, 4, smMultiSquare},
        {"two squares over a piece, jumps on", gmClassic, 1, 3, 1, 0, 1, 1, 2, 1, 4, smJump},
        {"two squares over a piece, jumps off", gmClassic, 1, 3, 1, 1, 1, 1, 2, 1, 4, smNone},
        {"along a row over a piece, jumps off", gmClassic, 2, 2, 1, 1, 1, 1, 2, 3, 2, smNone},
        {"along a row over a piece, jumps on", gmClassic, 2, 2, 1, 0, 1, 1, 2, 3, 2, smJump},
        {"jump wins over run, both on", gmClassic, 1, 3, 0, 0, 0, 1, 2, 1, 4, smJump},
        {"jump needs a straight line", gmClassic, 2, 3, 1, 0, 1, 1, 2, 3, 4, smNone},
        {"three squares over a piece", gmClassic, 1, 3, 1, 0, 1, 1, 2, 1, 5, smNone},
        {"run over an empty square, jumps on", gmClassic, 0, 0, 1, 0, 1, 1, 2, 1, 4, smMultiSquare},
        {"long run", gmClassic, 0, 0, 1, 1, 1, 10, 1, 10, 4, smMultiSquare},
        {"one step", gmClassic, 0, 0, 0, 0, 0, 1, 2, 1, 3, smNone},
        {"diagonal step, diagonals off", gmClassic, 0, 0, 1, 1, 1, 4, 4, 5, 3, smNone},
        {"diagonal step, diagonals on", gmClassic, 0, 0, 0, 1, 1, 4, 4, 5, 3, smDiagonal},
        {"two diagonal squares", gmClassic, 0, 0, 0, 1, 1, 4, 4, 6, 2, smNone},
        {"crossing, barrier moves on", gmClassic, 0, 0, 1, 1, 0, 3, 4, 3, 7, smBarrier},
        {"crossing, barrier moves off", gmClassic, 0, 0, 1, 1, 1, 3, 4, 3, 7, smNone},
        {"horizontal crossing", gmClassic, 0, 0, 1, 1, 0, 9, 6, 6, 6, smBarrier},
        {"wrong landing square", gmClassic, 0, 0, 1, 1, 0, 3, 4, 3, 8, smNone},
        {"Enhanced crossing", gmEnhanced, 0, 0, 1, 1, 0, 9, 8, 9, 4, smBarrier},
        {"power transfer past the lakes", gmEnhanced, 0, 0, 1, 1, 1, 1, 6, 6, 6, smPowerTransfer},
        {"power transfer end to end", gmEnhanced, 0, 0, 1, 1, 1, 11, 6, 1, 6, smPowerTransfer},
        {"no power squares in Classic", gmClassic, 0, 0, 1, 1, 1, 1, 6, 2, 6, smNone},
        {"Enhanced run on the power row", gmEnhanced, 0, 0, 1, 1, 1, 5, 6, 7, 6, smMultiSquare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame(c.mode);
        // The blocker is an AI rank 4; the mover itself is never placed, so only the squares in
        // between matter.
        if (c.blockX) Place(c.blockX, c.blockY, sdAI, 4);
        // These override the all-off defaults from StartGame for this case only.
        GameOptions.DiagonalMovesOff = c.diagonalOff;
        GameOptions.JumpMovesOff = c.jumpOff;
        GameOptions.BarrierMovesOff = c.barrierOff;
        EXPECT_EQ(SpecialMoveKind(ctx, c.x1, c.y1, c.x2, c.y2), c.kind);
        // This range test relies on the declared order of the move-kind constants: IsPlainMove
        // must answer true exactly for kinds outside it.
        const bool special = c.kind >= smDiagonal && c.kind <= smMultiSquare;
        EXPECT_EQ(IsPlainMove(ctx, c.x1, c.y1, c.x2, c.y2), !special);
    }
}

TEST(MoveCalc, PathClear) {
    TSearchContext& ctx = MainSearchContext();
    StartGame(gmClassic);
    Place(1, 5, sdOpponent, 3);
    // The final flag makes the destination square count too: the piece on (1, 5) blocks only when
    // it is set.
    EXPECT_TRUE(IsPathClear(ctx, 1, 1, 1, 5, false));
    EXPECT_FALSE(IsPathClear(ctx, 1, 1, 1, 5, true));
    // Going on to (1, 6) passes over the piece on (1, 5), so the path is blocked whatever the
    // flag.
    EXPECT_FALSE(IsPathClear(ctx, 1, 1, 1, 6, false));
    EXPECT_TRUE(IsPathClear(ctx, 1, 5, 1, 5, true));       // the same square
    EXPECT_FALSE(IsPathClear(ctx, 1, 1, 2, 2, false));     // no common line
    // Column 3 holds the lakes on rows 5 and 6, which lie between (3, 4) and (3, 7).
    EXPECT_FALSE(IsPathClear(ctx, 3, 4, 3, 7, false));     // lakes are not empty squares
    EXPECT_TRUE(IsPathClear(ctx, 10, 1, 1, 1, true));      // right to left
    // Coordinates off the board array are no path.
    EXPECT_FALSE(IsPathClear(ctx, 1, 1, 1, 200, false));
    EXPECT_FALSE(IsPathClear(ctx, -5, 1, 1, 1, false));
    GameOptions.JumpMovesOff = 0;
    // The middle square (1, 14) is past the array, and the call must answer false without reading
    // it.
    EXPECT_FALSE(IsJumpMove(ctx, 1, 13, 1, 15));     // the square between lies outside the array
}

TEST(MoveCalc, IdentifiersRoundTrip) {
    for (uint8_t mode : {gmClassic, gmEnhanced}) {
        StartGame(mode);
        const int n = AIBoardRows;
        for (int y = 1; y <= n; ++y)
            for (int x = 1; x <= n; ++x) {
                // Ids run row by row from 1: (1, 1) is 1 and (n, n) is n * n, and column and row
                // decode back for every square.
                const uint8_t id = SquareIndex(x, y);
                ASSERT_EQ(IndexColumn(id), x);
                ASSERT_EQ(IndexRow(id), y);
            }
        EXPECT_EQ(SquareIndex(n, n), n * n);
        EXPECT_EQ(SquareIndex(1, 1), 1);
        // Id 0 names the guard square left of (1, 1).
        EXPECT_EQ(IndexColumn(0), 0);
        EXPECT_EQ(IndexRow(0), 1);
    }
    // Without a mode the index helpers answer 0 instead of dividing by zero.
    AIMode.Geometry.Rows = 0;
    EXPECT_EQ(IndexColumn(5), 0);
    EXPECT_EQ(IndexRow(5), 0);
}

TEST(MoveCalc, FindRankScansRowsThenColumns) {
    TSearchContext& ctx = MainSearchContext();
    StartGame(gmClassic);
    // On an empty board both lookups answer 0.
    EXPECT_EQ(FindRankColumn(ctx, 2), 0);
    EXPECT_EQ(FindRankRow(ctx, 2), 0);
    Place(9, 8, sdAI, 2);
    Place(3, 9, sdAI, 2);
    Place(1, 1, sdOpponent, 2);          // not an AI piece
    // The AI's rank-2 piece on row 8 is found before the one on row 9, and the opponent's piece on
    // (1, 1) is skipped.
    EXPECT_EQ(FindRankColumn(ctx, 2), 9);
    EXPECT_EQ(FindRankRow(ctx, 2), 8);
    Place(4, 8, sdAI, 2);
    // Within row 8, column 4 comes before column 9, so the scan runs up each row from the low
    // columns.
    EXPECT_EQ(FindRankColumn(ctx, 2), 4);
}

TEST(MoveCalc, MirrorsSidesAndLines) {
    StartGame(gmClassic);
    // Argument order is row then side: side 1 maps row y to size + 1 - y, side 2 keeps it, and any
    // other side gives 0.
    EXPECT_EQ(MirrorRow(1, 1), 10);
    EXPECT_EQ(MirrorRow(3, 2), 3);
    EXPECT_EQ(MirrorRow(3, 0), 0);
    EXPECT_EQ(MirrorColumn(2, 1), 9);
    EXPECT_EQ(MirrorColumn(2, 2), 2);
    EXPECT_EQ(MirrorColumn(2, 3), 0);
    EXPECT_EQ(OppositeSide(1), 2);
    EXPECT_EQ(OppositeSide(2), 1);
    EXPECT_EQ(OppositeSide(3), 0);
    // Bounds may come in either order and are inclusive.
    EXPECT_TRUE(IsBetween(5, 7, 3));
    EXPECT_TRUE(IsBetween(3, 3, 7));
    EXPECT_FALSE(IsBetween(8, 3, 7));
    EXPECT_TRUE(IsBetweenOnLine(2, 1, 2, 5, 2, 3));
    EXPECT_FALSE(IsBetweenOnLine(2, 1, 2, 5, 2, 5));   // an end is not between
    EXPECT_FALSE(IsBetweenOnLine(2, 1, 2, 5, 3, 3));
    EXPECT_TRUE(IsBetweenOnLine(6, 4, 1, 4, 2, 4));
    EXPECT_FALSE(IsBetweenOnLine(1, 1, 3, 3, 2, 2));   // no common line
    // Arguments are row then side: in Classic, side 2 owns rows 1 to 5 and side 1 owns rows 6 to
    // 10, and side 0 owns nothing.
    EXPECT_TRUE(IsInOwnHalf(5, 2));
    EXPECT_FALSE(IsInOwnHalf(6, 2));
    EXPECT_TRUE(IsInOwnHalf(6, 1));
    EXPECT_FALSE(IsInOwnHalf(5, 1));
    EXPECT_FALSE(IsInOwnHalf(5, 0));
    StartGame(gmEnhanced);
    EXPECT_EQ(MirrorRow(1, 1), 11);
    // On 11 rows, the middle row 6 belongs to neither side: side 1 owns rows 7 to 11.
    EXPECT_TRUE(IsInOwnHalf(7, 1));
    EXPECT_FALSE(IsInOwnHalf(6, 1));
    EXPECT_TRUE(IsInOwnHalf(11, 1));
}

TEST(MoveCalc, LanesOnlyInClassic) {
    struct Case { int x, y; uint8_t lane; };
    // Classic lanes are column pairs 1-2, 5-6 and 9-10 on rows 4 to 7; lake squares, rows outside
    // 4 to 7 and column 0 give 0.
    const Case cases[] = {
        {1, 4, 1}, {2, 7, 1}, {5, 5, 2}, {6, 6, 2}, {9, 4, 3}, {10, 7, 3},
        {1, 3, 0}, {1, 8, 0}, {3, 4, 0}, {7, 6, 0}, {0, 5, 0},
    };
    StartGame(gmClassic);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(LaneNumber(c.x, c.y), c.lane);
        EXPECT_EQ(IsLaneSquare(c.x, c.y), c.lane != 0);
    }
    for (uint8_t mode : {gmBlitz, gmEnhanced}) {
        StartGame(mode);
        // Blitz shares the Classic lane columns, yet no square counts as a lane square in Blitz or
        // Enhanced.
        EXPECT_FALSE(IsLaneSquare(1, 4));
        EXPECT_EQ(LaneNumber(5, 5), 0);
    }
}

TEST(Geometry, SharedRoutinesWorkOnTheBoardTheyAreGiven) {
    TSearchContext& ctx = MainSearchContext();
    // The game program runs the same routines on its own board and options: the library's state
    // must play no part.
    StartGame(gmClassic);
    // The main board gets an AI piece on (1, 3) with jumps off, the opposite of the local board
    // and options below.
    Place(1, 3, sdAI, 4);
    GameOptions.JumpMovesOff = 1;
    TModeGeometry g{};
    ASSERT_TRUE(BuildModeGeometry(gmEnhanced, g));
    TBoard board;
    EmptyBoard(board, g);
    TMoveOptions options;
    options.JumpMovesOff = 0;
    // (1, 3) is empty on the local board, so this is a run; the main board's piece there plays no
    // part.
    EXPECT_EQ(SpecialMoveKind(board, g, options, 1, 2, 1, 4), smMultiSquare);
    board.at(1, 3).Occupant = sdOpponent;
    EXPECT_EQ(SpecialMoveKind(board, g, options, 1, 2, 1, 4), smJump);
    // The local Enhanced geometry supplies the power squares that the Classic library lacks.
    EXPECT_EQ(SpecialMoveKind(board, g, options, 1, 6, 6, 6), smPowerTransfer);
    EXPECT_EQ(SquareIndex(g, 11, 11), 121);
    EXPECT_TRUE(IsPowerSquare(g, 6, 6));
    EXPECT_FALSE(IsPowerSquare(6, 6));          // the library plays Classic
    // The main context uses its own Classic board and jumps off, so the same squares give smNone.
    EXPECT_EQ(SpecialMoveKind(ctx, 1, 2, 1, 4), smNone);
    // Out-of-range squares are answered, never read outside the tables.
    EXPECT_FALSE(IsBarrierMove(board, g, TMoveOptions{1, 1, 0}, 200, 4, 3, 8));
    EXPECT_FALSE(IsPowerSquare(g, 12, 6));
    EXPECT_FALSE(IsLakeSquare(g, 12, 12));
    EXPECT_EQ(SpecialMoveKind(board, g, options, 250, 250, 252, 250), smNone);
}
