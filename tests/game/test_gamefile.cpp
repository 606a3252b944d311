// test_gamefile.cpp -- saved games and logs read back into the program: files the real library wrote
// through its exports, small hand-built files for the rules of the reader, corrupt and truncated files
// that must leave the game as it was, and the game and log dialogs on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTextLayout>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "Main.h"
#include "boardmgt.h"
#include "dialogautoplaylog.h"
#include "dialogopengame.h"
#include "dialogsavegame.h"
#include "dialogsavelog.h"
#include "fifowait.h"
#include "gamefile.h"
#include "gamefileformat.h"
#include "gamefixture.h"
#include "gamehelp.h"
#include "global.h"
#include "ini.h"
#include "menucmds.h"
#include "messagebox.h"
#include "partfilecount.h"
#include "playfixture.h"
#include "playgame.h"
#include "turn.h"
#include "setups.h"
#include "textutils.h"
#include "tavik/tavikai.h"

namespace game {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

void AppendText(Bytes& bytes, const std::string& text) {
    Bytes record(256, ' ');
    std::memcpy(record.data(), text.data(), std::min<size_t>(text.size(), 254));
    record[254] = 13;
    record[255] = 10;
    bytes.insert(bytes.end(), record.begin(), record.end());
}

template <typename T>
void AppendRecord(Bytes& bytes, const T& record) {
    static_assert(sizeof(T) == 256);
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    bytes.insert(bytes.end(), p, p + 256);
}

// TFileGame is a hand-built game file: header texts, information record, plies and change records.
struct TFileGame {
    std::vector<std::string> Header = {"TAVIK GAME FILE", "VERSION 2.200", "DATE 3/7/2011", "AUTHOR Ann",
                                       "COMMENT a game", "MODE CLASSIC"};
    TGameInfoRecord Info{};
    std::vector<TMoveRecord> Moves;
    std::vector<TMoveFileRecord> Changes;

    Bytes ToBytes() const {
        Bytes bytes;
        for (const std::string& line : Header) AppendText(bytes, line);
        TGameInfoRecord info = Info;
        info.RecordedMoves = static_cast<int32_t>(Moves.size());
        AppendRecord(bytes, info);
        for (const TMoveRecord& m : Moves) AppendRecord(bytes, m);
        for (const TMoveFileRecord& c : Changes) AppendRecord(bytes, c);
        return bytes;
    }
};

TMoveFileRecord Change(int x, int y, int32_t move, const TBoardSquare& before, const TBoardSquare& after) {
    TMoveFileRecord record{};
    record.X = static_cast<uint8_t>(x);
    record.Y = static_cast<uint8_t>(y);
    record.ChangeMove = move;
    record.SquareBefore = before;
    record.SquareAfter = after;
    return record;
}

// PlayedChanges are the change records of the plies as the library writes them, played from GameBoard:
// the mover leaves its square, and the target square takes what the outcome leaves there (a defender
// that won keeps its square unchanged, without a record).
std::vector<TMoveFileRecord> PlayedChanges(const TGame& game, const std::vector<TMoveRecord>& moves) {
    auto board = std::make_unique<TBoard>(game.GameBoard);
    TBoardSquare empty{};
    empty.Occupant = sdEmpty;
    std::vector<TMoveFileRecord> changes;
    for (size_t i = 0; i < moves.size(); ++i) {
        const TMoveRecord& m = moves[i];
        const int32_t n = static_cast<int32_t>(i + 1);
        const TBoardSquare from = board->at(m.FromX, m.FromY), to = board->at(m.ToX, m.ToY);
        const TBoardSquare landed = m.Outcome == mrBothRemoved ? empty : m.Outcome == mrDefenderWon ? to : from;
        changes.push_back(Change(m.FromX, m.FromY, n, from, empty));
        if (m.Outcome != mrDefenderWon) changes.push_back(Change(m.ToX, m.ToY, n, to, landed));
        board->at(m.FromX, m.FromY) = empty;
        board->at(m.ToX, m.ToY) = landed;
    }
    return changes;
}

// StartBlock is the change records of move 0 for the whole of GameBoard.
std::vector<TMoveFileRecord> StartBlock(const TGame& game) {
    std::vector<TMoveFileRecord> block;
    for (int y = 1; y <= game.BoardRows; ++y)
        for (int x = 1; x <= game.BoardColumns; ++x)
            block.push_back(Change(x, y, 0, game.GameBoard.at(x, y), game.GameBoard.at(x, y)));
    return block;
}

TMoveRecord Ply(int side, int x1, int y1, int rank, int x2, int y2, int outcome) {
    TMoveRecord move{};
    move.MoverSide = static_cast<uint8_t>(side);
    move.OtherSide = static_cast<uint8_t>(3 - side);
    move.FromX = static_cast<uint8_t>(x1);
    move.FromY = static_cast<uint8_t>(y1);
    move.MoverRank = static_cast<uint8_t>(rank);
    move.ToX = static_cast<uint8_t>(x2);
    move.ToY = static_cast<uint8_t>(y2);
    move.Outcome = static_cast<uint8_t>(outcome);
    return move;
}

// TProgramState is what a failed load must not touch.
struct TProgramState {
    Bytes Board, Starting, History, Counts, Blitz, MoveFile;
    int32_t Current, Last;
    std::string File, Author;
    uint8_t State, Lotto;

    static TProgramState Take(const TGame& game) {
        auto bytesOf = [](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            return Bytes(b, b + n);
        };
        return {bytesOf(&game.GameBoard, sizeof game.GameBoard),
                bytesOf(&game.StartingBoard, sizeof game.StartingBoard),
                bytesOf(game.GameMoveHistory.data(), sizeof game.GameMoveHistory),
                bytesOf(&game.RemainingPieces, sizeof game.RemainingPieces),
                bytesOf(ProgramOptions.BlitzCounts, sizeof ProgramOptions.BlitzCounts),
                FileBytes(TempMoveFileName),
                game.CurrentMoveNumber,
                game.LastMoveNumber,
                game.GameFileName,
                game.GameFileAuthor,
                game.GameStatus.State,
                game.LoadedLottoRank};
    }
    bool operator==(const TProgramState&) const = default;
};

class GameFileTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        AnswerBoxesByText();
        StartProgram();
        MinimumSleepMs = 1;
        ProgramOptions.LevelOption = 1;
        ProgramOptions.TimeLimitOption = 1;
        Messages.clear();
    }

    std::string GamePath(const std::string& name) const { return Folder + "Games/" + Game().ModeFolder + name; }

    // PlayRealGame starts a game of random setups with the library and makes userMoves of the user's
    // moves (each answered by the computer), keeping the program's board before each user move.
    void PlayRealGame(int userMoves) {
        StartRandomGame();
        WaitForTurn();
        ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
        for (int n = 0; n < userMoves; ++n) {
            BoardsBefore[Game().CurrentMoveNumber] = Game().GameBoard;
            bool moved = false;
            for (int x = 1; x <= Game().BoardColumns && !moved; ++x) {
                const TBoardSquare& from = Game().GameBoard.at(x, 4);
                const TBoardSquare& to = Game().GameBoard.at(x, 5);
                if (from.Occupant != sdOpponent || from.Rank > rkSpy || to.Occupant != sdEmpty) continue;
                const uint8_t column = static_cast<uint8_t>(x);
                FormMain->Turn->ExecuteUserMove({column, 4, column, 5, from.Rank});
                WaitForTurn();
                moved = true;
            }
            ASSERT_TRUE(moved);
            ASSERT_EQ(Game().GameStatus.State, gsPlayingUnsaved) << "the game ended early";
        }
    }

    void SaveThroughLibrary(const std::string& path, int32_t position) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const std::u16string file = QString::fromStdString(path).toStdU16String();
        AISaveInProgressGame(file.c_str(), u"Ann  Lee", u"  two  blanks", u"Castle", u"Mine", position,
                             Game().LastMoveNumber);
        ASSERT_TRUE(std::filesystem::exists(path));
    }

    std::map<int, TBoard> BoardsBefore;
};

bool SameBoard(const TBoard& a, const TBoard& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// SameSavedBoard: the same board field by field, but for the marks the computer's search leaves on the
// Bombs that wall its Flag in (FlagSealBomb): a saved game does not keep them, and the next search sets
// them again. (A random setup walls its Flag in now and then.)
bool SameSavedBoard(const TBoard& a, const TBoard& b) {
    TBoard p = a, q = b;
    for (int y = BoardLow; y <= BoardHigh; ++y)
        for (int x = BoardLow; x <= BoardHigh; ++x) p.at(x, y).FlagSealBomb = q.at(x, y).FlagSealBomb = 0;
    return SameBoard(p, q);
}
// SamePieces compares who stands where; the knowledge fields of a start position are the library's.
bool SamePieces(const TGame& game, const TBoard& a, const TBoard& b) {
    for (int y = 1; y <= game.BoardRows; ++y)
        for (int x = 1; x <= game.BoardColumns; ++x) {
            const TBoardSquare &p = a.at(x, y), &q = b.at(x, y);
            if (p.Occupant != q.Occupant || p.Rank != q.Rank || p.PieceId != q.PieceId) return false;
        }
    return true;
}

TEST_F(GameFileTest, ASavedGameOfTheLibraryResumesWhereItStood) {
    PlayRealGame(2);
    const TBoard board = Game().GameBoard;
    const TMoveHistory history = Game().GameMoveHistory;
    const int32_t current = Game().CurrentMoveNumber, last = Game().LastMoveNumber;
    const uint8_t computerStarts = Game().ComputerStarts;
    const Bytes moveFile = FileBytes(TempMoveFileName);
    const std::string path = GamePath("resume.gam");
    SaveThroughLibrary(path, current);

    Game().ResetGame();
    uint8_t error = 9;
    FormMain->GameFiles->LoadGameFile(path, 0, error);
    ASSERT_EQ(error, 0);
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Game().CurrentMoveNumber, current);
    EXPECT_EQ(Game().LastMoveNumber, last);
    EXPECT_EQ(Game().ComputerStarts, computerStarts);
    EXPECT_TRUE(SameSavedBoard(Game().GameBoard, board));
    EXPECT_EQ(std::memcmp(Game().GameMoveHistory.data(), history.data(), sizeof(TMoveRecord) * last), 0);
    EXPECT_EQ(Game().GameFileName, path);
    EXPECT_EQ(Game().GameFileAuthor, "Ann  Lee");
    EXPECT_EQ(Game().GameFileComment, "  two  blanks");  // only the ends of the whole line are trimmed
    EXPECT_EQ(Game().ComputerSetupName, "Castle");
    EXPECT_EQ(Game().UserSetupName, "Mine");
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    // The move file is the one the game was saved with, so undo and redo work on it.
    EXPECT_EQ(FileBytes(TempMoveFileName), moveFile);
    // The snapshot after each ply is the board after it; the last one is the board itself.
    for (int y = 1; y <= Game().BoardRows; ++y)
        for (int x = 1; x <= Game().BoardColumns; ++x)
            EXPECT_EQ(Game().GamePositionHistory[last].at(x, y), board.at(x, y).PieceId);
    // Every piece on the board has its slot marked and is counted.
    int onBoard[3] = {}, placed[3] = {}, counted[3] = {};
    for (int y = 1; y <= Game().BoardRows; ++y)
        for (int x = 1; x <= Game().BoardColumns; ++x)
            if (Game().GameBoard.at(x, y).Occupant == sdAI || Game().GameBoard.at(x, y).Occupant == sdOpponent)
                ++onBoard[Game().GameBoard.at(x, y).Occupant];
    for (int slot = 1; slot <= Game().PiecesPerSide; ++slot) {
        placed[1] += Game().PieceList[slot].AIPlaced;
        placed[2] += Game().PieceList[slot].UserPlaced;
    }
    for (int rank = 1; rank <= 12; ++rank)
        for (int side = 1; side <= 2; ++side) counted[side] += Game().RemainingPieces.of(rank, side);
    for (int side = 1; side <= 2; ++side) {
        EXPECT_EQ(placed[side], onBoard[side]);
        EXPECT_EQ(counted[side], onBoard[side]);
    }
}

