// test_startup.cpp -- the program's start on the offscreen platform: the data tree, the option file,
// the reset game, the first activation, the exception funnel, the sleep and the way out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Main.h"
#include "boardmgt.h"
#include "datafolder.h"
#include "dialogreadme.h"
#include "fifowait.h"
#include "gamefile.h"
#include "gamefileformat.h"
#include "gamefixture.h"
#include "global.h"
#include "ini.h"
#include "piecerep.h"
#include "setups.h"
#include "platform.h"
#include "turn.h"
#include "tavik/tavikai.h"

namespace game {
namespace {

namespace fs = std::filesystem;

using GameStartup = GameTest;

TEST_F(GameStartup, FirstStartMakesTheDataTreeAndCopiesTheDefaults) {
    StartProgram();
    for (const char* folder : {"Databases", "Sounds", "Piece Sets", "Game Boards", "Backgrounds"})
        EXPECT_TRUE(fs::is_directory(Folder + folder)) << folder;
    for (const char* folder : {"Setups", "Games", "Logs"})
        for (const char* mode : {"Classic", "Enhanced", "Blitz"})
            EXPECT_TRUE(fs::is_directory(Folder + folder + "/" + mode)) << folder << "/" << mode;
    for (const char* file : {"Piece Sets/Napoleonic/Tavik_Unknown_Unmoved.bmp", "Piece Sets/Napoleonic/Your_Spy.bmp",
                             "Game Boards/Forest/Board_Classic.bmp", "Backgrounds/Green Felt.jpg",
                             "Sounds/Move Alert.wav"})
        EXPECT_TRUE(fs::is_regular_file(Folder + file)) << file;
    if (fs::exists(InstalledDataFolder + "Databases/Setups.mdb")) {
        EXPECT_EQ(fs::file_size(Folder + "Databases/Setups.mdb"), fs::file_size(InstalledDataFolder + "Databases/Setups.mdb"));
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
}

// A killed save leaves its hidden part files; the next start clears them and nothing else, whatever a
// player named a file and whoever runs the program.
TEST_F(GameStartup, AStartClearsWhatKilledSavesLeftAndNothingElse) {
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    enum class Then { Gone, Stays, Restored };
    struct TCase {
        std::string File;  // under the data folder
        Then Expected;
    };
    const std::string games = "Games/Classic/";
    const std::vector<TCase> cases = {
        {games + ".old.gam." + dead + "-0123abcd.saving", Then::Gone},
        {"Setups/Blitz/.s.set." + dead + "-0123abcd.writing", Then::Gone},
        {"Logs/.TavikAI_451.log." + dead + "-89abcdef.saving", Then::Gone},
        {games + ".back.gam." + dead + "-00000001.kept", Then::Gone},  // back.gam holds the game saved
        {games + ".same.gam." + dead + "-00000003.kept", Then::Gone},  // a second link of same.gam
        {games + ".lost.gam." + dead + "-00000002.kept", Then::Restored},
        // A player's files and names not quite of the form stay.
        {games + "old.gam.saving", Then::Stays},
        {games + "old.gam.kept", Then::Stays},
        {"Setups/Blitz/s.set.writing", Then::Stays},
        {games + ".old.gam." + dead + "-0123ABCD.saving", Then::Stays},
        {games + ".old.gam." + dead + "-0123abc.saving", Then::Stays},
        {games + ".old.gam." + dead + "-0123abcd.saving.bak", Then::Stays},
        {games + ".old.gam." + dead + "-0123abcd.tmp", Then::Stays},
        {games + ".old.gam.1-0123abcd.saving", Then::Stays},  // its process still runs
        {"Sounds/.alert.wav." + dead + "-0123abcd.saving", Then::Stays},  // no folder a save writes to
        // Files written in their names' place, and the defaults' copies anywhere in their folders.
        {".Tavik.ini." + dead + "-0123abcd.writing", Then::Gone},
        {".TavikAI.tmp." + dead + "-0123abcd.writing", Then::Gone},
        {"Game Boards/Forest/.Board_Classic.bmp." + dead + "-0123abcd.copying", Then::Gone},
        {"Sounds/.Move Alert.wav." + dead + "-0123abcd.copying", Then::Gone},
        {".Tavik.ini.1-0123abcd.writing", Then::Stays},
        {"Tavik.ini.tmp~", Then::Stays},
        {"TavikAI.tmp.loading", Then::Stays},
    };
    WriteFile(games + "back.gam", "the game saved");
    for (const TCase& c : cases)
        if (c.File.find(".same.gam.") == std::string::npos) WriteFile(c.File, "bytes of " + c.File);
    WriteFile(games + "same.gam", "the game");
    fs::create_hard_link(Folder + games + "same.gam", Folder + cases[4].File);
    // A link and a folder of the form, and a file of another user's, stay too.
    const std::string link = Folder + games + ".link.gam." + dead + "-0123abcd.saving";
    fs::create_symlink(Folder + games + "old.gam.saving", link);
    const std::string folder = Folder + games + ".dir.gam." + dead + "-0123abcd.saving";
    fs::create_directories(folder);
    const std::string others = Folder + games + ".other.gam." + dead + "-0123abcd.saving";
    WriteFile(games + ".other.gam." + dead + "-0123abcd.saving", "another user's");
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(others.c_str(), 4242, 4242), 0);
    }

