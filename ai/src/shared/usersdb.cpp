// usersdb.cpp -- the tables of the users database and the opponent totals reader.
#include "usersdb.h"

#include <filesystem>
#include <limits>

#include "classicsetups.h"
#include "sqlitedb.h"

namespace {

// Every counter column is NOT NULL with default 0, so an insert that names only some counters
// leaves the others at 0.
std::string Counter(const char* name) { return ", " + QuoteIdentifier(name) + " INTEGER NOT NULL DEFAULT 0"; }
// Date columns have no NOT NULL and no default, so a row inserted without them holds NULL there.
std::string Date(const char* name) { return ", " + QuoteIdentifier(name) + " TEXT"; }

std::string OpponentsSchema() {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + QuoteIdentifier(OpponentsTable) + " (" +
                      QuoteIdentifier(UserNameField) + " TEXT PRIMARY KEY NOT NULL" + Date(DateFirstGameField) +
                      Date(DateMostRecentGameField) + Counter(GamesPlayedField) + Counter(GamesWonField) +
                      Counter(GamesLostField) + Counter(GamesDrawnField) + Counter(SetupsField) +
                      Counter(LottoAttacksField) + Counter(LottoAttackWinsField);
    // One lotto counter per square: columns 1..10 by rows 7..10 gives 40 extra columns after the
    // fixed counters.
    for (int c = 1; c <= StoredSetupColumns; ++c)
        for (int r = LottoFirstRow; r <= LottoLastRow; ++r) sql += Counter(LottoAttackFieldName(c, r).c_str());
    return sql + ")";
}

std::string SetupsSchema() {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + QuoteIdentifier(OpponentSetupsTable) + " (" +
                      QuoteIdentifier(UserNameField) + " TEXT NOT NULL, " + QuoteIdentifier(SetupNumberField) +
                      " INTEGER NOT NULL" + Date(DateFirstGameField) + Date(DateMostRecentGameField) +
                      Counter(GamesUsedField) + Counter(GamesMatchedField) + Counter(GamesUnmatchedField);
    // Columns 1..10 by rows 1..4 gives 40 piece-rank counters per stored setup.
    for (int c = 1; c <= StoredSetupColumns; ++c)
        for (int r = 1; r <= OpponentSetupRows; ++r) sql += Counter(PieceRankFieldName(c, r).c_str());
    // The composite key allows one row per opponent and setup number, so the same name may appear
    // once for each of its setups.
    return sql + ", PRIMARY KEY (" + QuoteIdentifier(UserNameField) + ", " + QuoteIdentifier(SetupNumberField) + "))";
}

std::string GamesSchema() {
    return "CREATE TABLE IF NOT EXISTS " + QuoteIdentifier(GamesTable) + " (" + QuoteIdentifier(UserNameField) +
           " TEXT NOT NULL, " + QuoteIdentifier(GameNumberField) + " INTEGER NOT NULL" + Date(GameDateField) + ", " +
           QuoteIdentifier(GameResultField) + " TEXT" + Counter(TavikSetupField) + Counter(MatchedSetupField) +
           Counter(LottoAttacksField) + Counter(LottoAttackWinsField) + ")";
}

}  // namespace

// The && stops at the first failing statement, so a failure in Setups leaves Opponents created and
// Games not attempted; IF NOT EXISTS leaves any table already present as it is.
bool CreateUsersTables(TDatabase& db) {
    return db.Execute(OpponentsSchema()) && db.Execute(SetupsSchema()) && db.Execute(GamesSchema());
}

// Example: a stored 5000000000 reads as 2147483647, and a stored -5000000000 reads as -2147483648.
int32_t WholeNumber(const TStatement& row, int column) {
    if (!row.ColumnIsInteger(column)) return 0;
    const int64_t value = row.ColumnInt(column);
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

TTotalsRead ReadOpponentTotals(TDatabase& db, const std::string& name, TOpponentTotals& totals) {
    // Should several rows share the name, the one with the lowest rowid is read.
    TStatement query(db, "SELECT " + QuoteIdentifier(GamesPlayedField) + ", " + QuoteIdentifier(GamesWonField) +
                             ", " + QuoteIdentifier(GamesLostField) + ", " + QuoteIdentifier(GamesDrawnField) +
                             ", " + QuoteIdentifier(SetupsField) + ", " + QuoteIdentifier(LottoAttacksField) +
                             ", " + QuoteIdentifier(LottoAttackWinsField) + " FROM " +
                             QuoteIdentifier(OpponentsTable) + " WHERE " + QuoteIdentifier(UserNameField) +
                             " = ? ORDER BY rowid LIMIT 1");
    // A failed bind returns Failed before any step, and totals keep the caller's values.
    if (!query.BindText(1, name)) return TTotalsRead::Failed;
    // Totals are written only in the Row case; on NoRow or Failed they keep whatever the caller
    // passed in.
    switch (query.Step()) {
        case TStepResult::Done:
            return TTotalsRead::NoRow;
        case TStepResult::Error:
            return TTotalsRead::Failed;
        case TStepResult::Row:
            break;
    }
    // These column indexes follow the order of the SELECT list above.
    totals.GamesPlayed = WholeNumber(query, 0);
    totals.GamesWon = WholeNumber(query, 1);
    totals.GamesLost = WholeNumber(query, 2);
    totals.GamesDrawn = WholeNumber(query, 3);
    totals.Setups = WholeNumber(query, 4);
    totals.LottoAttacks = WholeNumber(query, 5);
    totals.LottoAttackWins = WholeNumber(query, 6);
    return TTotalsRead::Found;
}

TTotalsRead ReadOpponentTotals(const std::string& path, const std::string& name, TOpponentTotals& totals,
                               std::string& error) {
    std::error_code ec;
    // With an error_code, exists does not throw; a path it cannot check also returns false and so
    // reads as NoRow.
    if (!std::filesystem::exists(path, ec)) return TTotalsRead::NoRow;
    TDatabase db;
    if (!db.Open(path, TDatabaseMode::ReadOnly)) {
        // error is set before the recovery is tried and is not cleared when the retry succeeds.
        error = db.LastError();
        // A write that was cut off (a killed process, a rollback that failed as well) leaves its journal
        // beside the file, and only a read-write connection may roll it back: that one is opened once,
        // which rolls the journal back, and the read is tried again.
        if (!std::filesystem::exists(path + "-journal", ec)) return TTotalsRead::Failed;
        TDatabase recovery;
        if (!recovery.Open(path, TDatabaseMode::ReadWrite)) {
            error = "The users database holds an unfinished change that cannot be undone. " + recovery.LastError();
            return TTotalsRead::Failed;
        }
        // The read-write connection is closed before the read-only one is opened again.
        recovery.Close();
        if (!db.Open(path, TDatabaseMode::ReadOnly)) {
            error = db.LastError();
            return TTotalsRead::Failed;
        }
    }
    const TTotalsRead read = ReadOpponentTotals(db, name, totals);
    // error is touched here only on Failed; Found and NoRow leave it as it stood.
    if (read == TTotalsRead::Failed) error = db.LastError();
    return read;
}
