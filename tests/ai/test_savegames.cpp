// Saved games and logs as written on disk, record by record: the text lines, the information record, the
// move history and the copy of the temporary move file; texts cut to their fields; refused requests and
// failed writes that leave an earlier file as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "newgame.h"
#include "changelog.h"
#include "boardfixture.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "fifowait.h"
#include "partfilecount.h"
#include "platform.h"
#include "savegames.h"
#include "searchcontext.h"

namespace {

std::vector<TGameFileRecord> ReadGameFile(const std::string& name) {
    std::vector<TGameFileRecord> records;
    std::ifstream file(name, std::ios::binary);
    TGameFileRecord record;
    while (file.read(reinterpret_cast<char*>(record.data()), record.size())) records.push_back(record);
    EXPECT_EQ(std::filesystem::file_size(name) % GameFileRecordSize, 0u) << name;
    return records;
}

std::vector<char> FileBytes(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Text of a text record without its padding; the record must end in blanks, CR and LF.
std::string TextOf(const TGameFileRecord& record) {
    EXPECT_EQ(record[254], 13);
    EXPECT_EQ(record[255], 10);
    std::string text(record.begin(), record.begin() + GameFileTextLength);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TGameInfoRecord InfoOf(const TGameFileRecord& record) {
    TGameInfoRecord info;
    std::memcpy(&info, record.data(), sizeof info);
    return info;
}

class SaveGamesTest : public ::testing::Test {
protected:
    std::string FileName;

    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        Files.AIUserName = "TavikAI";
        Files.AIDataFolder = GetUserDataFolder();
        Files.AITempFileName = Files.AIDataFolder + "TavikAI.tmp";
        FileName = Files.AIDataFolder + "game.gam";
        GameOptions.HeartbeatOption = 1;
        GameOptions.Aggression = 0;
        GameOptions.OneTimeBombs = 0;
        GameOptions.SetupIsRandom[1] = GameOptions.SetupIsRandom[2] = 0;
        GameOptions.AISetupBombed = 0;
        GameOptions.AIGameMode = gmClassic;
        InitGameMode(ctx, gmClassic);
        ResetAIGame(ctx);
        Place(5, 4, sdOpponent, 7);
        Place(5, 7, sdAI, 2);
        Place(6, 7, sdAI, 11);
        StartChangeLog(ctx);
    }

    static void Place(int x, int y, uint8_t side, uint8_t rank) { PutSetupPiece(x, y, side, rank); }

    // Report applies and records a plain move the way the exports do.
    static void Report(int x1, int y1, int x2, int y2, uint8_t moverSide) {
        TSearchContext& ctx = MainSearchContext();
        const uint8_t moverId = ctx.AIBoard.at(x1, y1).PieceId;
        const uint8_t moverRank = ctx.AIBoard.at(x1, y1).Rank;
        ImplementMove(ctx, x1, y1, x2, y2);
        const uint8_t otherSide = moverSide == sdAI ? sdOpponent : sdAI;
        RecordMoveAndChanges(ctx, {{{x1, y1}, {x2, y2}}, moverRank, moverId, 0, 0, moverSide, otherSide});
        ++ctx.AIMoveNumber;
    }
};

TEST_F(SaveGamesTest, NewGameBeforeAnyMove) {
    TSearchContext& ctx = MainSearchContext();
    ASSERT_TRUE(SaveGameFile(ctx, FileName, u"Anna", u"", u"", u"", 1, 0));
    const std::vector<TGameFileRecord> records = ReadGameFile(FileName);
    ASSERT_EQ(records.size(), 7u + 100u);

    EXPECT_EQ(TextOf(records[0]), "TAVIK GAME FILE");
    EXPECT_EQ(TextOf(records[1]), "VERSION 2.200");
    EXPECT_EQ(TextOf(records[2]), "DATE " + FormatDateMDY());
    EXPECT_EQ(TextOf(records[3]), "AUTHOR Anna");
    // An empty comment: the word, then blanks to the end of the line.
    EXPECT_EQ(TextOf(records[4]), "COMMENT");
    EXPECT_EQ(std::string(records[4].begin(), records[4].begin() + 254), "COMMENT" + std::string(247, ' '));
    EXPECT_EQ(TextOf(records[5]), "MODE CLASSIC");

    const TGameInfoRecord info = InfoOf(records[6]);
    EXPECT_EQ(info.RecordedMoves, 0);
    EXPECT_EQ(info.ResumeMove, 1);
    EXPECT_EQ(info.AIMovedFirst, 0);
    EXPECT_EQ(info.AISetupNameLength, 0);
    EXPECT_EQ(info.OpponentSetupNameLength, 0);
    const TGameFileRecord zeros{};
    EXPECT_EQ(std::memcmp(records[6].data() + 8, zeros.data(), 248), 0);

    // Exactly the start block of the move file follows, byte for byte.
    const std::vector<char> moveFile = FileBytes(Files.AITempFileName);
    const std::vector<char> saved = FileBytes(FileName);
    ASSERT_EQ(moveFile.size(), 100u * 256u);
    EXPECT_TRUE(std::equal(moveFile.begin(), moveFile.end(), saved.begin() + 7 * 256));
    EXPECT_EQ(PartFilesBeside(FileName), 0);
}

TEST_F(SaveGamesTest, LogOfPlayedMovesWithSetupFlagsAndNames) {
    TSearchContext& ctx = MainSearchContext();
    ctx.AIMoveNumber = 1;
    Report(5, 7, 5, 6, sdAI);
    Report(5, 4, 5, 5, sdOpponent);
    Report(5, 6, 6, 6, sdAI);
    GameOptions.SetupIsRandom[1] = 1;
    GameOptions.SetupIsRandom[2] = 7;  // not a flag value: written as 0
    GameOptions.AISetupBombed = 1;
    const std::u16string name47(47, u'S');
    ASSERT_TRUE(SaveGameFile(ctx, FileName, u"Anna", u"A log", name47, u"Mine", 1, 3));

    const std::vector<TGameFileRecord> records = ReadGameFile(FileName);
    const std::vector<char> moveFile = FileBytes(Files.AITempFileName);
    ASSERT_EQ(records.size(), 7u + 3u + moveFile.size() / 256);

    const TGameInfoRecord info = InfoOf(records[6]);
    EXPECT_EQ(info.RecordedMoves, 3);
    EXPECT_EQ(info.ResumeMove, 1);
    EXPECT_EQ(info.AIMovedFirst, 1);
    EXPECT_EQ(info.AISetupRandom, 1);
    EXPECT_EQ(info.OpponentSetupRandom, 0);
    EXPECT_EQ(info.AISetupBombed, 1);
    // A 47-character name fills bytes 11..57 and its length byte says 47.
    EXPECT_EQ(std::string(records[6].begin() + 11, records[6].begin() + 58), std::string(47, 'S'));
    EXPECT_EQ(records[6][58], 47);
    EXPECT_EQ(std::string(records[6].begin() + 59, records[6].begin() + 63), "Mine");
    EXPECT_EQ(records[6][63], 0);
    EXPECT_EQ(records[6][106], 4);

    for (int n = 1; n <= 3; ++n) EXPECT_EQ(std::memcmp(records[6 + n].data(), &ctx.AIMoveHistory[n], 256), 0) << n;
    const std::vector<char> saved = FileBytes(FileName);
    EXPECT_TRUE(std::equal(moveFile.begin(), moveFile.end(), saved.begin() + 10 * 256));

    // A game saved in the middle of its history resumes there.
    ASSERT_TRUE(SaveGameFile(ctx, FileName, u"", u"", u"", u"", 3, 3));
    EXPECT_EQ(InfoOf(ReadGameFile(FileName)[6]).ResumeMove, 3);
}

TEST_F(SaveGamesTest, BlitzModeAndTextsCutToTheirFields) {
    TSearchContext& ctx = MainSearchContext();
    GameOptions.AIGameMode = gmBlitz;
    const std::u16string author(300, u'a');
    const std::u16string comment = u"J\u00f6rg \u00ff" + std::u16string(300, u'c');
    const std::u16string longName(60, u'n');
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SaveGameFile(ctx, FileName, author, comment, longName, longName, 1, 0));
    // Each cut is told, the file named.
    const std::string told = testing::internal::GetCapturedStderr();
    for (const auto& [what, kept] : {std::pair{"author", 247}, {"comment", 246}, {"computer's setup name", 47},
                                     {"opponent's setup name", 47}})
        EXPECT_THAT(told, testing::HasSubstr("The " + std::string(what) + " of " + FileName +
                                             " is longer than a game file holds; only its first " +
                                             std::to_string(kept) + " characters are kept."));
    const std::vector<TGameFileRecord> records = ReadGameFile(FileName);
    ASSERT_EQ(records.size(), 7u + 100u);

    EXPECT_EQ(std::string(records[5].begin(), records[5].begin() + 254), "MODE BLITZ" + std::string(244, ' '));
    // The author keeps 247 characters after "AUTHOR ", the comment 246 after "COMMENT ", and both lines
    // still end in CR LF.
    EXPECT_EQ(TextOf(records[3]), "AUTHOR " + std::string(247, 'a'));
    const std::string commentLine = TextOf(records[4]);
    ASSERT_EQ(commentLine.size(), 254u);
    // One byte per character, the Latin-1 letters as they are.
    EXPECT_EQ(commentLine.substr(0, 14), std::string("COMMENT J\xf6rg \xff"));
    EXPECT_EQ(commentLine.substr(14), std::string(240, 'c'));
    EXPECT_EQ(records[6][58], 47);
    EXPECT_EQ(records[6][106], 47);
    EXPECT_EQ(records[6][59 + 46], 'n');
    EXPECT_EQ(records[6][107], 0);  // the bombed byte after the cut name

    // Texts that fill their fields exactly lose nothing, and nothing is said.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(SaveGameFile(ctx, FileName, std::u16string(247, u'a'), std::u16string(246, u'c'), std::u16string(47, u'n'),
                             std::u16string(47, u'm'), 1, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SaveGamesTest, RefusedRequestsAndFailedWritesKeepTheEarlierFile) {
    TSearchContext& ctx = MainSearchContext();
    ASSERT_TRUE(SaveGameFile(ctx, FileName, u"Anna", u"first", u"", u"", 1, 0));
    const std::vector<char> earlier = FileBytes(FileName);

    struct Case {
        const char* Name;
        int32_t Position;
        int32_t MoveCount;
    };
    const Case refused[] = {{"no move zero", 0, 0},         {"beyond the next move", 3, 1},
                            {"negative count", 1, -1},      {"count beyond the history", 1, 2001},
                            {"resume beyond the history", 2001, 2000}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.Name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SaveGameFile(ctx, FileName, u"Bob", u"second", u"", u"", c.Position, c.MoveCount));
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("could not be saved"));
        EXPECT_EQ(FileBytes(FileName), earlier);
    }
    EXPECT_FALSE(SaveGameFile(ctx, "", u"", u"", u"", u"", 1, 0));

    // A move file that cannot be read fails the save after the header was written: the earlier file
    // stays whole and no unfinished file is left beside it.
    std::filesystem::remove(Files.AITempFileName);
    std::filesystem::create_directory(Files.AITempFileName);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveGameFile(ctx, FileName, u"Bob", u"second", u"", u"", 1, 0));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(FileName));
    EXPECT_EQ(FileBytes(FileName), earlier);
    EXPECT_EQ(PartFilesBeside(FileName), 0);

    // A folder that does not exist.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveGameFile(ctx, Files.AIDataFolder + "missing/game.gam", u"", u"", u"", u"", 1, 0));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(Files.AIDataFolder + "missing"));

    // Without a move file (no game started) the save holds the header and information record only.
    std::filesystem::remove(Files.AITempFileName);
    ASSERT_TRUE(SaveGameFile(ctx, FileName, u"Bob", u"second", u"", u"", 1, 0));
    EXPECT_EQ(ReadGameFile(FileName).size(), 7u);
}

