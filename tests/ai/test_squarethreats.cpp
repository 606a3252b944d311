// Square threats, safe captures, target values and predicted outcomes of a ply's candidate moves.
#include <gtest/gtest.h>

#include <cstring>

#include "piecevalues.h"
#include "scanboard.h"
#include "searchfixture.h"
#include "squarethreats.h"
#include "searchcontext.h"

namespace {

// ListMove appends the move from (fx, fy) to (tx, ty) to the current ply as the generator fills it:
// both squares, the mover's rank, and the neighbour summaries of both squares.
TSearchMove& ListMove(int fx, int fy, int tx, int ty, int rank) {
    TSearchContext& ctx = MainSearchContext();
    const TPlyFrame& f = ctx.SearchState.Frame();
    TSearchMove& m = AddTestMove(ctx.AIBoard.at(fx, fy).PieceId);
    const TBoardSquare& from = ctx.AIBoard.at(fx, fy);
    const TBoardSquare& to = ctx.AIBoard.at(tx, ty);
    m.FromX = static_cast<uint8_t>(fx);
    m.FromY = static_cast<uint8_t>(fy);
    m.ToX = static_cast<uint8_t>(tx);
    m.ToY = static_cast<uint8_t>(ty);
    m.SearchRank = static_cast<uint8_t>(rank);
    m.MoverBelievedRank = f.Side == sdAI ? from.BelievedRank : static_cast<uint8_t>(rank);
    m.MoverTrueRank = from.Rank;
    m.FromStatus = from.Status;
    m.MoverMoveCount = from.MoveCount;
    m.TargetId = to.PieceId;
    m.TargetBelievedRank = to.BelievedRank;
    m.ToStatus = to.Status;
    m.TargetMoveCount = to.MoveCount;
    m.MoverClass = PieceClass(rank);
    m.MoverValue = PieceValue(ctx, fx, fy, rank, f.Side);
    m.WinPercent = 100;
    TNeighbourSummary n = NeighbourSummary(ctx, fx, fy, f.OtherSide);
    std::memcpy(m.FromNeighbours[0], &n, 28);
    n = NeighbourSummary(ctx, fx, fy, f.Side);
    std::memcpy(m.FromNeighbours[1], &n, 28);
    TBoardSquare& mover = ctx.AIBoard.at(fx, fy);
    const TBoardSquare saved = mover;
    mover.Occupant = sdEmpty;
    n = NeighbourSummary(ctx, tx, ty, f.OtherSide);
    std::memcpy(m.ToNeighbours[0], &n, 28);
    n = NeighbourSummary(ctx, tx, ty, f.Side);
    std::memcpy(m.ToNeighbours[1], &n, 28);
    mover = saved;
    return m;
}

class SquareThreatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        NewSearchBoard(gmClassic);
        ClearSearchState();
        std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
        std::memset(Picture.UUWeightedOdds, 0, sizeof Picture.UUWeightedOdds);
        std::memset(ctx.CriticalThreatMarks, 0, sizeof ctx.CriticalThreatMarks);
        GameOptions.AISetupBombed = 1;
        // Enough mobiles on both sides that no capture takes a last piece.
        PlaceAI(10, 10, rkFlag);
        PlaceAI(1, 10, rkMiner, 1);
        PlaceAI(2, 10, rkMiner, 1);
        PlaceOpponent(10, 1, rkMiner);
        PlaceOpponent(9, 1, rkMiner);
    }
};

}  // namespace

TEST_F(SquareThreatsTest, MarshalBesideAnEnemySpyIsLostEvenWithItsOwnSpyBeside) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 5, rkMarshal, 1);
    PlaceAI(4, 5, rkSpy, 1).Status = ksKnown;
    PlaceOpponent(5, 6, rkSpy);
    OpenTestPly(1, sdAI, 3);
    TSearchMove& m = ListMove(5, 5, 6, 5, rkMarshal);
    const TBoard before = ctx.AIBoard;
    RateSquareThreats(ctx);
    EXPECT_EQ(m.FromThreat, stUnprotected);
    EXPECT_EQ(m.FromExchange[4], ctx.AIBoard.at(5, 6).PieceId);
    EXPECT_EQ(m.FromAttackerStatus, ksKnown);
    // The board is as it was, though the mover's square was emptied for the to-square.
    EXPECT_EQ(std::memcmp(&before, &ctx.AIBoard, sizeof before), 0);
}

