// tavikbench -- runs the computer's search on fixed positions (Classic, Enhanced and Blitz; opening,
// middle game and end game) at each skill level and prints per level the milliseconds per move, the
// wall and CPU time (all threads), the positions searched per second, the peak memory and the count of
// positions searched, which is the signature of the search. It is the same at any thread count. It also
// prints how many searches the time limit cut short and how many tasks of the two splits the workers
// searched and how many of those the calling thread merged (none at one thread).
//
//   tavikbench [--levels 123] [--threads N] [--compare-threads M] [--rounds R] [--time-limit S]
//              [--check signature.txt]
//
// --threads sets the search threads (default: TAVIK_THREADS, else the cores up to 8); --compare-threads
// runs the levels again with M threads, fails unless every search found the same positions and move,
// and prints the speed-up of N threads against M (wall and CPU time per level); --rounds runs the two
// counts R times in turn and takes the medians;
// --time-limit gives the search a limit of S seconds on the real clock (the signature then varies), to
// see how soon after its limit a move is answered.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "newgame.h"
#include "aimove.h"
#include "benchpositions.h"
#include "global.h"
#include "workers.h"
#include "searchcontext.h"

namespace {

using namespace benchpositions;

const char* const StageNames[3] = {"opening", "middle game", "end game"};
const char* const ModeNames[3] = {"Classic", "Enhanced", "Blitz"};

int32_t TimeLimit = 1000000;

// The search's clock runs ahead by every pause it asks for, so the strongest level's minimum time
// passes at once and the figures show the search alone.
std::chrono::milliseconds PausedAhead{0};
std::chrono::steady_clock::time_point BenchClock() { return std::chrono::steady_clock::now() + PausedAhead; }
void SkipPause(int milliseconds) { PausedAhead += std::chrono::milliseconds(milliseconds); }

struct TLevelResult {
    std::vector<double> Milliseconds;
    uint64_t Positions = 0;
    int CutShort = 0;   // searches the time limit ended before every top-level move was searched
};

// TLevelTimes: one level's wall and CPU time in one run.
struct TLevelTimes {
    int Level;
    double Wall, Cpu;
};

double CpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// TSearchOutcome: what one search of the bench found: its positions searched and its move.
struct TSearchOutcome {
    uint64_t Positions;
    uint8_t Move[4];
    uint8_t NoMove;
    bool operator==(const TSearchOutcome&) const = default;
};

// RunLevels runs the positions at each level, prints the figures and returns each level's signature.
std::vector<std::pair<int, uint64_t>> RunLevels(const std::string& levels, std::vector<TSearchOutcome>& outcomes,
                                                std::vector<TLevelTimes>& times) {
    std::vector<std::pair<int, uint64_t>> signatures;
    for (char c : levels) {
        const int level = c - '0';
        if (level < 1 || level > 3) continue;
        TLevelResult result;
        const TSplitTaskCounts tasksBefore = SplitTaskCounts();
        const double cpuStart = CpuMilliseconds();
        const auto wallStart = std::chrono::steady_clock::now();
        for (int mode = gmClassic; mode <= gmBlitz; ++mode)
            for (int stage = stOpening; stage <= stEnd; ++stage) {
                DealPosition(mode, stage, BenchSeed(mode, stage));
                SetBenchOptions(level, TimeLimit);
                const auto start = std::chrono::steady_clock::now();
                const TAIMoveAnswer answer = GetAIMove(MainSearchContext());
                const auto finish = std::chrono::steady_clock::now();
                const uint8_t fx = static_cast<uint8_t>(answer.Move.From.X), fy = static_cast<uint8_t>(answer.Move.From.Y);
                const uint8_t tx = static_cast<uint8_t>(answer.Move.To.X), ty = static_cast<uint8_t>(answer.Move.To.Y);
                const double ms = std::chrono::duration<double, std::milli>(finish - start).count();
                result.Milliseconds.push_back(ms);
                result.Positions += MainSearchContext().SearchState.PositionsSearched;
                result.CutShort += MainSearchContext().SearchState.CutShort;
                outcomes.push_back({MainSearchContext().SearchState.PositionsSearched, {fx, fy, tx, ty}, static_cast<uint8_t>(answer.NoMove)});
                std::printf("  level %d  %-8s %-11s  %8.1f ms  %10llu positions  move %d,%d -> %d,%d%s\n", level,
                            ModeNames[mode], StageNames[stage], ms,
                            static_cast<unsigned long long>(MainSearchContext().SearchState.PositionsSearched), fx, fy, tx, ty,
                            answer.NoMove ? "  (no move)" : "");
            }
        const double cpu = CpuMilliseconds() - cpuStart;
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        std::vector<double> sorted = result.Milliseconds;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        double total = 0;
        for (double ms : sorted) total += ms;
        std::printf("Level %d\n", level);
        std::printf("  Median time per move (ms) : %.1f\n", median);
        std::printf("  Maximum time per move (ms): %.1f\n", sorted.back());
        std::printf("  Total time (ms)           : %.1f\n", total);
        std::printf("  Wall time (ms)            : %.1f\n", wall);
        std::printf("  CPU time (ms)             : %.1f\n", cpu);
        std::printf("  Positions searched        : %llu\n", static_cast<unsigned long long>(result.Positions));
        std::printf("  Searches completed        : %d of %zu (cut short by the limit: %d)\n",
                    static_cast<int>(result.Milliseconds.size()) - result.CutShort, result.Milliseconds.size(),
                    result.CutShort);
        const TSplitTaskCounts tasks = SplitTaskCounts();
        std::printf("  Split tasks (workers searched / merged): top level %llu / %llu, ply 2 %llu / %llu\n",
                    static_cast<unsigned long long>(tasks.RootSearched - tasksBefore.RootSearched),
                    static_cast<unsigned long long>(tasks.RootMerged - tasksBefore.RootMerged),
                    static_cast<unsigned long long>(tasks.Ply2Searched - tasksBefore.Ply2Searched),
                    static_cast<unsigned long long>(tasks.Ply2Merged - tasksBefore.Ply2Merged));
        std::printf("  Positions/second          : %.0f\n", total > 0 ? result.Positions * 1000.0 / total : 0.0);
        std::printf("  Peak memory (KB)          : %ld\n", PeakKilobytes());
        signatures.emplace_back(level, result.Positions);
        times.push_back({level, wall, cpu});
    }
    return signatures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// PrintSpeedUp: per level, the median wall and CPU time of the runs at each count and their ratios.
void PrintSpeedUp(int threads, const std::vector<TLevelTimes>& at, int baseThreads, const std::vector<TLevelTimes>& base,
                  int rounds) {
    std::printf("Speed-up of %d threads against %d (medians of %d run%s each, taken in turn):\n", threads, baseThreads,
                rounds, rounds == 1 ? "" : "s");
    for (int level = 1; level <= 3; ++level) {
        std::vector<double> wall, cpu, baseWall, baseCpu;
        for (const TLevelTimes& t : at)
            if (t.Level == level) wall.push_back(t.Wall), cpu.push_back(t.Cpu);
        for (const TLevelTimes& t : base)
            if (t.Level == level) baseWall.push_back(t.Wall), baseCpu.push_back(t.Cpu);
        if (wall.empty() || baseWall.empty()) continue;
        const double w = Median(wall), c = Median(cpu), bw = Median(baseWall), bc = Median(baseCpu);
        std::printf("  level %d  wall %.1f ms against %.1f ms: %.2fx of it (%.2fx faster); CPU %.1f ms against %.1f ms: %.2fx\n",
                    level, w, bw, bw > 0 ? w / bw : 0.0, w > 0 ? bw / w : 0.0, c, bc, bc > 0 ? c / bc : 0.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string levels = "123";
    std::string checkFile;
    int threads = 0, compareThreads = 0, rounds = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--levels" && i + 1 < argc) levels = argv[++i];
        else if (arg == "--check" && i + 1 < argc) checkFile = argv[++i];
        else if (arg == "--threads" && i + 1 < argc && std::atoi(argv[i + 1]) >= 1) threads = std::atoi(argv[++i]);
        else if (arg == "--compare-threads" && i + 1 < argc && std::atoi(argv[i + 1]) >= 1)
            compareThreads = std::atoi(argv[++i]);
        else if (arg == "--rounds" && i + 1 < argc && std::atoi(argv[i + 1]) >= 1)
            rounds = std::atoi(argv[++i]);
        else if (arg == "--time-limit" && i + 1 < argc && std::atoi(argv[i + 1]) >= 1)
            TimeLimit = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: tavikbench [--levels 123] [--threads N] [--compare-threads M] [--rounds R] [--time-limit S] [--check signature.txt]\n");
            return 2;
        }
    }
    if (threads > 0) SetSearchThreadCount(threads);
    std::printf("Search threads: %d\n", SearchThreadCount());
    // The minimum time of the strongest level is waiting, not searching: leave it out of the figures.
    // With a time limit the search runs on the real clock, as in a game.
    if (TimeLimit == 1000000) SetSearchTiming(BenchClock, SkipPause, true);

    // --compare-threads: the same levels at a second thread count must search the same positions and
    // choose the same moves; the speed-up of the first count against the second follows. --rounds runs
    // the pair that many times in turn, for medians on a noisy machine.
    const int firstThreads = SearchThreadCount();
    std::vector<TSearchOutcome> first;
    std::vector<TLevelTimes> firstTimes, secondTimes;
    const std::vector<std::pair<int, uint64_t>> signatures = RunLevels(levels, first, firstTimes);
    if (compareThreads > 0) {
        for (int round = 0; round < rounds; ++round) {
            if (round > 0) {
                SetSearchThreadCount(firstThreads);
                std::printf("Search threads: %d\n", SearchThreadCount());
                std::vector<TSearchOutcome> again;
                RunLevels(levels, again, firstTimes);
                if (again != first) {
                    std::printf("The search differs between runs at %d threads\n", firstThreads);
                    return 1;
                }
            }
            SetSearchThreadCount(compareThreads);
            std::printf("Search threads: %d\n", SearchThreadCount());
            std::vector<TSearchOutcome> second;
            RunLevels(levels, second, secondTimes);
            if (first != second) {
                std::printf("The search differs between %d and %d threads\n", firstThreads, compareThreads);
                return 1;
            }
        }
        std::printf("Same positions and moves with %d threads\n", compareThreads);
        PrintSpeedUp(firstThreads, firstTimes, compareThreads, secondTimes, rounds);
    }

    if (!checkFile.empty()) {
        std::ifstream in(checkFile);
        std::string word;
        int level = 0;
        unsigned long long expected = 0;
        int failures = 0;
        std::vector<int> checked;
        while (in >> word >> level >> expected) {
            for (const auto& [l, positions] : signatures)
                if (word == "level" && l == level) {
                    checked.push_back(level);
                    if (positions != expected) {
                        std::printf("Signature of level %d: %llu, expected %llu\n", level,
                                    static_cast<unsigned long long>(positions), expected);
                        ++failures;
                    }
                }
        }
        // Every level run is checked: a level missing from the file would pass unseen.
        for (const auto& [l, positions] : signatures)
            if (std::find(checked.begin(), checked.end(), l) == checked.end()) {
                std::printf("No signature of level %d to compare in %s\n", l, checkFile.c_str());
                ++failures;
            }
        if (signatures.empty()) {
            std::printf("No level run to compare with %s\n", checkFile.c_str());
            return 1;
        }
        return failures == 0 ? 0 : 1;
    }
    return 0;
}
