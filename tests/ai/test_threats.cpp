// Threat analysis: which pieces are listed, flag, bomb and mobile threats with their distance
// weighting, route marking, and the route guesses that change the board.
#include <gtest/gtest.h>

#include <cstring>

#include "piecevalues.h"
#include "routefixture.h"
#include "workers.h"
#include "searchcontext.h"

namespace {

// Every test starts from the position StartRouteGame sets up, and tests with several cases call it
// again for each one.
class ThreatsTest : public ::testing::Test {
protected:
    void SetUp() override { StartRouteGame(); }
};

// The mobile list is 1-based and indexed entry then side, so entries 1 to MobileCounts[side] are
// searched.
bool Listed(int side, int x, int y) {
    TSearchContext& ctx = MainSearchContext();
    for (int k = 1; k <= ctx.MobileCounts[side]; ++k)
        if (ctx.MobileList[k][side].X == x && ctx.MobileList[k][side].Y == y) return true;
    return false;
}

TEST_F(ThreatsTest, ListsMobilesButNotUnmovedProtectors) {
    TSearchContext& ctx = MainSearchContext();
    // The two opponent pieces believed rank 5 differ only in the last argument: 0 on (1, 1) and 2
    // on (2, 1). The pieces believed 13 and 14 and the computer's Bomb also stay off the lists, as
    // the counts of one per side show.
    PlacePiece(1, 1, sdOpponent, 0, 5, ksProtector, 0);
    PlacePiece(2, 1, sdOpponent, 0, 5, ksProtector, 2);
    PlacePiece(3, 1, sdOpponent, 0, 13, ksNone, 0);
    PlacePiece(4, 1, sdOpponent, 0, 14, ksNone, 3);
    PlacePiece(1, 10, sdAI, 3, 0);
    PlacePiece(2, 10, sdAI, rkBomb, 0);
    Analyse();
    EXPECT_FALSE(Listed(sdOpponent, 1, 1));
    EXPECT_TRUE(Listed(sdOpponent, 2, 1));
    EXPECT_EQ(ctx.MobileCounts[sdOpponent], 1);
    EXPECT_EQ(ctx.MobileCounts[sdAI], 1);
    // Analyses are indexed row then column, so [1][2] is (2, 1), and the unlisted (1, 1) keeps a
    // zero side.
    EXPECT_EQ(ctx.PieceAnalyses[1][2].Side, sdOpponent);
    EXPECT_EQ(ctx.PieceAnalyses[1][1].Side, 0);
    EXPECT_EQ(ctx.MobileList[1][sdAI].Value, PieceValue(ctx, 1, 10, 3, sdAI));
}

TEST_F(ThreatsTest, RouteMarksFollowEveryPredecessorOnceAndHoldThree) {
    TSearchContext& ctx = MainSearchContext();
    // A diamond: the start (1, 1) leads by (1, 2) and (2, 1) to (2, 2) and on to the target (2, 3).
    TRouteTable& t = ctx.RouteTables[1][1];
    std::memset(&t, 0, sizeof t);
    auto link = [&](int x, int y, int px, int py) {
        TRouteSquare& sq = t[y][x];
        sq.Predecessors[sq.PredecessorCount][0] = static_cast<uint8_t>(px);
        sq.Predecessors[sq.PredecessorCount][1] = static_cast<uint8_t>(py);
        ++sq.PredecessorCount;
    };
    link(1, 2, 1, 1);
    link(2, 1, 1, 1);
    link(2, 2, 1, 2);
    link(2, 2, 2, 1);
    link(2, 3, 2, 2);
    // The walk starts at the target (2, 3) and goes back through every predecessor. Each mark
    // stores the next square toward the target, so (1, 1) holds (1, 2) and then (2, 1), one per
    // branch of the diamond, while (2, 2) is marked once.
    MarkRoute(t, rmFlagThreat, 0, 2, 3);
    EXPECT_EQ(t[3][2].FlagThreatCount, 1);
    EXPECT_EQ(t[3][2].FlagThreatMarks[0][1], 3);  // the target is its own successor
    EXPECT_EQ(t[2][2].FlagThreatCount, 1);
    EXPECT_EQ(t[1][1].FlagThreatCount, 2);         // by (1, 2) first, then (2, 1)
    EXPECT_EQ(t[1][1].FlagThreatMarks[0][0], 1);
    EXPECT_EQ(t[1][1].FlagThreatMarks[0][1], 2);
    EXPECT_EQ(t[1][1].FlagThreatMarks[1][0], 2);
    EXPECT_EQ(t[1][1].FlagThreatMarks[1][1], 1);
    // Marking a flag threat leaves the bomb-threat counts alone.
    EXPECT_EQ(t[2][2].BombThreatCount, 0);

    // Marking again only adds to the target, up to three; the walk stops at marked squares.
    for (int i = 0; i < 4; ++i) MarkRoute(t, rmFlagThreat, 0, 2, 3);
    EXPECT_EQ(t[3][2].FlagThreatCount, 3);
    EXPECT_EQ(t[2][2].FlagThreatCount, 1);
    EXPECT_EQ(t[1][1].FlagThreatCount, 2);

    // Mobile-threat marks are kept per target index.
    MarkRoute(t, rmMobileThreat, 7, 2, 2);
    // Target index 7 is counted in slot 6, the index less one, and (1, 1) again gets one mark per
    // branch.
    EXPECT_EQ(t[2][2].MobileThreatCounts[6], 1);
    EXPECT_EQ(t[1][1].MobileThreatCounts[6], 2);
    EXPECT_EQ(t[1][1].MobileThreatCounts[5], 0);
}

TEST_F(ThreatsTest, AIFlagThreatWeightsByDistanceUpToTheLastWeight) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        int x, y, d;
    };
    // The three cases put the piece 4, 14 and 15 steps from the flag on (1, 1). Since 15 is the
    // last weight, the d + 1 and d + 2 lookups are held there.
    for (const Case c : {Case{5, 1, 4}, Case{10, 6, 14}, Case{10, 7, 15}}) {
        StartRouteGame();
        PlacePiece(1, 1, sdOpponent, 0, rkFlag, ksKnown, 0);
        PlacePiece(c.x, c.y, sdAI, 4, 0);
        Analyse();
        SCOPED_TRACE(c.d);
        ASSERT_EQ(ctx.FlagThreatCounts[sdAI], 1);
        const TThreat& t = ctx.FlagThreats[sdAI][1];
        ASSERT_EQ(t.Distance, c.d);
        const int32_t b = FlagValue(ctx, 1, 1, sdOpponent);
        // For a known flag the weighted base value, at least 1, is raised by half. The expected
        // value rebuilds this from DistanceWeights and FlagValue.
        const int32_t v = RoundHalfEven(IntMax(1, RoundHalfEven(DistanceWeights[c.d] * b)) * 1.5);  // known flag
        EXPECT_EQ(t.Value, v);
        EXPECT_EQ(t.InterceptValue, RoundHalfEven(DistanceWeights[IntMin(c.d + 1, 15)] * b));
        EXPECT_EQ(t.InterceptNegative, -RoundHalfEven(DistanceWeights[IntMin(c.d + 2, 15)] * b));
        // The negative scales the value by the next weight over this one and is at least 1 in
        // size. At distance 15 both weights are the same, so it is just -v.
        EXPECT_EQ(t.Negative,
                  IntMin(-1, RoundHalfEven(-v * DistanceWeights[IntMin(c.d + 1, 15)] / DistanceWeights[c.d])));
        const TPieceAnalysis& a = ctx.PieceAnalyses[c.y][c.x];
        EXPECT_EQ(a.HasFlagThreat, 1);
        EXPECT_EQ(a.FlagThreatValue, v);
        EXPECT_EQ(a.FlagTargetX, 1);
        EXPECT_GE(ctx.RouteTables[c.y][c.x][c.y][c.x].FlagThreatCount, 1);  // the route is marked to the start
    }
}

