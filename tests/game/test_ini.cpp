// test_ini.cpp -- Tavik.ini as written on disk: defaults, words, ranges, write orders, round trips.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fifowait.h"
#include "gamefixture.h"
#include "global.h"
#include "ini.h"
#include "inifile.h"

namespace game {
namespace {

// TIniOpens stands in for the INI module's open(): it counts the opens that read and those that write,
// fails the reads of Tavik.ini when Unreadable is set (root reads any file whatever its mode) and the
// writes when NoRoom is set. It puts the real open back when it goes.
struct TIniOpens {
    // The lambda given to ProfileOpenFunction captures nothing, so it can be held as a plain
    // function pointer. Its switches and counters must therefore be static members, shared by
    // every instance.
    static inline bool Unreadable = false, NoRoom = false;
    static inline int Reads = 0, Writes = 0;
    // Each instance starts with both switches off and both counts at zero, so a test's counts
    // cover only the opens made after it builds one.
    TIniOpens() {
        Unreadable = NoRoom = false;
        Reads = Writes = 0;
        ProfileOpenFunction = [](const char* path, int flags, mode_t mode) {
            // O_ACCMODE keeps only the access bits, so an open with O_WRONLY or O_RDWR counts as a
            // write and only O_RDONLY counts as a read.
            const bool writes = (flags & O_ACCMODE) != O_RDONLY;
            ++(writes ? Writes : Reads);
            // The conditional binds looser than &&. While NoRoom is set a write fails for any
            // path, but a read fails only when Unreadable is set and the path equals
            // IniFileName(), compared as strings.
            if (writes ? NoRoom : Unreadable && path == IniFileName()) {
                // The caller gets -1 with errno set as a real failed open would leave it. A
                // message built from strerror then shows the matching text, as the unreadable-file
                // test expects for EACCES.
                errno = writes ? ENOSPC : EACCES;
                return -1;
            }
            return ::open(path, flags, mode);
        };
    }
    ~TIniOpens() { ProfileOpenFunction = Saved; }
    // Saved takes ProfileOpenFunction's value when the static members are initialized, before any
    // constructor here replaces it, and the destructor puts that value back.
    static inline int (*Saved)(const char*, int, mode_t) = ProfileOpenFunction;
};

class ProgramIni : public GameTest {
protected:
    // WriteEverySection runs the writer of every section in turn, Game Play first, Miscellaneous last.
    void WriteEverySection() {
        // Each writer covers one section. The order here is the order in which sections the file
        // lacks get appended, which the key-order test checks.
        WriteGamePlayOptions(Game().Events);
        WriteAttackOptions(Game().Events);
        WriteSpecialMoveOptions(Game().Events);
        WriteRuleOptions(Game().Events);
        WriteMemoryAidOptions(Game().Events);
        WriteGraphicsOptions(Game().Events);
        WriteBlitzOptions(Game().Events);
        WriteMiscellaneousOptions(Game().Events);
    }
    // Lines of the file that hold "key=", in file order.
    std::vector<std::string> Keys() const {
        // Only lines holding '=' are kept, so section headers and comment lines such as "; mine"
        // drop out. For "Debug Menu=Enabled" the entry is "Debug Menu".
        std::vector<std::string> keys;
        std::string text = ReadFile("Tavik.ini"), line;
        for (size_t start = 0; start < text.size();) {
            // A last line with no newline ends at the end of the text, so it is still read.
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (const size_t eq = line.find('='); eq != std::string::npos) keys.push_back(line.substr(0, eq));
            // This steps past the newline. When end was text.size(), start passes the end and the
            // loop stops.
            start = end + 1;
        }
        return keys;
    }
};

// No file is written before this read, so each expected value is what the reader leaves when
// Tavik.ini gives nothing.
TEST_F(ProgramIni, MissingFileGivesTheFreshInstallValues) {
    ReadIniOptions(Game().Events);
    EXPECT_EQ(ProgramOptions.LevelOption, 1);
    EXPECT_EQ(ProgramOptions.TimeLimitOption, 15);
    EXPECT_EQ(ProgramOptions.MoveAlertsOption, 0);
    EXPECT_EQ(ProgramOptions.FlashDelayOption, 250);
    EXPECT_EQ(ProgramOptions.ProgressBarOption, 0);
    EXPECT_EQ(ProgramOptions.TimerStatusOption, 0);
    EXPECT_EQ(ProgramOptions.BestMoveOption, 0);
    EXPECT_EQ(ProgramOptions.AttackOnEqualOption, 0);
    EXPECT_EQ(ProgramOptions.BombsPersistOption, 0);
    EXPECT_EQ(ProgramOptions.PowerSquaresOption, 0);
    EXPECT_EQ(ProgramOptions.FiveMovesOption, 1);
    EXPECT_EQ(ProgramOptions.SixMovesOption, 1);
    EXPECT_EQ(ProgramOptions.SevenMovesOption, 1);
    EXPECT_EQ(ProgramOptions.NineAttacksOption, 0);
    EXPECT_EQ(ProgramOptions.TwoSquaresOption, 1);
    EXPECT_EQ(ProgramOptions.MoreSquaresOption, 0);
    EXPECT_EQ(ProgramOptions.ContinuousChaseOption, 0);
    EXPECT_EQ(ProgramOptions.ResumedChaseOption, 0);
    EXPECT_EQ(ProgramOptions.PositionRepetitionOption, 0);
    EXPECT_EQ(ProgramOptions.TavikPieceRanksOption, 0);
    EXPECT_EQ(ProgramOptions.TavikMovedPiecesOption, 1);
    EXPECT_EQ(ProgramOptions.YourPieceRanksOption, 0);
    EXPECT_EQ(ProgramOptions.YourMovedPiecesOption, 1);
    EXPECT_EQ(ProgramOptions.FillBarriersOption, 1);
    EXPECT_EQ(ProgramOptions.BarriersColorOption, 16777088);
    EXPECT_EQ(ProgramOptions.BarriersFontColorOption, 4194368);
    EXPECT_EQ(ProgramOptions.GridlinesColorOption, 32768);
    EXPECT_EQ(ProgramOptions.PieceSetFolder, "Napoleonic\\");
    EXPECT_EQ(ProgramOptions.GameBoardFolder, "Forest\\");
    EXPECT_EQ(ProgramOptions.BackgroundFileName, "Green Felt");
    // The eleven counts follow the [Blitz] keys in file order: Bomb first, then One to Nine, then
    // Spy. They total 19 pieces.
    const uint8_t blitz[11] = {2, 1, 1, 1, 1, 2, 2, 2, 2, 4, 1};
    // Streaming i names the failing index in the message.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ProgramOptions.BlitzCounts[i], blitz[i]) << i;
    EXPECT_EQ(ProgramOptions.FirstLaunchOption, 0);
    EXPECT_EQ(ProgramOptions.FormWidthOption, 750);
    EXPECT_EQ(ProgramOptions.FormHeightOption, 500);
    EXPECT_EQ(ProgramOptions.LastModeOption, 0);
    EXPECT_EQ(ProgramOptions.AutoplaySpeedOption, 3);
    EXPECT_EQ(ProgramOptions.GameHelpOption, 1);
    EXPECT_EQ(ProgramOptions.SetupHelpOption, 1);
    EXPECT_EQ(ProgramOptions.DebugMenuOption, 1);
    EXPECT_EQ(ProgramOptions.DebugSaveOption, 1);
}

// Each case: a hand-written file and the variable it must leave at a value.
struct ReadCase {
    // The name goes to SCOPED_TRACE, so a failure shows which case it came from.
    const char* name;
    const char* file;
    // This points into ProgramOptions and is read through after ReadIniOptions has run, so one
    // layout serves cases on any int option.
    const int* variable;
    int expected;
};

TEST_F(ProgramIni, ValuesAreMatchedAndRangeChecked) {
    // Section and key names match in any letter case, but value words must match exactly:
    // "level=expert" gives the default 1, not Expert's 3. A number that does not parse or lies
    // outside its range takes the default. In these words Disabled reads as 1 and Enabled as 0. A
    // width of 900 sets the height to 900 * 2 / 3 = 600, so Form Height=700 becomes 600.
    const ReadCase cases[] = {
        {"level word", "[Game Play]\nLevel=Expert\n", &ProgramOptions.LevelOption, 3},
        {"level word in lower case gives the default", "[game play]\nlevel=expert\n", &ProgramOptions.LevelOption, 1},
        {"names without letter case, values exact", "[GAME PLAY]\nMOVE ALERTS=None\n", &ProgramOptions.MoveAlertsOption, 2},
        {"time limit not a number", "[Game Play]\nTime Limit=abc\n", &ProgramOptions.TimeLimitOption, 15},
        {"time limit too short", "[Game Play]\nTime Limit=0\n", &ProgramOptions.TimeLimitOption, 15},
        {"time limit too long", "[Game Play]\nTime Limit=31\n", &ProgramOptions.TimeLimitOption, 15},
        {"time limit in range", "[Game Play]\nTime Limit=30\n", &ProgramOptions.TimeLimitOption, 30},
        {"flash delay that would freeze the window", "[Game Play]\nFlash Delay=99999\n", &ProgramOptions.FlashDelayOption, 250},
        {"progress bar alone", "[Game Play]\nProgress Bar=Disabled\nTimer Status=Enabled\n", &ProgramOptions.ProgressBarOption, 1},
        {"timer status untouched by it", "[Game Play]\nProgress Bar=Disabled\nTimer Status=Enabled\n",
         &ProgramOptions.TimerStatusOption, 0},
        {"unknown word gives the default", "[Rules]\nTwo Squares=Seven Moves\n", &ProgramOptions.TwoSquaresOption, 1},
        {"show ranks never comes back from the file", "[Memory Aids]\nTavik's Piece Ranks=Show Ranks\n",
         &ProgramOptions.TavikPieceRanksOption, 0},
        {"show known", "[Memory Aids]\nTavik's Piece Ranks=Show Known\n", &ProgramOptions.TavikPieceRanksOption, 1},
        {"colour above 24 bits", "[Graphics]\nGridlines Color=-1\n", &ProgramOptions.GridlinesColorOption, 32768},
        {"colour in range", "[Graphics]\nGridlines Color=255\n", &ProgramOptions.GridlinesColorOption, 255},
        {"tiny window", "[Miscellaneous]\nForm Width=10\nForm Height=5\n", &ProgramOptions.FormHeightOption, 500},
        {"window taken to 3:2 from its width", "[Miscellaneous]\nForm Width=900\nForm Height=700\n",
         &ProgramOptions.FormHeightOption, 600},
        {"autoplay speed beyond the tables", "[Miscellaneous]\nAutoplay Speed=6\n", &ProgramOptions.AutoplaySpeedOption, 3},
        {"autoplay speed zero", "[Miscellaneous]\nAutoplay Speed=0\n", &ProgramOptions.AutoplaySpeedOption, 3},
        {"last mode", "[Miscellaneous]\nLast Mode=Blitz\n", &ProgramOptions.LastModeOption, 2},
        {"debug menu by hand", "[Miscellaneous]\nDebug Menu=Enabled\n", &ProgramOptions.DebugMenuOption, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Defaults are restored for each case, so a value read in one case cannot pass for the
        // default in the next.
        SetDefaultOptions();
        ProgramOptions.LevelOption = 2;  // a value held in memory does not survive an unknown word
        // Like Level above, Two Squares starts away from its default 1, so the unknown-word case
        // shows the read putting 1 back.
        ProgramOptions.TwoSquaresOption = 0;
        // Each case replaces the whole file, so only its own keys are present when read.
        WriteFile("Tavik.ini", c.file);
        ReadIniOptions(Game().Events);
        EXPECT_EQ(*c.variable, c.expected);
    }
}

TEST_F(ProgramIni, BlitzCountsStayWithinAPlayableArmy) {
    // A count above the Classic count of its rank takes that key's default.
    WriteFile("Tavik.ini", "[Blitz]\nNine Count=200\nBomb Count=7\nOne Count=1\n");
    ReadIniOptions(Game().Events);
    EXPECT_EQ(ProgramOptions.BlitzCounts[9], 4);
    EXPECT_EQ(ProgramOptions.BlitzCounts[0], 2);
    // Fewer than five pieces that can move: the whole army goes back to the defaults.
    WriteFile("Tavik.ini",
              "[Blitz]\nBomb Count=6\nOne Count=1\nTwo Count=1\nThree Count=0\nFour Count=0\nFive Count=0\n"
              "Six Count=0\nSeven Count=0\nEight Count=1\nNine Count=0\nSpy Count=1\n");
    // The pieces that can move here are One, Two, Eight and Spy, one each, 4 in all; the six bombs
    // do not count. So every count, bombs included, returns to its default.
    ReadIniOptions(Game().Events);
    const uint8_t blitz[11] = {2, 1, 1, 1, 1, 2, 2, 2, 2, 4, 1};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ProgramOptions.BlitzCounts[i], blitz[i]) << i;
}

TEST_F(ProgramIni, FolderOptionsNameOneFolder) {
    // "..\\..\\x" climbs out of its folder and falls back to the default, while "Oak/" names one
    // folder and is kept as written, slash and all.
    WriteFile("Tavik.ini", "[Graphics]\nPiece Set Folder=..\\..\\x\nGame Board Folder=Oak/\n");
    ReadIniOptions(Game().Events);
    EXPECT_EQ(ProgramOptions.PieceSetFolder, "Napoleonic\\");
    EXPECT_EQ(ProgramOptions.GameBoardFolder, "Oak/");
    // FolderOptionName drops a trailing backslash, leaves a bare name alone, and gives an empty
    // name for "..".
    EXPECT_EQ(FolderOptionName("Napoleonic\\"), "Napoleonic");
    EXPECT_EQ(FolderOptionName("Forest"), "Forest");
    EXPECT_EQ(FolderOptionName(".."), "");
}

TEST_F(ProgramIni, WritersKeepTheirOrderAndNeverWriteTheReadOnlyKeys) {
    // The file opens with a comment line and puts [Miscellaneous] first, holding a key no writer
    // adds on its own. A section the writers do not know follows.
    WriteFile("Tavik.ini", "; mine\n[Miscellaneous]\nDebug Menu=Enabled\n[Notes]\nKeep=this\n");
    WriteEverySection();
    // Miscellaneous keys go into the section already at the top, with Debug Menu kept first, and
    // [Notes] stays after it. The sections the file lacked follow in writer order, Game Play to
    // Blitz.
    const std::vector<std::string> expected = {
        "Debug Menu", "First Launch", "Form Width", "Form Height", "Last Mode", "Autoplay Speed", "Game Help",
        "Setup Help", "Keep", "Level", "Time Limit", "Move Alerts", "Timer Status", "Progress Bar", "Best Move",
        "Attack on Equal", "Bombs Persist", "Power Squares", "Five Moves", "Six Moves", "Seven Moves",
        "Nine Attacks", "Two Squares", "More Squares", "Continuous Chase", "Resumed Chase", "Position Repetition",
        "Tavik's Piece Ranks", "Tavik's Moved Pieces", "Your Piece Ranks", "Your Moved Pieces", "Fill Barriers",
        "Barriers Color", "Barriers Font Color", "Gridlines Color", "Piece Set Folder", "Game Board Folder",
        "Background File Name", "Bomb Count", "One Count", "Two Count", "Three Count", "Four Count", "Five Count",
        "Six Count", "Seven Count", "Eight Count", "Nine Count", "Spy Count"};
    EXPECT_EQ(Keys(), expected);
    const std::string text = ReadFile("Tavik.ini");
    // rfind from position 0 can only match at the start. So this checks the file still begins with
    // the comment line, now ended by "\r\n".
    EXPECT_EQ(text.rfind("; mine\r\n", 0), 0u);
    EXPECT_THAT(text, testing::HasSubstr("Debug Menu=Enabled"));
    // The folder is written as held in memory, trailing backslash included.
    EXPECT_THAT(text, testing::HasSubstr("Piece Set Folder=Napoleonic\\"));
    // Flash Delay is read, as the range cases show, but no writer adds it, nor Debug Save. Debug
    // Menu appears only because the file already held it.
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("Flash Delay")));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("Debug Save")));
}

