// ini.h -- the program's options and their file Tavik.ini in the data folder: one reader, one writer per
// section. Word options hold the 0-based position of their word (Level alone holds position + 1);
// Enabled is 0 and Disabled is 1. Every value read is checked: an unknown word and a bad or
// out-of-range number take the key's default.
#pragma once

#include <cstdint>
#include <string>

namespace game {

class TBoardEvents;
class TGame;

// TProgramOptions: every option of Tavik.ini as the program holds it, one member a key (the eleven Blitz
// keys share BlitzCounts).
struct TProgramOptions {
    // Game Play
    int LevelOption;               // 1..3
    int TimeLimitOption;           // seconds, 3..30
    int MoveAlertsOption;          // 0 Flash, 1 Tone, 2 None
    int FlashDelayOption;          // milliseconds, read only
    int ProgressBarOption;
    int TimerStatusOption;
    int BestMoveOption;
    // Attacks
    int AttackOnEqualOption;       // 0 Draw, 1 Win
    int BombsPersistOption;
    // Special Moves
    int PowerSquaresOption;        // 0 Moves & Attacks, 1 Moves, 2 Disabled
    int FiveMovesOption;
    int SixMovesOption;
    int SevenMovesOption;
    int NineAttacksOption;
    // Rules
    int TwoSquaresOption;          // 0 Three Moves, 1 Five Moves, 2 Disabled
    int MoreSquaresOption;
    int ContinuousChaseOption;     // 0 Five Moves, 1 Ten Moves, 2 Disabled
    int ResumedChaseOption;
    int PositionRepetitionOption;
    // Memory Aids
    int TavikPieceRanksOption;     // 0 Reveal and Hide, 1 Show Known, 2 No Show, 3 Show Ranks
    int TavikMovedPiecesOption;    // 0 Highlight Moved, 1 No Highlight
    int YourPieceRanksOption;      // 0 No Show, 1 Show Known
    int YourMovedPiecesOption;     // 0 Highlight Moved, 1 No Highlight
    // Graphics; colours are 0x00BBGGRR values
    int FillBarriersOption;
    int BarriersColorOption;
    int BarriersFontColorOption;
    int GridlinesColorOption;
    std::string PieceSetFolder;
    std::string GameBoardFolder;
    std::string BackgroundFileName;
    // Blitz: Bomb, One .. Nine, Spy counts
    uint8_t BlitzCounts[11];
    // Miscellaneous
    int FirstLaunchOption;
    int FormWidthOption;
    int FormHeightOption;
    int LastModeOption;            // 0 Classic, 1 Enhanced, 2 Blitz
    int AutoplaySpeedOption;       // 1..5
    int GameHelpOption;
    int SetupHelpOption;
    int DebugMenuOption;           // read only
    int DebugSaveOption;           // read only
};

// ProgramOptions: the options in force. The options table points into it by member, the reader and
// the writers go through the table, and the rest of the program reads and sets the members.
extern TProgramOptions ProgramOptions;

constexpr int Enabled = 0;
constexpr int Disabled = 1;

// Fallback folder and file names of the pictures.
extern const char* const DefaultPieceSetFolder;     // "Napoleonic\"
extern const char* const DefaultGameBoardFolder;    // "Forest\"
extern const char* const DefaultBackgroundFileName; // "Green Felt"

// IniFileName is DataFolder + "Tavik.ini".
std::string IniFileName();
// SetDefaultOptions puts every option at its default.
void SetDefaultOptions();
// ReadIniOptions reads every key of Tavik.ini, in table order, into its member of ProgramOptions. A file
// that exists but cannot be read gives the defaults, is told through events and is never written in
// this run. While options held may not be on file (that, or a failed write not yet made good), the
// options keep what they hold and only the checks run.
void ReadIniOptions(TBoardEvents& events);
// The writers put their section's keys into Tavik.ini, in one rewrite of the file. A file that cannot be
// written keeps what it held, the options keep their values for this run, and the player is told through
// events, once a streak of failures; every write after a failure writes every option, and the first
// that reaches the file ends the streak.
// IniSection: the writers' sections as bits, in the writers' order, for WriteIniSections.
enum IniSection : unsigned {
    isGamePlay = 1,
    isAttacks = 2,
    isSpecialMoves = 4,
    isRules = 8,
    isMemoryAids = 16,
    isGraphics = 32,
    isBlitz = 64,
    isMiscellaneous = 128,
    isEverySection = 255
};
// WriteIniSections writes the sections named as their writers would one after the other, in one rewrite.
void WriteIniSections(TBoardEvents& events, unsigned sections);
void WriteGamePlayOptions(TBoardEvents& events);
void WriteAttackOptions(TBoardEvents& events);
void WriteSpecialMoveOptions(TBoardEvents& events);
void WriteRuleOptions(TBoardEvents& events);
void WriteMemoryAidOptions(TBoardEvents& events);
void WriteGraphicsOptions(TBoardEvents& events);
void WriteBlitzOptions(TBoardEvents& events);
void WriteMiscellaneousOptions(TBoardEvents& events);

// FolderOptionName turns a folder or file option into one plain path component: trailing "\" or "/"
// dropped; "" when what is left is empty, ".", "..", or holds a separator.
std::string FolderOptionName(const std::string& option);

// TOptionValue: the member of ProgramOptions one key of Tavik.ini sets and the values it may hold, as the
// options table gives them; the Options dialog builds its controls from it.
struct TOptionValue {
    int* Number = nullptr;        // word and number keys; a word key holds its word's value
    uint8_t* Count = nullptr;     // Blitz counts
    std::string* Text = nullptr;  // folder and file names
    int Low = 0, High = 0;        // the values a word or number key may hold (Level 1..3, words 0, 1, ...)
    int Default = 0;              // word and number keys
    bool FileName = false;        // a file's name (without ".jpg") rather than a folder's
    // Known: the key names an option of the table.
    bool Known() const { return Number || Count || Text; }
};
// OptionValue describes the key named; an unknown key gives an empty description.
TOptionValue OptionValue(const char* key);

// SendOptionsToAI hands every option to the library, in its fixed order, with the game's mode, setups
// and author.
void SendOptionsToAI(const TGame& game);

}  // namespace game