TEST_F(ThreatsTest, EqualFlagCandidatesKeepTheFirstInScanOrder) {
    TSearchContext& ctx = MainSearchContext();
    // The flags are placed (7, 1) first, then (3, 1). Both are two columns and two rows from the
    // piece on (5, 3), so placing order does not decide which one is kept.
    PlacePiece(7, 1, sdOpponent, 0, rkFlag);
    PlacePiece(3, 1, sdOpponent, 0, rkFlag);
    PlacePiece(5, 3, sdAI, 4, 0);
    Analyse();
    ASSERT_EQ(ctx.FlagThreatCounts[sdAI], 1);
    EXPECT_EQ(ctx.FlagThreats[sdAI][1].TargetX, 3);
}

TEST_F(ThreatsTest, KnownOpponentFlagIsTheOnlyFlagTarget) {
    TSearchContext& ctx = MainSearchContext();
    // The flag odds are set on (2, 1), row then column, where a piece believed 13 stands nearer
    // the computer's piece than the flag on (9, 1). With the opponent's flag known, those odds do
    // not make it a target.
    Picture.UUWeightedOdds[1][2].Flag = 90;
    PlacePiece(2, 1, sdOpponent, 0, 13, ksNone, 0);
    PlacePiece(9, 1, sdOpponent, 0, rkFlag);
    PlacePiece(2, 3, sdAI, 4, 0);
    Picture.OpponentFlagKnown = 1;
    Analyse();
    ASSERT_EQ(ctx.FlagThreatCounts[sdAI], 1);
    EXPECT_EQ(ctx.FlagThreats[sdAI][1].TargetX, 9);
}

