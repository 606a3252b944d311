// refereesweep -- plays seeded referee games on demand, outside the suite, to look for a computer move
// the referee refuses:
//   TAVIK_SWEEP="<option set 0..4> <first seed> <games> <skill level> [<move limit> [<setup>]]" refereesweep
// TAVIK_SWEEP_OPPONENT picks the opponent: random (the default), flees or chases. TAVIK_SWEEP_RULES_OFF
// (a sum of 1 More Squares, 2 Continuous Chase, 4 Resumed Chase, 8 Position Repetition) tells the
// library to leave those rules off while the referee still judges them, to find the games that catch a
// library ignoring one.
// Each game prints one line: "game <set> <seed> <end> <setup> repeats <all> <evading> <on a route>
// <last move> rules <repetitions> <continued chases> <resumed chases>", with "FAIL" in front when the
// referee refused a move; the setup and seed replay the game (given to the sweep, or to PlayGame).
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "refereefixture.h"

namespace {

const TOptions OptionSets[] = {
    {'P', false, 2, true, false, false},
    {'P', true, 2, false, true, true},
    {'Q', true, 0, true, false, false},
    {'Q', false, 1, true, false, true},
    {'R', true, 2, true, true, false},
};

class RefereeSweep : public RefereeTest {};

}  // namespace

TEST_F(RefereeSweep, SeededGames) {
    const char* sweep = std::getenv("TAVIK_SWEEP");
    if (!sweep) GTEST_SKIP() << "TAVIK_SWEEP is not set";
    std::istringstream words(sweep);
    int set = 0, games = 0, moveLimit = 400;
    uint32_t first = 0;
    std::string setup;
    words >> set >> first >> games >> Level >> moveLimit >> setup;
    ASSERT_TRUE(set >= 0 && set <= 4 && games > 0 && Level >= 1 && Level <= 3);
    const char* opponent = std::getenv("TAVIK_SWEEP_OPPONENT");
    const std::string kind = opponent ? opponent : "random";
    ASSERT_TRUE(kind == "random" || kind == "flees" || kind == "chases") << kind;
    Opponent = kind == "flees" ? opFlees : kind == "chases" ? opChases : opRandom;
    const char* off = std::getenv("TAVIK_SWEEP_RULES_OFF");
    LibraryRulesOff = off ? std::atoi(off) & 15 : 0;
    int failures = 0, totalRepeats = 0;
    for (int g = 0; g < games; ++g) {
        const uint32_t seed = first + static_cast<uint32_t>(g);
        const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        Repeats.clear();
        const int before = result->total_part_count();
        const TEnd end = PlayGame(OptionSets[set], seed, moveLimit, setup);
        const bool failed = result->total_part_count() > before;
        failures += failed;
        // The repeats the referee allowed, by the first exemption that applies: evading, on a route,
        // the last move left.
        int evading = 0, route = 0, last = 0, repetitions = 0, continued = 0, resumed = 0;
        for (const TRepeatRecord& r : Repeats) {
            repetitions += (r.Rules & ruleRepetition) != 0;
            continued += (r.Rules & ruleContinuousChase) != 0;
            resumed += (r.Rules & ruleResumedChase) != 0;
            if (r.FromThreat == 2) ++evading;
            else if (r.RouteMarked) ++route;
            else if (r.ListedMoves == 1) ++last;
        }
        totalRepeats += static_cast<int>(Repeats.size());
        std::printf("%sgame %d %u %d %s repeats %zu %d %d %d rules %d %d %d\n", failed ? "FAIL " : "", set, seed,
                    static_cast<int>(end), LastSetup.c_str(), Repeats.size(), evading, route, last, repetitions, continued,
                    resumed);
        std::fflush(stdout);
    }
    std::printf("games %d failures %d repeats judged %d\n", games, failures, totalRepeats);
}
