// setups.h -- the user's setup files (".set": nine text lines, one file per setup in the mode's folder
// under "Setups/"), their writer and full reader, and the file lists with their sort that the setup,
// game and log pickers share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tavik/records.h"

namespace game {

class TGame;

// TextFileInfoRecord is one file of a file list: its header texts and the sort's placed mark.
struct TextFileInfoRecord {
    uint8_t Used = 0;
    std::string Author;
    std::string Comment;
    std::string Date;       // month/day/four-digit year without leading zeros
    std::string FileName;   // without folder and extension
    std::string Path;       // the file as listed: its folder and its name with the extension as spelt
    std::string Mode;
};

// A file list holds entries [1..2500]; its count is kept beside it. About 400 KB: keep it static.
constexpr int MaxTextFiles = 2500;
using TTextFileList = OneBased<TextFileInfoRecord, MaxTextFiles>;

// SortTextFileInfo's keys.
enum : int { sortFileName = 0, sortDateDescending = 1, sortDateAscending = 2, sortAuthor = 3 };

// SortTextFileInfo puts entries 1..count in order of the key, stably: file name and author compare
// with ASCII letters upper-cased, by UTF-16 code units; dates by their value, newest first for
// sortDateDescending. Every entry is marked Used; a list of one entry is left as it is.
void SortTextFileInfo(TTextFileList& list, int count, int sortMode);

// ReadTextFileHeader fills an entry from the header lines of a setup (dateLine 2), game or log
// (dateLine 3) file: date, author, comment and mode from the lines dateLine .. dateLine + 3, the
// file name without folder and as many last characters as extension has, and the path itself. An
// unreadable date becomes 1/1/2009. False when the file cannot be opened or is no regular file (a
// fifo is never waited on).
bool ReadTextFileHeader(const std::string& path, int dateLine, const std::string& extension,
                        TextFileInfoRecord& entry);

// ListTextFiles fills list with the headers of the files of folder whose names end in extension
// (".set", ".gam", ".log", any letter case), in the order the file system gives them, at most 2500;
// count is the number listed. Folders, fifos and anything else but a regular file, and files that
// cannot be read, are left out.
void ListTextFiles(const std::string& folder, const std::string& extension, int dateLine, TTextFileList& list,
                   int& count);
// ListSetupFiles lists DataFolder + "Setups/" + the game's ModeFolder.
void ListSetupFiles(const TGame& game, TTextFileList& list, int& count);

// WriteSetupFile writes rows 1..4 of the game's board with author and comment as a setup file of the current
// mode at path (control characters in the texts become blanks), through a part file (partfiles.h, kind
// "writing") renamed over any file of that name. False when it cannot be written, or when a text holds a
// character the file's one byte per character cannot keep (UnkeptCharacters; nothing is written then);
// an earlier file then stays as it was.
bool WriteSetupFile(const TGame& game, const std::string& path, const std::string& author, const std::string& comment);

// The outcome of reading a whole setup file.
enum class TSetupFileResult {
    Ok,
    Unreadable,    // cannot be opened, or is no regular file
    Invalid,       // the first line, or a keyword of lines 2..5, is wrong
    WrongMode,     // line 5 does not name the current mode
    BadRows        // a row line is missing, too short, or holds a character that is no piece
};

// TSetupFile is a setup file as read: Pieces[row 1..4][column 1..11] holds the piece codes (rkNone
// for an empty square).
struct TSetupFile {
    std::string Author;
    std::string Comment;
    uint8_t Pieces[5][12] = {};
};

// ReadSetupFileLines gives the nine lines of a setup file, each without its line end, lines past the
// file's end empty; false when it cannot be opened or is no regular file (opened once, without waiting:
// a fifo at the name is never waited on).
bool ReadSetupFileLines(const std::string& path, std::vector<std::string>& lines);
// ReadSetupFile reads and checks a setup file for the game's mode (GameMode, BoardColumns).
TSetupFileResult ReadSetupFile(const TGame& game, const std::string& path, TSetupFile& setup);
// SetupPiecesFit tells whether a setup holds exactly the game's army (PiecesPerRank,
// BombsPerSide and one Flag).
bool SetupPiecesFit(const TGame& game, const TSetupFile& setup);
// SetupPieceCode is the piece code of a row character, 255 for a character that is no piece.
uint8_t SetupPieceCode(char letter);
// SetupPieceLetter is the row character of a piece code ("-" for an empty square).
char SetupPieceLetter(uint8_t rank);
// TSetupState is the setup the user is making on rows 1..4 (TGame::Setup).
struct TSetupState {
    std::string SetupFilePath;         // loaded or saved file, TempSetupFilePath(), or "" when built by hand
    std::string SetupName;             // name the save dialog proposes
    std::string SetupAuthor;
    std::string SetupComment;
    uint8_t SetupEdited = 0;           // 1: the board differs from every stored file
    uint8_t PlacedPieceCount = 0;      // user pieces standing in rows 1..4
    TTextFileList SetupFileList;       // the mode's setup files, in file-system order
    int SetupFileCount = 0;
    int32_t SetupFileNumber = 1;       // 1-based position in SetupFileList
    int32_t SetupFileListIndex = 0;    // the same, 0-based; the own-file picker's selection
    std::string ChosenSetupFilePath;   // the file LoadSetupForEditing reads next
    int32_t DatabaseSetupCount = 0;
    int32_t DatabaseSetupNumber = 1;   // "Setup Number" of the current designed setup, 1-based
    int32_t DatabaseSetupIndex = 0;    // the same, 0-based; the database picker's selection
    uint8_t SavedGameHelpOption = 0;
};

// The caption texts of the setup editor's windows.
extern const char* const SelectYourSetupCaption;  // "Select Your Setup"
extern const char* const SelectTavikSetupCaption; // "Select Tavik Setup"
extern const char* const SaveSetupCaption;        // "Save Setup"

}  // namespace game