    StartProgram();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(fs::exists(Folder + c.File), c.Expected == Then::Stays);
        if (c.Expected == Then::Stays) {
            EXPECT_EQ(ReadFile(c.File), "bytes of " + c.File);
        }
    }
    // The earlier game of a save that had put its new file in place stays in sight beside it.
    EXPECT_EQ(ReadFile(games + "back.gam"), "the game saved");
    EXPECT_EQ(ReadFile(games + "back (earlier).gam"), "bytes of " + games + ".back.gam." + dead + "-00000001.kept");
    EXPECT_EQ(ReadFile(games + "same.gam"), "the game");
    EXPECT_EQ(ReadFile(games + "lost.gam"), "bytes of " + games + ".lost.gam." + dead + "-00000002.kept");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ReadFile(games + "old.gam.saving"), "bytes of " + games + "old.gam.saving");
    EXPECT_TRUE(fs::is_directory(folder));
    if (root) {
        EXPECT_TRUE(fs::exists(others));
    }
}

TEST_F(GameStartup, ExistingFilesAreNeverOverwritten) {
    WriteFile("Piece Sets/Napoleonic/Your_One.bmp", "mine");
    WriteFile("Sounds/Move Alert.wav", "my tune");
    StartProgram();
    EXPECT_EQ(ReadFile("Piece Sets/Napoleonic/Your_One.bmp"), "mine");
    EXPECT_EQ(ReadFile("Sounds/Move Alert.wav"), "my tune");
    // The unreadable image is named once and start-up goes on to the end.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("Your_One.bmp"));
    EXPECT_FALSE(FormMain->View->PieceGraphic(1, sdOpponent)->isNull());
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    EXPECT_TRUE(FormMain->View->TrayPanels[40][sdOpponent]->isVisibleTo(FormMain));
}

