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
#include <string>
#include <utility>
#include <vector>

#include "newgame.h"
#include "aimove.h"
#include "benchpositions.h"
#include "gamereplay.h"
#include "global.h"
#include "searchcontext.h"
#include "workers.h"

namespace {

using benchpositions::BenchSeed;
using benchpositions::DealPosition;
using benchpositions::SetBenchOptions;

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
    SetSearchThreadCount(threads);
    TAnswer a;
    AINoMove = 0;
    TSearchContext& ctx = MainSearchContext();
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
                SetBenchOptions(level);
                SearchBothWays("mode " + std::to_string(mode) + " stage " + std::to_string(stage) + " deal " +
                               std::to_string(deal));
            }
}

// The bench's own nine positions (its deals) at levels 1 and 2, and the recorded game below.
TEST_F(SearchThreads, CachesOffGiveTheSameSearch) {
    for (int level : {1, 2})
        for (int mode : {gmClassic, gmEnhanced, gmBlitz})
            for (int stage = 0; stage < 3; ++stage) {
                DealPosition(mode, stage, BenchSeed(mode, stage));
                SetBenchOptions(level);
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