TEST_F(ProgramIni, EveryVariableSurvivesARoundTrip) {
    // Every option is set away from its fresh-install value, so a read that fell back to a default
    // would show.
    ProgramOptions.LevelOption = 3;
    ProgramOptions.TimeLimitOption = 7;
    ProgramOptions.MoveAlertsOption = 1;
    ProgramOptions.ProgressBarOption = ProgramOptions.TimerStatusOption = ProgramOptions.BestMoveOption = 1;
    ProgramOptions.AttackOnEqualOption = 1;
    ProgramOptions.BombsPersistOption = 1;
    ProgramOptions.PowerSquaresOption = 1;
    ProgramOptions.FiveMovesOption = ProgramOptions.SixMovesOption = ProgramOptions.SevenMovesOption = 0;
    ProgramOptions.NineAttacksOption = 1;
    ProgramOptions.TwoSquaresOption = 2;
    ProgramOptions.MoreSquaresOption = 1;
    ProgramOptions.ContinuousChaseOption = 1;
    ProgramOptions.ResumedChaseOption = ProgramOptions.PositionRepetitionOption = 1;
    // The value here is 2 because a held 3 is written as Reveal and Hide, as
    // ShowRanksIsNeverWritten checks, and would not come back as 3.
    ProgramOptions.TavikPieceRanksOption = 2;
    ProgramOptions.TavikMovedPiecesOption = 0;
    ProgramOptions.YourPieceRanksOption = 1;
    ProgramOptions.YourMovedPiecesOption = 0;
    ProgramOptions.FillBarriersOption = 0;
    ProgramOptions.BarriersColorOption = 1;
    ProgramOptions.BarriersFontColorOption = 2;
    ProgramOptions.GridlinesColorOption = 3;
    ProgramOptions.PieceSetFolder = "Mine";
    ProgramOptions.GameBoardFolder = "Oak";
    ProgramOptions.BackgroundFileName = "Sky";
    // Six bombs and 32 pieces that can move, far above the five the reader needs.
    const uint8_t blitz[11] = {6, 1, 1, 2, 3, 4, 4, 4, 5, 8, 0};
    std::copy(blitz, blitz + 11, ProgramOptions.BlitzCounts);
    ProgramOptions.FirstLaunchOption = 1;
    ProgramOptions.FormWidthOption = 900;
    // 600 is the 3:2 height for width 900, so the reader's ratio rule leaves it as set.
    ProgramOptions.FormHeightOption = 600;
    ProgramOptions.LastModeOption = 1;
    ProgramOptions.AutoplaySpeedOption = 5;
    ProgramOptions.GameHelpOption = ProgramOptions.SetupHelpOption = 0;
    // The number options, in the table's order.
    const auto numbers = [] {
        const TProgramOptions& o = ProgramOptions;
        return std::vector<int>{o.LevelOption, o.TimeLimitOption, o.MoveAlertsOption, o.ProgressBarOption,
                                o.AttackOnEqualOption, o.PowerSquaresOption, o.FiveMovesOption, o.TwoSquaresOption,
                                o.ContinuousChaseOption, o.TavikPieceRanksOption, o.TavikMovedPiecesOption,
                                o.YourPieceRanksOption, o.YourMovedPiecesOption, o.FillBarriersOption,
                                o.BarriersColorOption, o.BarriersFontColorOption, o.GridlinesColorOption,
                                o.FirstLaunchOption, o.FormWidthOption, o.FormHeightOption, o.LastModeOption,
                                o.AutoplaySpeedOption, o.GameHelpOption, o.SetupHelpOption};
    };
    // Taken before writing, so the check needs no second list of values.
    const std::vector<int> before = numbers();
    WriteEverySection();
    // Resetting memory first makes every value checked afterwards come from the file.
    SetDefaultOptions();
    ReadIniOptions(Game().Events);
    const std::vector<int> after = numbers();
    for (size_t i = 0; i < std::size(before); ++i) EXPECT_EQ(after[i], before[i]) << "variable " << i;
    EXPECT_EQ(ProgramOptions.PieceSetFolder, "Mine");
    EXPECT_EQ(ProgramOptions.GameBoardFolder, "Oak");
    EXPECT_EQ(ProgramOptions.BackgroundFileName, "Sky");
    for (int i = 0; i < 11; ++i) EXPECT_EQ(ProgramOptions.BlitzCounts[i], blitz[i]) << i;
}

