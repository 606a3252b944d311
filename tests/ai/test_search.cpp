// The search driver: the history guard, no-move answers, the time limit and the minimum time, the
// display callbacks, draw acceptance, the depth per skill level, and playing moves on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "aimove.h"
#include "harnessgame.h"
#include "tavik/tavikai.h"
#include "searchfixture.h"
#include "searchcontext.h"

namespace {

// A clock that only moves when the search pauses or a test pushes it.
int64_t FakeMilliseconds = 0;
int Pauses = 0;
std::chrono::steady_clock::time_point FakeClock() {
    return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(FakeMilliseconds);
}
void FakePause(int milliseconds) {
    FakeMilliseconds += milliseconds;
    ++Pauses;
}

using Progress = std::tuple<int, int, int, int>;
std::vector<Progress> ProgressCalls;
int MoveTimerCalls = 0;
int BestMoveCalls = 0;
int64_t TimerAdvance = 0;
void RecordProgress(uint8_t show, uint8_t min, uint8_t max, uint8_t position) {
    ProgressCalls.emplace_back(show, min, max, position);
}
void CountMoveTimer(uint8_t) {
    ++MoveTimerCalls;
    FakeMilliseconds += TimerAdvance;
}
void CountBestMove(uint8_t, uint8_t, uint8_t) { ++BestMoveCalls; }

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        NewSearchBoard(gmClassic);
        ClearSearchState();
        FakeMilliseconds = 0;
        Pauses = 0;
        TimerAdvance = 0;
        ProgressCalls.clear();
        MoveTimerCalls = BestMoveCalls = 0;
        SetSearchTiming(FakeClock, FakePause);
        Host.MoveTimerCallBack = CountMoveTimer;
        Host.BestMoveCallBack = CountBestMove;
        Host.ProgressBarCallBack = RecordProgress;
    }
    void TearDown() override {
        SetSearchTiming(nullptr, nullptr);
        Host.MoveTimerCallBack = nullptr;
        Host.BestMoveCallBack = nullptr;
        Host.ProgressBarCallBack = nullptr;
    }
    // A small game: the computer's flag boxed in by bombs, a Major and a Scout; two known enemies and
    // the enemy's flag, still unknown and unmoved, sealed in by known bombs (the knowledge update sees
    // that the last unknown piece is the flag; a flag in reach would end the search at once, and a
    // route to it would keep the computer from accepting a draw).
    static void SmallGame() {
        PlaceAI(10, 10, rkFlag);
        PlaceAI(9, 10, rkBomb);
        PlaceAI(10, 9, rkBomb);
        PlaceAI(5, 9, rkMajor, 1);
        PlaceAI(1, 9, rkScout, 1);
        PlaceOpponent(5, 2, rkCaptain);
        PlaceOpponent(2, 3, rkSergeant);
        PlaceOpponent(3, 1, rkFlag, ksNone, 0).BelievedRank = 13;
        PlaceOpponent(2, 1, rkBomb, ksKnown, 0);
        PlaceOpponent(4, 1, rkBomb, ksKnown, 0);
        PlaceOpponent(3, 2, rkBomb, ksKnown, 0);
    }
    uint8_t squares[4] = {77, 77, 77, 77};   // the answer's move; stays 77 while there is none
    TAIMoveAnswer Answer;
    void Search() {
        Answer = GetAIMove(MainSearchContext());
        EXPECT_EQ(Answer.NoMove, GameRecord.AINoMove != 0);
        EXPECT_EQ(Answer.AcceptsDraw, GameRecord.AIAcceptsDraw != 0);
        if (Answer.NoMove) return;
        const TBoardMove& m = Answer.Move;
        const int parts[4] = {m.From.X, m.From.Y, m.To.X, m.To.Y};
        for (int i = 0; i < 4; ++i) squares[i] = static_cast<uint8_t>(parts[i]);
    }
};

}  // namespace

