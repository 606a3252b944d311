// fuzz_databases -- hostile schemas and rows in Setups.mdb and Users.mdb. An input is a flag byte (bit 0
// Enhanced, bit 1 "Bombed Flags", bit 2 "Setup Matching", bits 3-4 the game's result, bits 5-7 the
// deal), a base byte and then the SQL run on each database, Setups.mdb's first and Users.mdb's after a
// NUL byte. The base is one of fuzz/databases/*.sql (the databases real games left; the base byte
// shifted right by 2 picks it), whose SQL runs first on the databases the base byte's bits 0 (Setups)
// and 1 (Users) name, so that the input's statements change sound databases; a database whose SQL is
// then empty has no file at all. The databases are built fresh in the private
// folder for every input, then read through the thin SQLite layer as the program reads them and
// through the library's setup and statistics paths in a short game of random moves on both sides.
//
// Checked against SQLite read directly (every column by name, each row as stored): the program's rows
// of "Classic Setups" are the table's rows, and its opponent totals the opponent's first row; the
// computer's setup in the game is a row of the table that may be taken under the options, named by its
// number, or no designed setup when there is none such; a Classic game's end records the game whole
// or not at all (one more game played and one more of its result, the other results as they were),
// and it is recorded when the database did not exist before.
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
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

// Build makes the database at path from the base's SQL, then the input's; errors in the SQL are the
// input's business.
void Build(const std::string& path, const std::string& base, std::string sql) {
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    const std::string lower = Lower(sql);
    for (const char* word : {"vacuum", "attach", "recursive", "directory", "load_extension"})
        if (lower.find(word) != std::string::npos) sql.clear();
    if (base.empty() && sql.empty()) return;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_set_authorizer(db, Authorize, nullptr);
        int steps = 0;
        sqlite3_progress_handler(db, 1000, Progress, &steps);
        sqlite3_exec(db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db, base.c_str(), nullptr, nullptr, nullptr);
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

// TDirect: a database opened read-only through SQLite itself, closed at the end of its scope.
class TDirect {
public:
    explicit TDirect(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(Db);
            Db = nullptr;
        }
    }
    ~TDirect() { sqlite3_close(Db); }
    TDirect(const TDirect&) = delete;
    TDirect& operator=(const TDirect&) = delete;
    sqlite3* Db = nullptr;
};

// TQuery: one statement; Column finds a result column by name as SQL does (ASCII case ignored, the
// first of equal names), -1 when there is none.
class TQuery {
public:
    TQuery(sqlite3* db, const std::string& sql) {
        if (db) sqlite3_prepare_v2(db, sql.c_str(), -1, &Stmt, nullptr);
    }
    ~TQuery() { sqlite3_finalize(Stmt); }
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;
    int Column(const std::string& name) const {
        for (int i = 0; Stmt && i < sqlite3_column_count(Stmt); ++i)
            if (const char* n = sqlite3_column_name(Stmt, i); n && strcasecmp(n, name.c_str()) == 0) return i;
        return -1;
    }
    sqlite3_stmt* Stmt = nullptr;
};

// TStoredRow is a "Classic Setups" row as SQLite holds it.
struct TStoredRow {
    bool NumberIsInteger = false;
    int64_t Number = 0;
    bool Bombed = false;
    bool Ranks = true;  // every rank field a whole number 1..12
    uint8_t Rank[11][11] = {};
};

// ReadSetupsDirect reads every row of "Classic Setups"; false when the table or a field cannot be read.
bool ReadSetupsDirect(const std::string& path, std::vector<TStoredRow>& rows) {
    TDirect db(path);
    TQuery query(db.Db, "SELECT * FROM \"Classic Setups\"");
    if (!query.Stmt) return false;
    const int number = query.Column(SetupNumberField), bombed = query.Column(BombedFlagField);
    int fields[11][11] = {};
    for (int c = 1; c <= ClassicSetupColumns; ++c)
        for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r)
            if ((fields[c][r] = query.Column(PieceRankFieldName(c, r))) < 0) return false;
    if (number < 0 || bombed < 0) return false;
    for (;;) {
        const int step = sqlite3_step(query.Stmt);
        if (step == SQLITE_DONE) return true;
        if (step != SQLITE_ROW) return false;
        TStoredRow row;
        row.NumberIsInteger = sqlite3_column_type(query.Stmt, number) == SQLITE_INTEGER;
        row.Number = sqlite3_column_int64(query.Stmt, number);
        const auto* text = sqlite3_column_text(query.Stmt, bombed);
        row.Bombed = text && std::string(reinterpret_cast<const char*>(text),
                                         static_cast<size_t>(sqlite3_column_bytes(query.Stmt, bombed))) == "True";
        for (int c = 1; c <= ClassicSetupColumns; ++c)
            for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r) {
                const int64_t rank = sqlite3_column_int64(query.Stmt, fields[c][r]);
                if (sqlite3_column_type(query.Stmt, fields[c][r]) != SQLITE_INTEGER || rank < 1 || rank > 12) row.Ranks = false;
                else row.Rank[c][r] = static_cast<uint8_t>(rank);
            }
        rows.push_back(row);
    }
}