TEST_F(SquareThreatsTest, ScoutsAndSpiesAreJudgedByEnemyScoutsOnOpenLines) {
    TSearchContext& ctx = MainSearchContext();
    // A computer Scout with an enemy Scout at the far end of an open column; an enemy Captain beside
    // it and an own Major protecting it.
    PlaceAI(1, 6, rkScout, 1);
    PlaceAI(1, 7, rkMajor, 1).Status = ksKnown;
    PlaceOpponent(1, 2, rkScout);
    PlaceOpponent(2, 6, rkCaptain);
    // A Scout and a Spy, each beside an enemy Captain and protected by an own Major; no enemy Scout
    // has a line to them.
    PlaceAI(5, 5, rkScout, 1);
    PlaceAI(5, 4, rkMajor, 1).Status = ksKnown;
    PlaceOpponent(6, 5, rkCaptain);
    PlaceAI(8, 8, rkSpy, 1);
    PlaceAI(8, 9, rkMajor, 1).Status = ksKnown;
    PlaceOpponent(9, 8, rkCaptain);
    // A Scout beside an enemy Captain with nothing to protect it.
    PlaceAI(5, 8, rkScout, 1);
    PlaceOpponent(6, 8, rkCaptain);
    OpenTestPly(1, sdAI, 3);
    TSearchMove& lined = ListMove(1, 6, 1, 5, rkScout);
    TSearchMove& scout = ListMove(5, 5, 4, 5, rkScout);
    TSearchMove& spy = ListMove(8, 8, 7, 8, rkSpy);
    TSearchMove& lost = ListMove(5, 8, 4, 8, rkScout);
    RateSquareThreats(ctx);
    EXPECT_TRUE(lined.FromThreat == stEvenExchange || lined.FromThreat == stGoodExchange) << int(lined.FromThreat);
    EXPECT_EQ(lined.FromExchange[4], ctx.AIBoard.at(1, 2).PieceId);
    EXPECT_EQ(scout.FromThreat, stNone);   // protected by its neighbours, but only a Scout line counts
    EXPECT_EQ(spy.FromThreat, stNone);
    EXPECT_EQ(lost.FromThreat, stUnprotected);

    // With range attacks off no line counts: the protected pieces are still unthreatened, the lost
    // one stays lost.
    GameOptions.RangeAttacksOff = 1;
    RateSquareThreats(ctx);
    EXPECT_EQ(lined.FromThreat, stNone);
    EXPECT_EQ(scout.FromThreat, stNone);
    EXPECT_EQ(spy.FromThreat, stNone);
    EXPECT_EQ(lost.FromThreat, stUnprotected);
}

TEST_F(SquareThreatsTest, ToSquareRangeCheckLooksThroughTheMoversOldSquare) {
    TSearchContext& ctx = MainSearchContext();
    // The Scout steps aside along the row of an enemy Scout; its old square no longer shields it.
    PlaceAI(5, 5, rkScout, 1);
    PlaceOpponent(7, 5, rkScout);
    PlaceOpponent(5, 1, rkGeneral);   // far away: nothing beside either square
    OpenTestPly(1, sdAI, 3);
    TSearchMove& m = ListMove(5, 5, 4, 5, rkScout);
    RateSquareThreats(ctx);
    EXPECT_TRUE(m.ToThreat == stEvenExchange || m.ToThreat == stGoodExchange) << int(m.ToThreat);
    EXPECT_EQ(m.ToExchange[4], ctx.AIBoard.at(7, 5).PieceId);
    EXPECT_EQ(ctx.AIBoard.at(5, 5).Occupant, sdAI);
}

TEST_F(SquareThreatsTest, SafeCapturesNeedAnUnthreatenedSquareAndAKnownWeakerTarget) {
    TSearchContext& ctx = MainSearchContext();
    struct Case { const char* name; int targetRank; int status; int toThreat; int safe; };
    const Case cases[] = {
        {"empty square", 0, 0, 0, 1},
        {"empty but threatened", 0, 0, 1, 0},
        {"known weaker", 7, ksKnown, 0, 1},
        {"matched weaker", 7, ksMatched, 0, 1},
        {"guessed weaker", 7, ksExact, 0, 0},
        {"known stronger", 3, ksKnown, 0, 0},
    };
    OpenTestPly(1, sdAI, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.SearchState.MoveCounts[1] = 0;
        TSearchMove& m = AddTestMove(1);
        m.SearchRank = rkCaptain;
        m.TargetBelievedRank = static_cast<uint8_t>(c.targetRank);
        m.ToStatus = static_cast<uint8_t>(c.status);
        m.ToThreat = static_cast<uint8_t>(c.toThreat);
        MarkSafeCaptures(ctx);
        EXPECT_EQ(m.SafeMark, c.safe);
    }
}

