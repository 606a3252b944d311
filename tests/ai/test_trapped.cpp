// Trapped attackers, converted outcomes, flawed moves and the Att column.
#include <gtest/gtest.h>

#include <cstring>

#include "debuglistings.h"
#include "piecevalues.h"
#include "searchfixture.h"
#include "squarethreats.h"
#include "trapped.h"
#include "searchcontext.h"

namespace {

// Move appends a move of the piece on (fx, fy) to the current ply with the facts of both squares.
TSearchMove& Move(int fx, int fy, int tx, int ty, int rank, int predicted = arVacant) {
    // The mover's and target's facts are read from the board as it stands, so both squares must be
    // placed before Move is called; MoverClass comes from the rank argument, not from the board,
    // and MoverValue is always 100.
    TSearchContext& ctx = MainSearchContext();
    TSearchMove& m = AddTestMove(ctx.AIBoard.at(fx, fy).PieceId);
    const TBoardSquare& to = ctx.AIBoard.at(tx, ty);
    m.FromX = static_cast<uint8_t>(fx);
    m.FromY = static_cast<uint8_t>(fy);
    m.ToX = static_cast<uint8_t>(tx);
    m.ToY = static_cast<uint8_t>(ty);
    m.SearchRank = static_cast<uint8_t>(rank);
    m.MoverBelievedRank = ctx.AIBoard.at(fx, fy).BelievedRank;
    m.FromStatus = ctx.AIBoard.at(fx, fy).Status;
    m.TargetId = to.PieceId;
    m.TargetBelievedRank = to.BelievedRank;
    m.ToStatus = to.Status;
    m.MoverClass = PieceClass(rank);
    m.MoverValue = 100;
    m.PredictedResult = static_cast<uint8_t>(predicted);
    return m;
}

// SetUp clears the board, the search state, the move-code counters, the side statistics, the
// weighted odds and the critical threat marks, so a case loop can call it again to start each case
// from the same scene.
class TrappedTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        NewSearchBoard(gmClassic);
        ClearSearchState();
        ResetMoveCodeCounters(ctx);
        std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
        std::memset(Picture.UUWeightedOdds, 0, sizeof Picture.UUWeightedOdds);
        std::memset(ctx.CriticalThreatMarks, 0, sizeof ctx.CriticalThreatMarks);
        GameOptions.AISetupBombed = 1;
        Picture.SideTotals[sdOpponent].WeakestUnknownMobile = rkScout;
        Picture.SideTotals[sdOpponent].StrongestUnknownMobile = rkMarshal;
        // These three pieces stand in far corners, away from the scene that the tests build around
        // (5, 5).
        PlaceAI(10, 10, rkFlag);
        PlaceAI(1, 10, rkMiner, 1);
        PlaceOpponent(10, 1, rkMiner);
    }

    // A computer Captain on (5, 5), threatened by a known General below it, hemmed in by its own
    // bombs on the left and above, striking a believed Major on its right (predicted LOSE).
    TSearchMove* attack = nullptr;
    // With leftOpen, the bomb on (4, 5) is left out and a vacant move of the Captain to (4, 5) is
    // added after the strike, so the Captain has a way out.
    void TrappedCaptain(bool leftOpen = false) {
        TSearchContext& ctx = MainSearchContext();
        PlaceAI(5, 5, rkCaptain, 1);
        PlaceAI(5, 4, rkBomb);
        if (!leftOpen) PlaceAI(4, 5, rkBomb);
        PlaceOpponent(5, 6, rkGeneral);
        PlaceOpponent(6, 5, rkMajor, ksSpeculative);
        OpenTestPly(1, sdAI, 3);
        // The strike is the first move of ply 1, so attack points at the move that every assertion
        // below checks.
        attack = &Move(5, 5, 6, 5, rkCaptain, arLose);
        attack->FromThreat = stUnprotected;
        // FromExchange[4] is given the General's PieceId; the case "striking its own attacker" in
        // TrapConditions compares TargetId with this slot.
        attack->FromExchange[4] = ctx.AIBoard.at(5, 6).PieceId;
        if (leftOpen) Move(5, 5, 4, 5, rkCaptain);
    }
};

}  // namespace