// A file that is byte for byte an earlier default gives way to the installed one; a file the player made
// or changed, under the same name or another, stays.
TEST_F(GameStartup, EarlierDefaultsGiveWayToTheInstalledOnes) {
    auto digest = [](const std::string& bytes) {
        return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
    };
    const std::vector<TEarlierDefault> shipped = EarlierDefaults;
    EarlierDefaults.push_back({"Game Boards/Forest/Board_Classic.bmp", digest("an old board")});
    EarlierDefaults.push_back({"Piece Sets/Napoleonic/Your_Two.bmp", digest("an old two")});
    WriteFile("Game Boards/Forest/Board_Classic.bmp", "an old board");
    WriteFile("Piece Sets/Napoleonic/Your_Two.bmp", "an old two, touched up");
    WriteFile("Piece Sets/Napoleonic/Your_Three.bmp", "an old board");
    StartProgram();
    EarlierDefaults = shipped;
    const std::string installed = InstalledDataFolder + "Game Boards/Forest/Board_Classic.bmp";
    std::ifstream in(installed, std::ios::binary);
    const std::string board((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(ReadFile("Game Boards/Forest/Board_Classic.bmp"), board);
    EXPECT_EQ(ReadFile("Piece Sets/Napoleonic/Your_Two.bmp"), "an old two, touched up");
    EXPECT_EQ(ReadFile("Piece Sets/Napoleonic/Your_Three.bmp"), "an old board");
    EXPECT_FALSE(fs::exists(Folder + "Game Boards/Forest/Board_Classic.bmp.new"));
    // The list names earlier defaults only: none of them is a file installed now.
    for (const TEarlierDefault& earlier : EarlierDefaults) {
        std::ifstream file(InstalledDataFolder + earlier.File, std::ios::binary);
        ASSERT_TRUE(file.good()) << earlier.File;
        const std::string now((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(digest(now), earlier.Sha256) << earlier.File;
    }
}

// A link planted at a name the program writes (to a file outside the data folder, there or not yet):
// the write replaces the link with its own new file, or leaves the name alone, and never writes through
// it.
TEST_F(GameStartup, NoFileIsWrittenThroughALinkAtItsName) {
    char pattern[] = "/tmp/tavik-outside-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string outside = std::string(pattern) + "/target";
    const std::string installedBoard = [this] {
        std::ifstream in(InstalledDataFolder + "Game Boards/Forest/Board_Classic.bmp", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    ASSERT_FALSE(installedBoard.empty());
    const std::vector<TMoveFileRecord> changes(3);
    const auto start = [this] { StartProgram(); };
    const auto loadGame = [&] { ASSERT_TRUE(WriteLoadedMoveFile(changes)); };
    enum class Then {
        Written,  // the link gave way to the program's own file
        Stays     // the name is not written (Check reads the file that is)
    };
    struct TCase {
        std::string File;             // under the data folder
        std::function<void()> Before;  // run before the link is planted
        std::function<void()> Write;
        Then Expected;
        std::function<void()> Check;
    };
    const auto optionsWritten = [this] { EXPECT_THAT(ReadFile("Tavik.ini"), testing::HasSubstr("[Blitz]")); };
    const auto movesWritten = [&] { EXPECT_EQ(fs::file_size(Folder + "TavikAI.tmp"), 3 * sizeof(TMoveFileRecord)); };
    const auto boardKept = [this] { EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Folder + "Game Boards/Forest/Board_Classic.bmp"))); };
    const std::vector<TCase> cases = {
        {"Tavik.ini", nullptr, start, Then::Written, optionsWritten},
        {"Tavik.ini.tmp~", nullptr, start, Then::Stays, optionsWritten},
        {"TavikAI.tmp", start, loadGame, Then::Written, movesWritten},
        {"TavikAI.tmp.loading", start, loadGame, Then::Stays, movesWritten},
        {"Temp.set", start, [this] { ASSERT_TRUE(WriteSetupFile(Game(), TempSetupFilePath(), "me", "mine")); },
         Then::Written, [this] { EXPECT_THAT(ReadFile("Temp.set"), testing::HasSubstr("AUTHOR me")); }},
        // A default missing from the data tree is not copied in where a link has its name.
        {"Game Boards/Forest/Board_Classic.bmp", nullptr, start, Then::Stays, boardKept},
        // An earlier default gives way to the installed one through a file of its own.
        {"Game Boards/Forest/Board_Classic.bmp.new", nullptr,
         [this] {
             const std::vector<TEarlierDefault> shipped = EarlierDefaults;
             WriteFile("Game Boards/Forest/Board_Classic.bmp", "an old board");
             EarlierDefaults.push_back({"Game Boards/Forest/Board_Classic.bmp",
                                        QCryptographicHash::hash("an old board", QCryptographicHash::Sha256).toHex().toStdString()});
             StartProgram();
             EarlierDefaults = shipped;
         },
         Then::Stays, [&] { EXPECT_TRUE(ReadFile("Game Boards/Forest/Board_Classic.bmp") == installedBoard); }},
        // A lock file that is a link is never opened: the folder's lock cannot be taken.
        {DataFolderLockName, nullptr,
         [this] {
             UnlockDataFolder();
             EXPECT_EQ(LockDataFolder(Folder), TFolderLock::Unavailable);
         },
         Then::Stays, nullptr},
    };
    for (const TCase& c : cases) {
        for (const bool there : {true, false}) {
            SCOPED_TRACE(c.File + (there ? ", to a file" : ", to no file yet"));
            if (c.Before) c.Before();
            std::error_code ec;
            fs::remove(outside, ec);
            if (there) std::ofstream(outside, std::ios::binary) << "outside\n";
            const std::string name = Folder + c.File;
            fs::remove(name, ec);
            fs::create_directories(fs::path(name).parent_path());
            fs::create_symlink(outside, name);
            c.Write();
            EXPECT_EQ(fs::exists(outside), there) << "the file outside was made";
            if (there) {
                std::ifstream in(outside, std::ios::binary);
                EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == "outside\n")
                    << "the file outside was written";
            }
            EXPECT_EQ(fs::is_symlink(fs::symlink_status(name)), c.Expected == Then::Stays);
            EXPECT_EQ(fs::is_regular_file(fs::symlink_status(name)), c.Expected == Then::Written);
            if (c.Check) c.Check();
            StopProgram();
            fs::remove(name, ec);
        }
    }
    fs::remove_all(pattern);
}

TEST_F(GameStartup, StartWritesTheModeSectionsOfTheOptionFile) {
    WriteFile("Tavik.ini", "[Rules]\nTwo Squares=Disabled\n");
    StartProgram();
    const std::string ini = ReadFile("Tavik.ini");
    EXPECT_THAT(ini, testing::HasSubstr("[Special Moves]"));
    EXPECT_THAT(ini, testing::HasSubstr("[Blitz]"));
    EXPECT_THAT(ini, testing::HasSubstr("Last Mode=Classic"));
    EXPECT_THAT(ini, testing::Not(testing::HasSubstr("[Game Play]")));
    EXPECT_EQ(ProgramOptions.TwoSquaresOption, 2);
    EXPECT_EQ(FormMain->windowTitle(), "Tavik");
}

TEST_F(GameStartup, ResetLeavesAnEmptyBoardOfTheStoredMode) {
    for (const char* mode : {"Classic", "Enhanced"}) {
        SCOPED_TRACE(mode);
        WriteFile("Tavik.ini", std::string("[Miscellaneous]\nLast Mode=") + mode + "\n");
        StartProgram();
        const int pieces = std::string(mode) == "Classic" ? 40 : 44;
        EXPECT_EQ(Game().PiecesPerSide, pieces);
        EXPECT_EQ(Game().CurrentMoveNumber, 1);
        EXPECT_EQ(Game().LastMoveNumber, 0);
        EXPECT_EQ(Game().LoadedLottoRank, 255);
        EXPECT_EQ(Game().GameStatus.State, gsIdle);
        EXPECT_EQ(Game().AutoplaySpeed, 2);
        for (int row = 1; row <= Game().BoardRows; ++row)
            for (int column = 1; column <= Game().BoardColumns; ++column) {
                const TBoardSquare& square = Game().GameBoard.at(column, row);
                EXPECT_EQ(square.Occupant, Game().IsBarrierSquare(column, row) ? sdNone : sdEmpty)
                    << column << "," << row;
                const bool backRow = row == 1 || row == Game().BoardRows;
                for (int rank : {1, 2, 3, 10}) EXPECT_EQ(square.PossibleRanks[rank - 1], backRow ? 0 : 1);
                EXPECT_EQ(square.PossibleRanks[4 - 1], 1);
            }
        int shown = 0;
        for (int slot = 1; slot <= 44; ++slot)
            for (int side = 1; side <= 2; ++side)
                if (FormMain->View->TrayPanels[slot][side]->isVisibleTo(FormMain)) {
                    ++shown;
                    EXPECT_FALSE(FormMain->View->TrayImages[slot][side]->property("Greyed").toBool());
                }
        EXPECT_EQ(shown, 2 * pieces);
        EXPECT_EQ(Game().RemainingPieces.of(rkBomb, sdAI), Game().BombsPerSide);
        EXPECT_EQ(Game().RemainingPieces.of(rkScout, sdOpponent), 8);
        EXPECT_EQ(Game().DirectionTables[0][0][1], 2);
        EXPECT_EQ(Game().DirectionTables[2][3][1], -1);
        StopProgram();
    }
}

TEST_F(GameStartup, TheTemporaryMoveFileIsTheLibrarys) {
    StartProgram();
    const char16_t* name = AIGetTempName();
    if (!name || !*name) GTEST_SKIP() << "the library gives no temporary file name yet";
    EXPECT_EQ(TempMoveFileName, DataFolder + "TavikAI.tmp");
}

// A move file left behind by a Tavik that was killed is nobody's game: the next start removes it before
// a game could take its records.
TEST_F(GameStartup, AMoveFileLeftBehindIsRemovedAtStart) {
    WriteFile("TavikAI.tmp", std::string(4000, 'x'));
    StartProgram();
    ASSERT_EQ(TempMoveFileName, Folder + "TavikAI.tmp");
    EXPECT_FALSE(fs::exists(TempMoveFileName));
}

// TOtherTavik is a child process of the test standing for another Tavik on the data folder, and what
// its step answered.
struct TOtherTavik {
    pid_t Pid = -1;
    std::string Answer;
};

// StartOtherTavik starts a child process that runs step and writes its answer back, then waits until it
// is killed (stay) or ends. The answer is awaited for a minute; a child that has not answered by then is
// killed and answers "no answer within a minute".
TOtherTavik StartOtherTavik(const std::function<std::string()>& step, bool stay) {
    TOtherTavik other;
    int answer[2];
    if (pipe(answer) != 0) return other;
    other.Pid = fork();
    if (other.Pid < 0) return other;
    if (other.Pid == 0) {
        close(answer[0]);
        const std::string text = step();
        for (size_t done = 0; done < text.size();) {
            const ssize_t put = write(answer[1], text.data() + done, text.size() - done);
            if (put <= 0) break;
            done += static_cast<size_t>(put);
        }
        close(answer[1]);
        while (stay) pause();
        _exit(0);
    }
    close(answer[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait {answer[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) == 0) {
            kill(other.Pid, SIGKILL);
            other.Answer = "no answer within a minute";
            break;
        }
        char buffer[512];
        const ssize_t got = read(answer[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        ended = got <= 0;
        if (got > 0) other.Answer.append(buffer, static_cast<size_t>(got));
    }
    close(answer[0]);
    return other;
}

// HoldFolderInChild starts a child process that takes the data folder's lock and holds it until it is
// killed, as another Tavik does: its process id once it holds the lock, else -1. (The lock the child
// inherits from the test is let go there first: it is the test's own.)
pid_t HoldFolderInChild(const std::string& folder) {
    const TOtherTavik holder = StartOtherTavik(
        [&folder] {
            UnlockDataFolder();
            return LockDataFolder(folder) == TFolderLock::Taken ? "taken" : "not taken";
        },
        true);
    if (holder.Answer == "taken") return holder.Pid;
    if (holder.Pid > 0) {
        kill(holder.Pid, SIGKILL);
        waitpid(holder.Pid, nullptr, 0);
    }
    return -1;
}

// FolderEntries lists the names in a folder, its subfolders' included.
std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) names.insert(entry.path().string());
    return names;
}

// A second start on a data folder that another Tavik holds says so and ends before it touches the
// folder: the other game's option file and move file stay as they are. Another folder may be used
// beside it, and the folder is free again once the holder is gone, even killed.
TEST_F(GameStartup, ASecondStartOnAFolderInUseSaysSoAndTouchesNothing) {
    UnlockDataFolder();
    WriteFile("Tavik.ini", "[Miscellaneous]\nFirst Launch=Disabled\n");
    WriteFile("TavikAI.tmp", "the other game's records");
    const std::string lock = Folder + DataFolderLockName;
    // The other Tavik: a child process holding the folder until it is killed.
    const pid_t holder = HoldFolderInChild(Folder);
    ASSERT_GT(holder, 0);
    const std::set<std::string> before = FolderEntries(Folder);

    EXPECT_EQ(RunProgram(), 1);
    // No main window was made: none is among the application's windows.
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(),
                             [](QWidget* window) { return qobject_cast<TFormMain*>(window) != nullptr; }));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], QString(DataFolderInUseMessage).arg(QString::fromStdString(Folder)));
    EXPECT_EQ(ReadFile("Tavik.ini"), "[Miscellaneous]\nFirst Launch=Disabled\n");
    EXPECT_EQ(ReadFile("TavikAI.tmp"), "the other game's records");
    EXPECT_EQ(FolderEntries(Folder), before);

    // Another data folder runs beside it.
    const std::string other = Folder + "other/";
    setenv("TAVIK_DATA_DIR", other.c_str(), 1);
    EXPECT_TRUE(TakeDataFolder());
    setenv("TAVIK_DATA_DIR", Folder.c_str(), 1);
    EXPECT_FALSE(TakeDataFolder());

    // The holder killed, its lock is gone with it; the folder taken, another start is refused.
    kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    Messages.clear();
    EXPECT_TRUE(TakeDataFolder());
    EXPECT_TRUE(Messages.isEmpty());
    const int second = open(lock.c_str(), O_RDWR);
    ASSERT_GE(second, 0);
    EXPECT_NE(flock(second, LOCK_EX | LOCK_NB), 0);
    close(second);
    UnlockDataFolder();
}

