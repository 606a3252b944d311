// tavikreplay -- how long the computer takes to answer at every one of its moves in a recorded game, at
// a skill level and a time limit as a player sets them. Each of the computer's moves is asked for where
// the record stands and then the recorded move is played, so the whole game is seen however the search
// would have played it. It also counts the searches that went through every top-level move they were
// to search (every ply) and those the time limit cut short.
//
// usage: tavikreplay GAME [--skill 1..3] [--time-limit S]
//        tavikreplay GAME --as-played [--check LIST]
// With --as-played it replays the game as the recorded games were played instead: at Expert without a
// time limit (the strongest level's minimum second skipped), and prints how many of the computer's moves
// the library chooses again and the first it chooses otherwise; with --check it fails unless these are
// the figures LIST (bench/asplayed.txt) gives for the game's file name. They do not depend on the
// machine or the search threads.
// A record's designed computer setup is drawn again from the setups database the build made, which the
// replay puts into the library's data folder (TAVIK_DATA_DIR, else the program's own folder) when that
// has none. The search threads follow TAVIK_THREADS as in the game. The limit is handed to the library as a host
// hands it; the one printed and kept is the limit the library holds afterwards, which is not the one
// asked for when the library refuses it. A move must keep that limit plus a quarter of a second; at
// Expert the search takes at least one second whatever the limit. It fails when a move is later, and
// when the record gave the computer no move to answer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gamereplay.h"
#include "searchcontext.h"
#include "tavik/tavikai.h"
#include "workers.h"

namespace {

// ParseCount reads a whole decimal number from first to last; false when the text is anything else.
bool ParseCount(const char* text, int first, int last, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < first || n > last) return false;
    value = static_cast<int>(n);
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: tavikreplay GAME [--skill 1..3] [--time-limit S]\n"
                         "       tavikreplay GAME --as-played [--check LIST]\n");
    return 2;
}

// AsPlayed replays the game at Expert before every computer move and prints what the library chose;
// with a list, checks the figures against the game's line in it.
int AsPlayed(const std::string& file, const gamereplay::TRecordedGame& game, const std::string& list) {
    const gamereplay::TAsPlayed seen = gamereplay::ReplayAsPlayed(game);
    if (!seen.Error.empty()) {
        std::fprintf(stderr, "tavikreplay: %s: %s\n", file.c_str(), seen.Error.c_str());
        return 1;
    }
    const std::string name = std::filesystem::path(file).filename().string();
    const std::string figures = std::to_string(seen.ComputerMoves) + " " + std::to_string(seen.ChosenAgain) + " " +
                                std::to_string(seen.FirstOther);
    const std::string firstOther = seen.FirstOther ? "at move " + std::to_string(seen.FirstOther) : "none";
    std::printf("%s: %d computer moves asked at Expert, %d chosen again, the first chosen otherwise %s (%s)\n",
                name.c_str(), seen.Asked, seen.ChosenAgain, firstOther.c_str(), figures.c_str());
    if (list.empty()) return 0;
    std::ifstream in(list);
    if (!in) {
        std::fprintf(stderr, "tavikreplay: %s cannot be read\n", list.c_str());
        return 1;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string listed, rest;
        if (!(words >> listed) || listed != name) continue;
        std::getline(words >> std::ws, rest);
        if (rest == figures) return 0;
        std::fprintf(stderr, "tavikreplay: %s: the figures are %s, %s gives %s\n", name.c_str(), figures.c_str(),
                     list.c_str(), rest.c_str());
        return 1;
    }
    std::fprintf(stderr, "tavikreplay: %s has no line for %s\n", list.c_str(), name.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file, list;
    int skill = 3, askedLimit = 3;
    bool asPlayed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--skill" && i + 1 < argc) {
            if (!ParseCount(argv[++i], 1, 3, skill)) return Usage();
        } else if (arg == "--time-limit" && i + 1 < argc) {
            if (!ParseCount(argv[++i], 1, 1000000, askedLimit)) return Usage();
        } else if (arg == "--as-played") {
            asPlayed = true;
        } else if (arg == "--check" && i + 1 < argc) {
            list = argv[++i];
        } else if (file.empty() && arg.rfind("--", 0) != 0) {
            file = arg;
        } else {
            return Usage();
        }
    }
    if (file.empty() || (!list.empty() && !asPlayed)) return Usage();

    gamereplay::TRecordedGame game;
    std::string error;
    if (!gamereplay::LoadRecordedGame(file, game, error)) {
        std::fprintf(stderr, "tavikreplay: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    if (asPlayed) return AsPlayed(file, game, list);
    gamereplay::TGameReplay replay(game);
    replay.AskBeforeComputerMoves = false;
    if (!replay.Start()) {
        std::fprintf(stderr, "tavikreplay: %s: %s\n", file.c_str(), replay.Error.c_str());
        return 1;
    }
    AISetSkillLevel(static_cast<uint8_t>(skill));
    AISetMoveTimeLimit(askedLimit);
    // The limit the search applies: the library's own, whatever it made of the one asked for.
    const int limit = MainSearchContext().Options->MoveTimeLimit;
    std::printf("time limit asked %d s, in force %d s%s\n", askedLimit, limit,
                limit == askedLimit ? "" : " (the library refused the one asked for; the figures are at its own)");

    std::vector<double> answers;
    size_t cutShort = 0;
    while (replay.Next < game.Moves.size()) {
        if (replay.NextMove().Side == sdAI) {
            const auto asked = std::chrono::steady_clock::now();
            replay.Ask();
            answers.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count());
            if (MainSearchContext().SearchState.CutShort) ++cutShort;
        }
        if (!replay.PlayNext()) {
            std::fprintf(stderr, "tavikreplay: move %zu: %s\n", replay.Next + 1, replay.Error.c_str());
            return 1;
        }
    }
    AIEndGame(3, 8);
    if (answers.empty()) {
        std::fprintf(stderr, "tavikreplay: %s: the record gave the computer no move to answer\n", file.c_str());
        return 1;
    }

    const double allowed = std::max(limit, skill == 3 ? 1 : 0) * 1000.0 + 250.0;
    std::vector<double> sorted = answers;
    std::sort(sorted.begin(), sorted.end());
    const size_t late = static_cast<size_t>(std::count_if(answers.begin(), answers.end(), [&](double ms) { return ms > allowed; }));
    std::printf("%zu computer moves at skill %d, limit %d s, %d search threads\n", answers.size(), skill, limit,
                SearchThreadCount());
    std::printf("searches completed every ply: %zu; cut short by the limit: %zu\n", answers.size() - cutShort,
                cutShort);
    std::printf("answer (ms): median %.0f, 90th %.0f, longest %.0f; over %.0f ms: %zu\n", sorted[sorted.size() / 2],
                sorted[sorted.size() * 9 / 10], sorted.back(), allowed, late);
    return late == 0 ? 0 : 1;
}
