// Flag and bomb protection: threat order, interception timing along the attacker's marked route,
// dropping covered threats, assigning defenders, and the critical-threat alarm.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "global.h"
#include "protection.h"
#include "routes.h"
#include "threats.h"
#include "searchcontext.h"

namespace {

// A board-free fixture: route tables written by hand, one attacking piece per threat.
class ProtectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        std::memset(&ctx.RouteTables, 0, sizeof ctx.RouteTables);
        std::memset(&ctx.ReachMaps, 0, sizeof ctx.ReachMaps);
        ClearThreatTables(ctx);
        std::memset(ctx.CriticalThreatMarks, 0, sizeof ctx.CriticalThreatMarks);
        ctx.CriticalThreat = 0;
        GameOptions.DebugEnabled = 0;
        ctx.AnalysisPly = 1;
    }

    // Reach: the piece standing on (px, py) reaches (x, y) at the distance from (fromX, fromY).
    static void Reach(int px, int py, int x, int y, int distance, int fromX = 0, int fromY = 0) {
        TSearchContext& ctx = MainSearchContext();
        ctx.ReachMaps[py][px][y][x] = rcPassable;
        TRouteSquare& sq = ctx.RouteTables[py][px][y][x];
        sq.Distance = static_cast<uint8_t>(distance);
        if (fromX != 0) {
            sq.Predecessors[sq.PredecessorCount][0] = static_cast<uint8_t>(fromX);
            sq.Predecessors[sq.PredecessorCount][1] = static_cast<uint8_t>(fromY);
            ++sq.PredecessorCount;
        }
    }

    // ListPiece lists a piece of the side on (x, y) and gives it an analysis record.
    static void ListPiece(int side, int x, int y, int rank, int status = ksKnown) {
        TSearchContext& ctx = MainSearchContext();
        TMobileEntry& e = ctx.MobileList[++ctx.MobileCounts[side]][side];
        e = {};
        e.PieceId = static_cast<uint8_t>((y - 1) * 11 + x);
        e.Rank = e.BelievedRank = static_cast<uint8_t>(rank);
        e.X = static_cast<uint8_t>(x);
        e.Y = static_cast<uint8_t>(y);
        e.Status = static_cast<uint8_t>(status);
        ctx.PieceAnalyses[y][x].Rank = static_cast<uint8_t>(rank);
        ctx.PieceAnalyses[y][x].Side = static_cast<uint8_t>(side);
        Reach(x, y, x, y, 0);
    }

    // AddFlagThreat: the attacker on (x, y) threatens the target at distance d with value v; its
    // route must already be in its table, and is marked here.
    static TThreat& AddFlagThreat(int side, int x, int y, int rank, int tx, int ty, int d, int32_t v,
                                  int status = ksKnown) {
        TSearchContext& ctx = MainSearchContext();
        TThreat& t = ctx.FlagThreats[side][++ctx.FlagThreatCounts[side]];
        t = {};
        t.AttackerId = static_cast<uint8_t>((y - 1) * 11 + x);
        t.AttackerRank = static_cast<uint8_t>(rank);
        t.AttackerX = static_cast<uint8_t>(x);
        t.AttackerY = static_cast<uint8_t>(y);
        t.TargetX = static_cast<uint8_t>(tx);
        t.TargetY = static_cast<uint8_t>(ty);
        t.Distance = static_cast<uint8_t>(d);
        t.Value = v;
        t.Negative = -v;
        t.InterceptValue = v / 2;
        t.InterceptNegative = -v / 4;
        t.AttackerStatus = static_cast<uint8_t>(status);
        t.FlagOdds = 50;
        TPieceAnalysis& a = ctx.PieceAnalyses[y][x];
        a.HasFlagThreat = 1;
        a.FlagThreatValue = v;
        a.FlagThreatNegative = -v;
        MarkRoute(ctx.RouteTables[y][x], rmFlagThreat, 0, tx, ty);
        return t;
    }

    // StraightAttack: an opponent Five on (x, 1) walking down its column to the target on (x, 4).
    static TThreat& StraightAttack(int x, int32_t v = 100, int status = ksKnown) {
        ListPiece(sdOpponent, x, 1, 5, status);
        Reach(x, 1, x, 2, 1, x, 1);
        Reach(x, 1, x, 3, 2, x, 2);
        Reach(x, 1, x, 4, 3, x, 3);
        return AddFlagThreat(sdOpponent, x, 1, 5, x, 4, 3, v, status);
    }
};