// Only the Tavik that holds the folder clears what a killed one left there: windows made while another
// process holds it (made here without RunProgram, which would have ended first) leave the move file and
// the part files alone.
TEST_F(GameStartup, AStartThatDoesNotHoldTheFolderClearsNothing) {
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string part = ".Tavik.ini." + std::to_string(ended) + "-0123abcd.writing";
    UnlockDataFolder();
    WriteFile("TavikAI.tmp", "the other game's records");
    WriteFile(part, "a part file");
    const pid_t holder = HoldFolderInChild(Folder);
    ASSERT_GT(holder, 0);
    StartProgram();
    EXPECT_EQ(ReadFile("TavikAI.tmp"), "the other game's records");
    EXPECT_EQ(ReadFile(part), "a part file");
    kill(holder, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
}

// MakeSocketAt leaves a Unix socket's file at path: a file nobody can open, root included.
bool MakeSocketAt(const std::string& path) {
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made = socket >= 0 && bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (socket >= 0) close(socket);
    return made;
}

// A start that cannot take the folder's lock says why and goes no further, the folder untouched: with
// anything but a regular file at Tavik.lock, with one that cannot be opened, and with a data folder that
// cannot be made. The socket stands for the file nobody can open: root opens a file whatever its mode,
// so the file without permissions stops only others.
TEST_F(GameStartup, ALockThatCannotBeTakenIsToldAndNothingIsTouched) {
    const std::string lock = Folder + DataFolderLockName;
    const bool root = geteuid() == 0;
    // The fifo has no writer: a start that waited on it would wait for ever.
    std::optional<TUnwrittenFifo> fifo;
    struct TCase {
        const char* Name;
        std::function<void()> Put;
        std::string Why;     // the message's reason; empty when the lock is taken
        std::string DataDir;  // the data folder started on, when not the test's own
    };
    const std::vector<TCase> cases = {
        {"a link to a file", [&] { WriteFile("elsewhere", ""); fs::create_symlink(Folder + "elsewhere", lock); },
         "Tavik.lock is a link", {}},
        {"a link to nothing", [&] { fs::create_symlink(Folder + "nothing", lock); }, "Tavik.lock is a link", {}},
        {"a folder", [&] { fs::create_directory(lock); }, "Tavik.lock is a folder", {}},
        {"a fifo", [&] { ASSERT_TRUE(fifo.emplace(lock).Made()); }, "Tavik.lock is not an ordinary file", {}},
        {"a socket", [&] { ASSERT_TRUE(MakeSocketAt(lock)); }, "Tavik.lock is not an ordinary file", {}},
        {"a file without permissions",
         [&] {
             WriteFile(DataFolderLockName, "");
             fs::permissions(lock, fs::perms::none);
         },
         root ? "" : std::strerror(EACCES), {}},
        {"a data folder below a file", [&] { WriteFile("plain", ""); }, std::strerror(ENOTDIR), Folder + "plain/data/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UnlockDataFolder();
        std::error_code ec;
        fs::remove_all(lock, ec);
        c.Put();
        const std::string folder = c.DataDir.empty() ? Folder : c.DataDir;
        setenv("TAVIK_DATA_DIR", folder.c_str(), 1);
        const std::set<std::string> before = FolderEntries(Folder);
        Messages.clear();
        bool taken = false;
        ExpectNoWaitOn({fifo ? &*fifo : nullptr}, "the start", [&] { taken = TakeDataFolder(); }, TCallOn::Caller);
        fifo.reset();
        EXPECT_EQ(taken, c.Why.empty());
        if (c.Why.empty()) {
            EXPECT_TRUE(Messages.isEmpty());
        } else {
            EXPECT_EQ(Messages, QStringList{QString(DataFolderNotLockedMessage)
                                                .arg(QString::fromStdString(folder), QString::fromStdString(c.Why))});
        }
        EXPECT_EQ(FolderEntries(Folder), before);
        setenv("TAVIK_DATA_DIR", Folder.c_str(), 1);
    }
    UnlockDataFolder();
}

// While a Tavik plays a game from the folder its lock file is deleted, or something else is put under
// its name: a second start (another process) says that Tavik is running and ends, and the first game's
// move file, its options and every other file stay as they were; the first game still saves.
TEST_F(GameStartup, ASecondStartLeavesTheRunningGameWholeWhateverBecameOfItsLockFile) {
    const std::string lock = Folder + DataFolderLockName;
    struct TCase {
        const char* Name;
        std::function<void()> Put;  // what takes the lock file's name
    };
    const std::vector<TCase> cases = {
        {"deleted", nullptr},
        {"replaced by a fresh file", [&] { WriteFile(DataFolderLockName, ""); }},
        {"replaced by a link", [&] { WriteFile("elsewhere", ""); fs::create_symlink(Folder + "elsewhere", lock); }},
        {"replaced by a folder", [&] { fs::create_directory(lock); }},
    };
    // The first Tavik: this process, which takes the folder as a start does, and plays a game.
    UnlockDataFolder();
    WriteFile("Tavik.ini", "[Miscellaneous]\nFirst Launch=Disabled\n");
    ASSERT_EQ(LockDataFolder(Folder), TFolderLock::Taken);
    StartShownProgram();
    AnswerBoxesByText();
    StartRandomGame();
    WaitForTurn();
    ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
    ASSERT_EQ(TempMoveFileName, Folder + "TavikAI.tmp");
    const std::string moves = ReadFile("TavikAI.tmp");
    ASSERT_FALSE(moves.empty());
    const std::string options = ReadFile("Tavik.ini");
    int saved = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from the first game's files as they were (a case that failed has touched them).
        if (ReadFile("TavikAI.tmp") != moves) WriteFile("TavikAI.tmp", moves);
        if (ReadFile("Tavik.ini") != options) WriteFile("Tavik.ini", options);
        std::error_code ec;
        fs::remove_all(lock, ec);
        fs::remove(Folder + "elsewhere", ec);
        if (c.Put) c.Put();
        const std::set<std::string> before = FolderEntries(Folder);

        // The second start, in a process of its own; were it to go on, the timer would end its message loop.
        const TOtherTavik second = StartOtherTavik(
            [this] {
                UnlockDataFolder();
                Messages.clear();
                QTimer stop;
                QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(0); });
                stop.start(0);
                const int result = RunProgram();
                return std::to_string(result) + ": " + Messages.join(" | ").toStdString();
            },
            false);
        ASSERT_GT(second.Pid, 0);
        waitpid(second.Pid, nullptr, 0);
        EXPECT_EQ(second.Answer, "1: " + QString(DataFolderInUseMessage).arg(QString::fromStdString(Folder)).toStdString());
        const std::string movesAfter = ReadFile("TavikAI.tmp");
        EXPECT_TRUE(movesAfter == moves) << "the first game's move file was touched: " << moves.size() << " bytes before, "
                                         << movesAfter.size() << " now";
        EXPECT_EQ(ReadFile("Tavik.ini"), options);
        EXPECT_EQ(FolderEntries(Folder), before);
        Messages.clear();
        const std::string path = Folder + "Games/" + Game().ModeFolder + "first " + std::to_string(++saved) + ".gam";
        EXPECT_TRUE(SaveGameToFile(Game(), path, "Ann", "")) << Messages.join(" | ").toStdString();
    }
}

