// Route distances and free range: round limits, predecessors, what stops or extends a route, the
// special moves, the opponent's result bytes and the free-range scan.
#include <gtest/gtest.h>

#include <cstring>

#include "routefixture.h"

namespace {

class RoutesTest : public ::testing::Test {
protected:
    void SetUp() override { StartRouteGame(); }
    static uint8_t Code(int px, int py, int x, int y) {
    TSearchContext& ctx = MainSearchContext(); return ctx.ReachMaps[py][px][y][x]; }
    static const TRouteSquare& Square(int px, int py, int x, int y) {
    TSearchContext& ctx = MainSearchContext(); return ctx.RouteTables[py][px][y][x]; }
};

TEST_F(RoutesTest, RoundsDependOnSideRankStatusAndPly) {
    struct Case {
        int rank, side, ply, status, rounds;
    };
    const Case cases[] = {
        {9, sdOpponent, 1, ksKnown, 2},       {9, sdOpponent, 2, ksKnown, 1},
        {9, sdOpponent, 3, ksKnown, 0},       {4, sdOpponent, 1, ksSpeculative, 8},
        {4, sdOpponent, 1, ksExact, 15},      {4, sdOpponent, 3, ksOneMove, 6},
        {4, sdOpponent, 1, ksNone, 8},        {4, sdOpponent, 1, ksIgnorer, 15},
        {9, sdAI, 1, ksNone, 15},             {4, sdAI, 5, ksNone, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank * 1000 + c.side * 100 + c.ply * 10 + c.status);
        EXPECT_EQ(RouteSearchMaxRounds(c.rank, c.side, c.ply, c.status), c.rounds);
    }
    // The round limit is what the search obeys: an opponent Scout at ply 3 reaches nothing.
    PlacePiece(1, 1, sdOpponent, 0, 9);
    RouteOf(1, 1, 9, sdOpponent, 3);
    EXPECT_EQ(Code(1, 1, 1, 2), rcUnreached);
    EXPECT_EQ(Code(1, 1, 1, 1), rcPassable);
}

TEST_F(RoutesTest, BreadthFirstKeepsPredecessorsInTheOrderFound) {
    TSearchContext& ctx = MainSearchContext();
    PlacePiece(5, 2, sdAI, 4, 0);
    const TBoard placed = ctx.AIBoard;
    RouteOf(5, 2, 4, sdAI);
    EXPECT_EQ(std::memcmp(&placed, &ctx.AIBoard, sizeof ctx.AIBoard), 0);  // the start square is restored

    const TRouteSquare& start = Square(5, 2, 5, 2);
    EXPECT_EQ(Code(5, 2, 5, 2), rcPassable);
    EXPECT_EQ(start.Distance, 0);
    EXPECT_EQ(start.PredecessorCount, 0);  // routes pass back over it without changing it

    // (6, 3) is reached in round 2 from (5, 3) first (row + 1 comes first), then from (6, 2).
    const TRouteSquare& diag = Square(5, 2, 6, 3);
    EXPECT_EQ(diag.Distance, 2);
    ASSERT_EQ(diag.PredecessorCount, 2);
    EXPECT_EQ(diag.Predecessors[0][0], 5);
    EXPECT_EQ(diag.Predecessors[0][1], 3);
    EXPECT_EQ(diag.Predecessors[1][0], 6);
    EXPECT_EQ(diag.Predecessors[1][1], 2);
    EXPECT_EQ(Square(5, 2, 5, 4).Distance, 2);
    EXPECT_EQ(Square(5, 2, 5, 4).PredecessorCount, 1);
    // Round the lakes to the far corner.
    EXPECT_EQ(Code(5, 2, 3, 5), rcUnreached);  // a lake
    EXPECT_EQ(Square(5, 2, 1, 10).Distance, 12);
}

TEST_F(RoutesTest, OwnPiecesStopUnknownMovedEnemiesAreNeitherTargetNorPassage) {
    PlacePiece(5, 2, sdAI, 4, 0);
    PlacePiece(5, 3, sdAI, 12, 0);
    PlacePiece(6, 2, sdOpponent, 0, 14, ksNone);
    RouteOf(5, 2, 4, sdAI);
    EXPECT_EQ(Code(5, 2, 5, 3), rcStop);
    EXPECT_EQ(Square(5, 2, 5, 3).Distance, 1);
    EXPECT_EQ(Code(5, 2, 6, 2), rcUnreached);
    EXPECT_EQ(Square(5, 2, 5, 4).Distance, 4);  // round the own bomb: the unknown moved piece blocks too

    // The same for an opponent piece against an AI piece the opponent believes moved and unknown.
    StartRouteGame();
    PlacePiece(5, 2, sdOpponent, 0, 4);
    PlacePiece(6, 2, sdAI, 3, 14);
    RouteOf(5, 2, 4, sdOpponent);
    EXPECT_EQ(Code(5, 2, 6, 2), rcUnreached);
}

TEST_F(RoutesTest, ContestedSquareOnlyLeadsToACounteredStriker) {
    // An enemy Four guards (5, 7): the AI Four may stand there, but from there only strikes it.
    PlacePiece(5, 2, sdAI, 4, 0);
    PlacePiece(5, 8, sdOpponent, 0, 4);
    RouteOf(5, 2, 4, sdAI);
    EXPECT_EQ(Code(5, 2, 5, 7), rcPassable);
    EXPECT_EQ(Code(5, 2, 5, 8), rcStop);
    const TRouteSquare& target = Square(5, 2, 5, 8);
    EXPECT_EQ(target.Distance, 6);
    EXPECT_EQ(target.Predecessors[0][1], 7);
    // The contested square is expanded first in round 6 but (6, 7) is first reached from (6, 6).
    const TRouteSquare& beside = Square(5, 2, 6, 7);
    EXPECT_EQ(beside.Distance, 6);
    ASSERT_EQ(beside.PredecessorCount, 1);
    EXPECT_EQ(beside.Predecessors[0][0], 6);
    EXPECT_EQ(beside.Predecessors[0][1], 6);
}

TEST_F(RoutesTest, ScoutLinesStopAtLakesAndOwnPiecesAndStrikeOnlyWithRangeAttacks) {
    for (int rangeOff : {0, 1}) {
        StartRouteGame();
        GameOptions.RangeAttacksOff = static_cast<uint8_t>(rangeOff);
        PlacePiece(3, 2, sdAI, 9, 0);
        PlacePiece(3, 1, sdAI, 12, 0);        // own piece next to it: a stop
        PlacePiece(6, 2, sdOpponent, 0, 10);  // three squares along the row
        RouteOf(3, 2, 9, sdAI);
        SCOPED_TRACE(rangeOff);
        EXPECT_EQ(Square(3, 2, 3, 4).Distance, 1);  // the run down the column, up to the lake
        EXPECT_EQ(Square(3, 2, 3, 4).Predecessors[0][1], 2);
        EXPECT_EQ(Code(3, 2, 3, 5), rcUnreached);
        EXPECT_EQ(Code(3, 2, 3, 1), rcStop);
        EXPECT_EQ(Square(3, 2, 5, 2).Distance, 1);
        EXPECT_EQ(Square(3, 2, 6, 2).Distance == 1, rangeOff == 0);
    }
}

TEST_F(RoutesTest, LieutenantJumpsOverWhatTheRulesAllow) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        uint8_t side, rank, believed;
        int moveNumber;
        bool jumps;
    };
    const Case cases[] = {
        {sdEmpty, 0, 0, 20, false},         {sdAI, 12, 0, 20, true},
        {sdOpponent, 0, 12, 20, true},      {sdOpponent, 0, 13, 20, true},
        {sdOpponent, 0, 9, 1, true},        {sdOpponent, 0, 9, 20, false},
        {sdOpponent, 0, 1, 1, false},
    };
    for (const Case& c : cases) {
        StartRouteGame();
        GameOptions.JumpMovesOff = 0;
        ctx.AIMoveNumber = c.moveNumber;
        PlacePiece(5, 2, sdAI, 6, 0);
        if (c.side != sdEmpty) PlacePiece(5, 3, c.side, c.rank, c.believed, ksKnown, c.believed == 13 ? 0 : 1);
        RouteOf(5, 2, 6, sdAI);
        SCOPED_TRACE(c.side * 1000 + c.believed * 10 + c.moveNumber);
        EXPECT_EQ(Square(5, 2, 5, 4).Distance == 1 && Code(5, 2, 5, 4) != rcUnreached, c.jumps);
    }
}

