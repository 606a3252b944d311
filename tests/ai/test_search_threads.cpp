// The search's answer does not depend on how many threads search: the top-level moves searched side by
// side and merged give the serial search's move, Final, best line, positions searched and counters, on
// dealt positions of all three modes and stages and at every computer move of a recorded game. The
// export layer is built into this program, so the recorded game is replayed through the exported
// functions while the search state stays in reach.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <map>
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
        NoMove = GameRecord.AINoMove;
        AcceptsDraw = GameRecord.AIAcceptsDraw;
    }
    void Put() const {
        MainSearchContext() = *Context;
        GameRecord.AINoMove = NoMove;
        GameRecord.AIAcceptsDraw = AcceptsDraw;
    }
};

TAnswer Search(int threads) {
    SetSearchThreadCount(threads);
    TAnswer a;
    GameRecord.AINoMove = 0;
    TSearchContext& ctx = MainSearchContext();
    const TAIMoveAnswer answer = GetAIMove(ctx);
    const TSearchState& s = ctx.SearchState;
    const int parts[4] = {answer.Move.From.X, answer.Move.From.Y, answer.Move.To.X, answer.Move.To.Y};
    for (int i = 0; i < 4; ++i) a.Move[i] = static_cast<uint8_t>(parts[i]);
    a.NoMove = answer.NoMove;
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

// ExpectSplitsRan: between the two counts the workers searched tasks of both splits to the end and the
// calling thread merged some of those tasks in both, so the 8 threads did search side by side (a split
// that stopped splitting, workers that never started, or a merge that searched the workers' moves again
// would leave 1 thread compared with 1).
void ExpectSplitsRan(const TSplitTaskCounts& before, const TSplitTaskCounts& after) {
    EXPECT_GT(after.RootSearched, before.RootSearched) << "no top-level move searched by a worker";
    EXPECT_GT(after.RootMerged, before.RootMerged) << "no top-level move a worker searched was merged";
    EXPECT_GT(after.Ply2Searched, before.Ply2Searched) << "no ply-2 move searched by a worker";
    EXPECT_GT(after.Ply2Merged, before.Ply2Merged) << "no ply-2 move a worker searched was merged";
}

// The search's clock may be read while the workers search. It runs ahead by every pause the search asks
// for, so the strongest level's minimum time passes at once.
std::chrono::milliseconds PausedAhead{0};
std::chrono::steady_clock::time_point SkippingClock() { return std::chrono::steady_clock::now() + PausedAhead; }
void SkipPause(int milliseconds) { PausedAhead += std::chrono::milliseconds(milliseconds); }

class SearchThreads : public ::testing::Test {
protected:
    void SetUp() override { SetSearchTiming(SkippingClock, SkipPause, true); }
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

// The strongest level on three dealt positions of the dealt sample below, of modest size (a level-3 search is
// long on the sanitizer builds) and each with both splits at work: an opening of each mode.
TEST_F(SearchThreads, StrongestLevelOnAFewDealtPositions) {
    struct Case { int mode, stage; uint32_t deal; };
    const TSplitTaskCounts before = SplitTaskCounts();
    for (const Case& c : {Case{gmClassic, 0, 1}, Case{gmEnhanced, 0, 2}, Case{gmBlitz, 0, 0}}) {
        DealPosition(c.mode, c.stage, 5000 + 100 * static_cast<uint32_t>(c.mode) + 10 * c.stage + c.deal * 1000);
        SetBenchOptions(3);
        SearchBothWays("level 3 mode " + std::to_string(c.mode) + " stage " + std::to_string(c.stage) + " deal " +
                       std::to_string(c.deal));
    }
    ExpectSplitsRan(before, SplitTaskCounts());
}

// The long checks run in shards, each a process of its own, so that the suite shares them out over the
// cores: the dealt positions a mode to a shard; the bench's own nine positions (its deals) at levels 1
// and 2, a mode to a shard; and the recorded game's computer moves below, every third asked move to a
// shard.
class SearchThreadsShard : public SearchThreads, public ::testing::WithParamInterface<int> {};
constexpr int GameShards = 3;

TEST_P(SearchThreadsShard, DealtPositionsOfEveryModeAndStage) {
    const int mode = GetParam();
    const int level = IdentityLevel();
    const uint32_t deals = IdentityFull() ? 23 : 3;
    const TSplitTaskCounts before = SplitTaskCounts();
    for (int stage = 0; stage < 3; ++stage)
        for (uint32_t deal = 0; deal < deals; ++deal) {
            DealPosition(mode, stage, 5000 + 100 * static_cast<uint32_t>(mode) + 10 * stage + deal * 1000);
            SetBenchOptions(level);
            SearchBothWays("mode " + std::to_string(mode) + " stage " + std::to_string(stage) + " deal " +
                           std::to_string(deal));
        }
    ExpectSplitsRan(before, SplitTaskCounts());
}

TEST_P(SearchThreadsShard, CachesOffGiveTheSameSearch) {
    const int mode = GetParam();
    for (int level : {1, 2})
        for (int stage = 0; stage < 3; ++stage) {
            DealPosition(mode, stage, BenchSeed(mode, stage));
            SetBenchOptions(level);
            SearchCachesBothWays("level " + std::to_string(level) + " mode " + std::to_string(mode) + " stage " +
                                 std::to_string(stage));
        }
}

TEST_P(SearchThreadsShard, EveryComputerMoveOfARecordedGame) {
    const int shard = GetParam() - gmClassic;
    gamereplay::TRecordedGame game;
    std::string error;
    ASSERT_TRUE(gamereplay::LoadRecordedGame(std::string(TAVIK_FIXTURES_DIR) + "/games/flag-scout-game.txt", game,
                                             error))
        << error;
    gamereplay::TGameReplay replay(game);
    replay.AskBeforeComputerMoves = false;
    replay.Start();
    AISetSkillLevel(static_cast<uint8_t>(IdentityLevel()));
    GameOptions.MoveTimeLimit = 1000000;
    const int stride = IdentityFull() ? 1 : 4;
    const TSplitTaskCounts before = SplitTaskCounts();
    int computerMoves = 0, picked = 0, asked = 0;
    while (replay.Next < game.Moves.size()) {
        if (replay.NextMove().Side == sdAI && computerMoves++ % stride == 0 && picked++ % GameShards == shard) {
            const std::string where = "move " + std::to_string(replay.NextMove().Number);
            if (asked % 8 == 0) SearchCachesBothWays(where);
            SearchBothWays(where);
            ++asked;
        }
        ASSERT_TRUE(replay.PlayNext()) << replay.Error;
    }
    EXPECT_GT(computerMoves, 100);
    EXPECT_GE(asked, computerMoves / stride / GameShards);
    ExpectSplitsRan(before, SplitTaskCounts());
}

INSTANTIATE_TEST_SUITE_P(Shards, SearchThreadsShard, ::testing::Values(gmClassic, gmEnhanced, gmBlitz));
static_assert(gmBlitz - gmClassic + 1 == GameShards, "a shard of the game for each mode's shard");

// The quota is the lowest on the way from the process's cgroup up to its hierarchy's root, in either
// cgroup version: a parent's quota holds for its children, and a larger one above or below lifts none.
TEST(SearchThreadCount, CgroupQuotaIsTheLowestFromTheProcessUp) {
    struct Case {
        const char* name;
        const char* table;                               // the process's /proc/self/cgroup
        std::map<std::string, std::string> files;        // below /sys/fs/cgroup
        int cores;
    };
    const Case cases[] = {
        {"v2, the process's own quota", "0::/a/b\n", {{"a/b/cpu.max", "150000 100000\n"}, {"cpu.max", "max 100000"}}, 2},
        {"v2, a parent's lower quota", "0::/a/b\n",
         {{"a/b/cpu.max", "400000 100000"}, {"a/cpu.max", "100000 100000"}, {"cpu.max", "max 100000"}}, 1},
        {"v2, a parent's higher quota", "0::/a/b\n", {{"a/b/cpu.max", "100000 100000"}, {"a/cpu.max", "400000 100000"}}, 1},
        {"v2, the root's quota", "0::/a\n", {{"a/cpu.max", "max 100000"}, {"cpu.max", "300000 100000"}}, 3},
        {"v2, no quota anywhere", "0::/a\n", {{"a/cpu.max", "max 100000"}}, 0},
        {"v1, the cpu controller's parent", "4:memory:/m\n3:cpu,cpuacct:/a/b\n",
         {{"cpu/a/b/cpu.cfs_quota_us", "-1"}, {"cpu/a/b/cpu.cfs_period_us", "100000"},
          {"cpu/a/cpu.cfs_quota_us", "200000"}, {"cpu/a/cpu.cfs_period_us", "100000"},
          {"cpu,cpuacct/a/b/cpu.cfs_quota_us", "500000"}, {"cpu,cpuacct/a/b/cpu.cfs_period_us", "100000"}}, 2},
        {"v1, another controller's quota files", "4:memory:/a\n", {{"cpu/a/cpu.cfs_quota_us", "100000"},
         {"cpu/a/cpu.cfs_period_us", "100000"}}, 0},
    };
    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("tavik-cgroup-" + std::to_string(getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base / "proc/self");
        std::ofstream(base / "proc/self/cgroup") << c.table;
        for (const auto& [name, text] : c.files) {
            const std::filesystem::path file = base / "sys/fs/cgroup" / name;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
        EXPECT_EQ(CgroupQuotaCores(base.c_str()), c.cores);
    }
    std::filesystem::remove_all(base);
}

// The default count follows the cores the process may use: a CPU quota rounds up to whole cores, and
// an affinity mask of two cores gives two threads, unless TAVIK_THREADS says otherwise.
TEST(SearchThreadCount, FollowsTheCoresTheProcessMayUse) {
    struct Case { const char* text; int cores; };
    const Case quotas[] = {
        {"max 100000", 0}, {"200000 100000", 2}, {"150000 100000", 2}, {"50000 100000", 1},
        {"800000 100000\n", 8}, {"-1 100000", 0}, {"100000 0", 0}, {"max", 0}, {"", 0}, {"two cores", 0},
    };
    for (const Case& c : quotas) EXPECT_EQ(CpuMaxCores(c.text), c.cores) << c.text;
    EXPECT_EQ(QuotaCores(-1, 100000), 0);
    EXPECT_EQ(QuotaCores(250000, 100000), 3);

    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    if (CPU_COUNT(&mask) < 2) GTEST_SKIP() << "fewer than two cores to choose from";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, chosen = 0; cpu < CPU_SETSIZE && chosen < 2; ++cpu)
        if (CPU_ISSET(cpu, &mask)) CPU_SET(cpu, &two), ++chosen;
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    EXPECT_LE(UsableCores(), 2);
    unsetenv("TAVIK_THREADS");
    SetSearchThreadCount(0);
    EXPECT_EQ(SearchThreadCount(), UsableCores());
    setenv("TAVIK_THREADS", "5", 1);
    SetSearchThreadCount(0);
    EXPECT_EQ(SearchThreadCount(), 5);
    unsetenv("TAVIK_THREADS");
    SetSearchThreadCount(0);
}
