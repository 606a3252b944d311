// fuzz_databases -- hostile schemas and rows in Setups.mdb and Users.mdb. An input is a flag byte (bit 0
// Enhanced, bit 1 "Bombed Flags", bit 2 "Setup Matching", bits 3-4 the game's result, bits 5-7 the
// deal) and then the SQL that builds each database, Setups.mdb's first and Users.mdb's after a NUL
// byte; a database whose SQL is empty has no file at all. The databases are built fresh in the private
// folder for every input, then read through the thin SQLite layer as the program reads them and
// through the library's setup and statistics paths in a short game of random moves on both sides.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "classicsetups.h"
#include "fuzzsupport.h"
#include "hostgame.h"
#include "sqlitedb.h"
#include "tavik/tavikai.h"
#include "usersdb.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// No other file, no unbounded work: the builder's SQL may not attach files or recurse.
int Authorize(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
}

int Progress(void* steps) { return ++*static_cast<int*>(steps) > 2000; }

// Build makes the database at path from the SQL; errors in the SQL are the input's business.
void Build(const std::string& path, const std::string& sql) {
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    if (sql.empty()) return;
    const std::string lower = Lower(sql);
    for (const char* word : {"vacuum", "attach", "recursive", "directory", "load_extension"})
        if (lower.find(word) != std::string::npos) return;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_set_authorizer(db, Authorize, nullptr);
        int steps = 0;
        sqlite3_progress_handler(db, 1000, Progress, &steps);
        sqlite3_exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

void WriteLibraryOptions(uint8_t flags) {
    std::string text = "[Game Options]\r\n";
    text += std::string("Bombed Flags=") + (flags & 2 ? "Enabled" : "Disabled") + "\r\n";
    text += std::string("Setup Matching=") + (flags & 4 ? "Enabled" : "Disabled") + "\r\n";
    text += "Lotto Defense=Enabled\r\nMatch Threshold=2\r\n";
    fuzz::WriteBytes(fuzz::PrivateFolder() + "FuzzUser.ini", text);
}

// PlayShortGame plays a Classic or Enhanced game of random moves on both sides, attacks first, so that
// ranks become known (setup matching), lotto attacks happen and the game is recorded at its end.
void PlayShortGame(uint8_t flags) {
    const bool enhanced = flags & 1;
    AISetCurrentGameAuthor(u"Fuzz Opponent");
    AISetAggression(0);
    AISetOneTimeBombs(0);
    AISetRangeAttacks(1);
    AISetPowerSquares(2);
    AISetSkillLevel(1);
    AISetGameMode(enhanced ? 'Q' : 'P');
    AISetOpponentSetupIsRandom(0);
    AISetAISetupIsRandom(0);
    static TBoard board;
    static std::vector<TMoveRecord> history(MaxMoves);
    static std::vector<TPositionSnapshot> snapshots(MaxMoves);
    TPieceCounts counts;
    fuzz::THostBoard host;
    std::mt19937 random(flags >> 5);
    host.NewGame(enhanced ? 1 : 0, board, history.data(), snapshots.data(), counts, random);
    AIStartGame(0);
    for (int ply = 0, side = 2; ply < 10; ++ply, side = 3 - side) {
        struct TMove {
            int X1, Y1, X2, Y2;
        };
        std::vector<TMove> attacks, moves;
        const auto& at = host.At;
        for (int y = 1; y <= host.Size; ++y)
            for (int x = 1; x <= host.Size; ++x) {
                if (at[x][y].Side != side || at[x][y].Rank > 10 || at[x][y].Rank < 1) continue;
                for (auto [dx, dy] : {std::pair{0, 1}, {1, 0}, {-1, 0}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (!host.OnBoard(nx, ny) || at[nx][ny].Lake || at[nx][ny].Side == side) continue;
                    (at[nx][ny].Side ? attacks : moves).push_back({x, y, nx, ny});
                }
            }
        const std::vector<TMove>& pool = attacks.empty() ? moves : attacks;
        if (pool.empty()) break;
        const TMove m = pool[random() % pool.size()];
        if (host.Play(m.X1, m.Y1, m.X2, m.Y2, side)) break;
    }
    const uint8_t result = static_cast<uint8_t>(1 + ((flags >> 3) & 3) % 3);
    AIEndGame(result, result == 3 ? 8 : result == 1 ? 1 : 2);
}

}  // namespace

// The library finds its host's TavikShowMessage by name; the messages of refused calls are expected here.
extern "C" __attribute__((visibility("default"))) void TavikShowMessage(const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::error_code ec;
    std::filesystem::create_directories(fuzz::PrivateFolder() + "Databases", ec);
    AISetAIUserName(u"FuzzUser");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string setups = fuzz::PrivateFolder() + "Databases/Setups.mdb";
    static const std::string users = fuzz::PrivateFolder() + "Databases/Users.mdb";
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const std::string sql(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = sql.find('\0');
    Build(setups, sql.substr(0, split));
    Build(users, split == std::string::npos ? std::string() : sql.substr(split + 1));

    // The program's reads.
    std::vector<TClassicSetup> rows;
    std::string error;
    if (ReadClassicSetups(setups, rows, error))
        for (const TClassicSetup& row : rows)
            if (row.Valid) {
                HasClassicPieceSet(row);
                FlagEnclosedByBombs(row);
            }
    TOpponentTotals totals;
    ReadOpponentTotals(users, "Fuzz Opponent", totals, error);

    // The library's.
    WriteLibraryOptions(flags);
    AISetAIUserName(u"FuzzUser");
    PlayShortGame(flags);
    ReadOpponentTotals(users, "Fuzz Opponent", totals, error);
    return 0;
}
