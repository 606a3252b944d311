// setupthumbs.h -- the small pictures of a setup's four rows that the setup pickers show, drawn from a
// setup file or from a designed setup of the setups database, and the program's reads of that database.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <string>

namespace game {

class TGame;

class TBoardView;

// TThumbnail is a picker's picture: PanelSetup and its squares [column 1..11][row 1..4] (row 1, the
// user's back row, at the bottom). The squares exist only between CreateSetupSquares and
// DestroySetupSquares.
struct TThumbnail {
    // View is the board view whose piece pictures the squares show (none: the squares stay empty).
    const TBoardView* View = nullptr;
    QWidget* PanelSetup = nullptr;
    QFrame* Panels[12][5] = {};
    QLabel* Images[12][5] = {};
};

// Square size and picture size of a thumbnail, pixels.
constexpr int ThumbnailSquare = 32;
constexpr int ThumbnailPicture = 28;

// CreateSetupSquares sizes PanelSetup for the current BoardColumns and creates its hidden squares.
void CreateSetupSquares(const TGame& game, TThumbnail& thumbnail);
// DestroySetupSquares frees the squares; a thumbnail without squares is left alone.
void DestroySetupSquares(TThumbnail& thumbnail);
// ShowThumbnailCodes shows codes [column 1..11][row 1..4] (0 = empty) on the squares and shows PanelSetup.
void ShowThumbnailCodes(const TGame& game, TThumbnail& thumbnail, const uint8_t codes[12][5]);

// ShowSetupFileThumbnail pictures the setup file at path; a file that fails the setup-file checks is
// reported ("Invalid file: " + its name) and leaves PanelSetup hidden. False then.
bool ShowSetupFileThumbnail(const TGame& game, const std::string& path, TThumbnail& thumbnail);
// ShowDatabaseSetupThumbnail pictures designed setup n in the user's orientation, widened in Enhanced;
// bombed tells whether its flag is enclosed by bombs. False (and PanelSetup hidden) when it cannot be read.
bool ShowDatabaseSetupThumbnail(const TGame& game, int n, TThumbnail& thumbnail, uint8_t& bombed);

// SetupsDatabasePath is DataFolder + "Databases/Setups.mdb".
std::string SetupsDatabasePath();
// CountDatabaseSetups is the number of rows of "Classic Setups"; 0, with the error shown, when the
// database cannot be read.
int CountDatabaseSetups();
// ReadDatabaseSetup reads designed setup n into codes [column 1..11][row 1..4] of the user's side:
// database row r becomes row 11 - r, the columns stay, and Enhanced gets its widening. A number that is
// not in the table takes the table's first row, as a failed locate leaves the cursor there. False, with
// the error shown, when the database or the row cannot be read or a field holds no piece code.
bool ReadDatabaseSetup(const TGame& game, int n, uint8_t codes[12][5], uint8_t& bombed);
// WidenSetup turns a ten-column setup [column 1..11][row 1..4] into an Enhanced one: the first column
// with no Bomb in its rows and every column right of it move one to the right, and the freed column gets
// a Lieutenant, a Miner, a Bomb and a Sergeant from front (row 4) to back (row 1).
void WidenSetup(uint8_t codes[12][5]);

}  // namespace game