TEST_F(SquareThreatsTest, TargetValues) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 5, rkMarshal, 1);
    PlaceOpponent(5, 6, rkSpy);
    PlaceOpponent(4, 5, rkColonel, ksKnown);
    PlaceOpponent(6, 5, rkBomb, ksKnown, 0);
    OpenTestPly(1, sdAI, 3);
    TSearchMove& spy = ListMove(5, 5, 5, 6, rkMarshal);
    spy.ToThreat = stUnprotected;
    TSearchMove& safeSpy = ListMove(5, 5, 5, 6, rkMarshal);
    TSearchMove& colonel = ListMove(5, 5, 4, 5, rkMarshal);
    TSearchMove& bomb = ListMove(5, 5, 6, 5, rkMarshal);
    TSearchMove& empty = ListMove(5, 5, 5, 4, rkMarshal);
    RateTargetValues(ctx);
    EXPECT_EQ(spy.TargetValue, -5000);   // the Marshal would be lost on the Spy's square
    EXPECT_EQ(safeSpy.TargetValue, PieceValue(ctx, 5, 6, rkSpy, sdOpponent));
    EXPECT_EQ(colonel.TargetValue, PieceValue(ctx, 4, 5, rkColonel, sdOpponent));
    EXPECT_EQ(bomb.TargetValue, BombAttackValue(ctx, 6, 5, sdAI));
    EXPECT_EQ(empty.TargetValue, 0);

    // The enemy's last mobile is worth 5000 divided by the ply.
    ctx.AIRemainingPieces.of(rkMiner, sdOpponent) = 0;
    ctx.AIRemainingPieces.of(rkSpy, sdOpponent) = 0;
    OpenTestPly(2, sdAI, 3);
    TSearchMove& last = ListMove(5, 5, 4, 5, rkMarshal);
    RateTargetValues(ctx);
    EXPECT_EQ(last.TargetValue, 2500);
}

TEST_F(SquareThreatsTest, OpponentStrikeOnTheComputersUnknownFlag) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 5, rkFlag).BelievedRank = 13;
    PlaceAI(6, 6, rkBomb).BelievedRank = 13;
    PlaceOpponent(5, 6, rkCaptain);
    PlaceOpponent(6, 7, rkMiner);
    OpenTestPly(2, sdOpponent, 3);
    TSearchMove& flag = ListMove(5, 6, 5, 5, rkCaptain);
    TSearchMove& bomb = ListMove(6, 7, 6, 6, rkMiner);
    RateTargetValues(ctx);
    EXPECT_EQ(flag.TargetValue, FlagValue(ctx, 5, 5, sdAI));
    EXPECT_EQ(bomb.TargetValue, RoundHalfEven(BombAttackValue(ctx, 6, 6, sdOpponent) * 0.875L));

    // An attacker marked as a critical threat, or a flag without bombs around it, is worth nothing here.
    ctx.CriticalThreatMarks[flag.MoverId] = 1;
    RateTargetValues(ctx);
    EXPECT_EQ(flag.TargetValue, 0);
    ctx.CriticalThreatMarks[flag.MoverId] = 0;
    GameOptions.AISetupBombed = 0;
    RateTargetValues(ctx);
    EXPECT_EQ(flag.TargetValue, 0);
}

TEST_F(SquareThreatsTest, BelievedFlagsAndBombs) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 5, rkCaptain, 1);
    PlaceAI(7, 5, rkMiner, 1);
    PlaceOpponent(5, 6, rkFlag, ksKnown, 0);
    PlaceOpponent(7, 6, rkBomb, ksKnown, 0);
    PlaceOpponent(6, 5, rkBomb, ksKnown, 0);
    OpenTestPly(3, sdAI, 3);   // the last ply
    TSearchMove& flag = ListMove(5, 5, 5, 6, rkCaptain);
    TSearchMove& miner = ListMove(7, 5, 7, 6, rkMiner);
    TSearchMove& captain = ListMove(5, 5, 6, 5, rkCaptain);
    PredictAttackOutcomes(ctx);
    EXPECT_EQ(flag.PredictedResult, arWin);
    EXPECT_EQ(flag.FlagCaptureMark, 1);
    EXPECT_EQ(flag.FirstChoiceMark, 1);
    EXPECT_EQ(miner.PredictedResult, arWin);
    EXPECT_EQ(captain.PredictedResult, arLose);
    EXPECT_EQ(captain.WinPercent, 0);
    EXPECT_EQ(captain.ResolvedMark, 1);
    GameOptions.OneTimeBombs = 1;
    PredictAttackOutcomes(ctx);
    EXPECT_EQ(captain.PredictedResult, arDraw);
    EXPECT_EQ(miner.PredictedResult, arWin);

    // The opponent cannot count on the computer's flag while its attacker is a marked critical threat.
    PlaceOpponent(2, 2, rkCaptain);
    PlaceAI(2, 3, rkFlag).BelievedRank = rkFlag;
    OpenTestPly(2, sdOpponent, 3);
    TSearchMove& opponent = ListMove(2, 2, 2, 3, rkCaptain);
    ctx.CriticalThreatMarks[opponent.MoverId] = 1;
    PredictAttackOutcomes(ctx);
    EXPECT_EQ(opponent.PredictedResult, arLose);
    EXPECT_EQ(opponent.FlagCaptureMark, 0);
}