TEST_F(SearchTest, HistoryGuardAnswersNoMoveWithoutSearching) {
    TSearchContext& ctx = MainSearchContext();
    SmallGame();
    GameOptions.ProgressBarHidden = 0;
    ctx.AIMoveNumber = 1993;
    Search();
    EXPECT_EQ(GameRecord.AINoMove, 1);
    EXPECT_EQ(squares[0], 77);
    EXPECT_EQ(ProgressCalls, (std::vector<Progress>{{0, 0, 0, 0}}));

    ctx.AIMoveNumber = 1992;
    Search();
    EXPECT_EQ(GameRecord.AINoMove, 0);
    EXPECT_NE(squares[0], 77);
    EXPECT_EQ(ctx.AIMoveNumber, 1992);
}

TEST_F(SearchTest, NoMovablePieceMeansNoMove) {
    PlaceAI(10, 10, rkFlag);
    PlaceAI(1, 10, rkBomb);
    PlaceAI(4, 9, rkScout);          // boxed in by its own bombs and the enemy's unmovable pieces
    PlaceAI(3, 9, rkBomb);
    PlaceAI(5, 9, rkBomb);
    PlaceAI(4, 10, rkBomb);
    PlaceAI(4, 8, rkBomb);
    PlaceOpponent(1, 1, rkFlag, ksNone, 0);
    GameOptions.SkillLevel = 3;
    Search();
    EXPECT_EQ(GameRecord.AINoMove, 1);
    EXPECT_EQ(GameRecord.AIAcceptsDraw, 0);
    EXPECT_EQ(squares[0], 77);
    EXPECT_EQ(Pauses, 0);   // no waiting after a no-move answer
}

TEST_F(SearchTest, SearchesThePliesOfTheSkillLevel) {
    TSearchContext& ctx = MainSearchContext();
    SmallGame();
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        GameOptions.SkillLevel = static_cast<uint8_t>(level);
        Search();
        EXPECT_EQ(GameRecord.AINoMove, 0);
        EXPECT_EQ(ctx.SearchState.MaxPly, 2 * level + 1);
        // With debugging on the same search counts the moves of each ply: the last ply is searched,
        // and none below it.
        GameOptions.DebugEnabled = 1;
        Search();
        EXPECT_GT(ctx.SearchState.Counters.Processed[2 * level + 1], 0);
        if (level < 3) {
            EXPECT_EQ(ctx.SearchState.Counters.Processed[2 * level + 2], 0);
        }
        GameOptions.DebugEnabled = 0;
    }

    // With debugging on the same search counts what it examined.
    GameOptions.DebugEnabled = 1;
    GameOptions.SkillLevel = 2;
    Search();
    EXPECT_GT(ctx.SearchState.Counters.TotalProcessed, ctx.SearchState.Counters.Processed[1]);
    EXPECT_GT(ctx.SearchState.Counters.TotalRecursed, 0);
    GameOptions.DebugEnabled = 0;
}

TEST_F(SearchTest, StrongestLevelTakesAtLeastOneSecond) {
    SmallGame();
    GameOptions.SkillLevel = 3;
    Search();
    EXPECT_EQ(Pauses, 10);
    EXPECT_EQ(GameRecord.TotalAIMilliseconds, 1000);

    // A search that already took a second and a half still pauses once.
    Pauses = 0;
    FakeMilliseconds = 0;
    GameOptions.MoveTimerHidden = 0;
    TimerAdvance = 1500;
    Search();
    EXPECT_EQ(Pauses, 1);

    GameOptions.SkillLevel = 1;
    Pauses = 0;
    Search();
    EXPECT_EQ(Pauses, 0);
}

