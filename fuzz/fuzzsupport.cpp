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

#ifdef TAVIK_FUZZ_MODEL
#include "boardevents.h"
#include "global.h"
#include "ini.h"
#include "tavik/tavikai.h"
#endif

namespace fuzz {

namespace {

std::string MakePrivateFolder() {
    std::string base = "/dev/shm/";
    if (::access(base.c_str(), W_OK) != 0) {
        const char* tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
        if (base.back() != '/') base += '/';
    }
    const std::string folder = base + "tavik-fuzz-" + std::to_string(::getpid()) + "/";
    std::error_code ec;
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

void ForgetEarlierInputs() {
    std::error_code ec;
    std::filesystem::remove_all(PrivateFolder() + "Logs", ec);
    for (const char* name : {"Databases/Users.mdb", "Databases/Users.mdb-journal", "Save0.gam", "Save1.gam", "Save2.gam",
                             "Save3.gam"})
        std::filesystem::remove(PrivateFolder() + name, ec);
}

bool WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    return WriteBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void TInput::Bytes(void* target, size_t count) {
    const size_t taken = std::min(count, Left());
    if (taken) std::memcpy(target, Data + Position, taken);
    if (taken < count) std::memset(static_cast<uint8_t*>(target) + taken, 0, count - taken);
    Position += taken;
}

std::string TInput::Text(size_t maxLength) {
    const size_t length = std::min<size_t>({static_cast<size_t>(Byte()), maxLength, Left()});
    std::string text(reinterpret_cast<const char*>(Data + Position), length);
    Position += length;
    return text;
}

std::string TInput::Rest() {
    std::string rest(reinterpret_cast<const char*>(Data + std::min(Position, Size)), Left());
    Position = Size;
    return rest;
}

#ifdef TAVIK_FUZZ_MODEL
namespace {

// TNoWindow ignores every report, pauses included.
class TNoWindow : public game::TBoardEvents {
public:
    void Pause(int) override {}
};

}  // namespace

void SetUpProgramModel() {
    static bool done = false;
    if (done) return;
    done = true;
    game::DataFolder = PrivateFolder();
    game::SetDefaultOptions();
    game::PauseFunction = [](int) {};
    static TNoWindow noWindow;
    game::SetBoardEvents(&noWindow);
    AISetAIUserName(u"FuzzUser");
    std::string temp;
    for (const char16_t* c = AIGetTempName(); c && *c; ++c) temp += static_cast<char>(*c);
    game::TempMoveFileName = temp;
}

int GameFileMode(const uint8_t* data, size_t size) {
    constexpr size_t RecordSize = 256;
    if (size < 6 * RecordSize) return gmClassic;
    const std::string line(reinterpret_cast<const char*>(data) + 5 * RecordSize, RecordSize);
    if (line.find("ENHANCED") != std::string::npos) return gmEnhanced;
    if (line.find("BLITZ") != std::string::npos) return gmBlitz;
    return gmClassic;
}

game::TLoadedGame& FreshLoadedGame(game::TLoadedGame& game) {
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

void ClearProgramHistory(int32_t last) {
    const size_t used = static_cast<size_t>(std::clamp(last + 1, 0, MaxMoves));
    std::memset(&game::GameMoveHistory[1], 0, used * sizeof(TMoveRecord));
    std::memset(&game::GamePositionHistory[1], 0, used * sizeof(TPositionSnapshot));
}
#endif

}  // namespace fuzz

// The targets read and write small files thousands of times a second: a fresh allocation is not filled
// (the sanitizers still see every use out of bounds or after free), and freed memory is reused sooner.
extern "C" const char* __asan_default_options() { return "max_malloc_fill_size=0:quarantine_size_mb=32"; }