// Key is a row as the program sees it, for comparing the two reads as collections.
std::string Key(bool valid, int64_t number, bool bombed, const uint8_t (&ranks)[11][11]) {
    std::string key(reinterpret_cast<const char*>(&ranks), sizeof ranks);
    key += valid ? 'v' : '-';
    key += bombed ? 'b' : '-';
    if (valid) key.append(reinterpret_cast<const char*>(&number), sizeof number);
    return key;
}

// Settable: a row the setup choice may take, with bombed flags only when those are asked for.
bool Settable(const TStoredRow& row, size_t count, bool bombedOnly) {
    if (!row.NumberIsInteger || !row.Ranks || row.Number < 1 || row.Number > static_cast<int64_t>(count)) return false;
    if (bombedOnly && !row.Bombed) return false;
    int counts[13] = {};
    for (int c = 1; c <= ClassicSetupColumns; ++c)
        for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r) ++counts[row.Rank[c][r]];
    static constexpr int Army[13] = {0, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1, 1, 6};
    return std::equal(counts + 1, counts + 13, Army + 1);
}

// ReadTotalsDirect reads the counters of the opponent's first row (by rowid) as SQLite holds them, the
// name compared as the table compares it; NoRow when it has none, Failed when it cannot be read.
TTotalsRead ReadTotalsDirect(const std::string& path, const std::string& name, TOpponentTotals& totals) {
    if (!std::filesystem::exists(path)) return TTotalsRead::NoRow;
    TDirect db(path);
    TQuery query(db.Db, "SELECT *, \"UserName\" = ?1 FROM \"Opponents\" ORDER BY rowid");
    if (!query.Stmt || sqlite3_bind_text(query.Stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK)
        return TTotalsRead::Failed;
    const int match = sqlite3_column_count(query.Stmt) - 1;
    const char* names[] = {GamesPlayedField, GamesWonField, GamesLostField, GamesDrawnField, SetupsField,
                           LottoAttacksField, LottoAttackWinsField};
    int32_t* values[] = {&totals.GamesPlayed, &totals.GamesWon, &totals.GamesLost, &totals.GamesDrawn,
                         &totals.Setups, &totals.LottoAttacks, &totals.LottoAttackWins};
    int columns[7];
    for (int i = 0; i < 7; ++i)
        if ((columns[i] = query.Column(names[i])) < 0 || columns[i] >= match) return TTotalsRead::Failed;
    for (;;) {
        const int step = sqlite3_step(query.Stmt);
        if (step == SQLITE_DONE) return TTotalsRead::NoRow;
        if (step != SQLITE_ROW) return TTotalsRead::Failed;
        if (sqlite3_column_int64(query.Stmt, match) == 0) continue;
        for (int i = 0; i < 7; ++i) {
            const int64_t value = sqlite3_column_int64(query.Stmt, columns[i]);
            *values[i] = sqlite3_column_type(query.Stmt, columns[i]) != SQLITE_INTEGER ? 0
                         : value > INT32_MAX                                           ? INT32_MAX
                         : value < INT32_MIN                                           ? INT32_MIN
                                                                                       : static_cast<int32_t>(value);
        }
        return TTotalsRead::Found;
    }
}

bool SameTotals(const TOpponentTotals& a, const TOpponentTotals& b) {
    return a.GamesPlayed == b.GamesPlayed && a.GamesWon == b.GamesWon && a.GamesLost == b.GamesLost &&
           a.GamesDrawn == b.GamesDrawn && a.Setups == b.Setups && a.LottoAttacks == b.LottoAttacks &&
           a.LottoAttackWins == b.LottoAttackWins;
}

// HasTriggers: statements of the database's own run with every change, so a change is not the library's alone.
bool HasTriggers(const std::string& path) {
    TDirect db(path);
    TQuery query(db.Db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'");
    return !query.Stmt || sqlite3_step(query.Stmt) != SQLITE_ROW || sqlite3_column_int64(query.Stmt, 0) != 0;
}

std::vector<TStoredRow> StoredRows;  // the setups table as read directly, when it could be
bool StoredRowsRead = false;
bool DesignedSetup = false;  // the computer plays a designed setup (a game with a random one is not recorded)

// CheckChosenSetup: the computer's setup is a row the choice may take, under the name of its number,
// or no designed setup at all when no row may be taken.
void CheckChosenSetup(bool enhanced, bool bombedOnly) {
    DesignedSetup = false;
    if (!StoredRowsRead) return;
    std::string name;
    for (const char16_t* c = AIGetAISetupName(); c && *c; ++c) name += static_cast<char>(*c);
    bool any = false;
    for (const TStoredRow& row : StoredRows) any = any || Settable(row, StoredRows.size(), bombedOnly);
    const std::string designed = "Designed setup ";
    DesignedSetup = name.rfind(designed, 0) == 0;
    if (!any) {
        fuzz::Check(name.rfind(designed, 0) != 0, "a designed setup chosen from a table without a usable row");
        fuzz::Reached("setup choice checked: no usable row");
        return;
    }
    const int first = enhanced ? 8 : 7, columns = enhanced ? 11 : 10;
    uint8_t board[12][12] = {};
    for (int y = first; y < first + 4; ++y)
        for (int x = 1; x <= columns; ++x) board[x][y] = AIGetAISetupPiece(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
    // An Enhanced setup is a row with one column put in: Six, Eight, Bomb, Seven from the front.
    auto holds = [&](const TStoredRow& row, int inserted) {
        if (inserted && !(board[inserted][first] == 6 && board[inserted][first + 1] == 8 &&
                          board[inserted][first + 2] == 12 && board[inserted][first + 3] == 7))
            return false;
        for (int c = 1; c <= ClassicSetupColumns; ++c)
            for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r)
                if (board[inserted && c >= inserted ? c + 1 : c][r - ClassicSetupFirstRow + first] != row.Rank[c][r]) return false;
        return true;
    };
    bool found = false;
    for (const TStoredRow& row : StoredRows) {
        if (!Settable(row, StoredRows.size(), bombedOnly) || name != designed + std::to_string(row.Number)) continue;
        for (int inserted = enhanced ? 1 : 0; inserted <= (enhanced ? columns : 0) && !found; ++inserted)
            found = holds(row, inserted);
    }
    fuzz::Check(found, "the computer's setup is not the usable row its name gives");
    fuzz::Reached("setup choice checked: a designed row");
}

// PlayShortGame plays a Classic or Enhanced game of random moves on both sides, attacks first, so that
// ranks become known (setup matching), lotto attacks happen and the game is recorded at its end.
uint8_t PlayShortGame(uint8_t flags) {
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
    CheckChosenSetup(enhanced, flags & 2);
    AIStartGame(0);
    for (int ply = 0, side = 2; ply < 10; ++ply, side = 3 - side) {
        // Single steps, attacks first.
        std::vector<harness::TMove> attacks, moves;
        for (const harness::TMove& m : host.LegalMoves(side, harness::SingleSteps))
            (host.At[m.To.X][m.To.Y].Side ? attacks : moves).push_back(m);
        const std::vector<harness::TMove>& pool = attacks.empty() ? moves : attacks;
        if (pool.empty()) break;
        const harness::TMove m = pool[random() % pool.size()];
        if (host.Play(m, side)) break;
    }
    const uint8_t result = static_cast<uint8_t>(1 + ((flags >> 3) & 3) % 3);
    AIEndGame(result, result == 3 ? 8 : result == 1 ? 1 : 2);
    return result;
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
    fuzz::CountInput();
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    const uint8_t which = size > 1 ? data[1] : 0;
    const std::vector<std::string>& bases = fuzz::SeedDatabases();
    const std::string base = bases.empty() ? std::string() : bases[(which >> 2) % bases.size()];
    const size_t baseSplit = base.find('\0');
    const std::string sql = size > 2 ? std::string(reinterpret_cast<const char*>(data) + 2, size - 2) : std::string();
    const size_t split = sql.find('\0');
    Build(setups, which & 1 ? base.substr(0, baseSplit) : std::string(), sql.substr(0, split));
    Build(users, which & 2 && baseSplit != std::string::npos ? base.substr(baseSplit + 1) : std::string(),
          split == std::string::npos ? std::string() : sql.substr(split + 1));

    // The program's reads, and SQLite's.
    std::vector<TClassicSetup> rows;
    std::string error;
    StoredRows.clear();
    StoredRowsRead = ReadSetupsDirect(setups, StoredRows);
    if (ReadClassicSetups(setups, rows, error)) {
        for (const TClassicSetup& row : rows)
            if (row.Valid) {
                HasClassicPieceSet(row);
                FlagEnclosedByBombs(row);
            }
        if (StoredRowsRead) {
            std::vector<std::string> read, stored;
            for (const TClassicSetup& row : rows) read.push_back(Key(row.Valid, row.Number, row.Bombed, row.Ranks));
            for (const TStoredRow& row : StoredRows)
                stored.push_back(Key(row.NumberIsInteger && row.Ranks, row.Number, row.Bombed, row.Rank));
            std::sort(read.begin(), read.end());
            std::sort(stored.begin(), stored.end());
            fuzz::Check(read == stored, "the program's setup rows are not the table's");
            fuzz::Reached("setup rows compared");
        }
    } else {
        // The library reads the table as the program does: no row of it may be taken.
        StoredRows.clear();
        StoredRowsRead = true;
    }
    TOpponentTotals totals, direct;
    const TTotalsRead before = ReadOpponentTotals(users, "Fuzz Opponent", totals, error);
    const TTotalsRead directBefore = ReadTotalsDirect(users, "Fuzz Opponent", direct);
    if (before != TTotalsRead::Failed && directBefore != TTotalsRead::Failed) {
        fuzz::Check(before == directBefore && (before == TTotalsRead::NoRow || SameTotals(totals, direct)),
                    "the program's opponent totals are not the table's");
        fuzz::Reached("opponent totals compared");
    }
    const bool existed = std::filesystem::exists(users);
    const bool triggers = existed && HasTriggers(users);

    // The library's.
    WriteLibraryOptions(flags);
    AISetAIUserName(u"FuzzUser");
    const uint8_t result = PlayShortGame(flags);
    TOpponentTotals after;
    const TTotalsRead read = ReadOpponentTotals(users, "Fuzz Opponent", totals, error);
    const TTotalsRead directAfter = ReadTotalsDirect(users, "Fuzz Opponent", after);
    if (read != TTotalsRead::Failed && directAfter != TTotalsRead::Failed)
        fuzz::Check(read == directAfter && (read == TTotalsRead::NoRow || SameTotals(totals, after)),
                    "the program's opponent totals are not the table's after the game");
    if (!(flags & 1) && directBefore != TTotalsRead::Failed && directAfter != TTotalsRead::Failed && !triggers) {
        // A Classic game with designed setups on both sides is recorded at its end.
        if (directBefore == TTotalsRead::NoRow) direct = TOpponentTotals{};
        const bool recorded = directAfter == TTotalsRead::Found && !SameTotals(after, direct);
        fuzz::Check(recorded || existed || !DesignedSetup, "a game was not recorded in a new users database");
        if (recorded) {
            auto plusOne = [](int32_t before, int32_t now) { return now == (before < INT32_MAX ? before + 1 : before); };
            int32_t TOpponentTotals::*const results[] = {&TOpponentTotals::GamesLost, &TOpponentTotals::GamesWon,
                                                         &TOpponentTotals::GamesDrawn};
            bool whole = plusOne(direct.GamesPlayed, after.GamesPlayed);
            for (int r = 1; r <= 3; ++r) {
                const auto field = results[r - 1];
                whole = whole && (r == result ? plusOne(direct.*field, after.*field) : after.*field == direct.*field);
            }
            fuzz::Check(whole, "a recorded game does not add one game of its result to the totals");
        }
        fuzz::Reached("recording checked");
    }
    return 0;
}