// A data folder on a disk that keeps no locks, or on a read-only one, cannot be played from (making it
// writable cannot help there): the start says what the player can do instead and ends, the folder
// untouched. The calls stand for such disks, which a test cannot mount.
TEST_F(GameStartup, AFolderWithoutLocksOrOnAReadOnlyDiskIsToldWhatCanBeDone) {
    struct TRestore {
        ~TRestore() {
            FolderLockCall = ::flock;
            FolderStatusCall = ::fstatvfs;
        }
    } restore;
    struct TCase {
        const char* Name;
        int (*Lock)(int descriptor, int operation);
        int (*Status)(int descriptor, struct statvfs* status);
        QString Message;
    };
    const QString folder = QString::fromStdString(Folder);
    const std::vector<TCase> cases = {
        {"no locks", [](int, int) { errno = ENOLCK; return -1; }, ::fstatvfs,
         QString(DataFolderWithoutLocksMessage).arg(folder, std::strerror(ENOLCK))},
        {"locks not supported", [](int, int) { errno = EOPNOTSUPP; return -1; }, ::fstatvfs,
         QString(DataFolderWithoutLocksMessage).arg(folder, std::strerror(EOPNOTSUPP))},
        // A disk that locks its folders but not its files.
        {"the lock file's lock not supported",
         [](int descriptor, int operation) {
             struct stat status {};
             if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) return ::flock(descriptor, operation);
             errno = ENOLCK;
             return -1;
         },
         ::fstatvfs, QString(DataFolderWithoutLocksMessage).arg(folder, std::strerror(ENOLCK))},
        {"read-only", ::flock,
         [](int descriptor, struct statvfs* status) {
             const int result = ::fstatvfs(descriptor, status);
             status->f_flag |= ST_RDONLY;
             return result;
         },
         QString(DataFolderReadOnlyMessage).arg(folder)},
    };
    UnlockDataFolder();
    WriteFile("Tavik.ini", "[Miscellaneous]\nFirst Launch=Disabled\n");
    WriteFile(DataFolderLockName, "");
    const std::set<std::string> before = FolderEntries(Folder);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FolderLockCall = c.Lock;
        FolderStatusCall = c.Status;
        Messages.clear();
        EXPECT_FALSE(TakeDataFolder());
        EXPECT_EQ(Messages, QStringList{c.Message});
        EXPECT_EQ(FolderEntries(Folder), before);
        EXPECT_EQ(ReadFile("Tavik.ini"), "[Miscellaneous]\nFirst Launch=Disabled\n");
    }
}