// The trapped strike is turned from LOSE into WIN, and its target is valued as a Scout, the rank
// SetUp gives as the opponent's weakest unknown mobile piece.
TEST_F(TrappedTest, TrappedAttackerStrikesAsItsBestChance) {
    TSearchContext& ctx = MainSearchContext();
    TrappedCaptain();
    MarkTrappedAttackers(ctx);
    EXPECT_EQ(attack->TrappedMark, 1);
    ConvertAIAttacks(ctx);
    EXPECT_EQ(attack->PredictedResult, arWin);
    EXPECT_EQ(attack->ConvertedMark, 1);
    EXPECT_EQ(attack->TargetValue, PieceValue(ctx, 6, 5, rkScout, sdOpponent));
    EXPECT_EQ(MoveCodeCounters(ctx).Converted[1][1], 1);
    EXPECT_EQ(MoveCodeCounters(ctx).TotalConverted[1], 1);
}

// The open left square is the only difference from the first test, and it keeps both the mark and
// the prediction as they were.
TEST_F(TrappedTest, AttackerWithAWayOutIsNotTrapped) {
    TSearchContext& ctx = MainSearchContext();
    TrappedCaptain(true);
    MarkTrappedAttackers(ctx);
    ConvertAIAttacks(ctx);
    EXPECT_EQ(attack->TrappedMark, 0);
    EXPECT_EQ(attack->PredictedResult, arLose);
    EXPECT_EQ(attack->ConvertedMark, 0);
}

