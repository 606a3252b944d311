// The search's answer does not depend on how many threads search: the top-level moves searched side by
// side and merged give the serial search's move, Final, best line, positions searched and counters, on
// dealt positions of all three modes and stages and at every computer move of a recorded game. The
// export layer is built into this program, so the recorded game is replayed through the exported
// functions while the search state stays in reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "newgame.h"
#include "aimove.h"
#include "gamereplay.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "searchcontext.h"
#include "workers.h"

namespace {

// TAnswer: what a search leaves that must not depend on its threads.
struct TAnswer {
    bool NoMove = true;
    uint8_t Move[4] = {};
    int32_t Final = 0;
    TSearchLine Line{};
    uint64_t Positions = 0;
    TSearchCounters Counters{};
};

// The game's context and the few results kept outside it, so that each search starts alike.
struct TSaved {
    std::unique_ptr<TSearchContext> Context = std::make_unique<TSearchContext>();
    uint8_t NoMove = 0, AcceptsDraw = 0;
    void Take() {
        *Context = MainSearchContext();
        NoMove = AINoMove;
        AcceptsDraw = AIAcceptsDraw;
    }
    void Put() const {
        MainSearchContext() = *Context;
        AINoMove = NoMove;
        AIAcceptsDraw = AcceptsDraw;
    }
};

TAnswer Search(int threads) {
    TSearchContext& ctx = MainSearchContext();
    SetSearchThreadCount(threads);
    TAnswer a;
    AINoMove = 0;
    GetAIMove(ctx, &a.Move[0], &a.Move[1], &a.Move[2], &a.Move[3]);
    const TSearchState& s = ctx.SearchState;
    a.NoMove = AINoMove != 0;
    a.Final = s.BestRootMove.Final();
    a.Line = s.RootLine;
    a.Positions = s.PositionsSearched;
    a.Counters = s.Counters;
    return a;
}

// ExpectSame compares the answers of one position at one thread and at eight.
void ExpectSame(const TAnswer& one, const TAnswer& eight, const std::string& where) {
    EXPECT_EQ(one.NoMove, eight.NoMove) << where;
    EXPECT_EQ(std::memcmp(one.Move, eight.Move, sizeof one.Move), 0) << where;
    EXPECT_EQ(one.Final, eight.Final) << where;
    EXPECT_EQ(one.Positions, eight.Positions) << where;
    EXPECT_EQ(std::memcmp(&one.Line, &eight.Line, sizeof one.Line), 0) << where << ": best line";
    EXPECT_EQ(std::memcmp(&one.Counters, &eight.Counters, sizeof one.Counters), 0) << where << ": counters";
}

// SearchCachesBothWays searches the position as it stands with the route memo and the summary tables
// switched on and off, at one thread, and leaves the game as the search with them on leaves it.
void SearchCachesBothWays(const std::string& where) {
    static TSaved saved;
    saved.Take();
    SetSearchCaches(false);
    const TAnswer off = Search(1);
    SetSearchCaches(true);
    saved.Put();
    const TAnswer on = Search(1);
    ExpectSame(off, on, where + " (caches off, on)");
}

// SearchBothWays searches the position as it stands at one thread and at eight, and leaves the game as
// the second search leaves it.
void SearchBothWays(const std::string& where) {
    static TSaved saved;
    saved.Take();
    const TAnswer one = Search(1);
    saved.Put();
    const TAnswer eight = Search(8);
    ExpectSame(one, eight, where);
}

// The dealt positions: both piece sets over their setup rows, then, for the later stages, thinned and
// scattered over the board as after a long game (the opponent's moved pieces known).
std::mt19937 Dealer;

void DealSide(int side) {
    TSearchContext& ctx = MainSearchContext();
    std::vector<std::pair<int, int>> squares;
    const int first = side == sdAI ? FirstAISetupRow : 1;
    for (int y = first; y < first + 4; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) squares.emplace_back(x, y);
    std::shuffle(squares.begin(), squares.end(), Dealer);
    for (int i = 0; i < AIPiecesPerSide; ++i) {
        const auto [x, y] = squares[i];
        TBoardSquare& sq = ctx.AIBoard.at(x, y);
        sq.Occupant = static_cast<uint8_t>(side);
        sq.Rank = AIPieceList[i][side - 1];
        sq.PieceId = SquareIndex(x, y);
        sq.BelievedRank = side == sdAI ? 0 : rkUnknownUnmoved;
    }
}

// Thin takes away pieces of both sides, never the flags, until each side has keep mobiles.
void Thin(int keep) {
    TSearchContext& ctx = MainSearchContext();
    for (int side = 1; side <= 2; ++side) {
        std::vector<std::pair<int, int>> mobiles;
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const TBoardSquare& sq = ctx.AIBoard.at(x, y);
                if (sq.Occupant == side && sq.Rank >= 1 && sq.Rank <= 10) mobiles.emplace_back(x, y);
            }
        std::shuffle(mobiles.begin(), mobiles.end(), Dealer);
        for (size_t i = keep; i < mobiles.size(); ++i) ClearSquare(ctx, mobiles[i].first, mobiles[i].second);
    }
}