TEST_F(ProgramIni, ShowRanksIsNeverWritten) {
    // With 3 held, the file gets the word Reveal and Hide.
    ProgramOptions.TavikPieceRanksOption = 3;
    WriteMemoryAidOptions(Game().Events);
    // The file's text is printed on failure.
    EXPECT_THAT(ReadFile("Tavik.ini"), testing::HasSubstr("Tavik's Piece Ranks=Reveal and Hide"))
        << ReadFile("Tavik.ini");
}

TEST_F(ProgramIni, AFileThatCannotBeReadIsToldAtStartAndNeverWritten) {
    // The player's options and sections the program never writes itself.
    const std::string text = "[Game Play]\r\nLevel=Expert\r\n[Update]\r\nServer=updates.example\r\n"
                             "[Web]\r\nWebsite=example\r\n[Mine]\r\nmy=own\r\n";
    WriteFile("Tavik.ini", text);
    TIniOpens opens;
    // Set after construction, since the constructor clears it; only opens of Tavik.ini for reading
    // fail.
    TIniOpens::Unreadable = true;
    StartShownProgram();  // the first start writes the options at once
    // The reason in brackets is strerror of the errno the stub left.
    const QString told = QString::fromStdString("The options file " + IniFileName() + " cannot be read (" +
                                                std::strerror(EACCES) +
                                                "). Tavik starts with the default options and leaves the file "
                                                "as it is: options changed now last only until Tavik closes.");
    EXPECT_EQ(Messages, QStringList{told});
    // Level stays 1 although the file says Expert, because the file was never read.
    EXPECT_EQ(ProgramOptions.LevelOption, 1);
    // Options changed meanwhile last for the run: the writers leave the file alone, a new read (as a new
    // mode makes) keeps them, and nothing more is said.
    ProgramOptions.LevelOption = 3;
    // While the file is unreadable these writers must not open anything for writing; the Writes
    // count checks that below.
    WriteEverySection();
    // This read does not reset Level to its default, so the value set during the run holds.
    ReadIniOptions(Game().Events);
    EXPECT_EQ(ProgramOptions.LevelOption, 3);
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_EQ(TIniOpens::Writes, 0);
    // The file is unchanged byte for byte, and no ".tmp~" file is left beside it.
    EXPECT_EQ(ReadFile("Tavik.ini"), text);
    EXPECT_FALSE(std::filesystem::exists(IniFileName() + ".tmp~"));
}