TEST_F(RoutesTest, PowerSquareTransfersOnlyOnTheEnhancedBoardWhenOn) {
    struct Case {
        uint8_t mode, setting;
        bool enemyOnTarget;
        bool transfers;
    };
    const Case cases[] = {
        {gmEnhanced, 0, false, true}, {gmEnhanced, 1, false, true}, {gmEnhanced, 2, false, false},
        {gmEnhanced, 0, true, true},  {gmEnhanced, 1, true, false},
    };
    for (const Case& c : cases) {
        StartRouteGame(c.mode);
        GameOptions.PowerSquaresSetting = c.setting;
        PlacePiece(1, 6, sdAI, 3, 0);
        if (c.enemyOnTarget) PlacePiece(11, 6, sdOpponent, 0, 7);
        RouteOf(1, 6, 3, sdAI);
        SCOPED_TRACE(c.setting * 10 + c.enemyOnTarget);
        EXPECT_EQ(Square(1, 6, 11, 6).Distance == 1 && Code(1, 6, 11, 6) != rcUnreached, c.transfers);
        if (!c.enemyOnTarget) {
            EXPECT_EQ(Square(1, 6, 6, 6).Distance == 1, c.transfers);
        }
    }
}

TEST_F(RoutesTest, OpponentResultBytesNameTheFlagBombsAndSpy) {
    // The flag believed a Bomb two Eight-steps away is sealed in by the bomb on (5, 9).
    PlacePiece(5, 10, sdAI, rkFlag, 11);
    PlacePiece(5, 9, sdAI, rkBomb, 12).FlagSealBomb = 1;
    PlacePiece(5, 3, sdOpponent, 0, 8);
    TRouteResult r = RouteOf(5, 3, 8, sdOpponent);
    EXPECT_EQ(r.FlagBombReached, 1);
    EXPECT_EQ(r.FlagBombDistance, 6);
    EXPECT_EQ(r.AIFlagReached, 1);
    EXPECT_EQ(r.AIFlagDistance, 7);  // through the bomb it takes
    EXPECT_EQ(r.SpyStrike, 0);

    // A Scout in a straight clear line to the Spy strikes it; one step aside it does not.
    StartRouteGame();
    PlacePiece(2, 9, sdAI, rkSpy, 10);
    PlacePiece(2, 2, sdOpponent, 0, 9);
    EXPECT_EQ(RouteOf(2, 2, 9, sdOpponent).SpyStrike, 1);
    StartRouteGame();
    PlacePiece(2, 9, sdAI, rkSpy, 10);
    PlacePiece(1, 2, sdOpponent, 0, 9);
    const TRouteResult aside = RouteOf(1, 2, 9, sdOpponent);
    EXPECT_EQ(aside.SpyStrike, 0);
    EXPECT_EQ(aside.AIFlagDistance, 255);
}

