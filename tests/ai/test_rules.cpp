// The repetition and chase rules, on small synthetic games: the shared Two Squares routine over bare
// histories, the library's rules over a played-out board.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "harnessgame.h"
#include "newgame.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "rules.h"
#include "twosquares.h"
#include "searchcontext.h"

namespace {

using harness::TMove;

// SideHistory writes the side's moves so that the last of them is move n - 2, the one before n - 4 and
// so on; the other side's records in between shuttle a far piece.
TMoveHistory& SideHistory(int n, const std::vector<TMove>& moves) {
    static TMoveHistory history;
    std::memset(history.data(), 0, sizeof history);
    int k = n - 2 * static_cast<int>(moves.size());
    for (const TMove& m : moves) {
        if (k >= 1 && k <= MaxMoves) {
            history[k] = {};
            history[k].FromX = static_cast<uint8_t>(m.From.X);
            history[k].FromY = static_cast<uint8_t>(m.From.Y);
            history[k].ToX = static_cast<uint8_t>(m.To.X);
            history[k].ToY = static_cast<uint8_t>(m.To.Y);
        }
        if (k + 1 >= 1 && k + 1 <= MaxMoves && k + 1 < n) {
            history[k + 1] = {};
            history[k + 1].FromX = 10;
            history[k + 1].FromY = static_cast<uint8_t>(k % 4 == 0 ? 1 : 2);
            history[k + 1].ToX = 10;
            history[k + 1].ToY = static_cast<uint8_t>(k % 4 == 0 ? 2 : 1);
        }
        k += 2;
    }
    return history;
}

const std::vector<TMove> Shuttle3 = {{5, 4, 5, 5}, {5, 5, 5, 4}, {5, 4, 5, 5}};
const std::vector<TMove> Shuttle5 = {{5, 4, 5, 5}, {5, 5, 5, 4}, {5, 4, 5, 5}, {5, 5, 5, 4}, {5, 4, 5, 5}};

TEST(RulesTwoSquares, SettingsWindowsAndSpans) {
    struct Case {
        const char* Name;
        int Setting;
        int N;
        std::vector<TMove> Earlier;
        TMove Candidate;
        bool Violation;
    };
    const Case cases[] = {
        {"three moves: fourth crossing of row 4", 0, 10, Shuttle3, {5, 5, 5, 4}, true},
        {"three moves: the same before move 10", 0, 8, Shuttle3, {5, 5, 5, 4}, false},
        {"three moves: sidestep crosses no line", 0, 10, Shuttle3, {5, 5, 6, 5}, false},
        {"three moves: another piece moves", 0, 10, Shuttle3, {2, 2, 2, 3}, false},
        {"five moves: four crossings allowed", 1, 14, Shuttle3, {5, 5, 5, 4}, false},
        {"five moves: sixth crossing", 1, 14, Shuttle5, {5, 5, 5, 4}, true},
        {"five moves: the same before move 14", 1, 12, Shuttle5, {5, 5, 5, 4}, false},
        {"disabled", 2, 20, Shuttle5, {5, 5, 5, 4}, false},
        {"unknown setting", 7, 20, Shuttle5, {5, 5, 5, 4}, false},
        // The upper end of a span is not covered: (7, 2) to (3, 2) covers columns 3..6, not 7.
        {"span excludes its upper end", 0, 10, {{8, 2, 7, 2}, {7, 2, 8, 2}, {8, 2, 7, 2}}, {7, 2, 3, 2}, false},
        {"span includes its lower end", 0, 10, {{8, 2, 7, 2}, {7, 2, 8, 2}, {8, 2, 7, 2}}, {7, 2, 9, 2}, true},
        // A break in the chain drops the middle move; the oldest of the window counts in any case.
        {"broken chain", 0, 10, {{5, 4, 5, 5}, {1, 1, 1, 2}, {5, 5, 5, 4}}, {5, 4, 5, 5}, false},
        {"oldest counts without continuity", 0, 10, {{9, 9, 9, 8}, {5, 4, 5, 5}, {5, 5, 5, 4}, {5, 4, 5, 5}},
         {5, 5, 5, 4}, true},
        {"last recordable move", 0, 2000, Shuttle3, {5, 5, 5, 4}, true},
        {"beyond the history", 0, 2003, Shuttle3, {5, 5, 5, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMoveHistory& history = SideHistory(c.N, c.Earlier);
        EXPECT_EQ(TwoSquaresViolation(history, c.N, c.Setting, c.Candidate.From.X, c.Candidate.From.Y, c.Candidate.To.X,
                                      c.Candidate.To.Y),
                  c.Violation);
    }
}

TEST(RulesTwoSquares, HostileRecordsAreHarmless) {
    TMoveHistory& history = SideHistory(10, Shuttle3);
    for (int k = 1; k < 10; ++k) {
        history[k].FromX = history[k].FromY = 250;
        history[k].ToX = history[k].ToY = 1;
    }
    EXPECT_FALSE(TwoSquaresViolation(history, 10, 0, 5, 5, 5, 4));
    EXPECT_FALSE(TwoSquaresViolation(history, -5, 0, 5, 5, 5, 4));
}

// A Classic game played out square by square; every move is recorded with its snapshot, as the host's
// reports record them.
class RulesGame : public ::testing::Test {
protected:
    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        GameOptions.AIGameMode = gmClassic;
        InitGameMode(ctx, gmClassic);
        ResetAIGame(ctx);
        GameOptions.TwoSquaresSetting = 2;
        GameOptions.MoreSquaresOff = 0;
        GameOptions.ContinuousChaseSetting = 0;
        GameOptions.ResumedChaseOff = 0;
        GameOptions.PositionRepetitionOff = 0;
        GameOptions.Aggression = 0;
    }

    void Put(int x, int y, int side, int rank) {
        TSearchContext& ctx = MainSearchContext();
        TBoardSquare& square = ctx.AIBoard.at(x, y);
        square.Occupant = static_cast<uint8_t>(side);
        square.Rank = static_cast<uint8_t>(rank);
        square.BelievedRank = static_cast<uint8_t>(rank);
        square.PieceId = SquareIndex(x, y);
    }

    void Play(int x1, int y1, int x2, int y2) {
        TSearchContext& ctx = MainSearchContext();
        const int n = ctx.AIMoveNumber;
        TBoardSquare& from = ctx.AIBoard.at(x1, y1);
        ASSERT_NE(from.Occupant, sdEmpty) << "no piece on " << x1 << "," << y1;
        TMoveRecord& record = ctx.AIMoveHistory[n];
        record = {};
        record.FromX = static_cast<uint8_t>(x1);
        record.FromY = static_cast<uint8_t>(y1);
        record.ToX = static_cast<uint8_t>(x2);
        record.ToY = static_cast<uint8_t>(y2);
        record.MoverSide = from.Occupant;
        record.MoverId = from.PieceId;
        record.MoverRank = from.Rank;
        TBoardSquare& to = ctx.AIBoard.at(x2, y2);
        to = from;
        to.LastMove = n;
        ++to.MoveCount;
        from = {};
        from.Occupant = sdEmpty;
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) GameRecord.AIPositionHistory[n].at(x, y) = ctx.AIBoard.at(x, y).PieceId;
        ++ctx.AIMoveNumber;
    }

    // Far pieces whose moves fill the history: an AI piece in column 10 at the top, an opponent piece
    // in column 10 at the bottom. Neither comes near the chases.
    void PlaceFillers() {
        Put(10, 10, sdAI, 4);
        Put(10, 1, sdOpponent, 4);
    }
    void AIFiller() {
    TSearchContext& ctx = MainSearchContext(); ctx.AIBoard.at(10, 10).Occupant != sdEmpty ? Play(10, 10, 10, 9) : Play(10, 9, 10, 10); }
    void OpponentFiller() {
    TSearchContext& ctx = MainSearchContext(); ctx.AIBoard.at(10, 1).Occupant != sdEmpty ? Play(10, 1, 10, 2) : Play(10, 2, 10, 1); }

    // Chase runs the chase of the AI piece A (first on (1, 3)) after the opponent piece P (first on
    // (1, 1)) around the ring (1, 1), (2, 1), (2, 2), (1, 2): each step is an AI move next to P and P's
    // flight to the square diagonal to A. A's first step reaches (1, 2).
    void Chase(int steps) {
        static const int Ring[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
        for (int i = 0; i < steps; ++i) {
            const int next = ChaserRing < 0 ? 3 : (ChaserRing + 1) % 4;
            if (ChaserRing < 0)
                Play(1, 3, Ring[next][0], Ring[next][1]);
            else
                Play(Ring[ChaserRing][0], Ring[ChaserRing][1], Ring[next][0], Ring[next][1]);
            ChaserRing = next;
            const int flight = (ChasedRing + 1) % 4;
            Play(Ring[ChasedRing][0], Ring[ChasedRing][1], Ring[flight][0], Ring[flight][1]);
            ChasedRing = flight;
        }
    }
    int ChaserRing = -1;
    int ChasedRing = 0;
    void PlaceChase(int chaserRank = 5, int chasedRank = 6) {
        Put(1, 3, sdAI, chaserRank);
        Put(1, 1, sdOpponent, chasedRank);
    }
};

TEST_F(RulesGame, ChaseStepsAreRecognised) {
    TSearchContext& ctx = MainSearchContext();
    PlaceFillers();
    PlaceChase();
    OpponentFiller();  // 1
    AIFiller();        // 2
    OpponentFiller();  // 3
    Chase(3);          // 4..9: A to (1, 2), P to (2, 1), A to (1, 1), P to (2, 2), A to (2, 1), P to (1, 2)
    int x = 0, y = 0;
    uint8_t id = 0;
    ASSERT_TRUE(IsChaseStep(ctx, 8, x, y, id));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(id, SquareIndex(1, 1));
    EXPECT_FALSE(IsChaseStep(ctx, 2, x, y, id));   // the filler moved far away
    EXPECT_FALSE(IsChaseStep(ctx, 9, x, y, id));   // move 10 is not recorded yet
    EXPECT_FALSE(IsChaseStep(ctx, 0, x, y, id));
    EXPECT_FALSE(IsChaseStep(ctx, MaxMoves, x, y, id));
    const uint8_t a = SquareIndex(1, 3), p = SquareIndex(1, 1);
    EXPECT_EQ(CountChaseSteps(ctx, a, p, 10, true), 3);
    EXPECT_EQ(CountChaseSteps(ctx, p, a, 10, true), 0);
    EXPECT_EQ(CountChaseSteps(ctx, a, p, 12, true), 0);   // the pair (10, 11) is empty: the count stops
    EXPECT_EQ(CountChaseSteps(ctx, a, p, 12, false), 3);
    // Pairs beyond the history are never read; they count as gaps.
    EXPECT_EQ(CountChaseSteps(ctx, a, p, MaxMoves + 50, false), 3);
    EXPECT_EQ(CountChaseSteps(ctx, a, p, MaxMoves + 50, true), 0);
}

TEST_F(RulesGame, MoreSquares) {
    TSearchContext& ctx = MainSearchContext();
    PlaceFillers();
    PlaceChase();
    OpponentFiller();  // 1
    AIFiller();        // 2
    OpponentFiller();  // 3
    Chase(4);          // 4..11: after the AI's move 4 A stood on (1, 2) and P on (1, 1); now A (2, 2), P (1, 1)
    ASSERT_EQ(ctx.AIMoveNumber, 12);
    // A to (1, 2) recreates the position after move 4.
    EXPECT_TRUE(MoreSquaresViolation(ctx, 2, 2, 1, 2));
    EXPECT_FALSE(MoreSquaresViolation(ctx, 2, 2, 3, 2));
    // Back to where the side's previous move came from is always allowed, even onto a chase position.
    GameRecord.AIPositionHistory[6] = GameRecord.AIPositionHistory[11];
    GameRecord.AIPositionHistory[6].at(2, 1) = ctx.AIBoard.at(2, 2).PieceId;
    GameRecord.AIPositionHistory[6].at(2, 2) = 0;
    EXPECT_FALSE(MoreSquaresViolation(ctx, 2, 2, 2, 1));
    GameOptions.MoreSquaresOff = 1;
    EXPECT_FALSE(MoreSquaresViolation(ctx, 2, 2, 1, 2));
}

TEST_F(RulesGame, MoreSquaresNeedsMoveTwelve) {
    TSearchContext& ctx = MainSearchContext();
    PlaceFillers();
    PlaceChase();
    OpponentFiller();  // 1
    AIFiller();        // 2
    Chase(4);          // 3..10; the position after move 3 comes back at move 11
    ASSERT_EQ(ctx.AIMoveNumber, 11);
    EXPECT_FALSE(MoreSquaresViolation(ctx, 2, 2, 1, 2));
}

TEST_F(RulesGame, ContinuousChase) {
    TSearchContext& ctx = MainSearchContext();
    PlaceFillers();
    PlaceChase();
    OpponentFiller();  // 1
    Chase(5);          // 2..11: A ends on (1, 2), P on (2, 1)
    ASSERT_EQ(ctx.AIMoveNumber, 12);
    EXPECT_TRUE(ContinuousChaseViolation(ctx, 1, 2, 1, 1, false));   // following the chased piece
    EXPECT_TRUE(ContinuousChaseViolation(ctx, 1, 2, 1, 3, false));   // or going anywhere else
    Put(2, 2, sdOpponent, 9);
    EXPECT_FALSE(ContinuousChaseViolation(ctx, 1, 2, 2, 2, false));  // a capture is allowed
    ctx.AIBoard.at(2, 2) = {};
    ctx.AIBoard.at(2, 2).Occupant = sdEmpty;
    EXPECT_FALSE(ContinuousChaseViolation(ctx, 1, 2, 1, 1, true));   // evading a threat
    GameOptions.ContinuousChaseSetting = 1;
    EXPECT_FALSE(ContinuousChaseViolation(ctx, 1, 2, 1, 1, false));  // ten moves allow a sixth
    GameOptions.ContinuousChaseSetting = 2;
    EXPECT_FALSE(ContinuousChaseViolation(ctx, 1, 2, 1, 1, false));
    GameOptions.ContinuousChaseSetting = 0;
    GameOptions.AIGameMode = gmBlitz;
    EXPECT_FALSE(ContinuousChaseViolation(ctx, 1, 2, 1, 1, false));
}

TEST_F(RulesGame, ContinuousChaseCountsOnlyAnUnbrokenChase) {
    TSearchContext& ctx = MainSearchContext();
    PlaceFillers();
    PlaceChase();
    OpponentFiller();  // 1
    AIFiller();        // 2
    OpponentFiller();  // 3
    Chase(4);          // 4..11
    ASSERT_EQ(ctx.AIMoveNumber, 12);
    EXPECT_FALSE(ContinuousChaseViolation(ctx, 2, 2, 2, 3, false));  // four steps
    GameOptions.ContinuousChaseSetting = 1;
    EXPECT_FALSE(ContinuousChaseViolation(ctx, 2, 2, 2, 3, false));
}

// The chase of A after P goes two steps (moves 4..7), then the AI moves another piece: A is on (1, 1)
// and P on (2, 2) when A comes back next to P at move 12.
class RulesResumedChase : public RulesGame {
protected:
    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        RulesGame::SetUp();
        PlaceFillers();
        PlaceChase(5, 6);
        OpponentFiller();  // 1
        AIFiller();        // 2
        OpponentFiller();  // 3
        Chase(2);          // 4..7
        AIFiller();        // 8
        OpponentFiller();  // 9
        AIFiller();        // 10
        OpponentFiller();  // 11
        ASSERT_EQ(ctx.AIMoveNumber, 12);
    }
};

TEST_F(RulesResumedChase, PausedChaseMayNotResume) {
    TSearchContext& ctx = MainSearchContext();
    EXPECT_TRUE(ResumedChaseViolation(ctx, 1, 1, 2, 1, false));
    EXPECT_TRUE(ResumedChaseViolation(ctx, 1, 1, 1, 2, false));
    EXPECT_FALSE(ResumedChaseViolation(ctx, 1, 1, 1, 2, true));
    GameOptions.ResumedChaseOff = 1;
    EXPECT_FALSE(ResumedChaseViolation(ctx, 1, 1, 1, 2, false));
}

// Within a bracket of candidate checks the rule keeps the pieces' latest moves: the answers stay those
// read straight from the history, for the chaser and for a piece whose latest move was no chase.
TEST_F(RulesResumedChase, BracketedChecksAnswerAlike) {
    TSearchContext& ctx = MainSearchContext();
    BeginCandidateChecks(ctx);
    EXPECT_TRUE(ResumedChaseViolation(ctx, 1, 1, 2, 1, false));
    EXPECT_TRUE(ResumedChaseViolation(ctx, 1, 1, 1, 2, false));
    EXPECT_FALSE(ResumedChaseViolation(ctx, 1, 1, 1, 2, true));
    EndCandidateChecks(ctx);
    const TMoveRecord& filler = ctx.AIMoveHistory[10];
    const bool unbracketed = ResumedChaseViolation(ctx, filler.ToX, filler.ToY, filler.FromX, filler.FromY, false);
    BeginCandidateChecks(ctx);
    EXPECT_EQ(ResumedChaseViolation(ctx, filler.ToX, filler.ToY, filler.FromX, filler.FromY, false), unbracketed);
    EndCandidateChecks(ctx);
}

TEST_F(RulesResumedChase, SomethingChangedNearTheChasedPiece) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* Name;
        int X, Y, Side, Rank;
        bool Violation;
    };
    const Case cases[] = {
        {"an AI piece that beats the chased one arrived", 3, 2, sdAI, 2, false},
        {"an AI piece that loses to it arrived", 3, 2, sdAI, 9, true},
        {"an opponent piece the chaser beats arrived", 3, 3, sdOpponent, 8, false},
        {"an opponent piece the chaser loses to arrived", 3, 3, sdOpponent, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Put(c.X, c.Y, c.Side, c.Rank);
        ctx.AIBoard.at(c.X, c.Y).LastMove = 10;
        EXPECT_EQ(ResumedChaseViolation(ctx, 1, 1, 2, 1, false), c.Violation);
        // The same piece standing there since before the pause changes nothing.
        ctx.AIBoard.at(c.X, c.Y).LastMove = 6;
        EXPECT_TRUE(ResumedChaseViolation(ctx, 1, 1, 2, 1, false));
        ctx.AIBoard.at(c.X, c.Y) = {};
        ctx.AIBoard.at(c.X, c.Y).Occupant = sdEmpty;
    }
}

