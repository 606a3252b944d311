// A link planted at a name the library writes (to a file outside the data folder, there or not yet):
// the write replaces the link with its own new file, or refuses it, and never writes through it.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "boardfixture.h"
#include "changelog.h"
#include "debugtext.h"
#include "global.h"
#include "implementmove.h"
#include "movefile.h"
#include "newgame.h"
#include "partfilecount.h"
#include "paths.h"
#include "platform.h"
#include "searchcontext.h"
#include "sqlitedb.h"
#include "userdata.h"

namespace {

namespace fs = std::filesystem;

std::string FileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// GamesRecorded counts the rows of the users database's game table; -1 when it cannot be read.
int GamesRecorded(const std::string& path) {
    TDatabase db;
    if (!db.Open(path, TDatabaseMode::ReadOnly)) return -1;
    TStatement query(db, "SELECT count(*) FROM \"Games\"");
    if (query.Step() != TStepResult::Row) return -1;
    return static_cast<int>(query.ColumnInt(0));
}

class PlantedLinks : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tavik-outside-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Outside = std::string(pattern) + "/";
        Files.AIUserName = "TavikAI";
        Files.AIDataFolder = GetUserDataFolder();
        Files.AITempFileName = Files.AIDataFolder + "TavikAI.tmp";
        std::ofstream(Files.AIDataFolder + "TavikAI.ini") << "[Miscellaneous]\nHeartbeat=Enabled\nMove Logging=Enabled\n";
    }
    void TearDown() override {
        CloseChangeLog();
        CloseDebugFile();
        std::error_code ec;
        fs::remove_all(Outside, ec);
    }
    // NewGame is a Classic game of designed setups, one opponent piece on (2, 2), the move file closed.
    static void NewGame() {
        CloseChangeLog();
        Files.CurrentGameAuthor = "Alice";
        GameOptions.HeartbeatOption = 0;
        GameOptions.AIGameMode = gmClassic;
        GameOptions.SetupIsRandom[1] = GameOptions.SetupIsRandom[2] = 0;
        TSearchContext& ctx = MainSearchContext();
        InitGameMode(ctx, gmClassic);
        ResetAIGame(ctx);
        PutSetupPiece(2, 2, sdOpponent, 4);
        GameRecord.PreviousBoard = ctx.AIBoard;
        ctx.AIMoveNumber = 1;
        ResumeStatistics();
    }
    std::string Outside;
};

TEST_F(PlantedLinks, EveryFixedNameIsWrittenAnewNeverThroughALink) {
    const std::string folder = GetUserDataFolder();
    TSearchContext& ctx = MainSearchContext();
    enum class Then {
        Written,  // the link gave way to the library's own file, which Check reads
        Gone,     // the link was removed and the write made its file beside it (Check reads it)
        Refused   // the link stays and nothing was written
    };
    struct TCase {
        std::string File;  // under the data folder
        std::function<void()> Write;
        Then Expected;
        std::function<void(const std::string&)> Check;
    };
    const std::vector<TCase> cases = {
        {"TavikAI.tmp", [&] { StartChangeLog(ctx); }, Then::Written,
         [](const std::string& file) { EXPECT_EQ(fs::file_size(file), 100u * sizeof(TMoveFileRecord)); }},
        // A link put in the move file's place during a game: the next move makes a new file.
        {"TavikAI.tmp",
         [&] {
             ImplementMove(ctx, 2, 2, 2, 3);
             RecordMoveAndChanges(ctx, {{{2, 2}, {2, 3}}, 4, ctx.AIBoard.at(2, 3).PieceId, 0, 0, sdOpponent, sdAI});
         },
         Then::Written, [](const std::string& file) { EXPECT_EQ(fs::file_size(file), 2u * sizeof(TMoveFileRecord)); }},
        {"TavikAI.hbt", [] { WriteHeartbeat(); }, Then::Written,
         [](const std::string& file) { EXPECT_THAT(FileText(file), testing::HasSubstr("E+")); }},
        {"TavikAIDEBUG.TXT",
         [] {
             CreateDebugFile();
             WriteDebugLine("a line");
             CloseDebugFile();
         },
         Then::Written, [](const std::string& file) { EXPECT_EQ(FileText(file), "a line\r\n"); }},
        // The move log is made only where nothing has its name.
        {"TavikAIMOVELOG.TXT", [] { InitializeAIUser(); }, Then::Refused, nullptr},
        {"Databases/Users.mdb", [&] { RecordGameResult(ctx, grAIWins); }, Then::Refused, nullptr},
        {"Databases/Users.mdb-journal", [&] { RecordGameResult(ctx, grAIWins); }, Then::Gone,
         [&](const std::string&) { EXPECT_EQ(GamesRecorded(folder + "Databases/Users.mdb"), 1); }},
    };
    for (const TCase& c : cases) {
        // The link leads to a file that is there, or to one not yet made.
        for (const bool there : {true, false}) {
            SCOPED_TRACE(c.File + (there ? ", to a file" : ", to no file yet"));
            NewGame();
            std::error_code ec;
            fs::remove_all(folder + "Databases", ec);
            fs::create_directories(folder + "Databases");
            const std::string name = folder + c.File;
            fs::remove(name, ec);
            const std::string target = Outside + "target";
            fs::remove(target, ec);
            if (there) std::ofstream(target, std::ios::binary) << "outside\n";
            fs::create_symlink(target, name);
            testing::internal::CaptureStderr();
            c.Write();
            const std::string told = testing::internal::GetCapturedStderr();
            EXPECT_EQ(fs::exists(target), there) << "the file outside was made";
            if (there) {
                EXPECT_TRUE(FileText(target) == "outside\n") << "the file outside was written";
            }
            const fs::file_status status = fs::symlink_status(name);
            switch (c.Expected) {
                case Then::Written: EXPECT_TRUE(fs::is_regular_file(status)) << told; break;
                case Then::Gone: EXPECT_FALSE(fs::exists(status)) << told; break;
                case Then::Refused: EXPECT_TRUE(fs::is_symlink(status)); break;
            }
            if (c.Check) c.Check(name);
            EXPECT_EQ(PartFilesBeside(name), 0);
            CloseChangeLog();
            fs::remove(name, ec);
        }
    }
}

// The library's start clears what a killed process left of its own files written in their names' place,
// and no other file.
TEST_F(PlantedLinks, TheLibrarysStartClearsItsOwnLeftoversOnly) {
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    const std::string folder = GetUserDataFolder();
    const struct {
        std::string File;
        bool Gone;
    } cases[] = {
        {".TavikAI.tmp." + dead + "-0123abcd.writing", true},
        {".TavikAI.hbt." + dead + "-0123abcd.writing", true},
        {".TavikAIDEBUG.TXT." + dead + "-0123abcd.writing", true},
        {".Tavik.ini." + dead + "-0123abcd.writing", false},  // the program's, cleared by its own start
        {".TavikAI.tmp." + dead + "-0123abcd.saving", false},
        {".TavikAI.tmp.1-0123abcd.writing", false},  // its process still runs
    };
    for (const auto& c : cases) std::ofstream(folder + c.File) << "left";
    InitializeAIUser();
    for (const auto& c : cases) EXPECT_EQ(fs::exists(folder + c.File), !c.Gone) << c.File;
}

}  // namespace
