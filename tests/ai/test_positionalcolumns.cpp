// Positional, reveal and unknown-piece columns, the corrections against the line and TER.
#include <gtest/gtest.h>

#include <cstring>

#include "piecevalues.h"
#include "positionalcolumns.h"
#include "scanboard.h"
#include "searchfixture.h"
#include "squarethreats.h"
#include "threats.h"
#include "searchcontext.h"

namespace {

// Each test rates hand-built moves on a fresh Classic search board. SetUp zeroes the side
// statistics, weighted odds, critical-threat marks and mobile counts on the shared main context,
// since the rating functions read them and an earlier test would otherwise leave values behind.
class PositionalColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        NewSearchBoard(gmClassic);
        ClearSearchState();
        std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
        std::memset(Picture.UUWeightedOdds, 0, sizeof Picture.UUWeightedOdds);
        std::memset(ctx.CriticalThreatMarks, 0, sizeof ctx.CriticalThreatMarks);
        std::memset(ctx.MobileCounts, 0, sizeof ctx.MobileCounts);
        // Bluff defence starts off; the bluff test turns it on and back off itself.
        GameOptions.BluffDefenseOption = 0;
        Picture.StrongestLottoRank = 255;
    }
};

// Move appends a move of the piece on (fx, fy) to the current ply.
TSearchMove& Move(int fx, int fy, int tx, int ty, int predicted = arVacant) {
    TSearchContext& ctx = MainSearchContext();
    const TBoardSquare& from = ctx.AIBoard.at(fx, fy);
    TSearchMove& m = AddTestMove(from.PieceId);
    m.FromX = static_cast<uint8_t>(fx);
    m.FromY = static_cast<uint8_t>(fy);
    m.ToX = static_cast<uint8_t>(tx);
    m.ToY = static_cast<uint8_t>(ty);
    // An AI mover is searched at its true rank and an opponent's at its believed rank, so the same
    // helper builds moves for either side.
    m.SearchRank = from.Occupant == sdAI ? from.Rank : from.BelievedRank;
    m.MoverTrueRank = from.Rank;
    m.MoverBelievedRank = from.BelievedRank;
    m.MoverClass = PieceClass(m.SearchRank);
    m.FromStatus = from.Status;
    m.MoverMoveCount = from.MoveCount;
    // Every move is worth 400, and the expected ratings below are worked from it, as in the offset
    // case's 2 x 400 x 0.05 = 40.
    m.MoverValue = 400;
    m.TargetId = ctx.AIBoard.at(tx, ty).PieceId;
    m.TargetBelievedRank = ctx.AIBoard.at(tx, ty).BelievedRank;
    m.PredictedResult = static_cast<uint8_t>(predicted);
    return m;
}

}  // namespace

TEST_F(PositionalColumnsTest, FreedomOfTheDestination) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(1, 2, rkMajor, 1).BelievedRank = rkMajor;
    PlaceAI(1, 1, rkBomb);
    PlaceAI(1, 3, rkBomb);
    PlaceAI(5, 2, rkMajor, 1).BelievedRank = rkMajor;
    PlaceAI(8, 2, rkScout, 1).BelievedRank = rkScout;   // a Nine is not rated
    PlaceAI(4, 1, rkBomb);
    PlaceAI(4, 3, rkBomb);
    // The Major at (1,2) sits between Bombs at (1,1) and (1,3) and steps out to (2,2), earning 6.
    // The Major at (5,2) steps into (4,2) between the Bombs at (4,1) and (4,3), costing 4.
    OpenTestPly(1, sdAI, 3);
    TSearchMove& inward = Move(1, 2, 2, 2);
    TSearchMove& outward = Move(5, 2, 4, 2);   // beside two own pieces, from a square with none
    TSearchMove& scout = Move(8, 2, 8, 3);
    RateColumnFS(ctx);
    EXPECT_EQ(inward.Ratings[rcFS], 6);
    EXPECT_EQ(outward.Ratings[rcFS], -4);
    EXPECT_EQ(scout.Ratings[rcFS], 0);
}