// A fifo at the move file's name, with no writer, is a move file that cannot be read: the save fails at
// once and says why, the earlier file stays whole with no unfinished file beside it, and the fifo stays.
TEST_F(SaveGamesTest, AFifoAtTheMoveFileFailsTheSaveWithoutAWait) {
    TSearchContext& ctx = MainSearchContext();
    ASSERT_TRUE(SaveGameFile(ctx, FileName, u"Anna", u"first", u"", u"", 1, 0));
    const std::vector<char> earlier = FileBytes(FileName);
    CloseChangeLog();
    std::filesystem::remove(Files.AITempFileName);
    TUnwrittenFifo fifo(Files.AITempFileName);
    ASSERT_TRUE(fifo.Made());
    bool saved = true;
    testing::internal::CaptureStderr();
    ExpectNoWaitOn({&fifo}, "the library's save", [&] {
        saved = SaveGameFile(ctx, FileName, u"Bob", u"second", u"", u"", 1, 0);
    });
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    const std::string why = "The game could not be saved to " + FileName + ": the temporary move file " +
                            Files.AITempFileName + " cannot be read (it is not an ordinary file).";
    EXPECT_TRUE(told.find(why) != std::string::npos) << told;
    EXPECT_EQ(FileBytes(FileName), earlier);
    EXPECT_EQ(PartFilesBeside(FileName), 0);
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(Files.AITempFileName)));
}