TEST_F(RulesResumedChase, OtherTargetsAndScouts) {
    TSearchContext& ctx = MainSearchContext();
    // A second opponent piece beside the destination that the chaser beats.
    Put(1, 3, sdOpponent, 8);
    EXPECT_FALSE(ResumedChaseViolation(ctx, 1, 1, 1, 2, false));
    ctx.AIBoard.at(1, 3).BelievedRank = 4;
    EXPECT_TRUE(ResumedChaseViolation(ctx, 1, 1, 1, 2, false));
    ctx.AIBoard.at(1, 3) = {};
    ctx.AIBoard.at(1, 3).Occupant = sdEmpty;
    // An opponent Nine first in line from two squares away, past empty squares.
    Put(1, 6, sdOpponent, 9);
    EXPECT_FALSE(ResumedChaseViolation(ctx, 1, 1, 1, 2, false));
    // Another piece in front of it blocks the line.
    Put(1, 5, sdAI, 7);
    EXPECT_TRUE(ResumedChaseViolation(ctx, 1, 1, 1, 2, false));
}

TEST_F(RulesResumedChase, NineNextToTheDestinationIsNotInLine) {
    TSearchContext& ctx = MainSearchContext();
    // A Scout chaser does not beat a Nine, so only the line scan could excuse it; that scan starts two
    // squares away.
    ctx.AIBoard.at(1, 1).Rank = rkScout;
    Put(1, 3, sdOpponent, 9);
    EXPECT_TRUE(ResumedChaseViolation(ctx, 1, 1, 1, 2, false));
    Put(1, 4, sdOpponent, 9);
    EXPECT_FALSE(ResumedChaseViolation(ctx, 1, 1, 1, 2, false));
}