TEST_F(GameFileTest, AGameSavedAfterUndoAndALogLoadTheirEarlierBoards) {
    PlayRealGame(2);
    const int32_t current = Game().CurrentMoveNumber, last = Game().LastMoveNumber;
    const TBoard start = Game().StartingBoard;
    const Bytes moveFile = FileBytes(TempMoveFileName);
    struct Case {
        const char* name;
        int32_t position;
        const TBoard* board;
    };
    const TBoard afterUndo = BoardsBefore[current - 2];
    const Case cases[] = {{"undo.gam", current - 2, &afterUndo}, {"replay.log", 1, &start}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Folder + "Logs/Classic/" + c.name;
        SaveThroughLibrary(path, c.position);
        Game().ResetGame();
        uint8_t error = 9;
        FormMain->GameFiles->LoadGameFile(path, 1, error);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(Game().CurrentMoveNumber, c.position);
        EXPECT_EQ(Game().LastMoveNumber, last);
        EXPECT_TRUE(SamePieces(Game(), Game().GameBoard, *c.board));
        EXPECT_TRUE(SamePieces(Game(), Game().StartingBoard, start));
        // The plies after the resume move stay in the move file for Redo.
        EXPECT_EQ(FileBytes(TempMoveFileName), moveFile);
    }
}

// HeaderRecordOf is an author or comment record of a game file made elsewhere: the keyword, a blank and
// length characters, then blanks and CR LF where they fit; a longer text fills the record to its end.
Bytes HeaderRecordOf(const std::string& keyword, int length) {
    std::string text = keyword + " ";
    for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    Bytes record(256, ' ');
    std::memcpy(record.data(), text.data(), std::min<size_t>(text.size(), 256));
    if (text.size() <= 254) {
        record[254] = 13;
        record[255] = 10;
    }
    return record;
}