TEST_F(ThreatsTest, NoOpponentFlagThreatWithoutTheFlagOrWithARandomSetup) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        bool flagThere, random;
        int threats;
    };
    // A threat needs the computer's flag on the board and a setup that is not random. With only
    // AIFlagSquare pointing at the empty (5, 10), or with the random-setup option raised, none is
    // recorded. The trace labels the cases 10, 0 and 11.
    for (const Case c : {Case{true, false, 1}, Case{false, false, 0}, Case{true, true, 0}}) {
        StartRouteGame();
        if (c.flagThere)
            PlacePiece(5, 10, sdAI, rkFlag, rkFlag);
        else
            Picture.AIFlagSquare = {5, 10};
        GameOptions.SetupIsRandom[1] = c.random ? 1 : 0;
        PlacePiece(5, 6, sdOpponent, 0, 3);
        Analyse();
        SCOPED_TRACE(c.flagThere * 10 + c.random);
        EXPECT_EQ(ctx.FlagThreatCounts[sdOpponent], c.threats);
    }
}

TEST_F(ThreatsTest, EightChoosesItsBombByBaseValue) {
    TSearchContext& ctx = MainSearchContext();
    PlacePiece(9, 1, sdOpponent, 0, rkBomb, ksKnown, 0);  // two steps away
    PlacePiece(5, 4, sdOpponent, 0, rkBomb, ksKnown, 0);  // a pair beside the lake, four steps away
    PlacePiece(6, 4, sdOpponent, 0, rkBomb, ksKnown, 0);
    PlacePiece(9, 3, sdAI, rkMiner, 0);
    // The assertion fixes the precondition the expected choice rests on: three times the value of
    // attacking the pair's bomb on (5, 4) exceeds that of the single bomb on (9, 1), which is
    // nearer the Miner.
    ASSERT_GT(3 * BombAttackValue(ctx, 5, 4, sdAI), BombAttackValue(ctx, 9, 1, sdAI));
    Analyse();
    ASSERT_EQ(ctx.BombThreatCounts[sdAI], 1);
    // No flag threat is recorded for the computer, since it has no flag target here.
    EXPECT_EQ(ctx.FlagThreatCounts[sdAI], 0);
    const TThreat& t = ctx.BombThreats[sdAI][1];
    EXPECT_EQ(t.TargetX, 5);
    EXPECT_EQ(t.TargetY, 4);
    EXPECT_EQ(ctx.PieceAnalyses[3][9].HasBombThreat, 1);
    EXPECT_EQ(ctx.PieceAnalyses[3][9].BombTargetX, 5);
}

TEST_F(ThreatsTest, MobileTargetsExcludeScoutsAndSpiesForTheMarshal) {
    TSearchContext& ctx = MainSearchContext();
    // entry builds a list entry whose true and believed ranks are equal, with a known status
    // unless one is given.
    auto entry = [](int x, int y, int rank, int32_t value, int status = ksKnown) {
        TMobileEntry e{};
        e.X = static_cast<uint8_t>(x);
        e.Y = static_cast<uint8_t>(y);
        e.Rank = e.BelievedRank = static_cast<uint8_t>(rank);
        e.Value = value;
        e.Status = static_cast<uint8_t>(status);
        return e;
    };
    // The target square of the cases is occupied on the board as well as described in the entries.
    PlacePiece(5, 4, sdOpponent, 0, 9);
    // Each pairing comes out arLose, so the entry on (5, 4) is not taken as a target of the
    // attacker on (5, 2).
    EXPECT_EQ(ClassifyMobileTarget(ctx, entry(5, 2, 3, 100), sdAI, entry(5, 4, 9, 30)), arLose);
    EXPECT_EQ(ClassifyMobileTarget(ctx, entry(5, 2, 1, 400), sdAI, entry(5, 4, 10, 200)), arLose);
    EXPECT_EQ(ClassifyMobileTarget(ctx, entry(5, 2, 3, 100), sdAI, entry(5, 4, 13, 30)), arLose);
    // A Speculative Six, Seven or Nine is no target for the opponent.
    EXPECT_EQ(ClassifyMobileTarget(ctx, entry(5, 2, 3, 100), sdOpponent, entry(5, 4, 6, 30, ksSpeculative)), arLose);
}