// A fifo at Tavik.ini or at the library's option file, with no writer, holds up no start: each is a file
// that cannot be read, Tavik.ini's is told, and neither is written over.
TEST_F(ProgramIni, AFifoAtEitherOptionFileIsAFileThatCannotBeRead) {
    // Opening a fifo for reading with no writer blocks by default, so a plain open of either file
    // would stall the start.
    TUnwrittenFifo options(IniFileName());
    TUnwrittenFifo library(Folder + "TavikAI.ini");
    // Without both fifos the rest would only see missing files.
    ASSERT_TRUE(options.Made() && library.Made());
    // ExpectNoWaitOn fails if the start blocks on either fifo.
    ExpectNoWaitOn({&options, &library}, "the start", [&] { StartProgram(); }, TCallOn::Caller);
    // For a fifo the reason given is "not an ordinary file", not a strerror text.
    const QString told = QString::fromStdString("The options file " + IniFileName() +
                                                " cannot be read (not an ordinary file). Tavik starts with the "
                                                "default options and leaves the file as it is: options changed "
                                                "now last only until Tavik closes.");
    EXPECT_EQ(Messages, QStringList{told});
    EXPECT_EQ(ProgramOptions.LevelOption, 1);
    ExpectNoWaitOn({&options, &library}, "the options writers", [&] { WriteEverySection(); }, TCallOn::Caller);
    // symlink_status looks at the path itself, so these check that each fifo is still there and
    // was not replaced by an ordinary file.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(IniFileName())));
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(Folder + "TavikAI.ini")));
}

