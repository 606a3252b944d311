// The data folder, the user name as a file-name part, and the per-user initialisation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "global.h"
#include "paths.h"
#include "platform.h"

namespace {

// Each case passes ChooseDataFolder an override, a program name, a user folder and a library
// folder. The user folder is expected only for the exact name "tavik", and the library folder for
// every other name. A non-empty override wins and gets a trailing slash ("/tmp/data" becomes
// "/tmp/data/"), while an empty override counts as none.
TEST(PathsDataFolder, ChoiceByProgramName) {
    struct Case {
        const char* name;
        const char* override;
        const char* program;
        const char* expected;
    };
    const Case cases[] = {
        {"the game program", nullptr, "tavik", "/home/u/.local/share/Kolbrunn/Tavik/"},
        {"another host", nullptr, "tavikhost", "/opt/lib/"},
        {"letter case differs", nullptr, "Tavik", "/opt/lib/"},
        {"a name that only starts alike", nullptr, "tavik.exe", "/opt/lib/"},
        {"override wins", "/tmp/data", "tavik", "/tmp/data/"},
        {"empty override is none", "", "tavikhost", "/opt/lib/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseDataFolder(c.override, c.program, "/home/u/.local/share/Kolbrunn/Tavik/", "/opt/lib/"),
                  c.expected);
    }
}

TEST(PathsDataFolder, LibraryFolderIsTheFolderOfThisCode) {
    // Linked statically here, the code lives in the test program itself.
    const std::string expected =
        WithSlash(std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
    // The expected value is the directory of the running executable, read from /proc/self/exe and
    // passed through WithSlash so both sides end in a slash.
    EXPECT_EQ(GetLibraryFolder(), expected);
}

// Each character outside the allowed set becomes one underscore, and a surrogate pair counts as
// one character, so x😀y gives x_y. A name that is empty, holds a slash or a control character, or
// is made only of dots is refused with nullopt. Dots inside a longer name are kept.
TEST(PathsUserName, SanitizedOrRefused) {
    struct Case {
        const char* name;
        std::u16string input;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"plain", u"TavikAI", "TavikAI"},
        {"allowed punctuation", u"Player One-2_b.x", "Player One-2_b.x"},
        {"backslash and colon", u"a\\b:c", "a_b_c"},
        {"non-ASCII letter", u"J\u00f6rg", "J_rg"},
        {"character outside the basic plane", u"x\U0001F600y", "x_y"},
        {"dots inside", u"a..b", "a..b"},
        {"empty", u"", std::nullopt},
        {"slash", u"../etc/passwd", std::nullopt},
        {"lone slash", u"/", std::nullopt},
        {"only dots", u"..", std::nullopt},
        {"single dot", u".", std::nullopt},
        {"control character", u"ab\ncd", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SanitizeUserName(c.input), c.expected);
    }
}

// The globals are first set away from the values expected below, so each later check shows that
// InitializeAIUser reset that value rather than finding it already so.
TEST(PathsInitializeAIUser, NamesFilesAndSetsDefaults) {
    Files.AIUserName = "Tester";
    GameOptions.Aggression = 1;
    GameOptions.SkillLevel = 1;
    GameOptions.MoveTimeLimit = 30;
    GameOptions.AIGameMode = gmEnhanced;
    GameOptions.ProgressBarHidden = 0;
    GameOptions.SetupIsRandom[1] = 1;
    Files.CurrentGameAuthor = "someone";
    // The option file enables both operator files.
    std::ofstream(GetUserDataFolder() + "Tester.ini")
        << "[Miscellaneous]\nHeartbeat=Enabled\nMove Logging=Enabled\n[Rules Options]\nTwo Squares=Disabled\n";
    // The option file is written before this call because the heartbeat and move log files are
    // expected to exist only as a result of that file enabling them.
    InitializeAIUser();

    EXPECT_EQ(Files.AIDataFolder, GetUserDataFolder());
    EXPECT_EQ(Files.AITempFileName, GetUserDataFolder() + "Tester.tmp");
    EXPECT_TRUE(std::filesystem::exists(GetUserDataFolder() + "Tester.hbt"));
    EXPECT_TRUE(std::filesystem::exists(GetUserDataFolder() + "TesterMOVELOG.TXT"));
    EXPECT_EQ(std::filesystem::file_size(GetUserDataFolder() + "TesterMOVELOG.TXT"), 0u);
    // "Two Squares=Disabled" in the option file shows up here as a setting of 2.
    EXPECT_EQ(GameOptions.TwoSquaresSetting, 2);
    EXPECT_EQ(GameOptions.Aggression, 0);
    EXPECT_EQ(GameOptions.SkillLevel, 3);
    EXPECT_EQ(GameOptions.MoveTimeLimit, 15);
    EXPECT_EQ(GameOptions.AIGameMode, gmClassic);
    EXPECT_EQ(GameOptions.ProgressBarHidden, 1);
    EXPECT_EQ(GameOptions.SetupIsRandom[1], 0);
    EXPECT_EQ(GameOptions.DiagonalMovesOff, 1);
    EXPECT_EQ(GameOptions.PowerSquaresSetting, 2);
    EXPECT_TRUE(Files.CurrentGameAuthor.empty());

    // An existing move log is never emptied.
    std::ofstream(GetUserDataFolder() + "TesterMOVELOG.TXT") << "kept";
    // Before this second call the log holds four bytes. A size of 4 afterwards shows that an
    // existing log is opened without being truncated.
    InitializeAIUser();
    EXPECT_EQ(std::filesystem::file_size(GetUserDataFolder() + "TesterMOVELOG.TXT"), 4u);
}

}  // namespace