TEST_F(SquareThreatsTest, ThirdResolvedStrikeOfOnePieceInALineIsLost) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 5, rkCaptain, 1);
    PlaceOpponent(5, 6, rkFlag, ksNone, 0).BelievedRank = 13;
    OpenTestPly(5, sdAI, 7);
    TSearchMove& m = ListMove(5, 5, 5, 6, rkCaptain);
    m.TargetValue = 300;
    for (int k : {1, 3}) {
        ctx.SearchState.CurrentLine[k].MoverId = m.MoverId;
        ctx.SearchState.CurrentLine[k].ResolvedMark = 1;
    }
    PredictAttackOutcomes(ctx);
    EXPECT_EQ(m.PredictedResult, arLose);
    EXPECT_EQ(m.ResolvedMark, 1);       // through the zero chance of getting through
    EXPECT_EQ(m.WinPercent, 0);

    // With one resolved strike before, the predictor decides and the strike is resolved.
    ctx.SearchState.CurrentLine[3].ResolvedMark = 0;
    m.WinPercent = 100;
    m.ResolvedMark = 0;
    PredictAttackOutcomes(ctx);
    EXPECT_NE(m.PredictedResult, arVacant);
    EXPECT_EQ(m.ResolvedMark, 1);
}

TEST_F(SquareThreatsTest, ChanceOfGettingThroughFallsWithTheUnknownNeighbours) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 5, rkCaptain, 1);
    OpenTestPly(3, sdAI, 5);
    TSearchMove& m = ListMove(5, 5, 5, 6, rkCaptain);
    m.ToUUScan[1] = 30;
    PredictAttackOutcomes(ctx);
    EXPECT_EQ(m.PredictedResult, arVacant);
    EXPECT_EQ(m.WinPercent, 70);
    EXPECT_EQ(m.ResolvedMark, 0);

    // A square the piece already reached in this line costs nothing again; 60 percent of 70 is 42.
    m.WinPercent = 70;
    m.ToUUScan[1] = 40;
    PredictAttackOutcomes(ctx);
    EXPECT_EQ(m.WinPercent, 42);
    EXPECT_EQ(m.ResolvedMark, 1);
    ctx.SearchState.CurrentLine[1].MoverId = m.MoverId;
    ctx.SearchState.CurrentLine[1].ToX = 5;
    ctx.SearchState.CurrentLine[1].ToY = 6;
    m.WinPercent = 70;
    PredictAttackOutcomes(ctx);
    EXPECT_EQ(m.WinPercent, 70);
}

TEST_F(SquareThreatsTest, LineQueries) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(4, sdOpponent, 5);
    TSearchState& s = ctx.SearchState;
    s.CurrentLine[1].MoverId = 7;
    s.CurrentLine[1].FromThreat = stUnprotected;
    s.CurrentLine[1].FromAttackerStatus = ksExact;
    s.CurrentLine[3].MoverId = 7;
    s.CurrentLine[3].ToX = 4;
    s.CurrentLine[3].ToY = 6;
    EXPECT_FALSE(TargetFledKnownThreat(ctx, 7));   // only a guessed attacker
    s.CurrentLine[1].FromAttackerStatus = ksMatched;
    EXPECT_TRUE(TargetFledKnownThreat(ctx, 7));
    EXPECT_FALSE(TargetFledKnownThreat(ctx, 8));
    EXPECT_FALSE(FirstVisitInLine(ctx, 4, 6, 7));
    EXPECT_TRUE(FirstVisitInLine(ctx, 4, 6, 8));
    // An attack option anywhere in an earlier ply's list counts, not only on the line.
    s.MoveCounts[2] = 2;
    s.MoveLists[2][2].MoverId = 9;
    s.MoveLists[2][2].PredictedResult = arUseful;
    EXPECT_TRUE(PieceHadAttackOption(ctx, 9));
    EXPECT_FALSE(PieceHadAttackOption(ctx, 7));
    // Entries of the current ply and below it are not consulted.
    s.MoveCounts[4] = 1;
    s.MoveLists[4][1].MoverId = 7;
    s.MoveLists[4][1].PredictedResult = arWin;
    EXPECT_FALSE(PieceHadAttackOption(ctx, 7));
}