// A character a record cannot hold as it is gets no other byte in its place: the save is refused
// whole, with the characters named, and an earlier file stays as it was.
TEST_F(SaveGamesTest, TextsBeyondOneBytePerCharacterAreRefusedWhole) {
    TSearchContext& ctx = MainSearchContext();
    ASSERT_TRUE(SaveGameFile(ctx, FileName, u"Anna", u"first", u"", u"", 1, 0));
    const std::vector<char> earlier = FileBytes(FileName);

    struct Case {
        const char* Name;
        std::u16string Author, Comment, AISetup, UserSetup;
        const char* Told;
    };
    const Case cases[] = {
        {"comment", u"Ann", u"A\u4e0aB\u010dC\u2013D end", u"", u"",
         "the comment holds characters a game file cannot keep: \"\u4e0a\" (U+4E0A), \"\u010d\" (U+010D), "
         "\"\u2013\" (U+2013)"},
        {"author", u"\u0141ukasz \u20ac\u20ac", u"", u"", u"",
         "the author holds characters a game file cannot keep: \"\u0141\" (U+0141), \"\u20ac\" (U+20AC)"},
        {"control character", u"Ann", u"two\nlines", u"", u"", "the comment holds characters a game file cannot keep: U+000A"},
        {"setup names", u"Ann", u"", u"\u4e0a", u"\U0001F600",
         "the computer's setup name holds characters a game file cannot keep: \"\u4e0a\" (U+4E0A); the "
         "opponent's setup name holds characters a game file cannot keep: \"\U0001F600\" (U+1F600)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SaveGameFile(ctx, FileName, c.Author, c.Comment, c.AISetup, c.UserSetup, 1, 0));
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(c.Told));
        EXPECT_EQ(FileBytes(FileName), earlier);
        EXPECT_EQ(PartFilesBeside(FileName), 0);
    }
}