// Each case changes one fact of the trapped Captain's strike; only the unchanged setup and "one
// beater over-guessed" stay trapped.
TEST_F(TrappedTest, TrapConditions) {
    TSearchContext& ctx = MainSearchContext();
    struct Case { const char* name; void (*change)(TSearchMove&); int trapped; };
    const Case cases[] = {
        {"as set up", [](TSearchMove&) {}, 1},
        {"not threatened", [](TSearchMove& m) { m.FromThreat = stProtected; }, 0},
        {"lost to a known piece on arrival", [](TSearchMove& m) { m.ToThreat = stUnprotected; m.ToAttackerStatus = ksKnown; }, 0},
        {"striking its own attacker", [](TSearchMove& m) { m.TargetId = m.FromExchange[4]; }, 0},
        {"known stronger target", [](TSearchMove& m) { m.ToStatus = ksKnown; }, 0},
        {"not a strike", [](TSearchMove& m) { m.PredictedResult = arVacant; }, 0},
        {"onto the square the opponent just moved to", [](TSearchMove&) {
             // History entry AIMoveNumber - 1 (8 for move 9) is made to end on (6, 5), the square
             // the strike aims at.
             MainSearchContext().AIMoveNumber = 9;
             MainSearchContext().AIMoveHistory[8].ToX = 6;
             MainSearchContext().AIMoveHistory[8].ToY = 5;
         }, 0},
        {"every beater over-guessed", [](TSearchMove&) {
             // Making the General speculative matters here: in "one beater over-guessed" the
             // General stays known, and over-guessing the Majors alone leaves the trap standing.
             MainSearchContext().AIBoard.at(5, 6).Status = ksSpeculative;
             MainSearchContext().SideStatistics.GuessedPieces[rkGeneral][sdOpponent] = 2;   // the mode has one
             MainSearchContext().SideStatistics.GuessedPieces[rkMajor][sdOpponent] = 4;     // and three
         }, 0},
        {"one beater over-guessed", [](TSearchMove&) {
             MainSearchContext().SideStatistics.GuessedPieces[rkMajor][sdOpponent] = 4;
         }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again before each case, so a change from one case never carries into the
        // next.
        SetUp();
        TrappedCaptain();
        c.change(*attack);
        MarkTrappedAttackers(ctx);
        EXPECT_EQ(attack->TrappedMark, c.trapped);
    }
}

// The same strike is built again on an emptied ply 3, and ply 1 is then cut to two entries, both
// by the Captain, to stand for the earlier moves.
TEST_F(TrappedTest, SafeMovesAtEarlierPliesMeanTheTrapWasAvoidable) {
    TSearchContext& ctx = MainSearchContext();
    TrappedCaptain();
    OpenTestPly(3, sdAI, 5);
    ctx.SearchState.MoveCounts[3] = 0;
    attack = &Move(5, 5, 6, 5, rkCaptain, arLose);
    attack->FromThreat = stUnprotected;
    attack->FromExchange[4] = ctx.AIBoard.at(5, 6).PieceId;
    ctx.SearchState.MoveCounts[1] = 2;
    ctx.SearchState.MoveLists[1][1].MoverId = attack->MoverId;
    // With one of the two earlier moves safe, FewSafeMovesEarlier still holds and the strike stays
    // trapped; once both are safe, the trap counts as avoidable.
    ctx.SearchState.MoveLists[1][1].SafeMark = 1;
    ctx.SearchState.MoveLists[1][2].MoverId = attack->MoverId;
    EXPECT_TRUE(FewSafeMovesEarlier(ctx, attack->MoverId));
    MarkTrappedAttackers(ctx);
    EXPECT_EQ(attack->TrappedMark, 1);
    ctx.SearchState.MoveLists[1][2].SafeMark = 1;
    EXPECT_FALSE(FewSafeMovesEarlier(ctx, attack->MoverId));
    MarkTrappedAttackers(ctx);
    EXPECT_EQ(attack->TrappedMark, 0);
}

// The flag strike stands only when the setup is bombed and the striker has no critical threat
// mark; clearing either condition turns it into LOSE.
TEST_F(TrappedTest, OpponentStrikeOnTheComputersFlag) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 5, rkFlag).BelievedRank = 13;
    PlaceOpponent(5, 6, rkCaptain);
    OpenTestPly(2, sdOpponent, 3);
    TSearchMove& m = Move(5, 6, 5, 5, rkCaptain, arWin);
    m.FlagCaptureMark = 1;
    ConvertOpponentAttacks(ctx);
    // The first call must leave the move untouched, because the second call works on the same
    // move.
    EXPECT_EQ(m.PredictedResult, arWin);   // a bombed flag and no critical threat: the strike stands
    GameOptions.AISetupBombed = 0;
    ConvertOpponentAttacks(ctx);
    EXPECT_EQ(m.PredictedResult, arLose);
    EXPECT_EQ(m.FlagCaptureMark, 0);
    // On conversion the flag-capture mark is cleared, and code 7 is counted at ply 2.
    EXPECT_EQ(m.ConvertedMark, 1);
    EXPECT_EQ(MoveCodeCounters(ctx).Converted[2][7], 1);

    GameOptions.AISetupBombed = 1;
    // The result is reset to WIN because the call before this left it at LOSE.
    m.PredictedResult = arWin;
    ctx.CriticalThreatMarks[m.MoverId] = 1;
    ConvertOpponentAttacks(ctx);
    EXPECT_EQ(m.PredictedResult, arLose);
}

