// The opponent statistics through the real shared library: AIEndGame records a Classic game with
// designed setups on both sides in the users database of the data folder, and nothing else.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tavik/tavikai.h"

namespace {

// The test reads the database with the SQLite that the library itself loaded, looked up at run time.
template <typename F>
F Sqlite(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

std::string DatabasePath() { return std::string(getenv("TAVIK_DATA_DIR")) + "Databases/Users.mdb"; }

// Count runs a query with ?1 bound to name; -1 when the database, the query or its row is missing.
long long Count(const std::string& sql, const std::string& name) {
    auto open = Sqlite<decltype(&sqlite3_open_v2)>("sqlite3_open_v2");
    auto prepare = Sqlite<decltype(&sqlite3_prepare_v2)>("sqlite3_prepare_v2");
    auto bind = Sqlite<decltype(&sqlite3_bind_text)>("sqlite3_bind_text");
    auto step = Sqlite<decltype(&sqlite3_step)>("sqlite3_step");
    auto column = Sqlite<decltype(&sqlite3_column_int64)>("sqlite3_column_int64");
    auto finalize = Sqlite<decltype(&sqlite3_finalize)>("sqlite3_finalize");
    auto close = Sqlite<decltype(&sqlite3_close)>("sqlite3_close");
    if (!open || !prepare || !bind || !step || !column || !finalize || !close) {
        ADD_FAILURE() << "SQLite is not loaded with the library";
        return -1;
    }
    sqlite3* db = nullptr;
    long long result = -1;
    if (open(DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (prepare(db, sql.c_str(), -1, &query, nullptr) == SQLITE_OK &&
            bind(query, 1, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && step(query) == SQLITE_ROW)
            result = column(query, 0);
        finalize(query);
    }
    close(db);
    return result;
}

// TLock holds the users database locked through a connection of its own, as another program writing
// the file would, until Release.
class TLock {
public:
    TLock() {
        auto open = Sqlite<decltype(&sqlite3_open_v2)>("sqlite3_open_v2");
        auto exec = Sqlite<decltype(&sqlite3_exec)>("sqlite3_exec");
        Locked = open && exec && open(DatabasePath().c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                 exec(Db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~TLock() { Release(); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;
    bool Held() const { return Locked; }
    void Release() {
        if (Locked) Sqlite<decltype(&sqlite3_exec)>("sqlite3_exec")(Db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (Db) Sqlite<decltype(&sqlite3_close)>("sqlite3_close")(Db);
        Db = nullptr;
        Locked = false;
    }

private:
    sqlite3* Db = nullptr;
    bool Locked = false;
};

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(UserDataExport, EndGameRecordsClassicGamesWithDesignedSetupsOnly) {
    const std::u16string author = u"Zoë O'Hara";
    const std::string name = "Zo\xc3\xab O'Hara";
    AISetAIUserName(u"TavikAI");
    AISetCurrentGameAuthor(author.c_str());
    AISetGameMode('P');
    AISetAISetupIsRandom(0);
    AISetOpponentSetupIsRandom(0);
    AIInitializeNewGame();
    AIEndGame(grOpponentWins, erOpponentTookFlag);
    ASSERT_TRUE(std::filesystem::exists(DatabasePath()));
    const std::string played = "SELECT \"Games Played\" FROM \"Opponents\" WHERE \"UserName\" = ?1";
    EXPECT_EQ(Count(played, name), 1);
    EXPECT_EQ(Count("SELECT \"Games Won\" FROM \"Opponents\" WHERE \"UserName\" = ?1", name), 1);
    EXPECT_EQ(Count("SELECT count(*) FROM \"Games\" WHERE \"UserName\" = ?1 AND \"Game Result\" = 'WIN'", name), 1);

    // Not recorded: a random setup on either side, another mode, an end that the library refuses.
    AISetOpponentSetupIsRandom(1);
    AIInitializeNewGame();
    AIEndGame(grAIWins, erAITookFlag);
    AISetOpponentSetupIsRandom(0);
    AISetAISetupIsRandom(1);
    AIInitializeNewGame();
    AIEndGame(grAIWins, erAITookFlag);
    AISetAISetupIsRandom(0);
    AISetGameMode('Q');
    AIInitializeNewGame();
    AIEndGame(grAIWins, erAITookFlag);
    AISetGameMode('P');
    AIInitializeNewGame();
    AIEndGame(0, erAITookFlag);
    EXPECT_EQ(Count(played, name), 1);

    // A second recorded game counts on.
    AIEndGame(grDraw, erDrawAgreed);
    EXPECT_EQ(Count(played, name), 2);
    EXPECT_EQ(Count("SELECT max(\"Game Number\") FROM \"Games\" WHERE \"UserName\" = ?1", name), 2);
}

TEST(UserDataExport, LockedDatabaseSkipsTheGamesStatisticsButNotItsRecord) {
    const std::string ini = std::string(getenv("TAVIK_DATA_DIR")) + "TavikAI.ini";
    std::ofstream(ini) << "[Game Options]\nSetup Matching=Enabled\nMatch Threshold=1\n";
    const std::string name = "Locked Lou";
    AISetAIUserName(u"TavikAI");
    AISetCurrentGameAuthor(u"Locked Lou");
    AISetGameMode('P');
    AISetAISetupIsRandom(0);
    AISetOpponentSetupIsRandom(0);
    // Every game: the opponent's Scouts start on (1, 4) and (2, 4), and the first one runs, which shows
    // its rank; a stored setup that knows both then makes the second a matched guess.
    auto learnARank = [] {
        for (uint8_t x : {1, 2}) {
            AISetOpponentSetupPiece(x, 4);
            AISetOpponentSetupPieceRank(x, 4, 9);
        }
        AIStartGame(1);
        AIMakeOpponentMove(1, 4, 9, 31, 1, 6, 0, 0);
    };
    auto secondScoutStatus = [] {
        TBoard board;
        AIGetGamePosition(&board, nullptr, nullptr, nullptr);
        return board.at(2, 4).Status;
    };
    const std::string played = "SELECT \"Games Played\" FROM \"Opponents\" WHERE \"UserName\" = ?1";
    const std::string matched =
        "SELECT \"Games Matched\" FROM \"Setups\" WHERE \"UserName\" = ?1 AND \"Setup Number\" = 1";

    // Game 1 stores the setup with both Scouts known.
    AIInitializeNewGame();
    learnARank();
    AIMakeOpponentMove(2, 4, 9, 32, 2, 6, 0, 0);
    AIEndGame(grDraw, erDrawAgreed);
    ASSERT_EQ(Count(played, name), 1);

    // Game 2 starts while another connection holds the database: the new game's lotto check waits for
    // it once and fails. The learned rank then matches nothing and waits for nothing; the lock is gone
    // before the end, and the game is recorded.
    {
        TLock lock;
        ASSERT_TRUE(lock.Held());
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        AIInitializeNewGame();
        learnARank();
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        lock.Release();
        AIEndGame(grDraw, erDrawAgreed);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(messages, "statistics database cannot be used"), 1u) << messages;
        EXPECT_GE(waited, 2.5);
        EXPECT_LT(waited, 5.5) << "more than one wait for the lock";
        EXPECT_NE(secondScoutStatus(), ksMatched);
        EXPECT_EQ(Count(played, name), 2);
        EXPECT_EQ(Count(matched, name), 0);
    }

    // Game 3 tries again and has the statistics back.
    AIInitializeNewGame();
    learnARank();
    EXPECT_EQ(secondScoutStatus(), ksMatched);
    AIEndGame(grDraw, erDrawAgreed);
    EXPECT_EQ(Count(played, name), 3);
    EXPECT_EQ(Count(matched, name), 1);
    AITerminate();
    std::filesystem::remove(ini);
}

TEST(UserDataExport, GameOnARandomSetupInsteadOfADesignedOneIsNotRecorded) {
    // The data folder has no setups database, so the designed setup the host asks for cannot be had.
    const std::string name = "Fallback Fay";
    AISetAIUserName(u"TavikAI");
    AISetCurrentGameAuthor(u"Fallback Fay");
    // A generated Blitz setup first, so that a name is there to be left behind.
    AISetGameMode('R');
    AISetAISetupIsRandom(0);
    AIInitializeNewGame();
    AICreateAISetup();
    ASSERT_EQ(std::u16string(AIGetAISetupName()), u"Generated Blitz setup");
    AISetGameMode('P');
    AISetAISetupIsRandom(0);
    AISetOpponentSetupIsRandom(0);
    AIInitializeNewGame();
    testing::internal::CaptureStderr();
    AICreateAISetup();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("random setup"));
    // The host asked for a designed setup and reads its name: the last game's name must not stand in.
    EXPECT_EQ(std::u16string(AIGetAISetupName()), u"");
    AIStartGame(1);

    // A game saved now says the computer's setup was random.
    AISaveInProgressGame(u"fallback.gam", u"Fay", u"", u"", u"", 1, 0);
    std::vector<char> bytes;
    {
        std::FILE* file = std::fopen("fallback.gam", "rb");
        ASSERT_NE(file, nullptr);
        bytes.resize(7 * 256);
        ASSERT_EQ(std::fread(bytes.data(), 256, 7, file), 7u);
        std::fclose(file);
    }
    EXPECT_EQ(bytes[6 * 256 + 9], 1);

    AIEndGame(grAIWins, erAITookFlag);
    EXPECT_LE(Count("SELECT count(*) FROM \"Games\" WHERE \"UserName\" = ?1", name), 0);
    EXPECT_LE(Count("SELECT \"Games Played\" FROM \"Opponents\" WHERE \"UserName\" = ?1", name), 0);
    AITerminate();
}

}  // namespace