TEST_F(ProgramIni, AWriterReadsAndRewritesTheFileOnce) {
    WriteEverySection();
    std::string text = ReadFile("Tavik.ini");
    // These 1000 comment lines must survive every rewrite below; they are counted at the end.
    for (int i = 0; i < 1000; ++i) text += "; a comment line of the player's\r\n";
    WriteFile("Tavik.ini", text);
    ProgramOptions.FillBarriersOption = Enabled;
    ProgramOptions.BarriersColorOption = 1;
    ProgramOptions.BarriersFontColorOption = 2;
    ProgramOptions.GridlinesColorOption = 3;
    ProgramOptions.PieceSetFolder = "Mine";
    // Built after the setup write, so the counts cover only the calls that follow.
    TIniOpens opens;
    WriteGraphicsOptions(Game().Events);
    // One read of the file and one write for the Graphics changes.
    EXPECT_EQ(TIniOpens::Reads, 1);
    EXPECT_EQ(TIniOpens::Writes, 1);
    // Nothing changed: each writer reads the file once and writes nothing.
    WriteEverySection();
    // Eight writers read once each, so Reads goes from 1 to 1 + 8 = 9. Nothing differs from the
    // file, so nothing is written.
    EXPECT_EQ(TIniOpens::Reads, 9);
    EXPECT_EQ(TIniOpens::Writes, 1);
    // Changes in every section, written together (as the options dialog does): still one of each.
    ProgramOptions.LevelOption = 3;
    ProgramOptions.BombsPersistOption = Disabled;
    ProgramOptions.TwoSquaresOption = 0;
    ProgramOptions.BlitzCounts[9] = 3;
    ProgramOptions.AutoplaySpeedOption = 5;
    // One call over every section reads once and writes once, taking Reads to 10 and Writes to 2.
    WriteIniSections(Game().Events, isEverySection);
    EXPECT_EQ(TIniOpens::Reads, 10);
    EXPECT_EQ(TIniOpens::Writes, 2);
    SetDefaultOptions();
    ReadIniOptions(Game().Events);
    EXPECT_EQ(ProgramOptions.FillBarriersOption, Enabled);
    EXPECT_EQ(ProgramOptions.GridlinesColorOption, 3);
    EXPECT_EQ(ProgramOptions.PieceSetFolder, "Mine");
    EXPECT_EQ(ProgramOptions.LevelOption, 3);
    EXPECT_EQ(ProgramOptions.BombsPersistOption, Disabled);
    EXPECT_EQ(ProgramOptions.TwoSquaresOption, 0);
    EXPECT_EQ(ProgramOptions.BlitzCounts[9], 3);
    EXPECT_EQ(ProgramOptions.AutoplaySpeedOption, 5);
    // Every comment line stays.
    const std::string written = ReadFile("Tavik.ini");
    size_t comments = 0;
    // Searching again from at + 1 counts each occurrence once.
    for (size_t at = written.find("; a comment"); at != std::string::npos; at = written.find("; a comment", at + 1))
        ++comments;
    EXPECT_EQ(comments, 1000u);
}