TEST_F(ProtectionTest, SortPutsHigherValuesFirst) {
    const std::vector<std::vector<int32_t>> cases = {
        {5, 9, 5, 7}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {3, 3, 3}, {2, 8, 8, 1, 9, 0, 8}};
    for (const auto& values : cases) {
        TThreat list[16] = {};
        for (size_t i = 0; i < values.size(); ++i) list[i + 1].Value = values[i];
        SortThreats(list, static_cast<int>(values.size()));
        for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(list[i].Value, list[i + 1].Value);
        EXPECT_EQ(list[0].Value, 0);  // index 0 is outside the list
    }
}

TEST_F(ProtectionTest, DefenderArrivingWithTheAttackerIsInTimeOneStepLaterIsLate) {
    TSearchContext& ctx = MainSearchContext();
    // Defender to move (t = 0 at ply 1 for the AI): A + t = B + 1 at (1, 3), B = 2, is in time.
    struct Case {
        int ply, defenderDistance;
        bool intercepts;
    };
    for (const Case c : {Case{1, 3, true}, Case{1, 4, false}, Case{2, 2, true}, Case{2, 3, false}}) {
        SetUp();
        ctx.AnalysisPly = static_cast<uint8_t>(c.ply);
        StraightAttack(1);
        ListPiece(sdAI, 3, 3, 3);
        Reach(3, 3, 1, 3, c.defenderDistance, 2, 3);
        CalcFlagProtection(ctx, sdAI);
        SCOPED_TRACE(c.ply * 10 + c.defenderDistance);
        ASSERT_EQ(ctx.FlagProtectionCounts[sdAI], c.intercepts ? 1 : 0);
        if (!c.intercepts) continue;
        const TProtection& p = ctx.FlagProtections[sdAI][1];
        EXPECT_EQ(p.InterceptX, 1);
        EXPECT_EQ(p.InterceptY, 3);
        EXPECT_EQ(p.Slack, 0);
        EXPECT_EQ(p.InterceptDistance, 1);
        EXPECT_EQ(ctx.PieceAnalyses[3][3].FlagProtector, 1);
        EXPECT_EQ(ctx.PieceAnalyses[3][3].FlagProtectValue, 50);
        EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagThreatIntercepted, 1);
        EXPECT_EQ(ctx.RouteTables[3][3][3][1].FlagProtectCount, 1);  // the defender's route is marked
    }
}

TEST_F(ProtectionTest, DefenderNextToTheAttackerInterceptsAtItsSquareWhateverTheTurn) {
    TSearchContext& ctx = MainSearchContext();
    for (int ply : {1, 2}) {
        SetUp();
        ctx.AnalysisPly = static_cast<uint8_t>(ply);
        StraightAttack(1);
        ListPiece(sdAI, 2, 1, 3);
        Reach(2, 1, 1, 1, 1, 2, 1);
        CalcFlagProtection(ctx, sdAI);
        ASSERT_EQ(ctx.FlagProtectionCounts[sdAI], 1);
        const TProtection& p = ctx.FlagProtections[sdAI][1];
        EXPECT_EQ(p.InterceptX, 1);
        EXPECT_EQ(p.InterceptY, 1);
        EXPECT_EQ(p.Slack, 0);
        EXPECT_EQ(p.InterceptDistance, 3);
    }
}

TEST_F(ProtectionTest, OneLateBranchExcludesThatDistance) {
    TSearchContext& ctx = MainSearchContext();
    // Two squares at attacker distance 1 lead to the target; the defender reaches only one in time.
    for (bool bothBranches : {false, true}) {
        SetUp();
        ListPiece(sdOpponent, 1, 1, 5);
        Reach(1, 1, 1, 2, 1, 1, 1);
        Reach(1, 1, 2, 1, 1, 1, 1);
        Reach(1, 1, 2, 2, 2, 1, 2);
        Reach(1, 1, 2, 2, 2, 2, 1);
        Reach(1, 1, 2, 3, 3, 2, 2);
        AddFlagThreat(sdOpponent, 1, 1, 5, 2, 3, 3, 100);
        ListPiece(sdAI, 5, 5, 3);
        Reach(5, 5, 1, 2, 1);
        if (bothBranches) Reach(5, 5, 2, 1, 1);
        CalcFlagProtection(ctx, sdAI);
        ASSERT_EQ(ctx.FlagProtectionCounts[sdAI], bothBranches ? 1 : 0);
        if (bothBranches) {
            EXPECT_EQ(ctx.FlagProtections[sdAI][1].InterceptDistance, 2);
            EXPECT_EQ(ctx.FlagProtections[sdAI][1].Slack, 1);
            EXPECT_EQ(ctx.FlagProtections[sdAI][1].InterceptX, 1);  // the first square with the least slack
        }
    }
}