TEST_F(GameStartup, ShowRanksIsHiddenAfterStart) {
    WriteFile("Tavik.ini", "[Memory Aids]\nTavik's Piece Ranks=Show Ranks\n");
    StartProgram();
    EXPECT_EQ(ProgramOptions.TavikPieceRanksOption, 0);
}

TEST_F(GameStartup, ReadMeIsShownOnceOnTheFirstLaunch) {
    StartProgram();
    FormMain->FormActivate();
    FormMain->FormActivate();
    EXPECT_EQ(ModalForms, QStringList{"FormReadMe"});
    EXPECT_THAT(ReadFile("Tavik.ini"), testing::HasSubstr("First Launch=Disabled"));
    const QString name = QString::fromStdString(LoginName());
    EXPECT_EQ(FormMain->View->PanelStatusCenter->text(),
              name.isEmpty() ? QString("Welcome to Tavik!") : "Welcome to Tavik, " + name + "!");
    StopProgram();
    StartProgram();
    FormMain->FormActivate();
    EXPECT_EQ(ModalForms.size(), 1);
}

TEST_F(GameStartup, HelpTogglesAndDebugMenuFollowTheOptions) {
    WriteFile("Tavik.ini", "[Miscellaneous]\nGame Help=Enabled\nDebug Menu=Enabled\n");
    StartProgram();
    EXPECT_EQ(FormMain->HelpGameHelp->text(), "Hide &Game Help");
    EXPECT_EQ(FormMain->HelpSetupHelp->text(), "Show &Setup Help");
    EXPECT_EQ(FormMain->HelpSetupHelp->statusTip(), "During setups, learn about each piece");
    EXPECT_TRUE(FormMain->MainDebug->isVisible());
    FormMain->HelpGameHelp->trigger();
    EXPECT_EQ(FormMain->HelpGameHelp->text(), "Show &Game Help");
    EXPECT_THAT(ReadFile("Tavik.ini"), testing::HasSubstr("Game Help=Disabled"));
}

