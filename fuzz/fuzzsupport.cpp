// fuzzsupport.cpp -- the fuzz targets' shared support.
#include "fuzzsupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#ifdef TAVIK_FUZZ_MODEL
#include "boardevents.h"
#include "global.h"
#include "ini.h"
#include "tavik/tavikai.h"
#endif

namespace fuzz {

namespace {

// Prefers /dev/shm when it is writable, else TMPDIR or /tmp. The process id in the name keeps
// parallel fuzzing processes apart. Errors are gathered in ec and ignored, so a folder that cannot
// be made shows up later as a failed write. The folder is exported as TAVIK_DATA_DIR.
std::string MakePrivateFolder() {
    std::string base = "/dev/shm/";
    if (::access(base.c_str(), W_OK) != 0) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
        // The folder name is appended straight after base, so base must end in a slash.
        if (base.back() != '/') base += '/';
    }
    const std::string folder = base + "tavik-fuzz-" + std::to_string(::getpid()) + "/";
    std::error_code ec;
    // Clears a folder left by an earlier process with the same id, so every run starts empty.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    ::setenv("TAVIK_DATA_DIR", folder.c_str(), 1);
    return folder;
}

void RemovePrivateFolder() {
    std::error_code ec;
    std::filesystem::remove_all(PrivateFolder(), ec);
}

}  // namespace

// The folder is made on the first call. The exit handler is registered after it, so
// RemovePrivateFolder's own call to PrivateFolder finds the name already built.
const std::string& PrivateFolder() {
    // Never destroyed: the removal at exit still needs the name.
    static const std::string* folder = [] {
        auto* made = new std::string(MakePrivateFolder());
        return made;
    }();
    static const bool removedAtExit = std::atexit(RemovePrivateFolder) == 0;
    (void)removedAtExit;
    return *folder;
}

// Deletes the logs, the users database with its journal, and the four save slots, so that state
// written by one input does not reach the next.
void ForgetEarlierInputs() {
    std::error_code ec;
    std::filesystem::remove_all(PrivateFolder() + "Logs", ec);
    for (const char* name : {"Databases/Users.mdb", "Databases/Users.mdb-journal", "Save0.gam", "Save1.gam", "Save2.gam",
                             "Save3.gam"})
        std::filesystem::remove(PrivateFolder() + name, ec);
}

// With size 0 no fwrite runs, so data may then be null. The result is false if the open, the write
// or the close fails, and the close runs even after a short write.
bool WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    return WriteBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Flushes before aborting so the message comes ahead of the sanitizer's report.
void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

namespace {

struct TReach {
    const char* Name;
    uint64_t Count;
};
constexpr int MaxReaches = 32;
TReach Reaches[MaxReaches];
int ReachCount = 0;
uint64_t Inputs = 0;

// A run that counted no inputs prints 0.0 instead of dividing by zero.
void PrintReaches() {
    for (int i = 0; i < ReachCount; ++i)
        std::fprintf(stderr, "reach: %s %llu of %llu (%.1f%%)\n", Reaches[i].Name,
                     static_cast<unsigned long long>(Reaches[i].Count), static_cast<unsigned long long>(Inputs),
                     Inputs ? 100.0 * static_cast<double>(Reaches[i].Count) / static_cast<double>(Inputs) : 0.0);
}

}  // namespace

void CountInput() {
    // The printer is registered at most once, and only when TAVIK_FUZZ_REACH is set.
    static const bool printed = std::getenv("TAVIK_FUZZ_REACH") && std::atexit(PrintReaches) == 0;
    (void)printed;
    ++Inputs;
}

// Comparing pointers catches repeat calls with the same literal cheaply; strcmp catches equal text
// at another address. Once 32 names are held, new names are not counted.
void Reached(const char* check) {
    for (int i = 0; i < ReachCount; ++i)
        if (Reaches[i].Name == check || std::strcmp(Reaches[i].Name, check) == 0) {
            ++Reaches[i].Count;
            return;
        }
    if (ReachCount < MaxReaches) Reaches[ReachCount++] = {check, 1};
}

// Zero-fills whatever lies past the end: asking for 4 bytes with 1 left copies 1, zeros 3 and
// advances Position by 1.
void TInput::Bytes(void* target, size_t count) {
    const size_t taken = std::min(count, Left());
    if (taken) std::memcpy(target, Data + Position, taken);
    if (taken < count) std::memset(static_cast<uint8_t*>(target) + taken, 0, count - taken);
    Position += taken;
}

std::string TInput::Text(size_t maxLength) {
    // The length byte is capped by maxLength and by the bytes left: byte 200, maxLength 64 and 10
    // left give 10 characters.
    const size_t length = std::min<size_t>({static_cast<size_t>(Byte()), maxLength, Left()});
    std::string text(reinterpret_cast<const char*>(Data + Position), length);
    Position += length;
    return text;
}

std::string TInput::Rest() {
    // The min keeps the pointer inside the data even when Position has run past Size.
    std::string rest(reinterpret_cast<const char*>(Data + std::min(Position, Size)), Left());
    Position = Size;
    return rest;
}

namespace {

// SeedFiles reads the files of the folder named by the environment variable, or else the built-in
// one, whose names end in extension, in name order.
std::vector<std::string> SeedFiles(const char* variable, const char* builtIn, const char* extension) {
    const char* named = std::getenv(variable);
    const std::string folder = named && *named ? named : builtIn;
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == extension) paths.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps a seed index naming the same file from run
    // to run.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> read;
    for (const auto& path : paths) read.push_back(ReadBytes(path.string()));
    return read;
}