TEST_F(RoutesTest, FreeRangeStopsAtEnemyArrivalAndAtAllStopDistances) {
    TSearchContext& ctx = MainSearchContext();
    // The AI Four boxed in the corner by its own bombs; an opponent Marshal two squares off.
    PlacePiece(1, 1, sdAI, 4, 0);
    PlacePiece(3, 1, sdAI, 12, 0);
    PlacePiece(1, 3, sdAI, 12, 0);
    PlacePiece(3, 2, sdOpponent, 0, 1);
    Analyse();
    // Own square, (2, 1) and (1, 2) before the Marshal, the two bombs; not (2, 2), which it reaches first.
    EXPECT_EQ(ctx.FreeRangeCounts[1][1], 5);
    EXPECT_EQ(ctx.FreeRangeSupportRank[1][1], 255);
    EXPECT_EQ(ctx.FreeRangeSpyCover[1][1], 0);
    EXPECT_EQ(ctx.FreeRangeCanStrike[1][1], 0);

    // With the Marshal beside it the own square is not free, yet the scan goes on.
    StartRouteGame();
    PlacePiece(1, 1, sdAI, 4, 0);
    PlacePiece(1, 3, sdAI, 12, 0);
    PlacePiece(2, 1, sdOpponent, 0, 1);
    Analyse();
    EXPECT_EQ(ctx.FreeRangeCounts[1][1], 2);
}