// Within each menu, and among the menu bar's titles, no two entries share a mnemonic letter: the
// letter's key opens the one entry at once.
TEST_F(GameStartup, EveryMenuHasDistinctMnemonics) {
    WriteFile("Tavik.ini", "[Miscellaneous]\nDebug Menu=Enabled\n");
    StartProgram();
    auto mnemonic = [](const QString& text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
    };
    std::vector<QList<QAction*>> lists{FormMain->menuBar()->actions()};
    for (QMenu* menu : FormMain->menuBar()->findChildren<QMenu*>()) lists.push_back(menu->actions());
    for (const QList<QAction*>& actions : lists) {
        std::map<QChar, QString> seen;
        for (const QAction* action : actions) {
            if (action->isSeparator()) continue;
            const QChar letter = mnemonic(action->text());
            EXPECT_FALSE(letter.isNull()) << action->text().toStdString();
            if (letter.isNull()) continue;
            const auto [it, fresh] = seen.emplace(letter, action->text());
            EXPECT_TRUE(fresh) << action->text().toStdString() << " and " << it->second.toStdString();
        }
    }
    EXPECT_EQ(FormMain->HelpTutorials->text().remove(u'&'), "Tutorials");
}

TEST_F(GameStartup, MenusFollowTheGameState) {
    StartProgram();
    FormMain->UpdateMenus();
    EXPECT_TRUE(FormMain->FileExit->isEnabled());
    EXPECT_TRUE(FormMain->ToolsModes->isEnabled());
    EXPECT_FALSE(FormMain->DebugRevealAIPieces->isEnabled());
    Game().GameStatus.State = gsPlayingUnsaved;
    FormMain->UpdateMenus();
    EXPECT_FALSE(FormMain->ToolsModes->isEnabled());
    EXPECT_TRUE(FormMain->DebugRevealAIPieces->isEnabled());
}