TEST_F(ProtectionTest, TwoStrongerSlackInterceptorsDropAnUnknownAttackersThreat) {
    TSearchContext& ctx = MainSearchContext();
    for (int status : {ksExact, ksKnown}) {
        SetUp();
        TThreat& t = StraightAttack(1, 100, status);
        ListPiece(sdAI, 3, 3, 3);
        ListPiece(sdAI, 3, 2, 4);
        Reach(3, 3, 1, 3, 1);
        Reach(3, 2, 1, 3, 1);
        CalcFlagProtection(ctx, sdAI);
        EXPECT_EQ(t.StrongerSlackInterceptors, 2);
        EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagInterceptorCount, 2);
        if (status == ksKnown) {
            EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagThreatValue, 100);
            EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagThreatIntercepted, 1);
        } else {
            EXPECT_EQ(t.Handled, 1);
            EXPECT_EQ(ctx.PieceAnalyses[1][1].HasFlagThreat, 0);
            EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagThreatValue, 0);
            EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagThreatNegative, 0);
            EXPECT_EQ(ctx.PieceAnalyses[3][3].FlagProtector, 0);  // nobody is spent on it
        }
    }
}

TEST_F(ProtectionTest, ScarcestThreatGetsTheSharedDefender) {
    TSearchContext& ctx = MainSearchContext();
    // Threat on column 1 (higher V) can be met by both defenders, the one on column 5 only by the Three.
    StraightAttack(1, 200);
    StraightAttack(5, 100);
    ListPiece(sdAI, 3, 3, 3);   // reaches both routes
    ListPiece(sdAI, 1, 6, 4);   // reaches only column 1
    Reach(3, 3, 1, 3, 2);
    Reach(3, 3, 5, 3, 2);
    Reach(1, 6, 1, 3, 3);
    CalcFlagProtection(ctx, sdAI);
    EXPECT_EQ(ctx.PieceAnalyses[3][3].FlagProtectAttackerX, 5);
    EXPECT_EQ(ctx.PieceAnalyses[6][1].FlagProtectAttackerX, 1);
    EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagThreatIntercepted, 1);
    EXPECT_EQ(ctx.PieceAnalyses[1][5].FlagThreatIntercepted, 1);
    for (int n = 1; n <= ctx.FlagProtectionCounts[sdAI]; ++n) EXPECT_EQ(ctx.FlagProtections[sdAI][n].Active, 0);
}

TEST_F(ProtectionTest, ScoutRunIsInterceptedOnTheSquaresItPassesOver) {
    TSearchContext& ctx = MainSearchContext();
    // A Scout on (1, 1) runs down the column to the target on (1, 5) in one move.
    for (int y = 1; y <= 5; ++y) ctx.AIBoard.at(1, y).Occupant = sdEmpty;
    ctx.AIBoard.at(1, 1).Occupant = sdOpponent;
    ListPiece(sdOpponent, 1, 1, 9);
    for (int y = 2; y <= 5; ++y) Reach(1, 1, 1, y, 1, 1, 1);
    AddFlagThreat(sdOpponent, 1, 1, 9, 1, 5, 1, 100);
    struct Case {
        int ply, distance;
        bool intercepts;
    };
    for (const Case c : {Case{1, 1, true}, Case{1, 2, false}, Case{2, 2, true}}) {
        ctx.FlagProtectionCounts[sdAI] = 0;
        ctx.FlagThreats[sdOpponent][1].Handled = 0;
        ctx.FlagThreats[sdOpponent][1].Interceptors = ctx.FlagThreats[sdOpponent][1].InterceptorsLeft = 0;
        ctx.MobileCounts[sdAI] = 0;
        std::memset(&ctx.ReachMaps[3][4], 0, sizeof(TReachMap));
        std::memset(&ctx.RouteTables[3][4], 0, sizeof(TRouteTable));
        ctx.AnalysisPly = static_cast<uint8_t>(c.ply);
        ListPiece(sdAI, 4, 3, 3);
        Reach(4, 3, 1, 4, c.distance);  // the later square of the run comes second
        Reach(4, 3, 1, 3, c.distance);
        CalcFlagProtection(ctx, sdAI);
        SCOPED_TRACE(c.ply * 10 + c.distance);
        ASSERT_EQ(ctx.FlagProtectionCounts[sdAI], c.intercepts ? 1 : 0);
        if (!c.intercepts) continue;
        const TProtection& p = ctx.FlagProtections[sdAI][1];
        EXPECT_EQ(p.InterceptY, 3);  // by increasing row
        EXPECT_EQ(p.InterceptDistance, 1);
        EXPECT_EQ(p.Slack, 0);
    }
}

