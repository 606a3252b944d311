// classicsetups.h -- the "Classic Setups" table of the setups database Setups.mdb and the field-name
// pattern that both databases use. Both deliverables read the table; only the build's generator writes it.
// Each row is a designed Classic setup in the computer's orientation: rows 7 (front) to 10 (back),
// columns 1 to 10 as drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TDatabase;

// PadLeft fills text on the left with fill up to length characters; a longer text stays as it is.
std::string PadLeft(const std::string& text, char fill, int length);
// PieceRankFieldName(3, 9) is "Piece Rank (03, 09)".
std::string PieceRankFieldName(int column, int row);
// LottoAttackFieldName(3, 9) is "Lotto Attacks (03, 09)".
std::string LottoAttackFieldName(int column, int row);

constexpr const char* ClassicSetupsTable = "Classic Setups";
constexpr const char* SetupNumberField = "Setup Number";
constexpr const char* BombedFlagField = "Bombed Flag";
// "Bombed Flag" holds this text for a flag enclosed by bombs and "False" otherwise.
constexpr const char* BombedFlagTrue = "True";
constexpr const char* BombedFlagFalse = "False";
constexpr int ClassicSetupFirstRow = 7;
constexpr int ClassicSetupLastRow = 10;
constexpr int ClassicSetupColumns = 10;

struct TClassicSetup {
    int64_t Number = 0;
    bool Bombed = false;        // "Bombed Flag" compares equal to "True"
    bool Valid = false;         // every field a whole number 1..12
    uint8_t Ranks[11][11] = {};  // [column 1..10][row 7..10], a TPieceCode
};

// ClassicSetupsSchema is the statement that creates the table: "Setup Number", "Bombed Flag", then the
// forty "Piece Rank (cc, rr)" fields, columns 01..10 outer, rows 07..10 inner.
std::string ClassicSetupsSchema();
// WriteClassicSetup appends one row; false with the database's LastError on failure.
bool WriteClassicSetup(TDatabase& db, const TClassicSetup& setup);
// ReadClassicSetups reads every row in "Setup Number" order from the database file at path, opened
// read-only. A row with a field that is not a whole number 1..12 comes back with Valid false. False
// with error set when the file, the table or a field cannot be read.
bool ReadClassicSetups(const std::string& path, std::vector<TClassicSetup>& setups, std::string& error);
// HasClassicPieceSet tells whether the setup holds exactly the Classic set of forty pieces.
bool HasClassicPieceSet(const TClassicSetup& setup);
// FlagEnclosedByBombs tells whether every orthogonal neighbour of the flag is a bomb; a flag on the
// front row has an open side and never counts.
bool FlagEnclosedByBombs(const TClassicSetup& setup);