TEST_F(GameFileTest, AnAuthorOrCommentIsKeptWholeOrTheCutIsTold) {
    PlayRealGame(1);
    const std::string path = GamePath("long.gam");
    SaveThroughLibrary(path, Game().CurrentMoveNumber);
    const Bytes saved = FileBytes(path);
    struct TCase {
        const char* Name;
        int Author, Comment;  // the lengths of the texts in the file
        const char* Told;     // the text cut, or nothing
    };
    const TCase cases[] = {
        {"both as long as a save writes", GameFileAuthorLength, GameFileCommentLength, nullptr},
        {"a comment to the record's end", 10, 248, "comment"},
        {"a comment one longer", 10, 247, "comment"},
        {"an author to the record's end", 249, 10, "author"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes bytes = saved;
        const Bytes author = HeaderRecordOf("AUTHOR", c.Author), comment = HeaderRecordOf("COMMENT", c.Comment);
        std::copy(author.begin(), author.end(), bytes.begin() + 3 * 256);
        std::copy(comment.begin(), comment.end(), bytes.begin() + 4 * 256);
        WriteBytes(path, bytes);
        Messages.clear();
        Game().ResetGame();
        uint8_t error = 9;
        FormMain->GameFiles->LoadGameFile(path, 1, error);
        ASSERT_EQ(error, 0);
        const std::string opened = Game().GameFileAuthor + "|" + Game().GameFileComment;
        EXPECT_EQ(Game().GameFileAuthor.size(), static_cast<size_t>(std::min(c.Author, GameFileAuthorLength)));
        EXPECT_EQ(Game().GameFileComment.size(), static_cast<size_t>(std::min(c.Comment, GameFileCommentLength)));
        if (c.Told) {
            const int kept = std::string(c.Told) == "author" ? GameFileAuthorLength : GameFileCommentLength;
            EXPECT_EQ(Messages, QStringList{QString("The %1 of %2 is longer than a game file holds; only its first "
                                                    "%3 characters are kept.")
                                                .arg(c.Told, QString::fromStdString(path))
                                                .arg(kept)});
        } else {
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
        }
        // What File > Open took is what every later save keeps, and no more is said.
        AISetGamePosition(&Game().GameBoard, Game().GameMoveHistory.data(), Game().GamePositionHistory.data(),
                          &Game().RemainingPieces, Game().CurrentMoveNumber, Game().LoadedLottoRank);
        Messages.clear();
        ASSERT_TRUE(SaveGameToFile(Game(), path, Game().GameFileAuthor, Game().GameFileComment));
        Game().ResetGame();
        FormMain->GameFiles->LoadGameFile(path, 1, error);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(Game().GameFileAuthor + "|" + Game().GameFileComment, opened);
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
    }
}

// File > Open's reader opens the file once and judges what it opened: a fifo (with no writer) that a
// racer swaps in for the game while the reader looks at the name is refused as a file that cannot be
// opened, never waited on. The name always holds the one or the other.
TEST_F(GameFileTest, AFifoSwappedInForTheGameIsNeverWaitedOn) {
    PlayRealGame(1);
    const std::string path = GamePath("raced.gam"), game = GamePath("raced.one"), swap = GamePath("raced.two");
    SaveThroughLibrary(game, Game().CurrentMoveNumber);
    TUnwrittenFifo fifo(GamePath("raced.fifo"));
    ASSERT_TRUE(fifo.Made());
    std::atomic<bool> stop{false};
    std::thread racer([&] {
        while (!stop) {
            for (const std::string& from : {game, fifo.Name()}) {
                ::unlink(swap.c_str());
                if (::link(from.c_str(), swap.c_str()) == 0) ::rename(swap.c_str(), path.c_str());
            }
        }
    });
    std::map<LoadFailure, int> results;
    ExpectNoWaitOn({&fifo}, "File > Open's reader", [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        for (int attempt = 0; attempt < 200 && std::chrono::steady_clock::now() < until; ++attempt) {
            auto loaded = std::make_unique<TLoadedGame>();
            ++results[Game().ReadGame(path, *loaded)];
        }
    });
    stop = true;
    racer.join();
    for (const auto& [result, count] : results)
        EXPECT_TRUE(result == LoadFailure::None || result == LoadFailure::Unreadable)
            << count << " reads ended " << static_cast<int>(result) << " (2 ends early, 3 invalid)";
}

TEST_F(GameFileTest, APlayersFilesBesideASaveAreNeverTouched) {
    PlayRealGame(1);
    const std::string path = GamePath("mine.gam");
    ASSERT_TRUE(SaveGameToFile(Game(), path, "Ann", "first"));  // an earlier file, kept aside by the next save
    const std::string setup = Folder + "Setups/" + Game().ModeFolder + "mine.set";
    ASSERT_TRUE(WriteSetupFile(Game(), setup, "Ann", "first"));
    // Files of the player's named as the saves' part files once were.
    const std::vector<std::string> players = {path + ".kept", path + ".saving", setup + ".writing"};
    for (const std::string& file : players) std::ofstream(file, std::ios::binary) << "the player's own " << file;
    ASSERT_TRUE(SaveGameToFile(Game(), path, "Ann", "second"));
    ASSERT_TRUE(WriteSetupFile(Game(), setup, "Ann", "second"));
    for (const std::string& file : players) {
        SCOPED_TRACE(file);
        const Bytes bytes = FileBytes(file);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "the player's own " + file);
    }
    EXPECT_EQ(PartFilesBeside(path), 0);
    EXPECT_EQ(PartFilesBeside(setup), 0);
    Game().ResetGame();
    uint8_t error = 9;
    FormMain->GameFiles->LoadGameFile(path, 1, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(Game().GameFileComment, "second");
}

// CorruptionCase spoils a good hand-built file, before or after it is laid out in bytes; message says
// whether the invalid-file box shows.
struct CorruptionCase {
    const char* name;
    std::function<void(TFileGame&)> spoilGame;
    std::function<void(Bytes&)> spoilBytes;
    bool invalid;  // told as invalid; else as a file that ends early
};

TEST_F(GameFileTest, CorruptAndTruncatedFilesLeaveTheGameAsItWas) {
    ASSERT_FALSE(TempMoveFileName.empty());
    EmptyBoard(Game(), gmClassic);
    PutAll(Game(),
           {{1, 1, sdOpponent, rkFlag}, {2, 4, sdOpponent, rkScout}, {1, 10, sdAI, rkFlag}, {3, 9, sdAI, rkMarshal}});
    TFileGame good;
    good.Changes = StartBlock(Game());
    good.Moves = {Ply(sdOpponent, 2, 4, rkScout, 2, 5, mrNoAttack)};
    good.Changes.push_back(Change(2, 5, 1, Game().GameBoard.at(2, 5), Game().GameBoard.at(2, 4)));
    good.Changes.push_back(Change(2, 4, 1, Game().GameBoard.at(2, 4), Game().GameBoard.at(2, 3)));
    good.Info.ResumeMove = 2;
    // A game in progress, with its own move file.
    Game().GameFileName = "/somewhere/current.gam";
    Game().GameFileAuthor = "Current";
    Game().CurrentMoveNumber = 7;
    Game().LastMoveNumber = 6;
    Game().GameStatus.State = gsPlayingUnsaved;
    WriteBytes(TempMoveFileName, Bytes(512, 7));

    using G = TFileGame;
    const CorruptionCase cases[] = {
        {"title in other case", [](G& g) { g.Header[0] = "Tavik Game File"; }, nullptr, true},
        {"no VERSION", [](G& g) { g.Header[1] = "VERZION 2.200"; }, nullptr, true},
        {"no MODE", [](G& g) { g.Header[5] = "CLASSIC"; }, nullptr, true},
        {"2001 plies", [](G& g) { g.Info.ResumeMove = 1; g.Moves.resize(2001, g.Moves[0]); }, nullptr, true},
        {"resume move 0", [](G& g) { g.Info.ResumeMove = 0; }, nullptr, true},
        {"resume past the plies", [](G& g) { g.Info.ResumeMove = 3; }, nullptr, true},
        {"setup name of 48", [](G& g) { g.Info.AISetupNameLength = 48; }, nullptr, true},
        {"ply from column 0", [](G& g) { g.Moves[0].FromX = 0; }, nullptr, true},
        {"ply to row 11", [](G& g) { g.Moves[0].ToY = 11; }, nullptr, true},
        {"ply of side 3", [](G& g) { g.Moves[0].MoverSide = 3; }, nullptr, true},
        {"change off the board", [](G& g) { g.Changes.back().X = 11; }, nullptr, true},
        {"change of move -1", [](G& g) { g.Changes.back().ChangeMove = -1; }, nullptr, true},
        {"change of move 2001", [](G& g) { g.Changes.back().ChangeMove = 2001; }, nullptr, true},
        {"occupant 4", [](G& g) { g.Changes.back().SquareAfter.Occupant = 4; }, nullptr, true},
        {"piece of rank 0", [](G& g) { g.Changes.back().SquareBefore.Rank = 0; }, nullptr, true},
        {"piece of rank 13", [](G& g) { g.Changes[0].SquareAfter.Rank = 13; }, nullptr, true},
        {"piece on a barrier", [](G& g) { g.Changes[4 * 10 + 2].SquareAfter.Occupant = sdAI; }, nullptr, true},
        {"piece id past the board", [](G& g) { g.Changes.back().SquareAfter.PieceId = 101; }, nullptr, true},
        // Change records that stop short of the resume move, as a move file cut off by a full disk
        // leaves them: the position would be a wrong one.
        {"ply without its to-square", [](G& g) { g.Changes.erase(g.Changes.end() - 2); }, nullptr, true},
        {"ply without changes", [](G& g) { g.Changes.resize(g.Changes.size() - 2); }, nullptr, true},
        {"start block cut short", [](G& g) { g.Changes.erase(g.Changes.begin() + 57); }, nullptr, true},
        {"no start block", [](G& g) { g.Changes.erase(g.Changes.begin(), g.Changes.end() - 2); }, nullptr, true},
        {"changes out of order", [](G& g) { std::swap(g.Changes[99], g.Changes.back()); }, nullptr, true},
        {"a ply's changes under the next ply", [](G& g) { g.Changes.back().ChangeMove = 2; }, nullptr, true},
        // Records that do not rebuild a legal board.
        {"start square occupant 99 after", [](G& g) { g.Changes[0].SquareAfter.Occupant = 99; }, nullptr, true},
        {"start square other after than before", [](G& g) { g.Changes[0].SquareAfter.BelievedRank = rkFlag; },
         nullptr, true},
        {"start piece numbered after another square",
         [](G& g) { g.Changes[0].SquareBefore.PieceId = g.Changes[0].SquareAfter.PieceId = 5; }, nullptr, true},
        {"empty square with a piece number",
         [](G& g) { g.Changes[1].SquareBefore.PieceId = g.Changes[1].SquareAfter.PieceId = 7; }, nullptr, true},
        {"ply record that does not find its square as it was", [](G& g) { g.Changes.back().SquareBefore.Rank = rkMiner; },
         nullptr, true},
        {"mover that stays on its square", [](G& g) { g.Changes.back().SquareAfter = g.Changes.back().SquareBefore; },
         nullptr, true},
        {"piece that appears", [](G& g) {
             TMoveFileRecord appears = g.Changes[44];  // (5, 5), empty
             appears.ChangeMove = 1;
             appears.SquareAfter.Occupant = sdAI;
             appears.SquareAfter.Rank = rkMarshal;
             appears.SquareAfter.PieceId = 45;
             g.Changes.push_back(appears);
         }, nullptr, true},
        {"piece that goes without an attack", [](G& g) {
             TMoveFileRecord goes = g.Changes[0];  // the user's Flag on (1, 1)
             goes.ChangeMove = 1;
             goes.SquareAfter = g.Changes[1].SquareAfter;
             g.Changes.push_back(goes);
         }, nullptr, true},
        // A piece that turns into another: the army would hold a piece more of a rank after Undo and
        // Redo, even where the rank was still free.
        {"unmoved piece that changes its rank", [](G& g) {
             TMoveFileRecord turns = g.Changes[8 * 10 + 2];  // the computer's Marshal on (3, 9)
             turns.ChangeMove = 1;
             turns.SquareBefore = turns.SquareAfter;
             turns.SquareAfter.Rank = rkGeneral;
             g.Changes.push_back(turns);
         }, nullptr, true},
        {"unmoved piece that changes its side", [](G& g) {
             TMoveFileRecord turns = g.Changes[8 * 10 + 2];
             turns.ChangeMove = 1;
             turns.SquareBefore = turns.SquareAfter;
             turns.SquareAfter.Occupant = sdOpponent;
             g.Changes.push_back(turns);
         }, nullptr, true},
        {"mover that lands as another rank", [](G& g) { g.Changes[100].SquareAfter.Rank = rkMiner; }, nullptr, true},
        // Start positions that hold more than an army.
        {"start with a second Marshal", [](G& g) {
             TBoardSquare& square = g.Changes[8 * 10 + 3].SquareAfter;  // (4, 9), empty
             square = g.Changes[8 * 10 + 2].SquareAfter;
             square.PieceId = 84;
             g.Changes[8 * 10 + 3].SquareBefore = square;
         }, nullptr, true},
        {"start with a second Flag", [](G& g) {
             TBoardSquare& square = g.Changes[1].SquareAfter;  // (2, 1), empty
             square = g.Changes[0].SquareAfter;
             square.PieceId = 2;
             g.Changes[1].SquareBefore = square;
         }, nullptr, true},
        {"ends inside a change record", nullptr, [](Bytes& b) { b.resize(b.size() - 100); }, false},
        {"ends inside the plies", nullptr, [](Bytes& b) { b.resize(256 * 7 + 10); }, false},
        {"ends inside the header", nullptr, [](Bytes& b) { b.resize(256 * 3); }, false},
        {"empty file", nullptr, [](Bytes& b) { b.clear(); }, false},
    };
    const std::string path = GamePath("bad.gam");
    for (const CorruptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        TFileGame game = good;
        if (c.spoilGame) c.spoilGame(game);
        Bytes bytes = game.ToBytes();
        if (c.spoilBytes) c.spoilBytes(bytes);
        WriteBytes(path, bytes);
        const TProgramState before = TProgramState::Take(Game());
        Messages.clear();
        uint8_t error = 9;
        FormMain->GameFiles->LoadGameFile(path, 1, error);
        EXPECT_EQ(error, 1);
        EXPECT_EQ(Messages, QStringList{c.invalid ? "The game file is invalid or an old version."
                                                  : "The game file bad.gam ends early: it is damaged or was not "
                                                    "saved whole."});
        EXPECT_TRUE(TProgramState::Take(Game()) == before);
    }
    uint8_t error = 9;
    Messages.clear();
    FormMain->GameFiles->LoadGameFile(Folder + "missing.gam", 1, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(Messages, QStringList{"The game file missing.gam could not be opened."});
    // The file every case spoilt is itself good.
    WriteBytes(path, good.ToBytes());
    FormMain->GameFiles->LoadGameFile(path, 1, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Game().GameBoard.at(2, 4).Occupant, sdEmpty);
    EXPECT_EQ(Game().GameBoard.at(2, 5).Rank, rkScout);
    EXPECT_EQ(Game().StartingBoard.at(2, 4).Rank, rkScout);
    EXPECT_EQ(Game().CurrentMoveNumber, 2);

    // Records of plies after the resume move are not needed to load, and a defender that won may leave
    // its square unchanged: only the attacker's square changed.
    EmptyBoard(Game(), gmClassic);
    PutAll(Game(),
           {{1, 1, sdOpponent, rkFlag}, {2, 4, sdOpponent, rkScout}, {2, 5, sdAI, rkMarshal}, {1, 10, sdAI, rkFlag}});
    TFileGame lost = good;
    lost.Moves = {Ply(sdOpponent, 2, 4, rkScout, 2, 5, mrDefenderWon), Ply(sdAI, 2, 5, rkMarshal, 2, 6, mrNoAttack)};
    lost.Changes = StartBlock(Game());
    const std::vector<TMoveFileRecord> attack = PlayedChanges(Game(), {lost.Moves[0]});
    ASSERT_EQ(attack.size(), 1u);
    lost.Changes.push_back(attack[0]);
    lost.Info.ResumeMove = 2;
    WriteBytes(path, lost.ToBytes());
    FormMain->GameFiles->LoadGameFile(path, 1, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Game().LastMoveNumber, 2);
}

TEST_F(GameFileTest, SetupRandomBytesAboveOneKeepTheProgramsChoice) {
    EmptyBoard(Game(), gmClassic);
    PutAll(Game(), {{1, 1, sdOpponent, rkFlag}, {1, 10, sdAI, rkFlag}});
    struct Case {
        uint8_t fileComputer, fileUser, expectComputer, expectUser;
    };
    for (const Case& c : {Case{1, 0, 1, 0}, Case{2, 2, 0, 1}, Case{0, 7, 0, 1}}) {
        Game().ComputerSetupRandom = 0;
        Game().UserSetupRandom = 1;
        TFileGame game;
        game.Changes = StartBlock(Game());
        game.Info.ResumeMove = 1;
        game.Info.AISetupRandom = c.fileComputer;
        game.Info.OpponentSetupRandom = c.fileUser;
        WriteBytes(GamePath("random.gam"), game.ToBytes());
        uint8_t error = 9;
        FormMain->GameFiles->LoadGameFile(GamePath("random.gam"), 1, error);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(Game().ComputerSetupRandom, c.expectComputer);
        EXPECT_EQ(Game().UserSetupRandom, c.expectUser);
    }
}

// Whether the computer's setup has its Flag bombed in steers the computer's play: a game saved with it
// gives it back to the program and to the library when opened, whatever the two held before.
TEST_F(GameFileTest, TheBombedSetupFlagComesBackWithTheGame) {
    PlayRealGame(1);
    const int32_t current = Game().CurrentMoveNumber;
    // BombedByte is the flag in the information record of a game file the library saved at path.
    auto bombedByte = [&](const std::string& path) -> int {
        SaveThroughLibrary(path, current);
        const Bytes bytes = FileBytes(path);
        return bytes.size() >= 7 * 256 ? bytes[6 * 256 + offsetof(TGameInfoRecord, AISetupBombed)] : -1;
    };
    for (const uint8_t bombed : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(int(bombed));
        AISetAISetupWasBombed(bombed);
        ASSERT_EQ(bombedByte(GamePath("bombed.gam")), bombed);
        Game().ResetGame();
        Game().AISetupWasBombed = !bombed;
        AISetAISetupWasBombed(!bombed);
        uint8_t error = 9;
        FormMain->GameFiles->LoadGameFile(GamePath("bombed.gam"), 1, error);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(Game().AISetupWasBombed, bombed);
        // The library's copy is the one its own save writes.
        EXPECT_EQ(bombedByte(GamePath("again.gam")), bombed);
    }
}

TEST_F(GameFileTest, LottoRankComesFromTheSecondWinOnANeverVacatedSquare) {
    EmptyBoard(Game(), gmClassic);
    // The user's attackers on row 4 and the computer's pieces they strike on row 7, a computer piece
    // free to move on (5, 7).
    PutAll(Game(), {{1, 1, sdOpponent, rkFlag}, {1, 10, sdAI, rkFlag}, {1, 4, sdOpponent, rkColonel},
            {2, 4, sdOpponent, rkGeneral}, {5, 4, sdOpponent, rkMajor}, {1, 7, sdAI, rkScout},
            {2, 7, sdAI, rkScout}, {5, 7, sdAI, rkCaptain}});
    const TBoard start = Game().GameBoard;
    struct Case {
        const char* name;
        std::vector<TMoveRecord> moves;
        int32_t resume;
        uint8_t lotto;
    };
    const Case cases[] = {
        {"one win", {Ply(2, 1, 4, 3, 1, 7, 1)}, 2, 255},
        {"second win sets its rank",
         {Ply(2, 1, 4, 3, 1, 7, 1), Ply(1, 5, 7, 5, 5, 6, 0), Ply(2, 2, 4, 2, 2, 7, 1)}, 4, 2},
        {"the second win's rank counts, not the first's",
         {Ply(2, 1, 4, 2, 1, 7, 1), Ply(1, 5, 7, 5, 5, 6, 0), Ply(2, 2, 4, 4, 2, 7, 1)}, 4, 4},
        {"a square the computer left does not count",
         {Ply(2, 1, 4, 3, 1, 7, 1), Ply(1, 2, 7, 9, 3, 7, 0), Ply(2, 5, 4, 4, 5, 5, 0), Ply(1, 3, 7, 9, 2, 7, 0),
          Ply(2, 2, 4, 2, 2, 7, 1)},
         6, 255},
        {"a non-lotto rank does not count",
         {Ply(2, 1, 4, 6, 1, 7, 1), Ply(1, 5, 7, 5, 5, 6, 0), Ply(2, 2, 4, 2, 2, 7, 1)}, 4, 255},
        {"a lost attack does not count",
         {Ply(2, 1, 4, 3, 1, 7, 2), Ply(1, 5, 7, 5, 5, 6, 0), Ply(2, 2, 4, 2, 2, 7, 1)}, 4, 255},
        {"an undone ply does not count",
         {Ply(2, 1, 4, 3, 1, 7, 1), Ply(1, 5, 7, 5, 5, 6, 0), Ply(2, 2, 4, 2, 2, 7, 1)}, 3, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game().LoadedLottoRank = 255;
        Game().GameBoard = start;
        TFileGame game;
        game.Changes = StartBlock(Game());
        game.Moves = c.moves;
        const std::vector<TMoveFileRecord> plies = PlayedChanges(Game(), c.moves);
        game.Changes.insert(game.Changes.end(), plies.begin(), plies.end());
        game.Info.ResumeMove = c.resume;
        WriteBytes(GamePath("lotto.gam"), game.ToBytes());
        uint8_t error = 9;
        FormMain->GameFiles->LoadGameFile(GamePath("lotto.gam"), 1, error);
        ASSERT_EQ(error, 0);
        EXPECT_EQ(Game().LoadedLottoRank, c.lotto);
    }
}

TEST_F(GameFileTest, BlitzCountsComeFromTheUsersStartPosition) {
    FormMain->View->SetGameMode(gmBlitz);
    EmptyBoard(Game(), gmBlitz);
    // The user: Flag, 2 Bombs, Marshal, 3 Miners, 2 Scouts, Spy; the computer brings other pieces.
    PutAll(Game(), {{1, 1, sdOpponent, rkFlag}, {2, 1, sdOpponent, rkBomb}, {3, 1, sdOpponent, rkBomb},
            {1, 2, sdOpponent, rkMarshal}, {2, 2, sdOpponent, rkMiner}, {3, 2, sdOpponent, rkMiner},
            {4, 2, sdOpponent, rkMiner}, {1, 3, sdOpponent, rkScout}, {2, 3, sdOpponent, rkScout},
            {1, 4, sdOpponent, rkSpy}, {1, 10, sdAI, rkFlag}, {2, 10, sdAI, rkGeneral}, {3, 10, sdAI, rkGeneral}});
    TFileGame game;
    game.Header[5] = "MODE BLITZ";
    game.Changes = StartBlock(Game());
    game.Info.ResumeMove = 1;
    WriteBytes(GamePath("blitz.gam"), game.ToBytes());
    Game().ResetGame();
    uint8_t error = 9;
    FormMain->GameFiles->LoadGameFile(GamePath("blitz.gam"), 0, error);
    ASSERT_EQ(error, 0);
    const uint8_t expected[11] = {2, 1, 0, 0, 0, 0, 0, 0, 3, 2, 1};
    EXPECT_EQ(std::memcmp(ProgramOptions.BlitzCounts, expected, sizeof expected), 0);
    EXPECT_EQ(Game().PiecesPerSide, 10);
    EXPECT_EQ(Game().RemainingPieces.of(rkMiner, sdOpponent), 3);
    EXPECT_EQ(Game().RemainingPieces.of(rkGeneral, sdAI), 2);
    // The computer's second General has no slot in a list built from the user's army.
    int aiPlaced = 0;
    for (int slot = 1; slot <= 44; ++slot) aiPlaced += Game().PieceList[slot].AIPlaced;
    EXPECT_EQ(aiPlaced, 1);

    // An army the options could not hold (a second Marshal) is refused and the counts stay.
    Game().GameBoard.at(5, 2) = Game().GameBoard.at(1, 2);
    game.Changes = StartBlock(Game());
    WriteBytes(GamePath("blitz2.gam"), game.ToBytes());
    Messages.clear();
    FormMain->GameFiles->LoadGameFile(GamePath("blitz2.gam"), 0, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(std::memcmp(ProgramOptions.BlitzCounts, expected, sizeof expected), 0);
}

TEST(GameFileDates, ParseDateMDY) {
    struct Case {
        const char* text;
        int year, month, day;  // 0 = refused
    };
    const Case cases[] = {{"3/7/2011", 2011, 3, 7},  {" 01/05/2012  ", 2012, 1, 5}, {"12/31/1999", 1999, 12, 31},
                          {"13/1/2010", 0, 0, 0},    {"2/30/2010", 0, 0, 0},       {"1/45/2010", 0, 0, 0},
                          {"1/1/10", 0, 0, 0},       {"1-1-2010", 0, 0, 0},        {"", 0, 0, 0},
                          {"1/1/2010x", 0, 0, 0},    {"001/1/2010", 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDate> date = ParseDateMDY(c.text);
        if (c.year == 0) {
            EXPECT_FALSE(date.has_value());
        } else {
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(*date, QDate(c.year, c.month, c.day));
        }
    }
}

// The dialogs, run modally through the fixture's hook: each test scripts what the user does.
class GameDialogs : public GameFileTest {
protected:
    void WriteHeader(const std::string& relative, const std::string& date, const std::string& author) {
        TFileGame game;
        game.Header[2] = "DATE " + date;
        game.Header[3] = "AUTHOR " + author;
        game.Header[4] = "COMMENT about " + author;
        EmptyBoard(Game(), gmClassic);
        game.Changes = StartBlock(Game());
        game.Info.ResumeMove = 1;
        WriteBytes(Folder + relative, game.ToBytes());
    }
    // RunModal answers the next modal window with script, which returns nothing; the result is the
    // window's own.
    void RunModal(std::function<void(QDialog*)> script) {
        ShowModalFunction = [this, script](QDialog* form) {
            ModalForms << form->objectName();
            form->setResult(QDialog::Rejected);
            form->show();
            QApplication::processEvents();
            script(form);
            const int result = form->result();
            form->hide();
            return result;
        };
    }
    static QStringList Items(const QListWidget* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        return items;
    }
};

TEST_F(GameDialogs, OpenGameListsSortsShowsAndChooses) {
    WriteHeader("Games/Classic/beta.gam", "01/05/2012", "Zed");
    WriteHeader("Games/Classic/alpha.gam", "3/7/2011", "anna");
    WriteHeader("Games/Classic/_old.gam", "13/45/2010", "Bob");
    WriteHeader("Games/Enhanced/other.gam", "3/7/2011", "X");
    WriteHeader("Logs/Classic/log.log", "3/7/2011", "X");
    std::string chosen;
    RunModal([&](QDialog* dialog) {
        auto* form = static_cast<TFormOpenGame*>(dialog);
        EXPECT_EQ(Items(form->ListBoxTextFiles), (QStringList{"alpha", "beta", "_old"}));
        form->ComboBoxSort->setCurrentIndex(1);
        form->ComboBoxSortChange();
        EXPECT_EQ(Items(form->ListBoxTextFiles), (QStringList{"beta", "alpha", "_old"}));
        form->ComboBoxSort->setCurrentIndex(3);
        form->ComboBoxSortChange();
        EXPECT_EQ(Items(form->ListBoxTextFiles), (QStringList{"alpha", "_old", "beta"}));
        form->ListBoxTextFiles->setCurrentRow(2);
        EXPECT_EQ(form->PanelDate->text(), "1/5/2012");
        EXPECT_EQ(form->PanelAuthor->text().trimmed(), "Zed");
        EXPECT_EQ(form->MemoComment->toPlainText().trimmed(), "about Zed");
        form->ListBoxTextFiles->setCurrentRow(1);
        EXPECT_EQ(form->PanelDate->text(), "1/1/2009");
        form->OKBtnClick();
        chosen = form->ChosenPath;
    });
    EXPECT_EQ(ShowModal(FormMain->Forms.OpenGame), QDialog::Accepted);
    EXPECT_EQ(chosen, Folder + "Games/Classic/_old.gam");
    EXPECT_EQ(FormMain->Forms.OpenGame->windowTitle(), "Open");
}

TEST_F(GameDialogs, ALongAuthorOrCommentNeverWidensThePicker) {
    const std::string author(200, 'W');
    WriteHeader("Games/Classic/wide.gam", "12/31/2012", author + " " + author);
    RunModal([&](QDialog* dialog) {
        auto* form = static_cast<TFormOpenGame*>(dialog);
        const int width = form->width(), hint = form->sizeHint().width(), least = form->minimumSizeHint().width();
        form->ListBoxTextFiles->setCurrentRow(0);
        QApplication::processEvents();
        EXPECT_EQ(form->PanelAuthor->text().trimmed().left(5), "WWWWW");
        EXPECT_LE(form->width(), width);
        EXPECT_LE(form->sizeHint().width(), hint);
        EXPECT_LE(form->minimumSizeHint().width(), least);
    });
    ShowModal(FormMain->Forms.OpenGame);
}

TEST_F(GameDialogs, PickersRefuseNoSelectionAndVanishedFiles) {
    struct Case {
        const char* name;
        TTextFilePickerForm* form;
        std::string file;
    };
    const Case cases[] = {{"open game", FormMain->Forms.OpenGame, "Games/Classic/gone.gam"},
                          {"autoplay log", FormMain->Forms.AutoplayLog, "Logs/Classic/gone.log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunModal([&](QDialog*) {
            EXPECT_EQ(Items(c.form->ListBoxTextFiles), QStringList{"<no files found>"});
            EXPECT_FALSE(c.form->ListBoxTextFiles->isEnabled());
            Messages.clear();
            c.form->OKBtnClick();
            EXPECT_EQ(Messages, QStringList{"You haven't selected a file."});
        });
        ShowModal(c.form);
        WriteHeader(c.file, "3/7/2011", "Ann");
        RunModal([&](QDialog*) {
            EXPECT_TRUE(c.form->ListBoxTextFiles->isEnabled());
            c.form->ListBoxTextFiles->setCurrentRow(0);
            std::filesystem::remove(Folder + c.file);
            Messages.clear();
            c.form->OKBtnClick();
            EXPECT_EQ(Messages, QStringList{"File not found: gone"});
        });
        EXPECT_EQ(ShowModal(c.form), QDialog::Rejected);
    }
}

// The pickers list regular files only: a folder or a fifo with a game's or a log's name is left out, and
// the list is made without a wait for a writer of the fifo (it has none).
TEST_F(GameDialogs, PickersListRegularFilesOnly) {
    struct Case {
        const char* name;
        TTextFilePickerForm* form;
        std::string folder, extension;
    };
    const Case cases[] = {{"open game", FormMain->Forms.OpenGame, "Games/Classic/", ".gam"},
                          {"autoplay log", FormMain->Forms.AutoplayLog, "Logs/Classic/", ".log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHeader(c.folder + "real" + c.extension, "3/7/2011", "Ann");
        std::filesystem::create_directories(Folder + c.folder + "folder" + c.extension);
        TUnwrittenFifo fifo(Folder + c.folder + "fifo" + c.extension);
        ASSERT_TRUE(fifo.Made());
        RunModal([&](QDialog*) { EXPECT_EQ(Items(c.form->ListBoxTextFiles), QStringList{"real"}); });
        ExpectNoWaitOn({&fifo}, "the picker's list", [&] { ShowModal(c.form); }, TCallOn::Caller);
    }
}

// The pickers open with the first file selected and its facts shown: OK takes it at once, and the
// arrow keys move on from it; a new sort order selects the first file of that order.
TEST_F(GameDialogs, PickersSelectTheFirstFile) {
    struct Case {
        const char* name;
        TTextFilePickerForm* form;
        std::string first, second;
    };
    const Case cases[] = {
        {"open game", FormMain->Forms.OpenGame, "Games/Classic/only.gam", "Games/Classic/zulu.gam"},
        {"autoplay log", FormMain->Forms.AutoplayLog, "Logs/Classic/only.log", "Logs/Classic/zulu.log"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHeader(c.first, "3/7/2011", "Ann");
        std::string chosen;
        RunModal([&](QDialog*) {
            EXPECT_EQ(c.form->ListBoxTextFiles->currentRow(), 0);
            EXPECT_EQ(c.form->ListBoxTextFiles->selectedItems().size(), 1);
            EXPECT_EQ(c.form->PanelAuthor->text().trimmed(), "Ann");
            Messages.clear();
            c.form->OKBtnClick();
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
            chosen = c.form->ChosenPath;
        });
        EXPECT_EQ(ShowModal(c.form), QDialog::Accepted);
        EXPECT_EQ(chosen, Folder + c.first);

        WriteHeader(c.second, "3/7/2012", "Bea");
        RunModal([&](QDialog*) {
            QListWidget* list = c.form->ListBoxTextFiles;
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(list, &down);
            EXPECT_EQ(list->currentRow(), 1);
            EXPECT_EQ(c.form->PanelAuthor->text().trimmed(), "Bea");
            c.form->ComboBoxSort->setCurrentIndex(1);  // newest first
            c.form->ComboBoxSortChange();
            EXPECT_EQ(list->currentRow(), 0);
            EXPECT_EQ(list->currentItem()->text(), "zulu");
            EXPECT_EQ(c.form->PanelAuthor->text().trimmed(), "Bea");
            c.form->OKBtnClick();
            chosen = c.form->ChosenPath;
        });
        EXPECT_EQ(ShowModal(c.form), QDialog::Accepted);
        EXPECT_EQ(chosen, Folder + c.second);
    }
}

TEST_F(GameDialogs, FileOpenResumesTheChosenGame) {
    PlayRealGame(1);
    const TBoard board = Game().GameBoard;
    const int32_t current = Game().CurrentMoveNumber;
    SaveThroughLibrary(GamePath("mine.gam"), current);
    Game().GameStatus.State = gsPlaying;
    RunModal([](QDialog* dialog) {
        auto* form = static_cast<TFormOpenGame*>(dialog);
        EXPECT_EQ(form->windowTitle(), "Open Game");
        form->ListBoxTextFiles->setCurrentRow(0);
        form->OKBtnClick();
    });
    FormMain->UpdateMenus();
    ASSERT_TRUE(FormMain->FileOpen->isEnabled());
    FormMain->FileOpen->trigger();
    EXPECT_EQ(ModalForms.back(), "FormOpenGame");
    EXPECT_EQ(Game().GameFileName, GamePath("mine.gam"));
    EXPECT_EQ(Game().CurrentMoveNumber, current);
    EXPECT_TRUE(SameSavedBoard(Game().GameBoard, board));
    EXPECT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);

    // A file spoilt since it was listed gives the message, and the game on the board goes on.
    std::filesystem::resize_file(GamePath("mine.gam"), 256 * 7);
    Bytes bytes = FileBytes(GamePath("mine.gam"));
    bytes[0] = 'X';
    WriteBytes(GamePath("mine.gam"), bytes);
    Game().GameStatus.State = gsPlaying;
    Messages.clear();
    FormMain->GameFiles->CmdFileOpen();
    EXPECT_EQ(Messages, QStringList{"The game file is invalid or an old version."});
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    EXPECT_EQ(Game().GameFileName, GamePath("mine.gam"));
    EXPECT_TRUE(SameBoard(Game().GameBoard, board));
}

// File > Open over a game in play takes the chosen game whole and keeps nothing of the one it replaces:
// its pieces, its plies and snapshots beyond the new game's, who moved first. The game opened differs
// from the one on the board everywhere it can: the computer moved first, its pieces stand on squares of
// the middle rows the game in play leaves empty and its back rows are nearly bare, and it has fewer
// plies. What it gives is judged against the file's own records, and against the same file opened over
// an empty board (the trays, the squares shown, the library's copy).
TEST_F(GameDialogs, FileOpenOverAGameInPlayTakesTheChosenGameWhole) {
    // Step 1. The game in play: the user moved first, three moves of each side.
    PlayRealGame(3);
    ASSERT_EQ(Game().ComputerStarts, 0);
    ASSERT_EQ(Game().LastMoveNumber, 6);
    const TBoard first = Game().GameBoard;

    // Step 2. The game to open, laid out on the fixture's own game: the computer moved first, then two
    // plies of the user and one more of the computer; resumed at move 4, with the user's ply 4 to redo.
    TGame& other = *OwnGame;
    EmptyBoard(other, gmClassic);
    std::vector<int> free5, free6;   // columns of rows 5 and 6 empty in the game in play
    for (int x = 1; x <= 10; ++x) {
        if (first.at(x, 5).Occupant == sdEmpty) free5.push_back(x);
        if (first.at(x, 6).Occupant == sdEmpty) free6.push_back(x);
    }
    ASSERT_GE(free5.size(), 2u);
    ASSERT_GE(free6.size(), 2u);
    const int scout = free5[0], major = free5[1], captain = free6[0], miner = free6[1];
    PutAll(other, {{1, 1, sdOpponent, rkFlag}, {2, 1, sdOpponent, rkBomb}, {10, 10, sdAI, rkFlag},
                   {9, 10, sdAI, rkBomb}, {scout, 5, sdOpponent, rkScout}, {major, 5, sdOpponent, rkMajor},
                   {captain, 6, sdAI, rkCaptain}, {miner, 6, sdAI, rkMiner}});
    TFileGame file;
    file.Header[3] = "AUTHOR Bea";
    file.Moves = {Ply(sdAI, captain, 6, rkCaptain, captain, 7, mrNoAttack),
                  Ply(sdOpponent, scout, 5, rkScout, scout, 3, mrNoAttack),
                  Ply(sdAI, miner, 6, rkMiner, miner, 7, mrNoAttack),
                  Ply(sdOpponent, major, 5, rkMajor, major, 4, mrNoAttack)};
    file.Changes = StartBlock(other);
    const std::vector<TMoveFileRecord> plies = PlayedChanges(other, file.Moves);
    file.Changes.insert(file.Changes.end(), plies.begin(), plies.end());
    file.Info.AIMovedFirst = 1;
    file.Info.ResumeMove = 4;
    WriteBytes(GamePath("other.gam"), file.ToBytes());

    // What the file says: the start board and the board before move 4 square by square (the rest of
    // the board empty), the snapshot after each ply before it, and nothing after its four plies.
    auto start = std::make_unique<TBoard>(), board = std::make_unique<TBoard>();
    std::memset(start.get(), 0, sizeof *start);
    std::memset(board.get(), 0, sizeof *board);
    auto snapshots = std::make_unique<TPositionHistory>();
    std::memset(snapshots.get(), 0, sizeof *snapshots);
    for (const TMoveFileRecord& change : file.Changes) {
        if (change.ChangeMove == 0) start->at(change.X, change.Y) = change.SquareBefore;
        if (change.ChangeMove < 4) board->at(change.X, change.Y) = change.SquareAfter;
        if (change.ChangeMove >= 1 && change.ChangeMove < 4)
            for (int y = 1; y <= 10; ++y)
                for (int x = 1; x <= 10; ++x)
                    (*snapshots)[change.ChangeMove].at(x, y) = board->at(x, y).PieceId;
    }
    auto history = std::make_unique<TMoveHistory>();
    std::memset(history.get(), 0, sizeof *history);
    for (int n = 1; n <= 4; ++n) (*history)[n] = file.Moves[static_cast<size_t>(n - 1)];

    // TOpened is what an open leaves in the program and the library.
    struct TOpened {
        std::unique_ptr<TBoard> Board = std::make_unique<TBoard>(), Starting = std::make_unique<TBoard>(),
                                Library = std::make_unique<TBoard>();
        std::unique_ptr<TMoveHistory> History = std::make_unique<TMoveHistory>(),
                                      LibraryHistory = std::make_unique<TMoveHistory>();
        std::unique_ptr<TPositionHistory> Positions = std::make_unique<TPositionHistory>();
        std::vector<int> Slots;   // each slot's placed marks, then the counts of each rank and side
        std::vector<bool> Trays;
        std::vector<QImage> Squares;
        int32_t Current = 0, Last = 0;
        int ComputerStarts = -1, State = -1;
    };
    auto open = [&] {
        RunModal([](QDialog* dialog) {
            auto* form = static_cast<TTextFilePickerForm*>(dialog);
            form->ListBoxTextFiles->setCurrentItem(form->ListBoxTextFiles->findItems("other", Qt::MatchExactly).value(0));
            form->OKBtnClick();
        });
        Messages.clear();
        FormMain->UpdateMenus();
        EXPECT_TRUE(FormMain->FileOpen->isEnabled());
        FormMain->FileOpen->trigger();
        // The game in play is offered a save first (answered No); nothing else is told.
        Messages.removeAll("Do you want to save this game before opening a new game?");
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join(" | ").toStdString();
        auto opened = std::make_unique<TOpened>();
        *opened->Board = Game().GameBoard;
        *opened->Starting = Game().StartingBoard;
        *opened->History = Game().GameMoveHistory;
        *opened->Positions = Game().GamePositionHistory;
        AIGetGamePosition(opened->Library.get(), opened->LibraryHistory->data(), nullptr, nullptr);
        for (int slot = 1; slot <= 44; ++slot) {
            opened->Slots.push_back(Game().PieceList[slot].AIPlaced);
            opened->Slots.push_back(Game().PieceList[slot].UserPlaced);
            for (int side = 1; side <= 2; ++side)
                opened->Trays.push_back(FormMain->View->TrayPanels[slot][side]->isVisibleTo(FormMain));
        }
        for (int rank = 1; rank <= 12; ++rank)
            for (int side = 1; side <= 2; ++side) opened->Slots.push_back(Game().RemainingPieces.of(rank, side));
        for (int row = 1; row <= 10; ++row)
            for (int column = 1; column <= 10; ++column)
                opened->Squares.push_back(ImageOf(FormMain->View->SquareImages[row][column]));
        opened->Current = Game().CurrentMoveNumber;
        opened->Last = Game().LastMoveNumber;
        opened->ComputerStarts = Game().ComputerStarts;
        opened->State = Game().GameStatus.State;
        return opened;
    };
    // SquaresDiffering names the squares where two boards differ, field by field.
    auto squaresDiffering = [](const TBoard& a, const TBoard& b) {
        std::string squares;
        for (int y = BoardLow; y <= BoardHigh; ++y)
            for (int x = BoardLow; x <= BoardHigh; ++x)
                if (std::memcmp(&a.at(x, y), &b.at(x, y), sizeof(TBoardSquare)) != 0)
                    squares += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        return squares;
    };
    // PliesDiffering names the plies (or snapshots) where two histories differ.
    auto pliesDiffering = [](const auto& a, const auto& b) {
        std::string numbers;
        for (int n = 1; n <= MaxMoves; ++n)
            if (std::memcmp(&a[n], &b[n], sizeof a[n]) != 0) numbers += " " + std::to_string(n);
        return numbers;
    };

    // Step 3. Opened over the game in play.
    const std::unique_ptr<TOpened> over = open();
    EXPECT_EQ(Game().GameFileName, GamePath("other.gam"));
    EXPECT_EQ(Game().GameFileAuthor, "Bea");
    EXPECT_EQ(over->ComputerStarts, 1) << "who moved first is not the file's";
    EXPECT_EQ(over->Current, 4);
    EXPECT_EQ(over->Last, 4);
    EXPECT_EQ(over->State, gsPlaying);
    EXPECT_EQ(squaresDiffering(*over->Board, *board), "") << "squares of the board not the file's";
    EXPECT_EQ(squaresDiffering(*over->Starting, *start), "") << "squares of the start board not the file's";
    EXPECT_EQ(pliesDiffering(*over->History, *history), "") << "plies not the file's";
    EXPECT_EQ(pliesDiffering(*over->Positions, *snapshots), "") << "snapshots not the file's";
    EXPECT_TRUE(SamePieces(Game(), *over->Library, *board)) << "the library holds another board";
    EXPECT_EQ(pliesDiffering(*over->LibraryHistory, *history), "") << "the library holds other plies";
    // The user's ply 2 stands before move 4, so Undo is open.
    EXPECT_TRUE(FormMain->GameUndo->isEnabled());

    // Step 4. The same file opened over an empty board gives the same game, trays and squares shown.
    Game().ResetGame();
    FormMain->UpdateMenus();
    const std::unique_ptr<TOpened> empty = open();
    EXPECT_EQ(empty->ComputerStarts, over->ComputerStarts);
    EXPECT_EQ(empty->Current, over->Current);
    EXPECT_EQ(empty->Last, over->Last);
    EXPECT_EQ(empty->State, over->State);
    EXPECT_EQ(squaresDiffering(*over->Board, *empty->Board), "");
    EXPECT_EQ(squaresDiffering(*over->Starting, *empty->Starting), "");
    EXPECT_EQ(pliesDiffering(*over->History, *empty->History), "");
    EXPECT_EQ(pliesDiffering(*over->Positions, *empty->Positions), "");
    EXPECT_EQ(squaresDiffering(*over->Library, *empty->Library), "");
    EXPECT_EQ(over->Slots, empty->Slots) << "the trays' slots and counts";
    EXPECT_EQ(over->Trays, empty->Trays) << "the trays shown";
    for (size_t i = 0; i < over->Squares.size(); ++i)
        EXPECT_TRUE(over->Squares[i] == empty->Squares[i])
            << "square " << i % 10 + 1 << "," << i / 10 + 1 << " is drawn otherwise";
}

// A saved game or log cut short is told by its name, and opening it changes nothing: the game on the
// board, its move file and its own saved file stay as they were.
TEST_F(GameDialogs, ACutShortGameOrLogIsToldAndChangesNothing) {
    PlayRealGame(2);
    const std::string mine = GamePath("mine.gam"), log = Folder + "Logs/Classic/last.log";
    SaveThroughLibrary(mine, Game().CurrentMoveNumber);
    SaveThroughLibrary(log, 1);
    Game().GameFileName = mine;
    Game().GameStatus.State = gsPlaying;
    const Bytes whole = FileBytes(mine), wholeLog = FileBytes(log);
    ASSERT_GT(wholeLog.size(), 5000u);
    auto pick = [this](const char* name) {
        RunModal([name](QDialog* dialog) {
            auto* form = static_cast<TTextFilePickerForm*>(dialog);
            form->ListBoxTextFiles->setCurrentItem(form->ListBoxTextFiles->findItems(name, Qt::MatchExactly).value(0));
            form->OKBtnClick();
        });
    };
    for (size_t length : {size_t(700), size_t(5000)}) {
        SCOPED_TRACE(length);
        WriteBytes(GamePath("cut.gam"), Bytes(whole.begin(), whole.begin() + static_cast<long>(length)));
        pick("cut");
        const TProgramState before = TProgramState::Take(Game());
        Messages.clear();
        FormMain->UpdateMenus();
        ASSERT_TRUE(FormMain->FileOpen->isEnabled());
        FormMain->FileOpen->trigger();
        EXPECT_EQ(Messages, QStringList{"The game file cut.gam ends early: it is damaged or was not saved whole."});
        EXPECT_TRUE(TProgramState::Take(Game()) == before);
        EXPECT_EQ(FileBytes(mine), whole);
    }

    // A finished game's board stays when the log picked to replay does not open.
    Game().GameStatus.State = gsIdle;
    FormMain->UpdateMenus();
    for (size_t length : {size_t(700), size_t(5000)}) {
        SCOPED_TRACE(length);
        WriteBytes(Folder + "Logs/Classic/cut.log", Bytes(wholeLog.begin(), wholeLog.begin() + static_cast<long>(length)));
        pick("cut");
        const TProgramState before = TProgramState::Take(Game());
        Messages.clear();
        ASSERT_TRUE(FormMain->ToolsAutoplayGameLog->isEnabled());
        FormMain->ToolsAutoplayGameLog->trigger();
        EXPECT_EQ(Messages, QStringList{"The game log cut.log ends early: it is damaged or was not saved whole."});
        EXPECT_TRUE(TProgramState::Take(Game()) == before);
        EXPECT_FALSE(FormMain->View->PanelAutoplayGameControls->isVisible());
        EXPECT_EQ(FileBytes(log), wholeLog);
    }
}

// An open that fails for a reason outside the file (its moves cannot be written to the move file, here
// because a folder has the move file's name, which stops root too) is told and leaves the game on the
// board as it was: the board, the trays, the counts, the names and the move file.
TEST_F(GameDialogs, AnOpenWhoseMovesCannotBeWrittenLeavesTheGameAsItWas) {
    PlayRealGame(2);
    SaveThroughLibrary(GamePath("other.gam"), Game().CurrentMoveNumber);
    Game().GameFileName = GamePath("mine.gam");
    Game().GameStatus.State = gsPlaying;
    auto trays = [this] {
        std::vector<bool> shown;
        for (int slot = 1; slot <= 44; ++slot)
            for (int side = 1; side <= 2; ++side)
                shown.push_back(FormMain->View->TrayPanels[slot][side]->isVisibleTo(FormMain));
        return shown;
    };
    auto squares = [this] {
        std::vector<QImage> images;
        for (int row = 1; row <= Game().BoardRows; ++row)
            for (int column = 1; column <= Game().BoardColumns; ++column)
                images.push_back(ImageOf(FormMain->View->SquareImages[row][column]));
        return images;
    };
    const TProgramState before = TProgramState::Take(Game());
    const std::vector<bool> traysBefore = trays();
    const std::vector<QImage> squaresBefore = squares();
    RunModal([](QDialog* dialog) {
        auto* form = static_cast<TTextFilePickerForm*>(dialog);
        form->ListBoxTextFiles->setCurrentItem(form->ListBoxTextFiles->findItems("other", Qt::MatchExactly).value(0));
        form->OKBtnClick();
    });
    const std::string aside = Folder + "moves aside";
    std::filesystem::rename(TempMoveFileName, aside);
    std::filesystem::create_directory(TempMoveFileName);
    Messages.clear();
    FormMain->UpdateMenus();
    ASSERT_TRUE(FormMain->FileOpen->isEnabled());
    FormMain->FileOpen->trigger();
    std::filesystem::remove(TempMoveFileName);
    std::filesystem::rename(aside, TempMoveFileName);
    EXPECT_EQ(Messages, QStringList{"The game file other.gam could not be opened: the file that keeps its moves for "
                                    "undo and redo could not be written."});
    EXPECT_TRUE(TProgramState::Take(Game()) == before);
    EXPECT_EQ(trays(), traysBefore);
    EXPECT_TRUE(squares() == squaresBefore);
    EXPECT_EQ(PartFilesBeside(TempMoveFileName), 0);
}

TEST_F(GameDialogs, FilesWithAnUpperCaseExtensionOpenByTheirOwnName) {
    PlayRealGame(1);
    const TBoard board = Game().GameBoard;
    SaveThroughLibrary(GamePath("LOUD.GAM"), Game().CurrentMoveNumber);
    WriteHeader("Logs/Classic/Loud.Log", "3/7/2011", "Ann");
    const struct {
        TTextFilePickerForm* Form;
        QString Name;
        std::string File;
    } cases[] = {{FormMain->Forms.OpenGame, "LOUD", GamePath("LOUD.GAM")},
                 {FormMain->Forms.AutoplayLog, "Loud", Folder + "Logs/Classic/Loud.Log"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        RunModal([&c](QDialog*) {
            EXPECT_EQ(Items(c.Form->ListBoxTextFiles), QStringList{c.Name});
            c.Form->ListBoxTextFiles->setCurrentRow(0);
            c.Form->OKBtnClick();
        });
        Messages.clear();
        EXPECT_EQ(ShowModal(c.Form), QDialog::Accepted);
        EXPECT_EQ(c.Form->ChosenPath, c.File);
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    }

    // File > Open resumes the game from it.
    Game().ResetGame();
    RunModal([form = FormMain->Forms.OpenGame](QDialog*) {
        form->ListBoxTextFiles->setCurrentRow(0);
        form->OKBtnClick();
    });
    FormMain->GameFiles->CmdFileOpen();
    EXPECT_EQ(Game().GameFileName, GamePath("LOUD.GAM"));
    EXPECT_TRUE(SameSavedBoard(Game().GameBoard, board));
}

TEST_F(GameDialogs, SaveGameChecksTheNameAndAsksBeforeOverwritingAnotherGame) {
    PlayRealGame(1);
    WindowsUserName = "player";
    WriteBytes(GamePath("other.gam"), Bytes(10, 1));
    RunModal([&](QDialog* dialog) {
        auto* form = static_cast<TFormSaveGame*>(dialog);
        EXPECT_EQ(form->windowTitle(), "Save Game");
        EXPECT_EQ(form->EditAuthor->text(), "player");
        EXPECT_TRUE(form->EditFileName->text().isEmpty());
        for (const char* bad : {"", "   ", " lead", "trail.", "a:b", "a\\b", "a/b", "a*b"}) {
            SCOPED_TRACE(bad);
            form->EditFileName->setText(bad);
            Messages.clear();
            form->ButtonOKClick();
            EXPECT_EQ(Messages, QStringList{"The file name is invalid."});
            EXPECT_TRUE(form->isVisible());
        }
        form->EditFileName->setText("other");
        Messages.clear();
        form->ButtonOKClick();  // answered No
        EXPECT_EQ(Messages, QStringList{"other exists. Overwrite?"});
        EXPECT_TRUE(form->isVisible());
        form->EditFileName->setText("my.game");
        form->EditAuthor->setText("Ann");
        form->MemoComment->setPlainText("line one\nline\ttwo");
        EXPECT_EQ(form->MemoComment->toPlainText(), "line one line two");
        form->MemoComment->setPlainText(QString(300, 'c'));
        EXPECT_EQ(form->MemoComment->toPlainText().size(), 225);
        form->MemoComment->setPlainText("a comment");
        form->ButtonOKClick();
    });
    ASSERT_TRUE(SaveGameAsWithDialog(*FormMain));
    EXPECT_EQ(Game().GameFileName, GamePath("my.game.gam"));
    EXPECT_EQ(Game().GameFileAuthor, "Ann");
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    const Bytes saved = FileBytes(Game().GameFileName);
    ASSERT_GE(saved.size(), 256u * 7);
    EXPECT_EQ(std::string(saved.begin() + 3 * 256, saved.begin() + 3 * 256 + 10), "AUTHOR Ann");
    EXPECT_EQ(std::string(saved.begin() + 4 * 256, saved.begin() + 4 * 256 + 17), "COMMENT a comment");

    // File > Save writes the same file again, with the same header, and asks nothing.
    std::filesystem::remove(Game().GameFileName);
    const int modals = ModalForms.size();
    Game().GameStatus.State = gsPlayingUnsaved;
    FormMain->UpdateMenus();
    ASSERT_TRUE(FormMain->FileSave->isEnabled());
    FormMain->FileSave->trigger();
    EXPECT_EQ(ModalForms.size(), modals);
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    const Bytes again = FileBytes(GamePath("my.game.gam"));
    ASSERT_EQ(again.size(), saved.size());
    EXPECT_TRUE(std::equal(again.begin() + 3 * 256, again.end(), saved.begin() + 3 * 256));

    // Saving again under the game's own name does not ask; from autoplay the log's author is proposed.
    Game().GameFileAuthor = "Log Author";
    Game().GameStatus.State = gsAutoplaySaveRequested;
    RunModal([&](QDialog* dialog) {
        auto* form = static_cast<TFormSaveGame*>(dialog);
        EXPECT_EQ(form->EditAuthor->text(), "Log Author");
        form->EditFileName->setText("my.game");
        Messages.clear();
        form->ButtonOKClick();
        EXPECT_TRUE(Messages.isEmpty());
    });
    EXPECT_TRUE(SaveGameAsWithDialog(*FormMain));
}

TEST_F(GameDialogs, AFailedSaveKeepsTheGameUnsavedAndItsOldName) {
    PlayRealGame(1);
    ASSERT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
    Game().GameFileAuthor = "kept";

    // Save As into a games folder that has gone: nothing written, nothing taken over, the failure shown.
    std::filesystem::remove_all(Folder + "Games/Classic");
    RunModal([](QDialog* dialog) {
        auto* form = static_cast<TFormSaveGame*>(dialog);
        form->EditFileName->setText("lost");
        form->EditAuthor->setText("Ann");
        form->ButtonOKClick();
    });
    FormMain->UpdateMenus();
    FormMain->FileSaveAs->trigger();
    EXPECT_FALSE(std::filesystem::exists(GamePath("lost.gam")));
    EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
    EXPECT_EQ(Game().GameFileName, "");
    EXPECT_EQ(Game().GameFileAuthor, "kept");
    const QString failure = QString::fromStdString("The game could not be saved to " + GamePath("lost.gam") + ".");
    EXPECT_TRUE(Messages.contains(failure)) << Messages.join("|").toStdString();

    // File > Save onto a name that a folder has taken meanwhile: the same.
    std::filesystem::create_directories(GamePath("taken.gam"));
    Game().GameFileName = GamePath("taken.gam");
    Messages.clear();
    FormMain->UpdateMenus();
    ASSERT_TRUE(FormMain->FileSave->isEnabled());
    FormMain->FileSave->trigger();
    EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
    EXPECT_EQ(Game().GameFileName, GamePath("taken.gam"));
    EXPECT_EQ(Messages.size(), 1);

    // A name with a blank: the box's lines break before the path or after it, never at its blank; in the
    // program's own report and in the library's, which names the path bare, at the box's width and narrower.
    std::filesystem::create_directories(GamePath("ro test.gam"));
    Game().GameFileName = GamePath("ro test.gam");
    Messages.clear();
    FormMain->FileSave->trigger();
    ASSERT_EQ(Messages.size(), 1);
    const QString libraryReport =
        QString::fromStdString("The game could not be saved to " + GamePath("ro test.gam") + ": Is a directory.");
    for (const QString& text : {Messages[0], libraryReport}) {
        SCOPED_TRACE(text.toStdString());
        const std::unique_ptr<QDialog> box(NewMessageBox(text, MsgKind::Error, mbOK, FormMain));
        box->show();
        QApplication::processEvents();
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        const QString shown = label->text();
        const int first = static_cast<int>(shown.indexOf(u'/'));
        const int last = static_cast<int>(shown.indexOf("gam", shown.indexOf("test")) + 2);
        ASSERT_GT(first, 0);
        ASSERT_GT(last, first);
        for (const int width : {label->contentsRect().width(), 120}) {
            QTextLayout layout(shown, label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(width);
            layout.endLayout();
            EXPECT_EQ(layout.lineForTextPosition(first).lineNumber(), layout.lineForTextPosition(last).lineNumber())
                << "at " << width << " pixels";
        }
    }
    Game().GameFileName = GamePath("taken.gam");
    Messages.clear();

    // So leaving still asks; Yes with a save that fails again does not leave and loses nothing.
    Answers["Do you want to save taken.gam before exiting?"] = mbYes;
    Messages.clear();
    CmdFileExit(*FormMain);
    EXPECT_EQ(Messages.value(0), "Do you want to save taken.gam before exiting?");
    EXPECT_EQ(Messages.size(), 2);
    EXPECT_TRUE(std::filesystem::exists(TempMoveFileName));
    EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);

    // Once the name is free again the same File > Save works.
    std::filesystem::remove(GamePath("taken.gam"));
    FormMain->FileSave->trigger();
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    EXPECT_GE(std::filesystem::file_size(GamePath("taken.gam")), 256u * 7);
}

// The save's read-back compares what a player sees: bytes a piece left behind on an empty square are no
// difference, a piece shown otherwise is.
TEST_F(GameDialogs, TheSavesReadBackComparesEmptySquaresByWhatTheyShow) {
    PlayRealGame(1);
    TBoardSquare* empty = nullptr;
    TBoardSquare* piece = nullptr;
    for (int y = 1; y <= Game().BoardRows; ++y)
        for (int x = 1; x <= Game().BoardColumns; ++x) {
            TBoardSquare& square = Game().GameBoard.at(x, y);
            if (!empty && square.Occupant == sdEmpty) empty = &square;
            if (!piece && square.Occupant == sdOpponent) piece = &square;
        }
    ASSERT_TRUE(empty && piece);
    empty->Rank = rkScout;
    empty->BelievedRank = rkUnknownUnmoved;
    empty->PieceId = 3;
    empty->MoveCount = 2;
    Messages.clear();
    EXPECT_TRUE(SaveGameToFile(Game(), GamePath("leftovers.gam"), "Ann", "")) << Messages.join("|").toStdString();

    piece->BelievedRank = piece->Rank == rkMarshal ? rkGeneral : rkMarshal;
    EXPECT_FALSE(SaveGameToFile(Game(), GamePath("shown.gam"), "Ann", ""));
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_FALSE(std::filesystem::exists(GamePath("shown.gam")));
}

TEST_F(GameDialogs, ALineBreakInTheAuthorKeepsTheHeaderLinesInPlace) {
    PlayRealGame(1);
    RunModal([](QDialog* dialog) {
        auto* form = static_cast<TFormSaveGame*>(dialog);
        form->EditFileName->setText("pasted");
        form->EditAuthor->selectAll();
        form->EditAuthor->insert("Ann\nLee");
        form->MemoComment->setPlainText("a comment");
        form->ButtonOKClick();
    });
    ASSERT_TRUE(SaveGameAsWithDialog(*FormMain));
    auto list = std::make_unique<TTextFileList>();
    int count = 0;
    ListGameFiles(Game(), *list, count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(QString::fromStdString((*list)[1].Author).trimmed(), "Ann Lee");
    EXPECT_EQ(QString::fromStdString((*list)[1].Comment).trimmed(), "a comment");
    EXPECT_EQ(QString::fromStdString((*list)[1].Mode).trimmed(), "CLASSIC");
}

TEST_F(GameDialogs, TheEndOfAGameAsksForALogThroughTheLogDialog) {
    ASSERT_EQ(SaveGameLogFunction, &AskForGameLog);
    PlayRealGame(1);
    RunModal([&](QDialog* dialog) {
        auto* form = static_cast<TFormSaveLog*>(dialog);
        EXPECT_EQ(form->windowTitle(), "Save Log");
        EXPECT_TRUE(form->EditFileName->text().isEmpty());
        EXPECT_EQ(form->EditAuthor->text(), QString::fromStdString(WindowsUserName));
        form->EditFileName->setText("bad?");
        Messages.clear();
        form->ButtonOKClick();
        EXPECT_EQ(Messages, QStringList{"The file name is invalid."});
        form->EditFileName->setText("finished");
        form->ButtonOKClick();
    });
    Answers["Do you want to save the game to a log to replay later?"] = mbYes;
    OfferSaveGameLog(Game());
    const std::string log = Folder + "Logs/Classic/finished.log";
    ASSERT_TRUE(std::filesystem::exists(log));
    Game().ResetGame();
    uint8_t error = 9;
    FormMain->GameFiles->LoadGameFile(log, 1, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Game().CurrentMoveNumber, 1);
}

// Characters beyond the files' one byte per character are named to the player before a game or a log is
// saved, and the dialog stays open for them to be changed; what is saved then holds what was typed, and
// nothing else stands in for a character anywhere.
TEST_F(GameDialogs, TextsAFileCannotKeepAreToldBeforeTheSaveAndCanBeChanged) {
    PlayRealGame(1);
    const QString author = QString::fromUtf8("\u0141ukasz \u20ac"), comment = QString::fromUtf8("A\u4e0aB\u010dC\u2013D end");
    const QString authorTold = QString::fromUtf8("The author holds characters that %1 cannot keep: \"\u0141\", \"\u20ac\". "
                                                 "Please change them and try again.");
    const QString commentTold = QString::fromUtf8("The comment holds characters that %1 cannot keep: \"\u4e0a\", "
                                                  "\"\u010d\", \"\u2013\". Please change them and try again.");
    // Each dialog names the author's characters, then the comment's, and takes the texts once changed.
    auto changeUntilKept = [&](TSaveFileForm* form, const QString& file, const std::string& typed) {
        form->EditFileName->setText("kept");
        form->EditAuthor->setText(author);
        form->MemoComment->setPlainText(comment);
        for (const auto& [told, field] : {std::pair<QString, QWidget*>{authorTold.arg(file), form->EditAuthor},
                                          std::pair<QString, QWidget*>{commentTold.arg(file), form->MemoComment}}) {
            Messages.clear();
            form->ButtonOKClick();
            EXPECT_EQ(Messages, QStringList{told});
            EXPECT_TRUE(form->isVisible());
            EXPECT_EQ(form->focusWidget(), field);
            if (field == form->EditAuthor) form->EditAuthor->setText(QString::fromUtf8("\u00c5sa \u00ff"));
        }
        form->MemoComment->setPlainText(QString::fromStdString(typed));
        Messages.clear();
        form->ButtonOKClick();
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    };
    auto headerOf = [](const Bytes& file, int record, size_t length) {
        return file.size() < 256u * 7 ? std::string() : std::string(file.begin() + record * 256, file.begin() + record * 256 + length);
    };
    RunModal([&](QDialog* dialog) { changeUntilKept(static_cast<TFormSaveGame*>(dialog), "a game file", "A B C D end"); });
    ASSERT_TRUE(SaveGameAsWithDialog(*FormMain));
    const Bytes game = FileBytes(GamePath("kept.gam"));
    EXPECT_EQ(headerOf(game, 3, 13), "AUTHOR \xc5sa \xff ");
    EXPECT_EQ(headerOf(game, 4, 21), "COMMENT A B C D end  ");

    RunModal([&](QDialog* dialog) { changeUntilKept(static_cast<TFormSaveLog*>(dialog), "a game log", "A-B-C end"); });
    Answers["Do you want to save the game to a log to replay later?"] = mbYes;
    OfferSaveGameLog(Game());
    const Bytes log = FileBytes(Folder + "Logs/Classic/kept.log");
    EXPECT_EQ(headerOf(log, 3, 13), "AUTHOR \xc5sa \xff ");
    EXPECT_EQ(headerOf(log, 4, 19), "COMMENT A-B-C end  ");

    // Texts that reach the save another way are refused by the library whole: no file, and why.
    Messages.clear();
    EXPECT_FALSE(SaveGameToFile(Game(), GamePath("direct.gam"), author.toStdString(), comment.toStdString()));
    EXPECT_FALSE(std::filesystem::exists(GamePath("direct.gam")));
    EXPECT_EQ(Messages, QStringList{QString::fromStdString("The game could not be saved to " + GamePath("direct.gam") + ".")});

    // A setup's name is no text of the dialog: the player saves without it, or not at all.
    Game().UserSetupName = "\u4e0a\u6d77 setup";
    const QString question = QString::fromUtf8("The name of your setup, \"\u4e0a\u6d77 setup\", holds characters that a "
                                               "game file cannot keep: \"\u4e0a\", \"\u6d77\". Save without the name of "
                                               "the setup?");
    Messages.clear();
    Answers[question] = mbNo;
    EXPECT_FALSE(SaveGameToFile(Game(), GamePath("named.gam"), "Ann", ""));
    EXPECT_EQ(Messages, QStringList{question});
    EXPECT_FALSE(std::filesystem::exists(GamePath("named.gam")));
    Answers[question] = mbYes;
    ASSERT_TRUE(SaveGameToFile(Game(), GamePath("named.gam"), "Ann", ""));
    const Bytes named = FileBytes(GamePath("named.gam"));
    ASSERT_GE(named.size(), 256u * 7);
    EXPECT_EQ(named[6 * 256 + 106], 0);  // no name of the user's setup
    EXPECT_EQ(named[6 * 256 + 59], 0);
}

// The setup editor names the player's setup after its file, whose name may be longer than a game file's
// field: the save keeps the first 47 characters and says so, in a game file and a log alike.
TEST_F(GameDialogs, ASetupNameLongerThanItsFieldIsToldAtTheSave) {
    PlayRealGame(1);
    const std::string longName = "the setup of the long winter evenings, third try, revised";  // 57 characters
    struct Case {
        const char* Name;
        std::string Setup;
        bool Told;
    };
    const Case cases[] = {{"longer than the field", longName, true}, {"as long as the field", longName.substr(0, 47), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Game().UserSetupName = c.Setup;
        Messages.clear();
        ASSERT_TRUE(SaveGameToFile(Game(), GamePath("named.gam"), "Ann", ""));
        const QStringList told = {QString::fromStdString("The name of your setup, \"" + longName +
                                                          "\", is longer than a game file holds; only its first 47 "
                                                          "characters are kept.")};
        EXPECT_EQ(Messages, c.Told ? told : QStringList{});
        const Bytes named = FileBytes(GamePath("named.gam"));
        ASSERT_GE(named.size(), 256u * 7);
        EXPECT_EQ(named[6 * 256 + 106], 47);
        EXPECT_EQ(std::string(named.begin() + 6 * 256 + 59, named.begin() + 6 * 256 + 106), longName.substr(0, 47));
    }
    // The log's save says it of the log.
    Game().UserSetupName = longName;
    RunModal([](QDialog* dialog) {
        auto* form = static_cast<TFormSaveLog*>(dialog);
        form->EditFileName->setText("named");
        form->ButtonOKClick();
    });
    Answers["Do you want to save the game to a log to replay later?"] = mbYes;
    Messages.clear();
    OfferSaveGameLog(Game());
    EXPECT_TRUE(Messages.contains(QString::fromStdString("The name of your setup, \"" + longName +
                                                         "\", is longer than a game log holds; only its first 47 "
                                                         "characters are kept.")))
        << Messages.join("|").toStdString();
    EXPECT_EQ(FileBytes(Folder + "Logs/Classic/named.log").at(6 * 256 + 106), 47);
}

// A file or setup name holding %1..%9 stands in a cut text's warning as it is: nothing in it is taken for
// a placeholder, neither by File > Open (the file's name) nor by a save (the setup's name).
TEST_F(GameDialogs, ACutTextWarningShowsANameHoldingPercentSignsAsItIs) {
    PlayRealGame(1);
    const std::string name = "50%1 off, %2 more, %9 the setup of the long winter evenings";  // 58 characters
    struct TCase {
        const char* Name;
        std::string File;                  // the game file opened, or "" for the save of the setup's name
        std::function<std::string()> Told;
    };
    const TCase cases[] = {
        {"File > Open of 50%1 off.gam", GamePath("50%1 off.gam"),
         [&] {
             return "The author of " + GamePath("50%1 off.gam") + " is longer than a game file holds; only its first " +
                    std::to_string(GameFileAuthorLength) + " characters are kept.";
         }},
        {"File > Open of %1%2%3.gam", GamePath("%1%2%3.gam"),
         [&] {
             return "The author of " + GamePath("%1%2%3.gam") + " is longer than a game file holds; only its first " +
                    std::to_string(GameFileAuthorLength) + " characters are kept.";
         }},
        {"a save with the setup's name", "",
         [&] {
             return "The name of your setup, \"" + name + "\", is longer than a game file holds; only its first 47 "
                    "characters are kept.";
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.clear();
        if (!c.File.empty()) {
            SaveThroughLibrary(c.File, Game().CurrentMoveNumber);
            Bytes bytes = FileBytes(c.File);
            const Bytes author = HeaderRecordOf("AUTHOR", 249);
            std::copy(author.begin(), author.end(), bytes.begin() + 3 * 256);
            WriteBytes(c.File, bytes);
            Game().ResetGame();
            uint8_t error = 9;
            FormMain->GameFiles->LoadGameFile(c.File, 1, error);
            ASSERT_EQ(error, 0);
        } else {
            Game().UserSetupName = name;
            ASSERT_TRUE(SaveGameToFile(Game(), GamePath("named.gam"), "Ann", ""));
        }
        EXPECT_EQ(Messages, QStringList{QString::fromStdString(c.Told())});
    }
}

TEST_F(GameDialogs, AutoplayHandsTheChosenLogToThePlayer) {
    WriteHeader("Logs/Classic/replay.log", "3/7/2011", "Ann");
    static std::string played;
    FormMain->GameFiles->AutoplayGameLogProcedure = [this](std::function<void()> finished) {
        played = Game().GameLogPath;
        finished();
    };
    RunModal([](QDialog* dialog) {
        auto* form = static_cast<TFormAutoplayLog*>(dialog);
        EXPECT_EQ(form->windowTitle(), "Play Game Log");
        form->ListBoxTextFiles->setCurrentRow(0);
        form->OKBtnClick();
    });
    FormMain->GameFiles->CmdToolsAutoplayGameLog();
    FormMain->GameFiles->AutoplayGameLogProcedure = nullptr;
    EXPECT_EQ(played, Folder + "Logs/Classic/replay.log");
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
}

}  // namespace
}  // namespace game
