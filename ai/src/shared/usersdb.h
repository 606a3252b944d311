// usersdb.h -- the users database Users.mdb: its three tables "Opponents", "Setups" and "Games", which
// the library writes after each recorded game, and the opponent totals that both deliverables read.
#pragma once

#include <cstdint>
#include <string>

class TDatabase;
class TStatement;

constexpr const char* UsersDatabaseFile = "Users.mdb";
constexpr const char* OpponentsTable = "Opponents";
constexpr const char* OpponentSetupsTable = "Setups";
constexpr const char* GamesTable = "Games";

// Field names shared by the tables.
constexpr const char* UserNameField = "UserName";
constexpr const char* DateFirstGameField = "Date First Game";
constexpr const char* DateMostRecentGameField = "Date Most Recent Game";
constexpr const char* LottoAttacksField = "Lotto Attacks";
constexpr const char* LottoAttackWinsField = "Lotto Attack Wins";
// "Opponents"
constexpr const char* GamesPlayedField = "Games Played";
constexpr const char* GamesWonField = "Games Won";
constexpr const char* GamesLostField = "Games Lost";
constexpr const char* GamesDrawnField = "Games Drawn";
constexpr const char* SetupsField = "Setups";
// "Setups" (also "Setup Number", see classicsetups.h)
constexpr const char* GamesUsedField = "Games Used";
constexpr const char* GamesMatchedField = "Games Matched";
constexpr const char* GamesUnmatchedField = "Games Unmatched";
// "Games": the first three columns are filled by position; these are their names here.
constexpr const char* GameNumberField = "Game Number";
constexpr const char* GameDateField = "Game Date";
constexpr const char* GameResultField = "Game Result";
constexpr const char* TavikSetupField = "Tavik Setup";
constexpr const char* MatchedSetupField = "Matched Setup";

// The squares whose lotto attacks "Opponents" counts: the computer's setup area of a Classic board.
constexpr int LottoFirstRow = 7;
constexpr int LottoLastRow = 10;
// The squares of an opponent's setup that "Setups" stores: rows 1 (the opponent's back row) to 4.
constexpr int OpponentSetupRows = 4;
constexpr int StoredSetupColumns = 10;

// CreateUsersTables creates whichever of the three tables the database lacks, with every column of
// the design: counters are whole numbers (0 when not given), dates ISO 8601 text (YYYY-MM-DD), names
// text compared exactly. False with the database's LastError when a statement fails.
bool CreateUsersTables(TDatabase& db);

// WholeNumber reads a counter from a database row: anything but a whole number (a NULL or text put
// there by hand) reads as 0, and values are kept within what a 32-bit counter holds.
int32_t WholeNumber(const TStatement& row, int column);

// TOpponentTotals: an "Opponents" row's counters, as the database holds them.
struct TOpponentTotals {
    int32_t GamesPlayed = 0;
    int32_t GamesWon = 0;      // games the opponent won
    int32_t GamesLost = 0;
    int32_t GamesDrawn = 0;
    int32_t Setups = 0;
    int32_t LottoAttacks = 0;
    int32_t LottoAttackWins = 0;
};

enum class TTotalsRead { Found, NoRow, Failed };

// ReadOpponentTotals reads the "Opponents" row of name (compared exactly) from the open database.
// NoRow when the opponent has none; Failed with the database's LastError when the table cannot be read.
TTotalsRead ReadOpponentTotals(TDatabase& db, const std::string& name, TOpponentTotals& totals);
// ReadOpponentTotals from the users database file at path, opened read-only for this read alone. A
// missing file reads as NoRow, since the file appears only with the first recorded game; Failed with
// error set when the file exists but cannot be read. A journal left by a write that was cut off is
// rolled back first, through a read-write connection opened for that alone.
TTotalsRead ReadOpponentTotals(const std::string& path, const std::string& name, TOpponentTotals& totals,
                               std::string& error);