TEST_F(SearchTest, TimeLimitStopsTheRootLoopOnceABestMoveExists) {
    TSearchContext& ctx = MainSearchContext();
    SmallGame();
    GameOptions.ProgressBarHidden = 0;
    GameOptions.MoveTimeLimit = 0;
    Search();
    EXPECT_EQ(GameRecord.AINoMove, 0);
    EXPECT_EQ(ProgressCalls.size(), 2u);
    EXPECT_EQ(ProgressCalls.front(), Progress(1, 1, ctx.SearchState.MoveCounts[1], 1));
    EXPECT_EQ(ProgressCalls.back(), Progress(0, 0, 0, 0));

    ProgressCalls.clear();
    GameOptions.MoveTimeLimit = 15;
    Search();
    const int count = ctx.SearchState.MoveCounts[1];
    ASSERT_EQ(static_cast<int>(ProgressCalls.size()), count + 1);
    for (int p = 1; p <= count; ++p) EXPECT_EQ(ProgressCalls[p - 1], Progress(1, 1, count, p));

    // Here every move timer call (plies 1 and 2) costs 5 s of the 15: the search stops early.
    ProgressCalls.clear();
    GameOptions.MoveTimerHidden = 0;
    TimerAdvance = 5000;
    Search();
    EXPECT_EQ(GameRecord.AINoMove, 0);
    EXPECT_LT(static_cast<int>(ProgressCalls.size()), count + 1);
}

// The limit is also looked at below the root: the search stops as soon as it passes, and the move is
// the best of the root moves searched to the end, or the first root move when none was.
TEST_F(SearchTest, TimeLimitStopsInsideALineAndKeepsTheFinishedRootMoves) {
    TSearchContext& ctx = MainSearchContext();
    SmallGame();
    GameOptions.SkillLevel = 2;
    GameOptions.MoveTimerHidden = 0;
    GameOptions.ProgressBarHidden = 0;
    GameOptions.MoveTimeLimit = 1000;
    // An unhurried search, to learn how many timer calls the first root move takes.
    std::vector<int> callsAtRootMove;
    Host.ProgressBarCallBack = [](uint8_t show, uint8_t, uint8_t, uint8_t) {
        if (show) ProgressCalls.emplace_back(MoveTimerCalls, 0, 0, 0);
    };
    Search();
    ASSERT_GE(ProgressCalls.size(), 2u);
    const int firstRootMoveCalls = std::get<0>(ProgressCalls[1]) - std::get<0>(ProgressCalls[0]);
    ASSERT_GT(firstRootMoveCalls, 1);   // the root move's own call and its replies'

    // A second per call: the first root move ends at firstRootMoveCalls seconds, and the limit
    // passes at the second root move's first reply.
    auto sortedRootMove = [&] { return ctx.SearchState.MoveLists[1][ctx.SearchState.SortedMoves[1][1]]; };
    TimerAdvance = 1000;
    GameOptions.MoveTimeLimit = firstRootMoveCalls + 2;
    FakeMilliseconds = 0;
    MoveTimerCalls = 0;
    Search();
    EXPECT_EQ(GameRecord.AINoMove, 0);
    EXPECT_EQ(ctx.SearchState.TimeUp, 1);
    EXPECT_EQ(FakeMilliseconds, (firstRootMoveCalls + 2) * 1000);   // no call after the limit passed
    const TSearchMove first = sortedRootMove();
    EXPECT_EQ(std::vector<int>(squares, squares + 4),
              (std::vector<int>{first.FromX, first.FromY, first.ToX, first.ToY}));
    EXPECT_EQ(ctx.SearchState.BestRootPosition, 1);

    // The limit passes inside the first root move's line: that move stands, rated as a leaf.
    GameOptions.MoveTimeLimit = 1;
    FakeMilliseconds = 0;
    MoveTimerCalls = 0;
    Search();
    EXPECT_EQ(GameRecord.AINoMove, 0);
    EXPECT_EQ(FakeMilliseconds, 2000);
    const TSearchMove leaf = sortedRootMove();
    EXPECT_EQ(std::vector<int>(squares, squares + 4), (std::vector<int>{leaf.FromX, leaf.FromY, leaf.ToX, leaf.ToY}));
    EXPECT_EQ(leaf.Final(), leaf.Net());
}

