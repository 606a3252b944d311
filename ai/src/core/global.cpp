// global.cpp -- storage and start values of the library's game state.
#include "global.h"

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <random>
#include <cstdio>

TGameOptions GameOptions;
TAIMode AIMode;
TGameRecord GameRecord;
THostCallBacks Host;
TFilesAndNames Files;
TOpponentPicture Picture;
TLastMoveSummary LastMoveSummary;

// Random generator (implementmove, paths).
namespace {
// Default-seeded until Randomize or SetRandomSeed runs.
std::mt19937 RandomGenerator;
bool RandomSeedFixed = false;
uint32_t FixedRandomSeed = 0;
}  // namespace

int Random(int n) {
    if (n < 1) return 0;
    // The draw is the remainder: Random(6) gives 0..5.
    return static_cast<int>(RandomGenerator() % static_cast<uint32_t>(n));
}

void Randomize() {
    // After SetRandomSeed, each Randomize restarts the same sequence, so a test replays a whole
    // game's draws.
    if (RandomSeedFixed) {
        RandomGenerator.seed(FixedRandomSeed);
        return;
    }
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // The high 32 bits of the tick count are folded into the low ones before truncation.
    RandomGenerator.seed(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

void SetRandomSeed(uint32_t seed) {
    RandomSeedFixed = true;
    FixedRandomSeed = seed;
    RandomGenerator.seed(seed);
}

// setups and the opponent statistics.
TGameStats GameStats;
uint8_t MatchedSetup[12][12];

// Padded to six characters so the listings' columns line up.
const char* const AttackResultNames[5] = {"VACANT", "WIN   ", "LOSE  ", "DRAW  ", "USEFUL"};
// Indexed by piece code: 10 'S', 11 'F', 12 'B', 13 'U', 14 'M'.
const char RankLetters[16] = "0123456789SFBUM";

void ShowMessage(const std::string& text) {
    using TShow = void (*)(const char*);
    // The hook is looked up by name among the process's global symbols at every call, so a host
    // need only export TavikShowMessage; without it the text goes to stderr with a prefix.
    auto show = reinterpret_cast<TShow>(dlsym(RTLD_DEFAULT, "TavikShowMessage"));
    if (show) {
        show(text.c_str());
    } else {
        std::fprintf(stderr, "TavikAI: %s\n", text.c_str());
    }
}

void ShowFailure(const std::string& text) {
    using TShow = void (*)(const char*);
    // A host without TavikShowFailure still sees failures through ShowMessage.
    if (auto show = reinterpret_cast<TShow>(dlsym(RTLD_DEFAULT, "TavikShowFailure")))
        show(text.c_str());
    else
        ShowMessage(text);
}