TEST_F(ThreatsTest, MobileThreatIsRecordedOnBothPieces) {
    TSearchContext& ctx = MainSearchContext();
    // The rank-2 attacker on (5, 4) is three squares down column 5 from the opponent piece
    // believed 6 on (5, 1).
    PlacePiece(5, 1, sdOpponent, 0, 6);
    PlacePiece(5, 4, sdAI, 2, 0);
    Analyse();
    const TPieceAnalysis& attacker = ctx.PieceAnalyses[4][5];
    ASSERT_EQ(attacker.MobileThreatCount, 1);
    EXPECT_EQ(attacker.MobileThreats[0].TargetX, 5);
    EXPECT_EQ(attacker.MobileThreats[0].TargetY, 1);
    EXPECT_EQ(attacker.MobileThreats[0].Distance, 3);
    const uint8_t targetId = ctx.AIBoard.at(5, 1).PieceId;
    // These per-piece tables are indexed by piece id, and the strongest rank threatening the
    // target is the attacker's 2.
    EXPECT_EQ(ctx.MobileThreatTargets[targetId], 1);
    EXPECT_EQ(ctx.MobileThreatMakers[ctx.AIBoard.at(5, 4).PieceId], 1);
    EXPECT_EQ(ctx.MobileThreatCount[targetId], 1);
    EXPECT_EQ(ctx.StrongestThreatRank[targetId], 2);
    const TPieceAnalysis& target = ctx.PieceAnalyses[1][5];
    ASSERT_EQ(target.ThreatenedByCount, 1);
    EXPECT_EQ(target.ThreatenedBy[0].AttackerRank, 2);
    EXPECT_EQ(target.ThreatenedBy[0].Classification, arWin);
    // The attacker's route table has (5, 2), the square next to the target, marked in slot 0 for
    // its first target.
    EXPECT_EQ(ctx.RouteTables[4][5][2][5].MobileThreatCounts[0], 1);
}

TEST_F(ThreatsTest, ScoutRouteGuessStandsOnlyWhenItReachesTheFlag) {
    TSearchContext& ctx = MainSearchContext();
    for (bool blocked : {false, true}) {
        StartRouteGame();
        PlacePiece(5, 10, sdAI, rkFlag, rkFlag);
        if (blocked) PlacePiece(5, 7, sdAI, rkBomb, 0);
        // The piece is believed 5 but could be a Scout or a Captain. The computer's flag stands at
        // the far end of column 5, and in the blocked case a Bomb on (5, 7) cuts the column.
        TBoardSquare& sq = PlacePiece(5, 1, sdOpponent, 0, 5, ksSpeculative);
        sq.PossibleRanks[rkScout - 1] = 1;
        sq.PossibleRanks[rkCaptain - 1] = 1;
        // The move number is what the guess records as GuessMove.
        ctx.AIMoveNumber = 30;
        const TBoardSquare before = sq;
        Analyse();
        SCOPED_TRACE(blocked);
        if (blocked) {
            // Without a route to the flag, the square stays byte for byte as placed and the list
            // keeps the believed rank 5.
            EXPECT_EQ(std::memcmp(&before, &ctx.AIBoard.at(5, 1), sizeof before), 0);
            EXPECT_EQ(ctx.MobileList[1][sdOpponent].Rank, 5);
        } else {
            EXPECT_EQ(sq.BelievedRank, rkScout);
            EXPECT_EQ(sq.Status, ksRoutePersist);
            EXPECT_EQ(sq.GuessMove, 30);
            EXPECT_EQ(sq.GuessBound, rkScout);
            EXPECT_EQ(ctx.MobileList[1][sdOpponent].Rank, rkScout);
            EXPECT_EQ(ctx.MobileList[1][sdOpponent].Status, ksRoutePersist);
            EXPECT_EQ(ctx.ReachMaps[1][5][10][5], rcPassable);  // the tables hold the Scout's routes
        }
    }
}