// Scatter moves every mobile piece a step at a time to random free squares.
void Scatter(int stepsPerPiece) {
    TSearchContext& ctx = MainSearchContext();
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            TBoardSquare& sq = ctx.AIBoard.at(x, y);
            if (sq.Occupant == sdAI || sq.Occupant == sdOpponent) sq.Reserved[0] = 0;
        }
    for (int round = 0; round < stepsPerPiece; ++round)
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                TBoardSquare& sq = ctx.AIBoard.at(x, y);
                if ((sq.Occupant != sdAI && sq.Occupant != sdOpponent) || sq.Rank < 1 || sq.Rank > 10 ||
                    sq.Reserved[0] == round + 1)
                    continue;
                const int dx[4] = {0, 1, 0, -1}, dy[4] = {1, 0, -1, 0};
                const int d = static_cast<int>(Dealer() % 4u);
                const int tx = x + dx[d], ty = y + dy[d];
                if (tx < 1 || ty < 1 || tx > AIBoardColumns || ty > AIBoardRows ||
                    ctx.AIBoard.at(tx, ty).Occupant != sdEmpty)
                    continue;
                TBoardSquare& to = ctx.AIBoard.at(tx, ty);
                to = sq;
                to.MoveCount += 1;
                to.Reserved[0] = static_cast<uint8_t>(round + 1);
                if (to.Occupant == sdOpponent) {
                    to.BelievedRank = to.Rank;
                    to.Status = ksKnown;
                }
                ClearSquare(ctx, x, y);
            }
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) ctx.AIBoard.at(x, y).Reserved[0] = 0;
}

// DealPosition deals as the bench does; the bench's own positions have the seeds 1000 + 10 x mode +
// stage.
void DealPosition(int mode, int stage, uint32_t seed) {
    TSearchContext& ctx = MainSearchContext();
    Dealer.seed(seed);
    AIGameMode = static_cast<uint8_t>(mode);
    if (mode == gmBlitz) {
        const uint8_t counts[11] = {0, 1, 1, 1, 2, 2, 2, 2, 3, 4, 1};
        std::memcpy(CustomPieceCounts.AIRankCounts, counts, sizeof counts);
        CustomPieceCounts.AIBombsPerSide = 4;
    }
    InitGameMode(ctx, AIGameMode);
    ResetAIGame(ctx);
    DealSide(sdAI);
    DealSide(sdOpponent);
    if (stage == 1) {
        Thin(mode == gmBlitz ? 10 : 20);
        Scatter(3);
        ctx.AIMoveNumber = 61;
    } else if (stage == 2) {
        Thin(5);
        Scatter(8);
        ctx.AIMoveNumber = 241;
    }
    std::memset(&ctx.AIRemainingPieces, 0, sizeof ctx.AIRemainingPieces);
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& sq = ctx.AIBoard.at(x, y);
            if ((sq.Occupant == sdAI || sq.Occupant == sdOpponent) && sq.Rank >= 1 && sq.Rank <= 12)
                ++ctx.AIRemainingPieces.of(sq.Rank, sq.Occupant);
            if (sq.Occupant == sdAI && sq.Rank == rkFlag) AIFlagSquare = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        }
}