TEST_F(PositionalColumnsTest, StepAsideFromAKnownEnemyThatJustApproached) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 7, rkColonel, 1);
    PlaceOpponent(5, 5, rkGeneral);
    ctx.AIMoveNumber = 20;
    // With move number 20, entry 19 of the history is the latest move. Naming the General there
    // marks it as the piece that just came to (5,5), on the Colonel's file two squares away.
    ctx.AIMoveHistory[19].MoverId = ctx.AIBoard.at(5, 5).PieceId;
    OpenTestPly(1, sdAI, 3);
    // Stepping off the file to (6,7) earns 100, while backing away along it to (5,8) earns
    // nothing.
    TSearchMove& aside = Move(5, 7, 6, 7);
    TSearchMove& back = Move(5, 7, 5, 8);
    RateColumnZug(ctx);
    EXPECT_EQ(aside.Ratings[rcZug], 100);
    EXPECT_EQ(back.Ratings[rcZug], 0);

    // Not when the General moved earlier, or when a piece stands between them.
    ctx.AIMoveHistory[19].MoverId = 0;
    // The rating is cleared by hand before rerating, so a 0 seen afterwards is RateColumnZug's own
    // result and not the earlier 100 left in place.
    aside.Ratings[rcZug] = 0;
    RateColumnZug(ctx);
    EXPECT_EQ(aside.Ratings[rcZug], 0);
    ctx.AIMoveHistory[19].MoverId = ctx.AIBoard.at(5, 5).PieceId;
    // The Bomb at (5,6) stands between the General and the Colonel; aside already holds 0 from the
    // pass before.
    PlaceAI(5, 6, rkBomb);
    RateColumnZug(ctx);
    EXPECT_EQ(aside.Ratings[rcZug], 0);
}

TEST_F(PositionalColumnsTest, RevealPenaltiesTakeTheLargestAndComeBackOnALaterCapture) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 9, rkFlag);
    PlaceAI(5, 8, rkMarshal).BelievedRank = 13;
    PlaceOpponent(2, 2, rkSpy);
    OpenTestPly(1, sdAI, 5);
    TSearchMove& step = Move(5, 8, 6, 8);
    // The expected value is exactly the Marshal's reveal penalty, so only one charge reaches the
    // column.
    RateColumnRev(ctx);
    EXPECT_EQ(step.Ratings[rcRev], -RevealPenalties[rkMarshal]);   // not 25 + 0

    // The same piece's capture at ply 3 gets the earlier charge back.
    ctx.SearchState.CurrentLine[1] = step;
    PlaceOpponent(6, 7, rkScout);
    OpenTestPly(3, sdAI, 5);
    TSearchMove& capture = Move(5, 8, 6, 7, arWin);
    capture.TargetBelievedRank = rkScout;
    // With the captured Scout as the opponent's strongest mobile, the expected value holds only
    // the charge and its return, which cancel to 0.
    Picture.SideTotals[sdOpponent].StrongestMobile = rkScout;   // no ratio penalty for the opponent's best
    Picture.SideTotals[sdOpponent].StrongestUnknownMobile = 1;
    RateColumnRev(ctx);
    EXPECT_EQ(capture.Ratings[rcRev], -25 + 25);

    // A piece the opponent already knows reveals nothing.
    OpenTestPly(1, sdAI, 5);
    TSearchMove& known = Move(5, 8, 6, 8);
    // FromStatus is set after Move copied the square's status, so only the move, not the board,
    // says the piece is known.
    known.FromStatus = ksKnown;
    RateColumnRev(ctx);
    EXPECT_EQ(known.Ratings[rcRev], 0);
}