#ifndef TAVIK_FUZZ_SEEDS_DIR
#define TAVIK_FUZZ_SEEDS_DIR "."
#endif

}  // namespace

const std::vector<std::string>& SeedGames() {
    static const std::vector<std::string> games = SeedFiles("TAVIK_FUZZ_GAMES", TAVIK_FUZZ_SEEDS_DIR "/games", ".gam");
    return games;
}

const std::vector<std::string>& SeedDatabases() {
    static const std::vector<std::string> databases =
        SeedFiles("TAVIK_FUZZ_DATABASES", TAVIK_FUZZ_SEEDS_DIR "/databases", ".sql");
    return databases;
}

std::string GameFromInput(TInput& in) {
    const uint8_t index = in.Byte();
    const std::vector<std::string>& games = SeedGames();
    // Otherwise the index wraps: with 3 seeds, index 7 picks games[1].
    if (index == RawGame || games.empty()) return in.Rest();
    return games[index % games.size()];
}

std::vector<TDamage> ReadDamage(TInput& in, int most) {
    // The count is the byte modulo most + 1, so most 15 allows 0 to 15 entries.
    std::vector<TDamage> damage(in.Byte() % (most + 1));
    for (TDamage& d : damage) {
        d.Offset = static_cast<uint32_t>(in.Int());
        d.Value = in.Byte();
    }
    return damage;
}

// Entries apply in order, so after a cut later offsets wrap over the shorter string. With 100
// bytes, offset 0x80000096 gives 150 % 100 = 50 and cuts to 50 bytes. Once the string is empty,
// the remaining entries are skipped.
void Damage(std::string& bytes, const std::vector<TDamage>& damage) {
    for (const TDamage& d : damage) {
        if (bytes.empty()) break;
        const size_t at = (d.Offset & 0x7FFFFFFFu) % bytes.size();
        if (d.Offset & 0x80000000u) bytes.resize(at);
        else bytes[at] = static_cast<char>(d.Value);
    }
}

#ifdef TAVIK_FUZZ_MODEL
namespace {

// TNoWindow ignores every report, pauses included.
class TNoWindow : public game::TBoardEvents {
public:
    void Pause(int) override {}
};

}  // namespace

// The static flag makes repeat calls do nothing. Each char16_t of the temporary name is narrowed
// to a char by static_cast.
void SetUpProgramModel() {
    static bool done = false;
    if (done) return;
    done = true;
    game::DataFolder = PrivateFolder();
    game::SetDefaultOptions();
    game::PauseFunction = [](int) {};
    AISetAIUserName(u"FuzzUser");
    std::string temp;
    for (const char16_t* c = AIGetTempName(); c && *c; ++c) temp += static_cast<char>(*c);
    game::TempMoveFileName = temp;
}

// Looks for the mode word in the sixth 256-byte record, at offset 1280. A file shorter than six
// records counts as Classic. ENHANCED is tested before BLITZ, so a record holding both gives
// Enhanced.
int GameFileMode(const uint8_t* data, size_t size) {
    constexpr size_t RecordSize = 256;
    if (size < 6 * RecordSize) return gmClassic;
    const std::string line(reinterpret_cast<const char*>(data) + 5 * RecordSize, RecordSize);
    if (line.find("ENHANCED") != std::string::npos) return gmEnhanced;
    if (line.find("BLITZ") != std::string::npos) return gmBlitz;
    return gmClassic;
}

game::TLoadedGame& FreshLoadedGame(game::TLoadedGame& game) {
    // Only entries 1 through Last + 1, clamped to MaxMoves, are cleared, so the cost follows the
    // previous load's length rather than the array size.
    const size_t used = static_cast<size_t>(std::clamp(game.Last + 1, 0, MaxMoves));
    std::memset(&game.History[1], 0, used * sizeof(TMoveRecord));
    std::memset(&game.Positions[1], 0, used * sizeof(TPositionSnapshot));
    std::memset(&game.Board, 0, sizeof game.Board);
    game.Starting = game.Board;
    game.Current = game.Last = 0;
    game.ComputerRandom = game.UserRandom = game.ComputerFirst = game.Bombed = 0;
    game.Lotto = 255;
    std::memset(game.Blitz, 0, sizeof game.Blitz);
    game.ComputerSetup.clear();
    game.UserSetup.clear();
    game.Author.clear();
    game.Comment.clear();
    game.Changes.clear();
    return game;
}

// One game serves every input, bound to a window that drops every report.
game::TGame& ModelGame() {
    static TNoWindow noWindow;
    static game::TGame game(noWindow);
    return game;
}

void ClearProgramHistory(int32_t last) {
    // Same clamp as FreshLoadedGame: a last of -1 clears no entries.
    const size_t used = static_cast<size_t>(std::clamp(last + 1, 0, MaxMoves));
    std::memset(&ModelGame().GameMoveHistory[1], 0, used * sizeof(TMoveRecord));
    std::memset(&ModelGame().GamePositionHistory[1], 0, used * sizeof(TPositionSnapshot));
}
#endif

}  // namespace fuzz

// The targets read and write small files thousands of times a second: a fresh allocation is not filled
// (the sanitizers still see every use out of bounds or after free), and freed memory is reused sooner.
extern "C" const char* __asan_default_options() { return "max_malloc_fill_size=0:quarantine_size_mb=32"; }
