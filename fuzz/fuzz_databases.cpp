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
#include "sqlitedb.h"
#include "tavik/tavikai.h"
#include "usersdb.h"

namespace {

struct THostSquare {
    uint8_t Side = 0;
    uint8_t Rank = 0;
    uint8_t Id = 0;
    bool Lake = false;
};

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
    const int size = enhanced ? 11 : 10;
    AISetCurrentGameAuthor(u"Fuzz Opponent");
    AISetAggression(0);
    AISetOneTimeBombs(0);
    AISetRangeAttacks(1);
    AISetPowerSquares(2);
    AISetSkillLevel(1);
    AISetGameMode(enhanced ? 'Q' : 'P');
    AISetOpponentSetupIsRandom(0);
    AISetAISetupIsRandom(0);
    AIInitializeNewGame();
    AICreateAISetup();
    static TBoard board;
    static std::vector<TMoveRecord> history(MaxMoves);
    static std::vector<TPositionSnapshot> snapshots(MaxMoves);
    TPieceCounts counts;
    AIGetGamePosition(&board, history.data(), snapshots.data(), &counts);
    THostSquare host[12][12];
    auto onBoard = [size](int x, int y) { return x >= 1 && x <= size && y >= 1 && y <= size; };
    for (int y = 1; y <= size; ++y)
        for (int x = 1; x <= size; ++x) host[x][y] = {0, 0, 0, board.at(x, y).Occupant == sdNone};
    for (int y = size - 3; y <= size; ++y)
        for (int x = 1; x <= size; ++x) {
            const uint8_t rank = AIGetAISetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
            if (rank >= 1 && rank <= 12) host[x][y] = {1, rank, static_cast<uint8_t>(x + (y - 1) * size), false};
        }
    std::mt19937 random(flags >> 5);
    std::vector<std::pair<int, int>> squares;
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= size; ++x)
            if (!host[x][y].Lake) squares.emplace_back(x, y);
    std::shuffle(squares.begin(), squares.end(), random);
    size_t next = 0;
    for (int rank = 1; rank <= 12; ++rank)
        for (int k = 0; k < counts.of(rank, 2) && next < squares.size(); ++k) {
            const auto [x, y] = squares[next++];
            host[x][y] = {2, static_cast<uint8_t>(rank), static_cast<uint8_t>(x + (y - 1) * size), false};
            AISetOpponentSetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
            AISetOpponentSetupPieceRank(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(rank));
        }
    AIStartGame(0);
    for (int ply = 0, side = 2; ply < 10; ++ply, side = 3 - side) {
        struct TMove {
            int X1, Y1, X2, Y2;
        };
        std::vector<TMove> attacks, moves;
        for (int y = 1; y <= size; ++y)
            for (int x = 1; x <= size; ++x) {
                if (host[x][y].Side != side || host[x][y].Rank > 10 || host[x][y].Rank < 1) continue;
                for (auto [dx, dy] : {std::pair{0, 1}, {1, 0}, {-1, 0}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (!onBoard(nx, ny) || host[nx][ny].Lake || host[nx][ny].Side == side) continue;
                    (host[nx][ny].Side ? attacks : moves).push_back({x, y, nx, ny});
                }
            }
        const std::vector<TMove>& pool = attacks.empty() ? moves : attacks;
        if (pool.empty()) break;
        const TMove m = pool[random() % pool.size()];
        THostSquare& from = host[m.X1][m.Y1];
        THostSquare& to = host[m.X2][m.Y2];
        (side == 2 ? AIMakeOpponentMove : AIReturnAIMove)(
            static_cast<uint8_t>(m.X1), static_cast<uint8_t>(m.Y1), from.Rank, from.Id, static_cast<uint8_t>(m.X2),
            static_cast<uint8_t>(m.Y2), to.Side ? to.Rank : 0, to.Side ? to.Id : 0);
        const bool flag = to.Side && to.Rank == 11;
        if (!to.Side) {
            to = from;
        } else {
            const int mover = from.Rank, target = to.Rank;
            const bool wins = target == 11 || (target == 12 ? mover == 8 : (mover == 10 && target == 1) || mover < target);
            if (wins) to = from;
            else if (mover == target) to = {};
        }
        from = {};
        if (flag) break;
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