TEST_F(PositionalColumnsTest, UnknownNeighboursOfTheDestination) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 5, rkCaptain, 1);
    OpenTestPly(1, sdAI, 3);
    // An unknown enemy of rank 1 outranks the Captain, so unknown neighbours of the destination
    // can cost it; at 255, set below, none can.
    Picture.SideTotals[sdOpponent].StrongestUnknownMobile = 1;
    TSearchMove& none = Move(5, 5, 5, 4);
    TSearchMove& risky = Move(5, 5, 6, 5);
    risky.ToUUScan[0] = 1;
    risky.ToUUScan[1] = 40;
    // For risky, ToUUScan[1] of 40 and ToUUScanValue of 100 feed WeightedLoss together with the
    // Captain's rank and the mover's 400, and the test also insists the result is a loss.
    risky.ToUUScanValue = 100;
    TSearchMove& offset = Move(5, 5, 4, 5);
    offset.ToUUScan[0] = 2;
    offset.ToUUScan[1] = 30;
    offset.ToUUScanValue = 400;   // the loss is all given back: the count decides
    TSearchMove& trapped = Move(5, 5, 6, 5);
    trapped.ToUUScan[1] = 40;
    // trapped carries the same 40 as risky, yet TrappedMark keeps its rating at 0.
    trapped.TrappedMark = 1;
    RateColumnAUU(ctx);
    EXPECT_EQ(none.Ratings[rcAUU], 0);
    EXPECT_EQ(risky.Ratings[rcAUU], -WeightedLoss(rkCaptain, 400, 40, 100));
    EXPECT_LT(risky.Ratings[rcAUU], 0);
    EXPECT_EQ(offset.Ratings[rcAUU], -40);   // 2 x 400 x 0.05
    EXPECT_EQ(trapped.Ratings[rcAUU], 0);

    // A piece that no unknown enemy can beat or tie is not rated.
    Picture.SideTotals[sdOpponent].StrongestUnknownMobile = 255;
    // Cleared first so the check does not see the negative rating from the pass before.
    risky.Ratings[rcAUU] = 0;
    RateColumnAUU(ctx);
    EXPECT_EQ(risky.Ratings[rcAUU], 0);
}

TEST_F(PositionalColumnsTest, OpponentWinsGetBluffColumnsOnlyWithBluffDefence) {
    TSearchContext& ctx = MainSearchContext();
    PlaceOpponent(5, 5, rkCaptain);
    PlaceAI(5, 6, rkScout, 1).BelievedRank = rkScout;
    PlaceAI(5, 7, rkMarshal);
    OpenTestPly(2, sdOpponent, 3);
    // An opponent Captain wins onto the AI's Scout at (5,6), with the AI Marshal behind it at
    // (5,7).
    TSearchMove& m = Move(5, 5, 5, 6, arWin);
    // With bluff defence on, both the AUU and AGP columns stay 0. With it off, the same move is
    // charged the protector weight and share for the Captain at (5,6) with value 400.
    GameOptions.BluffDefenseOption = 1;
    RateOpponentUUColumns(ctx);
    EXPECT_EQ(m.Ratings[rcAUU], 0);
    EXPECT_EQ(m.Ratings[rcAGP], 0);
    GameOptions.BluffDefenseOption = 0;
    RateOpponentUUColumns(ctx);
    EXPECT_EQ(m.Ratings[rcAUU], -ProtectorWeight(ctx, 5, 6, rkCaptain, 400));
    EXPECT_EQ(m.Ratings[rcAGP], -ProtectorShare(ctx, 5, 6, rkCaptain, 400));
}

TEST_F(PositionalColumnsTest, LastPlyCountsOtherCapturesAndThreatenedPieces) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(3, sdAI, 3);
    TSearchMove& a = AddTestMove(1);
    a.MoverValue = 400;
    a.ToThreat = stUnprotected;
    TSearchMove& b = AddTestMove(2);
    b.PredictedResult = arWin;
    b.TargetId = 50;
    b.Ratings[rcAtt] = 300;
    TSearchMove& c = AddTestMove(3);
    c.FromThreat = stUnprotected;
    c.MoverValue = 100;
    RateColumnTER(ctx);
    // a gets b's winning capture worth 300 as 300/20 = 15, loses 5 for c's threatened mover worth
    // 100, and loses its own unprotected destination at 400/20 = 20, for -10. b gets only c's -5
    // and c only b's 15, so a's ToThreat is charged to a alone while c's FromThreat is charged to
    // the others.
    EXPECT_EQ(a.Ratings[rcTER], 300 / 20 - 100 / 20 - 400 / 20);
    EXPECT_EQ(b.Ratings[rcTER], -100 / 20);
    EXPECT_EQ(c.Ratings[rcTER], 300 / 20);
}