void SetOptions(int level) {
    Aggression = OneTimeBombs = 0;
    DiagonalMovesOff = JumpMovesOff = BarrierMovesOff = RangeAttacksOff = 0;
    PowerSquaresSetting = 0;
    SkillLevel = static_cast<uint8_t>(level);
    MoveTimeLimit = 1000000;
    TwoSquaresSetting = MoreSquaresOff = ContinuousChaseSetting = ResumedChaseOff = PositionRepetitionOff = 0;
    MoveTimerHidden = BestMoveHidden = ProgressBarHidden = 1;
    DebugEnabled = 0;
}

// The search's clock may be read while the workers search; the Expert pause is skipped.
void NoPause(int) {}

class SearchThreads : public ::testing::Test {
protected:
    void SetUp() override { SetSearchTiming(nullptr, NoPause, true); }
    void TearDown() override {
        SetSearchCaches(true);
        SetSearchTiming(nullptr, nullptr);
        SetSearchThreadCount(0);
    }
};

// The suite runs a sample that keeps the sanitizer build quick: 3 deals of each mode and stage, every
// fourth computer move of the recorded game. TAVIK_IDENTITY_FULL=1 runs 23 deals (207 positions) and
// every computer move, TAVIK_IDENTITY_LEVEL=3 the strongest level: checks by hand, a release build
// advised.
int IdentityLevel() {
    const char* text = std::getenv("TAVIK_IDENTITY_LEVEL");
    return text && std::string(text) == "3" ? 3 : 2;
}

bool IdentityFull() {
    const char* text = std::getenv("TAVIK_IDENTITY_FULL");
    return text && std::string(text) == "1";
}

}  // namespace

TEST_F(SearchThreads, DealtPositionsOfEveryModeAndStage) {
    const int level = IdentityLevel();
    const uint32_t deals = IdentityFull() ? 23 : 3;
    for (int mode : {gmClassic, gmEnhanced, gmBlitz})
        for (int stage = 0; stage < 3; ++stage)
            for (uint32_t deal = 0; deal < deals; ++deal) {
                DealPosition(mode, stage, 5000 + 100 * static_cast<uint32_t>(mode) + 10 * stage + deal * 1000);
                SetOptions(level);
                SearchBothWays("mode " + std::to_string(mode) + " stage " + std::to_string(stage) + " deal " +
                               std::to_string(deal));
            }
}

// The bench's own nine positions (its deals) at levels 1 and 2, and the recorded game below.
TEST_F(SearchThreads, CachesOffGiveTheSameSearch) {
    for (int level : {1, 2})
        for (int mode : {gmClassic, gmEnhanced, gmBlitz})
            for (int stage = 0; stage < 3; ++stage) {
                DealPosition(mode, stage, static_cast<uint32_t>(1000 + 10 * mode + stage));
                SetOptions(level);
                SearchCachesBothWays("level " + std::to_string(level) + " mode " + std::to_string(mode) + " stage " +
                                     std::to_string(stage));
            }
}

TEST_F(SearchThreads, EveryComputerMoveOfARecordedGame) {
    gamereplay::TRecordedGame game;
    std::string error;
    ASSERT_TRUE(gamereplay::LoadRecordedGame(std::string(TAVIK_FIXTURES_DIR) + "/games/flag-scout-game.txt", game,
                                             error))
        << error;
    gamereplay::TGameReplay replay(game);
    replay.AskBeforeComputerMoves = false;
    replay.Start();
    AISetSkillLevel(static_cast<uint8_t>(IdentityLevel()));
    MoveTimeLimit = 1000000;
    SetSearchTiming(nullptr, NoPause, true);
    const int stride = IdentityFull() ? 1 : 4;
    int computerMoves = 0, asked = 0;
    while (replay.Next < game.Moves.size()) {
        if (replay.NextMove().Side == 'C' && computerMoves++ % stride == 0) {
            const std::string where = "move " + std::to_string(replay.NextMove().Number);
            if (asked % 8 == 0) SearchCachesBothWays(where);
            SearchBothWays(where);
            ++asked;
        }
        ASSERT_TRUE(replay.PlayNext()) << replay.Error;
    }
    EXPECT_GT(computerMoves, 100);
    EXPECT_GE(asked, computerMoves / stride);
}