// Thrower throws out of its event handler, as a failing command would.
class Thrower : public QObject {
public:
    bool event(QEvent*) override { throw std::runtime_error("boom"); }
};

TEST_F(GameStartup, AnExceptionInAHandlerIsShownAndPlayGoesOn) {
    StartProgram();
    Thrower thrower;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "ERROR: boom");
    EXPECT_TRUE(FormMain != nullptr);
}

TEST_F(GameStartup, SleepSkipsDelaysBelowTheTimerGranularity) {
    MinimumSleepMs = 5;
    SleepMs(4);
    SleepMs(0);
    SleepMs(5);
    SleepMs(250);
    EXPECT_EQ(Pauses, (std::vector<int>{5, 250}));
    CalibrateSleep();
    EXPECT_GE(MinimumSleepMs, 1);
}

TEST_F(GameStartup, ClosingTheWindowAsksLikeFileExit) {
    StartProgram();
    FormMain->show();
    WriteFile("Temp.set", "setup");
    Game().GameStatus.State = gsPlayingUnsaved;
    MessageAnswer = mbCancel;
    EXPECT_FALSE(FormMain->close());
    EXPECT_TRUE(FormMain->isVisible());
    EXPECT_EQ(Messages, QStringList{"Do you want to save this game before exiting?"});
    EXPECT_TRUE(fs::exists(Folder + "Temp.set"));
    // Answered No, the program cleans up and goes.
    MessageAnswer = mbNo;
    EXPECT_TRUE(FormMain->close());
    EXPECT_FALSE(FormMain->isVisible());
    EXPECT_FALSE(fs::exists(Folder + "Temp.set"));
}

TEST_F(GameStartup, ScreenSizeRule) {
    struct Case {
        QSize screen;
        int formWidth, formHeight;
        ScreenCheck result;
        int width, height;
    };
    const Case cases[] = {
        {QSize(750, 500), 750, 500, ScreenCheck::Fits, 750, 500},
        {QSize(749, 500), 750, 500, ScreenCheck::TooSmall, 750, 500},
        {QSize(800, 499), 750, 500, ScreenCheck::TooSmall, 750, 500},
        {QSize(1000, 700), 1200, 800, ScreenCheck::FormReset, 750, 500},
        {QSize(1920, 1080), 1200, 800, ScreenCheck::Fits, 1200, 800},
    };
    for (const Case& c : cases) {
        ProgramOptions.FormWidthOption = c.formWidth;
        ProgramOptions.FormHeightOption = c.formHeight;
        EXPECT_EQ(CheckScreenSizeFor(c.screen), c.result) << c.screen.width() << "x" << c.screen.height();
        EXPECT_EQ(ProgramOptions.FormWidthOption, c.width);
        EXPECT_EQ(ProgramOptions.FormHeightOption, c.height);
    }
}

}  // namespace
}  // namespace game