TEST_F(PositionalColumnsTest, SamePieceCorrectionsAgainstTheLine) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(3, sdAI, 5);
    // CurrentLine[1] is piece 7's move two plies up: FlagThreatInfo[1] of 40 with TF 30, one
    // threatened target 41 worth 12, and a reveal charge of 5. Ply 2 is another piece's move.
    TSearchMove& first = ctx.SearchState.CurrentLine[1];
    first.MoverId = 7;
    first.FlagThreatInfo[1] = 40;
    first.Ratings[rcTF] = 30;
    first.ThreatenedTargetCount = 1;
    first.ThreatTargetIds[0] = 41;
    first.ThreatTargetValues[0] = 12;
    first.Ratings[rcRev] = -5;
    ctx.SearchState.CurrentLine[2].MoverId = 99;

    TSearchMove& again = AddTestMove(7);
    TSearchMove& other = AddTestMove(7);   // the mobile target is charged only to the first
    RateColumnCA(ctx);
    // Both later moves of piece 7 give back TF 30 and the reveal charge of 5, but the 12 for
    // target 41 is taken only from the first, as the expected -37 and -25 show.
    EXPECT_EQ(again.Ratings[rcCA], -30 - 12 + 5);
    EXPECT_EQ(other.Ratings[rcCA], -30 + 5);

    // Not for a target captured meanwhile or struck by this move.
    first.ThreatTargetUsed[0] = 0;
    ctx.SearchState.CurrentLine[2].TargetId = 40;
    again.TargetId = 41;
    RateColumnCA(ctx);
    EXPECT_EQ(again.Ratings[rcCA], 5);
}

TEST_F(PositionalColumnsTest, CapturesOfPiecesAndTargetsOfTheLine) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(3, sdAI, 5);
    // The line's first move is by piece 20. It earned TF 10, TM 7, TU 4 from its UUThreatInfo
    // target 60 and a Rev of -3, and it threatens 60 worth 9 and 8 worth 6.
    TSearchMove& e = ctx.SearchState.CurrentLine[1];
    e.MoverId = 20;
    e.Ratings[rcTF] = 10;
    e.Ratings[rcTM] = 7;
    e.Ratings[rcRev] = -3;
    e.UUThreatInfo[1] = 60;
    e.Ratings[rcTU] = 4;
    e.ThreatenedTargetCount = 2;
    e.ThreatTargetIds[0] = 60;
    e.ThreatTargetValues[0] = 9;
    e.ThreatTargetIds[1] = 8;
    e.ThreatTargetValues[1] = 6;
    TSearchMove& takeMover = AddTestMove(5);
    takeMover.TargetId = 20;
    takeMover.PredictedResult = arWin;
    TSearchMove& trade = AddTestMove(8);
    trade.TargetId = 60;
    trade.PredictedResult = arDraw;
    RateColumnCD(ctx);
    RateColumnCO(ctx);
    // Capturing the line's mover returns all that move earned: 10 + 7 + 4 - 3 = 18.
    EXPECT_EQ(takeMover.Ratings[rcCD], 10 + 7 + 4 - 3);
    EXPECT_EQ(trade.Ratings[rcCD], 0);
    // The draw takes target 60, not the mover, so CD stays 0. CO takes back TU 4 and 60's value of
    // 9, and adds 6, the value listed for id 8, the id this move is added under.
    EXPECT_EQ(trade.Ratings[rcCO], -4 - 9 + 6);
}

TEST_F(PositionalColumnsTest, ElevateGuessMarks) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(1, sdAI, 3);
    // Each case gives TM, the steps to the single threatened target, the mover class and the from
    // status. TM 15 at 3 steps is marked but 14 is not, and TM 3 at 1 step with status 1 is
    // marked. Class 3 and status ksExact are not marked even at TM 20.
    struct Case { int tm; int steps; int cls; int status; int marked; };
    const Case cases[] = {
        {15, 3, 1, 0, 1}, {14, 3, 1, 0, 0}, {3, 1, 1, 1, 1}, {20, 1, 3, 0, 0}, {20, 1, 1, ksExact, 0},
    };
    for (const Case& c : cases) {
        // Resetting ply 1's count makes each case's move the only one MarkElevateGuessMoves sees
        // on the ply.
        ctx.SearchState.MoveCounts[1] = 0;
        TSearchMove& m = AddTestMove(4);
        m.Ratings[rcTM] = c.tm;
        m.ThreatenedTargetCount = 1;
        m.ThreatTargetSteps[0] = static_cast<uint8_t>(c.steps);
        m.MoverClass = static_cast<uint8_t>(c.cls);
        m.FromStatus = static_cast<uint8_t>(c.status);
        MarkElevateGuessMoves(ctx);
        EXPECT_EQ(m.ElevateGuessMark, c.marked) << c.tm << " " << c.steps;
    }
}