// The host's time limit is taken whatever its seconds, and the root loop stops by it. Each root move
// costs a second here (on the progress display's call), so a limit of n seconds finishes n root moves
// and one of no seconds or fewer the first; the answer is always a move the rules allow.
TEST_F(SearchTest, HostTimeLimitIsTakenAndStopsTheRootLoop) {
    TSearchContext& ctx = MainSearchContext();
    SmallGame();
    GameOptions.MoveTimeLimit = 15;   // the new user's
    GameOptions.ProgressBarHidden = 0;
    Host.ProgressBarCallBack = [](uint8_t show, uint8_t min, uint8_t max, uint8_t position) {
        RecordProgress(show, min, max, position);
        if (show) FakeMilliseconds += 1000;
    };
    std::vector<harness::TMove> legal;
    harness::ListLegalMoves(1, 10, sdAI, harness::TMoveRules{}, [&](int x, int y) {
        const TBoardSquare& square = ctx.AIBoard.at(x, y);
        harness::TPiece piece;
        piece.Lake = square.Occupant == sdNone;
        piece.Side = square.Occupant == sdAI || square.Occupant == sdOpponent ? square.Occupant : 0;
        piece.Rank = square.Rank;
        return piece;
    }, legal);
    const int all = static_cast<int>(legal.size());
    ASSERT_LT(all, 45);
    const struct {
        int32_t Seconds;
        int RootMoves;
    } cases[] = {{1, 1}, {2, 2}, {45, all}, {0, 1}, {-1, 1}, {INT_MIN, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Seconds);
        AISetMoveTimeLimit(c.Seconds);
        EXPECT_EQ(GameOptions.MoveTimeLimit, c.Seconds);
        ProgressCalls.clear();
        FakeMilliseconds = 0;
        Search();
        ASSERT_EQ(GameRecord.AINoMove, 0);
        const int rootMoves = c.RootMoves == all ? ctx.SearchState.MoveCounts[1] : c.RootMoves;
        EXPECT_EQ(static_cast<int>(ProgressCalls.size()), rootMoves + 1);
        const harness::TMove answer(squares[0], squares[1], squares[2], squares[3]);
        EXPECT_TRUE(std::any_of(legal.begin(), legal.end(), [&](const harness::TMove& m) {
            return static_cast<const TBoardMove&>(m) == answer;
        }));
    }
}

TEST_F(SearchTest, CallbacksOnlyWhenShownAndSet) {
    SmallGame();
    Search();
    EXPECT_TRUE(ProgressCalls.empty());
    EXPECT_EQ(MoveTimerCalls, 0);
    EXPECT_EQ(BestMoveCalls, 0);

    GameOptions.MoveTimerHidden = GameOptions.BestMoveHidden = GameOptions.ProgressBarHidden = 0;
    Search();
    EXPECT_GT(MoveTimerCalls, 0);
    EXPECT_GT(BestMoveCalls, 0);
    EXPECT_FALSE(ProgressCalls.empty());

    Host.MoveTimerCallBack = nullptr;
    Host.BestMoveCallBack = nullptr;
    Host.ProgressBarCallBack = nullptr;
    Search();   // shown but never set: nothing is called
    EXPECT_EQ(GameRecord.AINoMove, 0);
}

TEST_F(SearchTest, LeavesTheGameAsItFoundItAndSavesTheChosenRatings) {
    TSearchContext& ctx = MainSearchContext();
    SmallGame();
    ctx.AIMoveNumber = 30;
    const TBoard board = ctx.AIBoard;
    const TPieceCounts counts = ctx.AIRemainingPieces;
    static TMoveHistory history;
    history = ctx.AIMoveHistory;
    GameOptions.SkillLevel = 2;
    std::fill(std::begin(GameRecord.SavedRatingColumns), std::end(GameRecord.SavedRatingColumns), 99);
    Search();
    // The knowledge update may revise beliefs about the opponent, but no piece moves or leaves the board
    // and the computer's own ranks stay.
    for (int y = BoardLow; y <= BoardHigh; ++y) {
        for (int x = BoardLow; x <= BoardHigh; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(board.at(x, y).Occupant, ctx.AIBoard.at(x, y).Occupant);
            if (board.at(x, y).Occupant == sdAI) {
                EXPECT_EQ(board.at(x, y).Rank, ctx.AIBoard.at(x, y).Rank);
            }
            EXPECT_EQ(board.at(x, y).PieceId, ctx.AIBoard.at(x, y).PieceId);
        }
    }
    EXPECT_EQ(std::memcmp(&counts, &ctx.AIRemainingPieces, sizeof counts), 0);
    EXPECT_EQ(std::memcmp(&history, &ctx.AIMoveHistory, sizeof history), 0);
    EXPECT_EQ(ctx.AIMoveNumber, 30);
    EXPECT_EQ(std::memcmp(GameRecord.SavedRatingColumns, ctx.SearchState.BestRootMove.Ratings, sizeof GameRecord.SavedRatingColumns), 0);
    EXPECT_EQ(squares[0], ctx.SearchState.BestRootMove.FromX);
    EXPECT_EQ(squares[3], ctx.SearchState.BestRootMove.ToY);
}