TEST(SaveGamesPostGameLog, SummaryOfTheOnlineGame) {
    struct Case {
        const char* Name;
        uint8_t Result;
        int Moves;
        int32_t Milliseconds;
        int32_t SetupNumber;
        int32_t Matched;
        int32_t Unmatched;
        const char* Summary;
    };
    // The average is the computer's seconds over half the moves, kept to one significant digit.
    const Case cases[] = {
        {"won, 57 moves", grAIWins, 57, 96900, 12, 0, 0,
         "TAVIK WINS Moves: 57 Average AI Move seconds: 3.00 Setup: 12"},
        {"lost, a random setup", grOpponentWins, 4, 1000, 99999, 0, 0,
         "TAVIK LOSES Moves: 4 Average AI Move seconds: 0.50 Setup Random"},
        {"draw, a generated setup, matches", grDraw, 10, 127000, 77777, 2, 5,
         "DRAW Moves: 10 Average AI Move seconds: 30.00 Setup Generated SETUPS MATCHED 2 SETUPS UNMATCHED 5"},
        {"half to even", grDraw, 2, 2500, 0, 0, 3, "DRAW Moves: 2 Average AI Move seconds: 2.00 Setup: 0"},
        {"one move", grAIWins, 1, 1000, 0, 0, 0, "TAVIK WINS Moves: 1 Average AI Move seconds: 2.00 Setup: 0"},
        {"no move at all", grAIWins, 0, 0, 0, 0, 0, "TAVIK WINS Moves: 0 Average AI Move seconds: 0.00 Setup: 0"},
        {"no result yet", 0, 3, 45, 5, 0, 0, "Moves: 3 Average AI Move seconds: 0.03 Setup: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GameRecord.GameResult[0] = c.Result;
        GameRecord.TotalAIMilliseconds = c.Milliseconds;
        GameStats.AISetupNumber = c.SetupNumber;
        GameStats.SetupsMatched = c.Matched;
        GameStats.SetupsUnmatched = c.Unmatched;
        EXPECT_EQ(PostGameLogSummary(c.Moves), c.Summary);
    }
}

TEST(SaveGamesPostGameLog, FileNamesOfLogsInTheSameMoment) {
    Files.AIUserName = "TavikBot";
    Files.AIDataFolder = GetUserDataFolder();
    const std::string first = PostGameLogFileName();
    ASSERT_EQ(first.rfind(Files.AIDataFolder + "Logs/TavikBot_", 0), 0u);
    const std::string stamp = first.substr(Files.AIDataFolder.size() + 14, first.size() - Files.AIDataFolder.size() - 14 - 4);
    // Days since 30 December 1899 times 10000: somewhere in this century.
    EXPECT_GT(std::stoll(stamp), 365000000LL);
    EXPECT_LT(std::stoll(stamp), 803530000LL);
    std::filesystem::create_directories(Files.AIDataFolder + "Logs");
    std::ofstream(first) << "x";
    const std::string second = PostGameLogFileName();
    // Unless the clock moved on to the next stamp meanwhile, the second name is the first one's "-2".
    if (second.substr(0, second.size() - 4) != first.substr(0, first.size() - 4) + "-2") {
        EXPECT_GT(second, first);
    }
    EXPECT_NE(second, first);
}

}  // namespace
