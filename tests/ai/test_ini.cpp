// The library's option file: defaults, the word lists of every key, and values it does not know.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "fifowait.h"
#include "global.h"
#include "ini.h"
#include "inifile.h"
#include "platform.h"

namespace {

// Tests ReadIniFile, which fills GameOptions from the INI file named after Files.AIUserName inside
// the user data folder. SetUp points at that file, deletes any leftover copy, and sets every
// checked option (and every byte of the two option strings) to 77, which no default has, so a key
// the reader skips stands out. Each test writes the file it needs with WriteIni, calls ReadIniFile
// and checks the fields. TearDown deletes the current user's file, so no test reads another's
// file.
class LibraryIni : public ::testing::Test {
protected:
    void SetUp() override {
        // IniFileName is built from these two fields: the folder followed by the user name and
        // ".ini".
        Files.AIDataFolder = GetUserDataFolder();
        Files.AIUserName = "TavikAI";
        std::remove(IniFileName().c_str());
        // Start from values no default has, so a key the reader skips shows.
        for (uint8_t* option : {&GameOptions.HeartbeatOption, &GameOptions.MoveLoggingOption, &GameOptions.BombedFlagsOption, &GameOptions.LottoDefenseOption,
                                &GameOptions.SetupMatchingOption, &GameOptions.BluffDefenseOption, &GameOptions.MatchThreshold, &GameOptions.TwoSquaresSetting,
                                &GameOptions.MoreSquaresOff, &GameOptions.ContinuousChaseSetting, &GameOptions.ResumedChaseOff, &GameOptions.PositionRepetitionOff})
            *option = 77;
        // Both option strings are used as byte arrays with one byte per option, sized by their
        // count constants, and the defaults test indexes them with at().
        GameOptions.CreateGameOptions = std::string(CreateGameOptionCount, '\x4d');
        GameOptions.JoinGameOptions = std::string(JoinGameOptionCount, '\x4d');
    }
    void TearDown() override { std::remove(IniFileName().c_str()); }