TEST_F(ProtectionTest, DefenderChoicePrefersBeatersThenFartherThenWeaker) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        int firstRank, firstSquareRow, secondRank, secondSquareRow;
        int expectedX;  // column of the chosen defender (first on 3, second on 4)
    };
    // The Five attacker walks (1,1) -> (1,4); intercept rows give remaining distances 4 - row.
    const Case cases[] = {
        {5, 2, 4, 2, 4},  // a beater replaces a defender of the attacker's own rank
        {3, 3, 4, 2, 4},  // the farther intercept from the target wins
        {3, 2, 4, 2, 4},  // equal distances: the weaker defender
        {4, 2, 3, 2, 3},  // equal distances: the weaker one was first
        {3, 2, 4, 3, 3},  // the nearer one does not replace
    };
    for (const Case& c : cases) {
        SetUp();
        StraightAttack(1);
        ListPiece(sdAI, 3, 9, c.firstRank);
        ListPiece(sdAI, 4, 9, c.secondRank);
        Reach(3, 9, 1, c.firstSquareRow, 1);
        Reach(4, 9, 1, c.secondSquareRow, 1);
        CalcFlagProtection(ctx, sdAI);
        SCOPED_TRACE(c.firstRank * 1000 + c.firstSquareRow * 100 + c.secondRank * 10 + c.secondSquareRow);
        EXPECT_EQ(ctx.PieceAnalyses[9][c.expectedX].FlagProtector, 1);
        EXPECT_EQ(ctx.PieceAnalyses[9][c.expectedX == 3 ? 4 : 3].FlagProtector, 0);
    }
}

TEST_F(ProtectionTest, BombThreatsAreInterceptedLikeFlagThreats) {
    TSearchContext& ctx = MainSearchContext();
    ListPiece(sdOpponent, 1, 1, 8);
    Reach(1, 1, 1, 2, 1, 1, 1);
    Reach(1, 1, 1, 3, 2, 1, 2);
    TThreat& t = ctx.BombThreats[sdOpponent][++ctx.BombThreatCounts[sdOpponent]];
    t = {};
    t.AttackerId = 1;
    t.AttackerRank = 8;
    t.AttackerX = t.AttackerY = 1;
    t.TargetX = 1;
    t.TargetY = 3;
    t.Distance = 2;
    t.Value = 40;
    t.InterceptValue = 30;
    t.InterceptNegative = -20;
    t.AttackerStatus = ksKnown;
    ctx.PieceAnalyses[1][1].HasBombThreat = 1;
    MarkRoute(ctx.RouteTables[1][1], rmBombThreat, 0, 1, 3);
    ListPiece(sdAI, 4, 2, 6);
    Reach(4, 2, 1, 2, 1);
    CalcBombProtection(ctx, sdAI);
    ASSERT_EQ(ctx.BombProtectionCounts[sdAI], 1);
    EXPECT_EQ(ctx.PieceAnalyses[2][4].BombProtector, 1);
    EXPECT_EQ(ctx.PieceAnalyses[2][4].BombProtectValue, 30);
    EXPECT_EQ(ctx.PieceAnalyses[2][4].BombProtectNegative, -20);
    EXPECT_EQ(ctx.PieceAnalyses[1][1].BombThreatIntercepted, 1);
    EXPECT_EQ(ctx.PieceAnalyses[1][1].BombInterceptorCount, 2);  // the one found, plus one once assigned
    EXPECT_EQ(ctx.FlagProtectionCounts[sdAI], 0);
}

TEST_F(ProtectionTest, CriticalMarksAtPlyOneSilenceTheAttackerDeeper) {
    TSearchContext& ctx = MainSearchContext();
    StraightAttack(1, 100);
    StraightAttack(5, 60);
    MarkCriticalThreats(ctx, 1);
    EXPECT_EQ(ctx.CriticalThreatMarks[1], 1);
    EXPECT_EQ(ctx.CriticalThreatMarks[5], 1);
    EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagThreatValue, 100);

    // At a deeper ply: a marked attacker is silenced, an unmarked one without any interceptor trebled.
    ctx.CriticalThreatMarks[5] = 0;
    MarkCriticalThreats(ctx, 3);
    EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagThreatValue, 0);
    EXPECT_EQ(ctx.PieceAnalyses[1][1].FlagThreatNegative, 0);
    EXPECT_EQ(ctx.PieceAnalyses[1][5].FlagThreatValue, 180);
    EXPECT_EQ(ctx.PieceAnalyses[1][5].FlagThreatNegative, -180);
}

}  // namespace