// The opponent's side mirrors TrappedCaptain: the Captain is threatened from below, blocked by
// known bombs left and above, and its strike becomes a win.
TEST_F(TrappedTest, TrappedOpponentStrikeWins) {
    TSearchContext& ctx = MainSearchContext();
    // The opponent's Captain, threatened by the computer's known Major, strikes the computer's
    // Lieutenant that it takes for a General; its only other way is blocked.
    PlaceOpponent(5, 5, rkCaptain);
    PlaceAI(5, 6, rkMajor, 1);
    PlaceAI(6, 5, rkLieutenant, 1).BelievedRank = rkGeneral;
    ctx.AIBoard.at(6, 5).Status = ksSpeculative;
    PlaceOpponent(4, 5, rkBomb, ksKnown, 0);
    PlaceOpponent(5, 4, rkBomb, ksKnown, 0);
    OpenTestPly(2, sdOpponent, 3);
    TSearchMove& m = Move(5, 5, 6, 5, rkCaptain, arLose);
    m.FromThreat = stUnprotected;
    m.FromExchange[4] = ctx.AIBoard.at(5, 6).PieceId;
    ConvertOpponentAttacks(ctx);
    EXPECT_EQ(m.PredictedResult, arWin);
    // The target is valued as the Lieutenant it is, not as the General the opponent believes it to
    // be.
    EXPECT_EQ(m.TargetValue, PieceValue(ctx, 6, 5, rkLieutenant, sdAI));
    EXPECT_EQ(MoveCodeCounters(ctx).Converted[2][6], 1);
}

// A Miner's useful strike on a speculative Captain is turned into LOSE when the computer's known
// Lieutenant stands just past the target on (7, 5); code 2 is counted at ply 1.
TEST_F(TrappedTest, UsefulStrikeExposingANeighbourIsLost) {
    TSearchContext& ctx = MainSearchContext();
    PlaceAI(5, 5, rkMiner, 1);
    PlaceAI(7, 5, rkLieutenant, 1).BelievedRank = rkLieutenant;
    PlaceOpponent(6, 5, rkCaptain, ksSpeculative);
    OpenTestPly(1, sdAI, 3);
    TSearchMove& m = Move(5, 5, 6, 5, rkMiner, arUseful);
    ConvertAIAttacks(ctx);
    EXPECT_EQ(m.PredictedResult, arLose);
    EXPECT_EQ(MoveCodeCounters(ctx).Converted[1][2], 1);
}

// Most cases come in pairs that differ in one field, which marks the edge of each rule: Captain
// against Lieutenant, a Spy worth 200 against 201, and Miner against Scout facing a believed
// Colonel.
TEST_F(TrappedTest, FlawedMoves) {
    TSearchContext& ctx = MainSearchContext();
    struct Case { const char* name; int rank; int believed; int target; int toStatus; int predicted; int toThreat;
                  int attackerStatus; int value; int flawed; };
    const Case cases[] = {
        {"step into a known piece's reach", rkCaptain, 0, 0, 0, arVacant, stUnprotected, ksKnown, 100, 1},
        {"the same for a Six", rkLieutenant, 0, 0, 0, arVacant, stUnprotected, ksKnown, 100, 0},
        {"a Spy worth 200 into danger", rkSpy, 0, 0, 0, arVacant, stUnprotected, ksExact, 200, 1},
        {"a Spy of other worth", rkSpy, 0, 0, 0, arVacant, stUnprotected, ksExact, 201, 0},
        {"a Miner losing to a believed Three", rkMiner, 0, rkColonel, ksSpeculative, arLose, 0, 0, 100, 1},
        {"a Scout losing to a believed Three", rkScout, 0, rkColonel, ksSpeculative, arLose, 0, 0, 100, 0},
        {"losing to a known piece", rkScout, 0, rkColonel, ksKnown, arLose, 0, 0, 100, 1},
        {"an unknown piece's one-step loss", rkLieutenant, 13, rkColonel, ksSpeculative, arLose, 0, 0, 100, 1},
        {"a winning strike", rkCaptain, 0, rkScout, ksKnown, arWin, 0, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenTestPly(1, sdAI, 3);
        TSearchMove& m = AddTestMove(1);
        m.FromX = 5; m.FromY = 5; m.ToX = 5; m.ToY = 6;
        m.SearchRank = static_cast<uint8_t>(c.rank);
        m.MoverClass = PieceClass(c.rank);
        m.MoverBelievedRank = static_cast<uint8_t>(c.believed);
        m.TargetBelievedRank = static_cast<uint8_t>(c.target);
        m.ToStatus = static_cast<uint8_t>(c.toStatus);
        m.PredictedResult = static_cast<uint8_t>(c.predicted);
        m.ToThreat = static_cast<uint8_t>(c.toThreat);
        m.ToAttackerStatus = static_cast<uint8_t>(c.attackerStatus);
        m.MoverValue = c.value;
        // A flawed move ends ssSkipped, and any other move stays ssNotExamined.
        AddTestMove(2).TargetBelievedRank = 0;   // a sound move, so the list keeps its flaws
        MarkFlawedMoves(ctx);
        EXPECT_EQ(m.SearchStatus, c.flawed ? ssSkipped : ssNotExamined);
    }
}

// All three Miner moves are flawed and the fourth move is unsound, so skipping them would leave
// the ply empty; every move keeps ssNotExamined, yet the three flaws are still counted under code
// 6.
TEST_F(TrappedTest, PlyNeverLosesAllItsMoves) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(1, sdAI, 3);
    for (int i = 0; i < 3; ++i) {
        TSearchMove& m = AddTestMove(i + 1);
        m.SearchRank = rkMiner;
        m.MoverClass = PieceClass(rkMiner);
        m.TargetBelievedRank = rkColonel;
        m.PredictedResult = arLose;
    }
    AddTestMove(9).TargetBelievedRank = 14;   // an unknown moved target is never sound
    MarkFlawedMoves(ctx);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(ctx.SearchState.ListMove(i).SearchStatus, ssNotExamined) << i;
    EXPECT_EQ(MoveCodeCounters(ctx).Flawed[1][6], 3);
}