    // Binary mode writes each "\n" unchanged. A failed ASSERT here returns only from this helper,
    // and the calling test goes on.
    void WriteIni(const std::string& text) {
        FILE* f = std::fopen(IniFileName().c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    // The cast through uint8_t keeps byte values as 0 to 255 instead of negative chars.
    static int CreateByte(int i) { return static_cast<uint8_t>(GameOptions.CreateGameOptions.at(i)); }
    static int JoinByte(int i) { return static_cast<uint8_t>(GameOptions.JoinGameOptions.at(i)); }
};

TEST_F(LibraryIni, DefaultsWithoutAFile) {
    EXPECT_EQ(IniFileName(), GetUserDataFolder() + "TavikAI.ini");
    ReadIniFile();
    EXPECT_EQ(GameOptions.HeartbeatOption, 1);
    EXPECT_EQ(GameOptions.MoveLoggingOption, 1);
    EXPECT_EQ(GameOptions.BombedFlagsOption, 1);
    EXPECT_EQ(GameOptions.LottoDefenseOption, 0);
    EXPECT_EQ(GameOptions.SetupMatchingOption, 1);
    EXPECT_EQ(GameOptions.MatchThreshold, 5);
    EXPECT_EQ(GameOptions.BluffDefenseOption, 0);
    EXPECT_EQ(GameOptions.TwoSquaresSetting, 1);        // Five Moves
    EXPECT_EQ(GameOptions.MoreSquaresOff, 0);
    EXPECT_EQ(GameOptions.ContinuousChaseSetting, 0);   // Five Moves
    EXPECT_EQ(GameOptions.ResumedChaseOff, 0);
    EXPECT_EQ(GameOptions.PositionRepetitionOff, 0);
    // The size is asserted before at() is used, which would throw on a short string.
    ASSERT_EQ(GameOptions.CreateGameOptions.size(), static_cast<size_t>(CreateGameOptionCount));
    EXPECT_EQ(CreateByte(CreateGameMode), 0);  // Classic
    EXPECT_EQ(CreateByte(CreateGameAggression), 1);
    EXPECT_EQ(CreateByte(CreateGameOneTimeBombs), 1);
    EXPECT_EQ(CreateByte(CreateGameRangeAttacks), 0);
    EXPECT_EQ(CreateByte(CreateGameRemainVisible), 1);
    ASSERT_EQ(GameOptions.JoinGameOptions.size(), static_cast<size_t>(JoinGameOptionCount));
    for (int i = 0; i < JoinGameOptionCount; ++i) EXPECT_EQ(JoinByte(i), 0) << i;
}

// A fifo at the file's name, with no writer, is a file that cannot be read: refused (not read as an
// empty file), the defaults hold, and the reader never waits for a writer.
TEST_F(LibraryIni, AFifoIsAFileThatCannotBeRead) {
    TUnwrittenFifo fifo(IniFileName());
    ASSERT_TRUE(fifo.Made());
    TProfileState state = TProfileState::Read;
    // ReadIniFile and a direct TProfile probe both run inside ExpectNoWaitOn with the fifo and a
    // label for its failure message.
    ExpectNoWaitOn({&fifo}, "the library's options reader", [&] {
        ReadIniFile();
        // State starts as Read, so the message below reports "an empty file" also when the probe
        // did not change it.
        state = TProfile(IniFileName()).State();
    });
    EXPECT_TRUE(state == TProfileState::Unreadable)
        << "the fifo was taken for " << (state == TProfileState::Read ? "an empty file" : "no file at all");
    // Refusing the file leaves the defaults in place, not the 77s from SetUp.
    EXPECT_EQ(GameOptions.HeartbeatOption, 1);
    EXPECT_EQ(GameOptions.MatchThreshold, 5);
}

TEST_F(LibraryIni, EveryKeyAndWord) {
    struct Case {
        const char* Section;
        const char* Key;
        const char* Value;
        std::function<int()> Read;
        int Expected;
    };
    // The returned lambda reads the referenced global field when it is called, which is after
    // ReadIniFile has run.
    auto byte = [](uint8_t& v) { return [&v] { return static_cast<int>(v); }; };
    // The stored numbers are positions in each key's word list, not on/off flags: "Enabled" gives
    // 0 for Heartbeat, whose default is 1. Match Threshold is kept in one byte, so 260 wraps to 4
    // and -1 to 255.
    const Case cases[] = {
        {"Miscellaneous", "Heartbeat", "Enabled", byte(GameOptions.HeartbeatOption), 0},
        {"Miscellaneous", "Move Logging", "Enabled", byte(GameOptions.MoveLoggingOption), 0},
        {"Game Options", "Bombed Flags", "Enabled", byte(GameOptions.BombedFlagsOption), 0},
        {"Game Options", "Lotto Defense", "Disabled", byte(GameOptions.LottoDefenseOption), 1},
        {"Game Options", "Setup Matching", "Enabled", byte(GameOptions.SetupMatchingOption), 0},
        {"Game Options", "Bluff Defense", "Disabled", byte(GameOptions.BluffDefenseOption), 1},
        {"Game Options", "Match Threshold", "12", byte(GameOptions.MatchThreshold), 12},
        {"Game Options", "Match Threshold", "260", byte(GameOptions.MatchThreshold), 4},
        {"Game Options", "Match Threshold", "-1", byte(GameOptions.MatchThreshold), 255},
        {"Rules Options", "Two Squares", "Three Moves", byte(GameOptions.TwoSquaresSetting), 0},
        {"Rules Options", "Two Squares", "Disabled", byte(GameOptions.TwoSquaresSetting), 2},
        {"Rules Options", "More Squares", "Disabled", byte(GameOptions.MoreSquaresOff), 1},
        {"Rules Options", "Continuous Chase", "Ten Moves", byte(GameOptions.ContinuousChaseSetting), 1},
        {"Rules Options", "Continuous Chase", "Disabled", byte(GameOptions.ContinuousChaseSetting), 2},
        {"Rules Options", "Resumed Chase", "Disabled", byte(GameOptions.ResumedChaseOff), 1},
        {"Rules Options", "Position Repetition", "Disabled", byte(GameOptions.PositionRepetitionOff), 1},
        {"Create Game", "Mode", "Barrage", [] { return CreateByte(CreateGameMode); }, 1},
        {"Create Game", "Mode", "Ultimate Lightning", [] { return CreateByte(CreateGameMode); }, 2},
        {"Create Game", "Mode", "Peloton", [] { return CreateByte(CreateGameMode); }, 3},
        {"Create Game", "Mode", "Rock Paper Scissors", [] { return CreateByte(CreateGameMode); }, 4},
        {"Create Game", "Mode", "Custom", [] { return CreateByte(CreateGameMode); }, 5},
        {"Create Game", "Aggression", "Enabled", [] { return CreateByte(CreateGameAggression); }, 0},
        {"Create Game", "One Time Bombs", "Enabled", [] { return CreateByte(CreateGameOneTimeBombs); }, 0},
        {"Create Game", "Range Attacks", "Disabled", [] { return CreateByte(CreateGameRangeAttacks); }, 1},
        {"Create Game", "Remain Visible", "Enabled", [] { return CreateByte(CreateGameRemainVisible); }, 0},
        {"Join Game", "Barrage", "Disabled", [] { return JoinByte(JoinBarrage); }, 1},
        {"Join Game", "Classic", "Disabled", [] { return JoinByte(JoinClassic); }, 1},
        {"Join Game", "Custom", "Disabled", [] { return JoinByte(JoinCustom); }, 1},
        {"Join Game", "Peloton", "Disabled", [] { return JoinByte(JoinPeloton); }, 1},
        {"Join Game", "RPS", "Disabled", [] { return JoinByte(JoinRPS); }, 1},
        {"Join Game", "UL", "Disabled", [] { return JoinByte(JoinUL); }, 1},
    };
    // Each file holds only one key, and every expected value differs from that key's default, so a
    // pass proves the word itself was read.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + "=" + c.Value);
        WriteIni(std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Value + "\n");
        ReadIniFile();
        EXPECT_EQ(c.Read(), c.Expected);
    }
}

TEST_F(LibraryIni, UnknownWordsTakeTheDefault) {
    // Words match exactly, letter case included; anything else counts as the default word. Section and
    // key names, as in every INI file, match without regard to case.
    WriteIni("; hand-edited\n"
             "[miscellaneous]\n"
             "HEARTBEAT=disabled\n"
             "move logging = Enabled \n"
             "[Game Options]\n"
             "Lotto Defense=Off\n"
             "Bombed Flags=\"Enabled\"\n"
             "Match Threshold=many\n"
             "[Rules Options]\n"
             "Two Squares=Four Moves\n"
             "Continuous Chase=\n"
             "More Squares=DISABLED\n"
             "[Create Game]\n"
             "Mode=classic\n"
             "[Join Game]\n"
             "UL=No\n");
    // Other rules the expectations below depend on: spaces around the key and value are trimmed,
    // surrounding quotes are removed, and an empty value, a wrong-case word or a non-number all
    // give the default.
    ReadIniFile();
    EXPECT_EQ(GameOptions.HeartbeatOption, 1);
    // " Enabled " with spaces still reads as Enabled.
    EXPECT_EQ(GameOptions.MoveLoggingOption, 0);
    EXPECT_EQ(GameOptions.LottoDefenseOption, 0);
    // Once the quotes are removed, the value is Enabled and gives 0.
    EXPECT_EQ(GameOptions.BombedFlagsOption, 0);
    EXPECT_EQ(GameOptions.MatchThreshold, 5);
    EXPECT_EQ(GameOptions.TwoSquaresSetting, 1);
    EXPECT_EQ(GameOptions.ContinuousChaseSetting, 0);
    EXPECT_EQ(GameOptions.MoreSquaresOff, 0);
    EXPECT_EQ(CreateByte(CreateGameMode), 0);
    EXPECT_EQ(JoinByte(JoinUL), 0);
}

TEST_F(LibraryIni, ReadAgainStartsFromTheFile) {
    WriteIni("[Miscellaneous]\nHeartbeat=Enabled\n[Rules Options]\nTwo Squares=Three Moves\n");
    ReadIniFile();
    EXPECT_EQ(GameOptions.HeartbeatOption, 0);
    EXPECT_EQ(GameOptions.TwoSquaresSetting, 0);
    // Another user has no file of his own: the defaults come back rather than the first user's words.
    Files.AIUserName = "Somebody";
    // Somebody.ini does not exist, so every option must come back to its default. TearDown then
    // removes only Somebody.ini, and the next SetUp removes TavikAI.ini again.
    ReadIniFile();
    EXPECT_EQ(GameOptions.HeartbeatOption, 1);
    EXPECT_EQ(GameOptions.TwoSquaresSetting, 1);
}

}  // namespace