TEST_F(RoutesTest, FreeRangeDetailsNameSupportSpyAndStrike) {
    TSearchContext& ctx = MainSearchContext();
    PlacePiece(1, 1, sdAI, 6, 0);
    PlacePiece(2, 2, sdAI, 2, 0);  // strikes (2, 1) and (1, 2)
    PlacePiece(1, 3, sdAI, 10, 0); // a Spy beside (1, 2)
    PlacePiece(3, 1, sdOpponent, 0, 7);
    Analyse();
    EXPECT_EQ(ctx.FreeRangeSupportRank[1][1], 2);
    EXPECT_EQ(ctx.FreeRangeSpyCover[1][1], 1);
    EXPECT_EQ(ctx.FreeRangeCanStrike[1][1], 1);
}

}  // namespace

#include "routestate.h"
#include "searchstate.h"
#include "searchcontext.h"

namespace {

class RouteStateTest : public ::testing::Test {
protected:
    void SetUp() override { StartRouteGame(); }
};

TEST_F(RouteStateTest, RouteTargetIsInDangerOnlyFromTwoThreatsWithoutAnswer) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        int threats, strongest, support, spy, strike;
        bool danger;
    };
    const Case cases[] = {
        {1, 1, 255, 0, 0, false},  // a single threat, whatever the ranks
        {2, 4, 255, 0, 0, true},
        {2, 4, 255, 0, 1, false},  // it can strike back
        {2, 4, 3, 0, 0, false},    // a supporter beats the strongest threat
        {2, 4, 5, 0, 0, true},
        {2, 1, 255, 1, 0, false},  // a Spy covers against the Marshal
        {3, 2, 255, 1, 0, true},   // but not against the General
    };
    for (const Case& c : cases) {
        ctx.MobileThreatCount[40] = static_cast<uint8_t>(c.threats);
        ctx.StrongestThreatRank[40] = static_cast<uint8_t>(c.strongest);
        SCOPED_TRACE(c.threats * 10000 + c.strongest * 1000 + c.support);
        EXPECT_EQ(CheckRouteTarget(ctx, 40, c.support, c.spy, c.strike), c.danger);
    }
}

TEST_F(RouteStateTest, OtherWinningCaptureNeedsAnotherPieceWinningSafely) {
    TSearchContext& ctx = MainSearchContext();
    std::memset(static_cast<void*>(&ctx.SearchState), 0, sizeof ctx.SearchState);
    ctx.SearchState.Ply = 1;
    auto add = [&](int mover, int target, uint8_t result, uint8_t toThreat, uint8_t pass = 0) {
        TSearchMove& m = ctx.SearchState.MoveLists[1][++ctx.SearchState.MoveCounts[1]];
        m = {};
        m.MoverId = static_cast<uint8_t>(mover);
        m.TargetId = static_cast<uint8_t>(target);
        m.PredictedResult = result;
        m.ToThreat = toThreat;
        m.PassMark = pass;
    };
    add(10, 50, arWin, 0);   // the same piece from another square
    add(11, 50, arWin, 2);   // another piece, but it would be lost there
    add(12, 50, arDraw, 0);
    add(13, 50, arWin, 0, 1);  // a pass candidate
    EXPECT_FALSE(OtherWinningCapture(ctx, 10, 50));
    add(14, 51, arWin, 0);
    EXPECT_FALSE(OtherWinningCapture(ctx, 10, 50));
    add(15, 50, arWin, 1);
    EXPECT_TRUE(OtherWinningCapture(ctx, 10, 50));
    EXPECT_FALSE(OtherWinningCapture(ctx, 15, 52));
}

}  // namespace