TEST_F(SearchTest, AvoidsLosingItsLastMobilePiece) {
    TSearchContext& ctx = MainSearchContext();
    // The Sergeant's first two moves in generation order step next to a known General.
    PlaceAI(10, 10, rkFlag);
    PlaceAI(9, 10, rkBomb);
    PlaceAI(10, 9, rkBomb);
    PlaceAI(2, 8, rkSergeant, 1);
    PlaceOpponent(3, 9, rkGeneral);
    Search();
    ASSERT_EQ(GameRecord.AINoMove, 0);
    EXPECT_EQ(std::vector<int>(squares, squares + 4), (std::vector<int>{2, 8, 2, 7}));
    // Taking the last mobile at ply 2 decides the game: the opponent's capture is rated there as a leaf.
    EXPECT_LT(ctx.SearchState.MoveLists[1][1].Final(), 0);
    EXPECT_EQ(ctx.SearchState.MoveLists[1][2].Final(), ctx.SearchState.MoveLists[1][1].Final());
    EXPECT_GT(ctx.SearchState.BestRatings[1], ctx.SearchState.MoveLists[1][1].Final());
}

TEST_F(SearchTest, OpponentPassCandidateWithFiveUnknownMobiles) {
    TSearchContext& ctx = MainSearchContext();
    SmallGame();
    SetKnowledgeRefresh(false);  // the census is set by hand here
    for (int unknowns = 4; unknowns <= 5; ++unknowns) {
        SCOPED_TRACE(unknowns);
        Picture.SideTotals[sdOpponent].UnknownMobiles = static_cast<uint8_t>(unknowns);
        Search();
        const int count = ctx.SearchState.MoveCounts[2];
        ASSERT_GT(count, 0);
        EXPECT_EQ(ctx.SearchState.MoveLists[2][count].PassMark, unknowns == 5 ? 1 : 0);
    }
    SetKnowledgeRefresh(true);
}

TEST_F(SearchTest, AcceptsADrawOnlyLateInClassicOrEnhancedWhenNotAhead) {
    TSearchContext& ctx = MainSearchContext();
    struct Case { const char* name; int mode; int move; double ahead; int accepts; };
    const Case cases[] = {
        {"classic, move 100", gmClassic, 100, 1.0, 1},
        {"classic, move 99", gmClassic, 99, 1.0, 0},
        {"enhanced, move 120", gmEnhanced, 120, 1.0, 1},
        {"blitz", gmBlitz, 200, 1.0, 0},
        {"ahead", gmClassic, 150, 1.3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode == gmBlitz) {
            AIMode.CustomCounts = AIMode.Counts;
        }
        NewSearchBoard(c.mode);
        SmallGame();
        Picture.SideTotals[sdAI].MobileRatio = Picture.SideTotals[sdAI].MobileValueRatio = c.ahead;
        ctx.AIMoveNumber = c.move;
        SetKnowledgeRefresh(false);  // the census is set by hand here
        Search();
        SetKnowledgeRefresh(true);
        EXPECT_EQ(GameRecord.AINoMove, 0);
        EXPECT_EQ(GameRecord.AIAcceptsDraw, c.accepts);
    }
}