TEST_F(ProgramIni, TheFirstWriteAfterFailedOnesWritesEveryOption) {
    // The file is written in full first, so there is a file on disk that the failing writes cannot
    // replace.
    WriteEverySection();
    TIniOpens opens;
    // Every open for writing now fails with ENOSPC, whatever the path.
    TIniOpens::NoRoom = true;
    ProgramOptions.LevelOption = 3;
    WriteGamePlayOptions(Game().Events);
    ProgramOptions.BarriersColorOption = 5;
    WriteGraphicsOptions(Game().Events);
    EXPECT_EQ(Messages.size(), 1);  // one streak, one message
    // A new read, as a new mode makes, does not take back what the failed writes held.
    ReadIniOptions(Game().Events);
    // The failed writes left Level and the barriers colour only in memory. The read keeps them
    // instead of taking the older values in the file.
    EXPECT_EQ(ProgramOptions.LevelOption, 3);
    EXPECT_EQ(ProgramOptions.BarriersColorOption, 5);
    // The file can be written again: the next writer, of another section, writes them too.
    TIniOpens::NoRoom = false;
    // The Miscellaneous writer is the first to succeed, and it also writes Level and the barriers
    // colour held since the failed writes. The read after the reset shows them.
    WriteMiscellaneousOptions(Game().Events);
    SetDefaultOptions();
    ReadIniOptions(Game().Events);
    EXPECT_EQ(ProgramOptions.LevelOption, 3);
    EXPECT_EQ(ProgramOptions.BarriersColorOption, 5);
    // Success after the streak adds no message.
    EXPECT_EQ(Messages.size(), 1);
}

}  // namespace
}  // namespace game