// The analysis shares its routes and free ranges out between threads: with four it leaves every table
// as with one, a route guess in the middle of the listing included.
TEST_F(ThreatsTest, SideBySideAnalysisLeavesWhatTheSerialOneDoes) {
    TSearchContext& ctx = MainSearchContext();
    // setUp rebuilds the whole position for each run, since Analyse changes the board with its
    // Scout guess.
    auto setUp = [&] {
        StartRouteGame();
        PlacePiece(5, 10, sdAI, rkFlag, rkFlag);
        // Both armies leave the fifth column free; enough pieces that the routes before the guessed
        // piece and those after it are each shared out.
        const uint8_t columns[9] = {1, 2, 3, 4, 6, 7, 8, 9, 10};
        // Each of the nine columns gets two computer rows and three opponent rows, with ranks
        // cycling by i % 8 so that the pieces differ.
        for (int i = 0; i < 9; ++i) {
            PlacePiece(columns[i], 7, sdAI, static_cast<uint8_t>(1 + i % 8), 0);
            PlacePiece(columns[i], 8, sdAI, static_cast<uint8_t>(2 + i % 8), 0);
            PlacePiece(columns[i], 1, sdOpponent, 0, static_cast<uint8_t>(1 + (i + 3) % 8), ksKnown);
            PlacePiece(columns[i], 3, sdOpponent, 0, static_cast<uint8_t>(1 + (i + 1) % 8), ksKnown);
            PlacePiece(columns[i], 4, sdOpponent, 0, static_cast<uint8_t>(1 + (i + 5) % 8), ksKnown);
        }
        // Guessed as a Scout once its route reaches the flag; the pieces routed after it see the guess.
        TBoardSquare& guessed = PlacePiece(5, 2, sdOpponent, 0, 5, ksSpeculative);
        guessed.PossibleRanks[rkScout - 1] = 1;
        guessed.PossibleRanks[rkCaptain - 1] = 1;
        ctx.AIMoveNumber = 30;
    };
    // The snapshot holds each table the comparison covers; the serial route tables are kept apart
    // in serialRoutes.
    struct TSnapshot {
        TBoard Board;
        TMobileEntry Mobiles[MaxListedMobiles + 1][3];
        uint8_t Counts[3];
        TPieceAnalysis Analyses[12][12];
        TReachMapMap Reach;
        uint8_t Free[12][12], Support[12][12];
    };
    auto take = [&](TSnapshot& shot) {
        shot.Board = ctx.AIBoard;
        std::memcpy(shot.Mobiles, ctx.MobileList, sizeof ctx.MobileList);
        std::memcpy(shot.Counts, ctx.MobileCounts, sizeof ctx.MobileCounts);
        std::memcpy(shot.Analyses, ctx.PieceAnalyses, sizeof ctx.PieceAnalyses);
        shot.Reach = ctx.ReachMaps;
        std::memcpy(shot.Free, ctx.FreeRangeCounts, sizeof ctx.FreeRangeCounts);
        std::memcpy(shot.Support, ctx.FreeRangeSupportRank, sizeof ctx.FreeRangeSupportRank);
    };
    static TSnapshot serial, shared;
    static TRouteTableMap serialRoutes;
    // One thread gives the serial reference, and the guess check makes sure that this run includes
    // a board change in the middle of the listing.
    SetSearchThreadCount(1);
    setUp();
    Analyse();
    take(serial);
    serialRoutes = ctx.RouteTables;
    ASSERT_EQ(ctx.AIBoard.at(5, 2).BelievedRank, rkScout);   // the guess was made
    SetSearchThreadCount(4);
    setUp();
    Analyse();
    take(shared);
    SetSearchThreadCount(0);
    EXPECT_EQ(std::memcmp(&serial.Board, &shared.Board, sizeof serial.Board), 0);
    EXPECT_EQ(std::memcmp(serial.Mobiles, shared.Mobiles, sizeof serial.Mobiles), 0);
    EXPECT_EQ(std::memcmp(serial.Counts, shared.Counts, sizeof serial.Counts), 0);
    EXPECT_EQ(std::memcmp(serial.Analyses, shared.Analyses, sizeof serial.Analyses), 0);
    EXPECT_EQ(std::memcmp(&serial.Reach, &shared.Reach, sizeof serial.Reach), 0);
    EXPECT_EQ(std::memcmp(serial.Free, shared.Free, sizeof serial.Free), 0);
    EXPECT_EQ(std::memcmp(serial.Support, shared.Support, sizeof serial.Support), 0);
    // The shared run's route tables are still in the context, so they are compared there directly.
    EXPECT_EQ(std::memcmp(&serialRoutes, &ctx.RouteTables, sizeof serialRoutes), 0);
}

}  // namespace