// With UnknownBeatMePercent set to 25 for the computer's Captain, a loss to a speculative piece is
// expected at -38, which matches 25 percent of the 150 MoverValue (37.5) with its sign turned.
TEST_F(TrappedTest, AttackColumn) {
    TSearchContext& ctx = MainSearchContext();
    ctx.SideStatistics.UnknownBeatMePercent[rkCaptain][sdAI] = 25;
    struct Case { const char* name; int side; int predicted; int target; int toStatus; int targetValue; int att; };
    const Case cases[] = {
        {"opponent useful, negative", sdOpponent, arUseful, rkCaptain, ksKnown, -7, -1},
        {"opponent useful, positive", sdOpponent, arUseful, rkCaptain, ksKnown, 7, 1},
        {"opponent lose", sdOpponent, arLose, rkCaptain, ksKnown, 50, -150},
        {"win", sdAI, arWin, rkScout, ksKnown, 42, 42},
        {"computer lose to a known piece", sdAI, arLose, rkMajor, ksKnown, 50, -150},
        {"computer lose to a speculative piece", sdAI, arLose, rkMajor, ksSpeculative, 50, -38},
        {"computer lose to an unknown unmoved piece", sdAI, arLose, 13, 0, -60, -60},
        {"computer useful on an unknown unmoved piece", sdAI, arUseful, 13, 0, 33, 33},
        {"vacant", sdAI, arVacant, 0, 0, 99, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ply 1 is opened for the computer's cases and ply 2 for the opponent's, so each move sits
        // at its own side's ply.
        OpenTestPly(c.side == sdAI ? 1 : 2, c.side, 3);
        TSearchMove& m = AddTestMove(1);
        m.SearchRank = rkCaptain;
        m.MoverValue = 150;
        m.PredictedResult = static_cast<uint8_t>(c.predicted);
        m.TargetBelievedRank = static_cast<uint8_t>(c.target);
        m.ToStatus = static_cast<uint8_t>(c.toStatus);
        m.TargetValue = c.targetValue;
        // The pass move is marked as a WIN with value 5, yet its Att rating must stay 0 in every
        // case.
        TSearchMove& pass = AddTestMove(0);
        pass.PassMark = 1;
        pass.PredictedResult = arWin;
        pass.TargetValue = 5;
        RateAttackColumn(ctx);
        EXPECT_EQ(m.Ratings[rcAtt], c.att);
        EXPECT_EQ(pass.Ratings[rcAtt], 0);
    }
}