TEST_F(SearchTest, PlayingAMoveFollowsItsPredictedOutcome) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int result;
        int toOccupant;
        int toRank;
        int aiMajors;        // computer Majors left
        int enemyCaptains;   // opponent Captains left
    };
    const Case cases[] = {
        {"plain", arVacant, sdAI, rkMajor, 1, 1},
        {"win", arWin, sdAI, rkMajor, 1, 0},
        {"lose", arLose, sdOpponent, 0, 0, 1},
        {"draw", arDraw, sdEmpty, 0, 0, 0},
        {"useful", arUseful, sdOpponent, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewSearchBoard(gmClassic);
        ClearSearchState();
        PlaceAI(5, 8, rkMajor, 2);
        TBoardSquare& target = PlaceOpponent(5, 7, rkCaptain);
        target.PossibleRanks[0] = target.PossibleRanks[5] = 1;
        const TBoard before = ctx.AIBoard;
        ctx.AIMoveNumber = 12;
        OpenTestPly(1, sdAI, 3);
        TSearchMove m{};
        m.FromX = 5; m.FromY = 8; m.ToX = 5; m.ToY = 7;
        m.MoverId = SquareIndex(5, 8);
        m.TargetId = SquareIndex(5, 7);
        m.MoverTrueRank = m.SearchRank = rkMajor;
        m.TargetBelievedRank = rkCaptain;
        m.MoverMoveCount = 2;
        m.PredictedResult = static_cast<uint8_t>(c.result);
        MakeSearchMove(ctx, m);
        const TBoardSquare& to = ctx.AIBoard.at(5, 7);
        EXPECT_EQ(to.Occupant, c.toOccupant);
        if (c.toOccupant == sdAI) {
            EXPECT_EQ(to.Rank, c.toRank);
            EXPECT_EQ(to.MoveCount, 3);
            EXPECT_EQ(to.LastMove, 12);
            EXPECT_EQ(to.Status, c.result == arWin ? ksKnown : ksSpeculative);
        }
        if (c.result == arUseful) {
            EXPECT_EQ(to.PossibleRanks[0], 1);   // a One may still be there
            EXPECT_EQ(to.PossibleRanks[5], 0);   // a Six cannot
        }
        EXPECT_EQ(ctx.AIBoard.at(5, 8).Occupant, sdEmpty);
        EXPECT_EQ(ctx.AIRemainingPieces.of(rkMajor, sdAI), c.aiMajors);
        EXPECT_EQ(ctx.AIRemainingPieces.of(rkCaptain, sdOpponent), c.enemyCaptains);
        EXPECT_EQ(ctx.AIMoveHistory[12].Outcome, c.result);
        EXPECT_EQ(ctx.AIMoveHistory[12].MoverId, m.MoverId);
        UnmakeSearchMove(ctx);
        EXPECT_EQ(std::memcmp(&before, &ctx.AIBoard, sizeof before), 0);
        EXPECT_EQ(ctx.AIMoveHistory[12].FromX, 0);
    }
}

TEST_F(SearchTest, AtPlyTwoOnlyTheMoversNewGuessSurvives) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& mover = PlaceOpponent(2, 2, rkCaptain, ksSpeculative);
    TBoardSquare& other = PlaceOpponent(6, 2, rkMajor, ksSpeculative);
    ctx.AIMoveNumber = 15;
    OpenTestPly(2, sdOpponent, 3);
    ctx.SearchState.Frames[2].Ply2Board = ctx.AIBoard;
    // The ply-2 analysis guesses both pieces anew.
    for (TBoardSquare* sq : {&mover, &other}) {
        sq->Status = ksOneMove;
        sq->GuessMove = 15;
        sq->BelievedRank = rkColonel;
    }
    TSearchMove m{};
    m.FromX = 2; m.FromY = 2; m.ToX = 2; m.ToY = 3;
    m.MoverId = mover.PieceId;
    m.MoverBelievedRank = m.SearchRank = rkColonel;
    m.FromStatus = ksOneMove;
    MakeSearchMove(ctx, m);
    EXPECT_EQ(ctx.AIBoard.at(2, 3).BelievedRank, rkColonel);
    EXPECT_EQ(ctx.AIBoard.at(2, 3).Status, ksOneMove);
    EXPECT_EQ(ctx.AIBoard.at(6, 2).BelievedRank, rkMajor);
    EXPECT_EQ(ctx.AIBoard.at(6, 2).Status, ksSpeculative);
    UnmakeSearchMove(ctx);
}
