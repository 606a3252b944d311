// fuzzsupport.h -- what the fuzz targets share: a private folder in memory-backed storage for the files
// a reader wants by name, a byte reader over the input, and the program model's state without a window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#ifdef TAVIK_FUZZ_MODEL
#include "gamefileformat.h"
#endif

namespace fuzz {

// PrivateFolder is this process's own folder (with "/") under /dev/shm (or $TMPDIR when /dev/shm
// cannot be written), made on the first call and removed at exit. TAVIK_DATA_DIR points at it, so the
// library and the program keep every file they write there.
const std::string& PrivateFolder();
// ForgetEarlierInputs removes what the library kept of earlier inputs in the private folder (the users
// database, the post-game logs, saved games), so that an input runs the same alone and in a run.
void ForgetEarlierInputs();
// WriteBytes replaces the file at path with the bytes; false when it cannot be written.
bool WriteBytes(const std::string& path, const uint8_t* data, size_t size);
bool WriteBytes(const std::string& path, const std::string& bytes);
// ReadBytes gives the whole file, "" when it cannot be read.
std::string ReadBytes(const std::string& path);
// Fail reports a broken invariant on stderr and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what);
// Check aborts with what when condition is false.
inline void Check(bool condition, const char* what) {
    if (!condition) Fail(what);
}

// The share of inputs that reach each check. CountInput is called once per input, Reached once per input
// for each check it gets to (a check met twice counts once more, so call it where the input's check
// is made once). With TAVIK_FUZZ_REACH set, each process prints at exit one line per check,
// "reach: NAME COUNT of INPUTS (PERCENT)", on stderr; without it the counting is two additions.
void CountInput();
void Reached(const char* check);

// TInput takes values from the front of the fuzz input; past its end every value reads as 0.
class TInput {
public:
    TInput(const uint8_t* data, size_t size) : Data(data), Size(size) {}
    bool Empty() const { return Position >= Size; }
    size_t Left() const { return Position < Size ? Size - Position : 0; }
    uint8_t Byte() { return Position < Size ? Data[Position++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    int32_t Int() { return static_cast<int32_t>(static_cast<uint32_t>(Word()) | static_cast<uint32_t>(Word()) << 16); }
    // Bytes copies up to count bytes into target and zeroes the rest.
    void Bytes(void* target, size_t count);
    // Text is up to maxLength bytes, its length taken from the first byte.
    std::string Text(size_t maxLength);
    // Rest is everything not yet taken.
    std::string Rest();

private:
    const uint8_t* Data;
    size_t Size;
    size_t Position = 0;
};

// The game files the file targets start from: fuzz/games/*.gam in name order (the folder is built in;
// TAVIK_FUZZ_GAMES names another), made by tavikmakecorpus from real play.
const std::vector<std::string>& SeedGames();
// The databases fuzz_databases starts from: fuzz/databases/*.sql in name order (TAVIK_FUZZ_DATABASES
// names another folder), each the SQL of Setups.mdb, a NUL byte and the SQL of Users.mdb.
const std::vector<std::string>& SeedDatabases();
// RawGame is the game index byte that takes the game file from the rest of the input instead.
constexpr uint8_t RawGame = 0xFF;
// GameFromInput takes a game index byte: a seed game (the index modulo their number), or with RawGame
// (or no seed games) the rest of the input as it is.
std::string GameFromInput(TInput& in);

// TDamage: a byte written at Offset of a file, or with its top bit set the file cut there; the offset
// is taken modulo the file's size.
struct TDamage {
    uint32_t Offset;
    uint8_t Value;
};
// ReadDamage takes a count byte (modulo most + 1) and that many entries of a 32-bit offset and a byte.
std::vector<TDamage> ReadDamage(TInput& in, int most);
// Damage applies the list to the bytes in order; nothing is left to damage once a cut empties them.
void Damage(std::string& bytes, const std::vector<TDamage>& damage);

// SetUpProgramModel prepares the game program's model once for a process: the private data folder,
// the options at their defaults, no window (pauses and board reports ignored), the library's user
// named and its move file taken as the program's.
void SetUpProgramModel();

#ifdef TAVIK_FUZZ_MODEL
// GameFileMode is the mode a game file's MODE line names, Classic when it names none.
int GameFileMode(const uint8_t* data, size_t size);
// FreshLoadedGame gives a game record as the program's reset leaves it before a load: the board zeroed,
// the plies an earlier input filled cleared again (a whole clear of its 1.3 MB per input would cost more
// than the reading itself).
game::TLoadedGame& FreshLoadedGame(game::TLoadedGame& game);
// ModelGame is the one game a model target plays, as the main window owns the program's.
game::TGame& ModelGame();
// ClearProgramHistory zeroes the game's history and snapshots 1..last + 1, as its reset does.
void ClearProgramHistory(int32_t last);
#endif

}  // namespace fuzz
