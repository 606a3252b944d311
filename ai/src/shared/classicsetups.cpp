// classicsetups.cpp -- reading and writing the "Classic Setups" table.
#include "classicsetups.h"

#include "sqlitedb.h"

namespace {

// The Classic set, by TPieceCode 1..12: ranks One..Nine, Spy, Flag, Bomb.
constexpr int ClassicCounts[13] = {0, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1, 1, 6};
// FlagCode and BombCode are indices into ClassicCounts; BombCode is also the highest code a square
// may hold, so 1..BombCode is the valid range.
constexpr int FlagCode = 11;
constexpr int BombCode = 12;

// Builds a square's field name with column and row padded to two digits; prefix "Piece Rank ",
// column 3, row 7 gives "Piece Rank (03, 07)".
std::string SquareFieldName(const char* prefix, int column, int row) {
    return std::string(prefix) + "(" + PadLeft(std::to_string(column), '0', 2) + "," + " " +
           PadLeft(std::to_string(row), '0', 2) + ")";
}

// Each quoted name comes with a leading ", " so the list follows other fields directly; columns
// run outermost and rows innermost, the order WriteClassicSetup binds and ReadClassicSetups reads.
std::string RankFieldList() {
    std::string fields;
    for (int c = 1; c <= ClassicSetupColumns; ++c)
        for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r)
            fields += ", " + QuoteIdentifier(PieceRankFieldName(c, r));
    return fields;
}

}  // namespace

// Text already at least length long is returned as it is, never cut; "7" padded with '0' to 2
// gives "07".
std::string PadLeft(const std::string& text, char fill, int length) {
    if (static_cast<int>(text.size()) >= length) return text;
    return std::string(static_cast<size_t>(length) - text.size(), fill) + text;
}

std::string PieceRankFieldName(int column, int row) { return SquareFieldName("Piece Rank ", column, row); }

std::string LottoAttackFieldName(int column, int row) { return SquareFieldName("Lotto Attacks ", column, row); }

std::string ClassicSetupsSchema() {
    std::string sql = "CREATE TABLE " + QuoteIdentifier(ClassicSetupsTable) + " (" +
                      QuoteIdentifier(SetupNumberField) + " INTEGER PRIMARY KEY NOT NULL, " +
                      QuoteIdentifier(BombedFlagField) + " TEXT NOT NULL";
    for (int c = 1; c <= ClassicSetupColumns; ++c)
        for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r)
            sql += ", " + QuoteIdentifier(PieceRankFieldName(c, r)) + " INTEGER NOT NULL";
    return sql + ")";
}

// Ranks are written as stored, without range or piece-set checks.
bool WriteClassicSetup(TDatabase& db, const TClassicSetup& setup) {
    std::string sql = "INSERT INTO " + QuoteIdentifier(ClassicSetupsTable) + " (" +
                      QuoteIdentifier(SetupNumberField) + ", " + QuoteIdentifier(BombedFlagField) +
                      RankFieldList() + ") VALUES (?, ?";
    for (int i = 0; i < ClassicSetupColumns * 4; ++i) sql += ", ?";
    sql += ")";
    TStatement insert(db, sql);
    if (!insert.Ok()) return false;
    int parameter = 1;
    // Parameters are 1-based: number, then the bombed flag, then one per square; ok in the loop
    // conditions stops binding at the first failure.
    bool ok = insert.BindInt(parameter++, setup.Number) &&
              insert.BindText(parameter++, setup.Bombed ? BombedFlagTrue : BombedFlagFalse);
    for (int c = 1; ok && c <= ClassicSetupColumns; ++c)
        for (int r = ClassicSetupFirstRow; ok && r <= ClassicSetupLastRow; ++r)
            ok = insert.BindInt(parameter++, setup.Ranks[c][r]);
    return ok && insert.Step() == TStepResult::Done;
}

// Rows come back ordered by setup number; a row with bad data is still added, only marked not
// Valid.
bool ReadClassicSetups(const std::string& path, std::vector<TClassicSetup>& setups, std::string& error) {
    setups.clear();
    TDatabase db;
    if (!db.Open(path, TDatabaseMode::ReadOnly)) {
        error = db.LastError();
        return false;
    }
    TStatement query(db, "SELECT " + QuoteIdentifier(SetupNumberField) + ", " + QuoteIdentifier(BombedFlagField) +
                             RankFieldList() + " FROM " + QuoteIdentifier(ClassicSetupsTable) + " ORDER BY " +
                             QuoteIdentifier(SetupNumberField));
    if (!query.Ok()) {
        error = db.LastError();
        return false;
    }
    for (;;) {
        TStepResult step = query.Step();
        if (step == TStepResult::Done) break;
        if (step == TStepResult::Error) {
            error = db.LastError();
            // Clearing here means a failed read never returns part of the table.
            setups.clear();
            return false;
        }
        TClassicSetup setup;
        setup.Number = query.ColumnInt(0);
        setup.Valid = query.ColumnIsInteger(0);
        // Any text other than BombedFlagTrue, including an unexpected value, reads as not bombed.
        setup.Bombed = query.ColumnText(1) == BombedFlagTrue;
        int column = 2;
        for (int c = 1; c <= ClassicSetupColumns; ++c)
            for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r, ++column) {
                const int64_t rank = query.ColumnInt(column);
                // A square that is not an integer or lies outside 1..BombCode marks the setup not
                // Valid and keeps the value TClassicSetup starts with.
                if (!query.ColumnIsInteger(column) || rank < 1 || rank > BombCode) {
                    setup.Valid = false;
                } else {
                    setup.Ranks[c][r] = static_cast<uint8_t>(rank);
                }
            }
        setups.push_back(setup);
    }
    return true;
}

// Every square must hold a code from 1..BombCode, and each code must appear exactly as often as
// ClassicCounts gives; two flags make counts[11] equal 2 and fail.
bool HasClassicPieceSet(const TClassicSetup& setup) {
    int counts[13] = {};
    for (int c = 1; c <= ClassicSetupColumns; ++c)
        for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r) {
            const int rank = setup.Ranks[c][r];
            if (rank < 1 || rank > BombCode) return false;
            ++counts[rank];
        }
    for (int rank = 1; rank <= BombCode; ++rank)
        if (counts[rank] != ClassicCounts[rank]) return false;
    return true;
}

// Only the first flag found, column by column, is judged; with no flag the result is false.
bool FlagEnclosedByBombs(const TClassicSetup& setup) {
    static constexpr int Steps[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    for (int c = 1; c <= ClassicSetupColumns; ++c)
        for (int r = ClassicSetupFirstRow; r <= ClassicSetupLastRow; ++r) {
            if (setup.Ranks[c][r] != FlagCode) continue;
            // A flag on the first row counts as not enclosed; for any other row r - 1 stays inside
            // the setup, so the check below needs no lower bound on y.
            if (r == ClassicSetupFirstRow) return false;
            for (const auto& step : Steps) {
                const int x = c + step[0], y = r + step[1];
                // Neighbours off the setup's edges are skipped and so count as closed; a flag in
                // column 1 needs bombs on its other three sides only.
                if (x < 1 || x > ClassicSetupColumns || y > ClassicSetupLastRow) continue;
                if (setup.Ranks[x][y] != BombCode) return false;
            }
            return true;
        }
    return false;
}