TEST_F(RulesGame, ResumedChaseNeedsAPauseAndTwoSteps) {
    TSearchContext& ctx = MainSearchContext();
    PlaceFillers();
    PlaceChase();
    OpponentFiller();  // 1
    AIFiller();        // 2
    OpponentFiller();  // 3
    AIFiller();        // 4
    OpponentFiller();  // 5
    Chase(1);          // 6, 7: one step only
    AIFiller();        // 8
    OpponentFiller();  // 9
    ASSERT_EQ(ctx.AIMoveNumber, 10);
    EXPECT_FALSE(ResumedChaseViolation(ctx, 1, 2, 1, 1, false));
}

TEST_F(RulesGame, AnUnpausedChaseIsNotResumed) {
    TSearchContext& ctx = MainSearchContext();
    PlaceFillers();
    PlaceChase();
    OpponentFiller();  // 1
    AIFiller();        // 2
    OpponentFiller();  // 3
    Chase(3);          // 4..9: A on (2, 1), P on (1, 2)
    ASSERT_EQ(ctx.AIMoveNumber, 10);
    // Chasing on at once is the continuous rule's business.
    EXPECT_FALSE(ResumedChaseViolation(ctx, 2, 1, 1, 1, false));
    // The same step after a pause is a resumed chase.
    AIFiller();        // 10
    OpponentFiller();  // 11
    EXPECT_TRUE(ResumedChaseViolation(ctx, 2, 1, 1, 1, false));
}

TEST_F(RulesGame, PositionRepetition) {
    TSearchContext& ctx = MainSearchContext();
    PlaceFillers();
    Put(1, 9, sdAI, 5);
    for (int i = 0; i < 2; ++i) {
        OpponentFiller();
        AIFiller();
    }
    OpponentFiller();    // 5: R on (10, 2)
    Play(1, 9, 1, 8);    // 6
    OpponentFiller();    // 7: R on (10, 1)
    Play(1, 8, 2, 8);    // 8
    OpponentFiller();    // 9: R on (10, 2)
    Play(2, 8, 2, 9);    // 10
    OpponentFiller();    // 11: R on (10, 1)
    ASSERT_EQ(ctx.AIMoveNumber, 12);
    // A on (1, 9), R on (10, 1) and Q on (10, 10) was the position after move 4.
    EXPECT_TRUE(PositionRepetitionViolation(ctx, 2, 9, 1, 9, false));
    // Undoing the previous move exactly is allowed, vertically and horizontally.
    EXPECT_FALSE(PositionRepetitionViolation(ctx, 2, 9, 2, 8, false));
    EXPECT_FALSE(PositionRepetitionViolation(ctx, 2, 9, 3, 9, false));   // a new position
    EXPECT_FALSE(PositionRepetitionViolation(ctx, 2, 9, 1, 9, true));
    GameOptions.PositionRepetitionOff = 1;
    EXPECT_FALSE(PositionRepetitionViolation(ctx, 2, 9, 1, 9, false));
    GameOptions.PositionRepetitionOff = 0;
    for (int rank = 1; rank <= 10; ++rank) ctx.AIRemainingPieces.of(rank, sdAI) = 0;
    ctx.AIRemainingPieces.of(rkScout, sdAI) = 4;
    EXPECT_FALSE(PositionRepetitionViolation(ctx, 2, 9, 1, 9, false));   // too few AI mobiles
    ctx.AIRemainingPieces.of(rkScout, sdAI) = 5;
    EXPECT_TRUE(PositionRepetitionViolation(ctx, 2, 9, 1, 9, false));
    GameOptions.AIGameMode = gmBlitz;
    EXPECT_FALSE(PositionRepetitionViolation(ctx, 2, 9, 1, 9, false));
}

TEST_F(RulesGame, PositionRepetitionHorizontalReversal) {
    TSearchContext& ctx = MainSearchContext();
    PlaceFillers();
    Put(1, 9, sdAI, 5);
    for (int i = 0; i < 4; ++i) {
        OpponentFiller();
        AIFiller();
    }
    OpponentFiller();    // 9
    Play(1, 9, 2, 9);    // 10
    OpponentFiller();    // 11
    ASSERT_EQ(ctx.AIMoveNumber, 12);
    // The reversal recreates the position after move 8, yet it is allowed.
    EXPECT_FALSE(PositionRepetitionViolation(ctx, 2, 9, 1, 9, false));
    // Before move 12 no position counts: as move 11 the same move is not a reversal of move 9.
    ctx.AIMoveNumber = 11;
    EXPECT_FALSE(PositionRepetitionViolation(ctx, 2, 9, 1, 9, false));
}

}  // namespace
