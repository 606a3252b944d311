// gamefile.cpp -- saved games and logs taken into the program's game, and the commands that open, save
// and replay them. Only a file the reader (gamefileformat) accepted whole is taken over.
#include "gamefile.h"

#include <QDialog>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "Main.h"
#include "boardmgt.h"
#include "dialogautoplaylog.h"
#include "dialogopengame.h"
#include "dialogsavegame.h"
#include "dialogsavelog.h"
#include "gamefileformat.h"
#include "global.h"
#include "implementmove.h"
#include "ini.h"
#include "menucmds.h"
#include "movefile.h"
#include "movemanagement.h"
#include "partfiles.h"
#include "piecerep.h"
#include "playgame.h"
#include "turn.h"
#include "tavik/records.h"
#include "tavik/tavikai.h"
#include "textcodec.h"
#include "textutils.h"

namespace game {

namespace {

std::u16string ToUtf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

// TFileStamp is what a path names on disk, enough to tell a file written since from the one before.
struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    std::pair<time_t, long> Modified;
    off_t Size = 0;
};

TFileStamp StampOf(const std::string& path) {
    TFileStamp stamp;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return stamp;
    stamp.Exists = true;
    stamp.Device = status.st_dev;
    stamp.Inode = status.st_ino;
    stamp.Modified = {status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
    stamp.Size = status.st_size;
    return stamp;
}

// SamePosition: two boards hold the same pieces on the same squares, each as the player sees it (its
// side, rank, piece number, the rank shown for it and whether it has moved). The rest of a square is the
// computer's private model, which a replayed ply may leave a little different from the library's. An
// empty square shows nothing but that it is empty: what else it holds is no part of the position.
bool SamePosition(const TGame& game, const TBoard& a, const TBoard& b) {
    for (int y = 1; y <= game.BoardRows && y <= 11; ++y)
        for (int x = 1; x <= game.BoardColumns && x <= 11; ++x) {
            const TBoardSquare &p = a.at(x, y), &q = b.at(x, y);
            if (p.Occupant != q.Occupant) return false;
            if (p.Occupant != sdAI && p.Occupant != sdOpponent) continue;
            if (p.Rank != q.Rank || p.PieceId != q.PieceId ||
                p.BelievedRank != q.BelievedRank || p.MoveCount != q.MoveCount)
                return false;
        }
    return true;
}

// ReadBackFault reads a game just written with the reader File > Open uses and tells what keeps it from
// giving back the game on the board; empty when it gives it back.
std::string ReadBackFault(const TGame& game, const std::string& path) {
    auto loaded = std::make_unique<TLoadedGame>();
    if (game.ReadGame(path, *loaded) != LoadFailure::None) return "the file written does not open as a game";
    if (loaded->Current != game.CurrentMoveNumber || loaded->Last != game.LastMoveNumber ||
        !SamePosition(game, loaded->Board, game.GameBoard))
        return "the file written opens to a different position from the one on the board";
    return {};
}

// KeepAside gives the file a save is about to replace a second name beside it (KeepPartFile: a second
// link to the same file, or a copy where links are not possible), so that a save refused afterwards can
// put it back as it was. kept is that name, a part file's (kind "kept"), which no other file has; false,
// with why, when it could not be made. Only a file made here is ever removed.
bool KeepAside(const std::string& path, std::string& kept, std::string& why) {
    if (KeepPartFile(path, "kept", kept)) return true;
    why = "the earlier file could not be kept aside while saving (" + std::string(std::strerror(errno)) + ")";
    return false;
}

// FileTitle names a game file or log as the player knows it: "game file mine.gam", "game log last.log".
QString FileTitle(const std::string& path) {
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    return (name.endsWith(".log", Qt::CaseInsensitive) ? "game log " : "game file ") + name;
}

// ReportOpenFailure shows why a game file or log did not open; every failure is told, so that a damaged
// file is never taken for a slip of the mouse.
void ReportOpenFailure(const std::string& path, LoadFailure failure) {
    QString message = InvalidGameFileMessage;
    if (failure == LoadFailure::Unreadable) message = "The " + FileTitle(path) + " could not be opened.";
    if (failure == LoadFailure::EndsEarly)
        message = "The " + FileTitle(path) + " ends early: it is damaged or was not saved whole.";
    MessageDlg(message, MsgKind::Error, mbOK);
}

// GameFileOpens reads the game file or log at path as LoadGameFile does, changing nothing, so that a
// command can keep what is on the board when the file would not open; it says why when it does not.
bool GameFileOpens(const TGame& game, const std::string& path) {
    auto loaded = std::make_unique<TLoadedGame>();
    const LoadFailure failure = game.ReadGame(path, *loaded);
    if (failure == LoadFailure::None) return true;
    ReportOpenFailure(path, failure);
    return false;
}

}  // namespace

TGameFileCommands::TGameFileCommands(TFormMain& window) : Window(window), View(*window.View), Game(window.Game) {}

void TGameFileCommands::Resume() {
    if (Game.GameStatus.State != gsIdle) Window.Turn->BeginUserTurn();
}

bool TGameFileCommands::ReadGameToTake(const std::string& path, TLoadedGame& loaded) {
    const LoadFailure failure = Game.ReadGame(path, loaded);
    if (failure != LoadFailure::None) {
        ReportOpenFailure(path, failure);
        return false;
    }
    if (!WriteLoadedMoveFile(loaded.Changes)) {
        MessageDlg("The " + FileTitle(path) +
                       " could not be opened: the file that keeps its moves for undo and redo could not be written.",
                   MsgKind::Error, mbOK);
        return false;
    }
    return true;
}

void TGameFileCommands::TakeGame(const std::string& path, const TLoadedGame& loaded, uint8_t noRedraw) {
    if (Game.GameMode == gmBlitz) {
        std::memcpy(ProgramOptions.BlitzCounts, loaded.Blitz, sizeof ProgramOptions.BlitzCounts);
        View.SetGameMode(gmBlitz);
    }
    Game.TakeOverGame(loaded);
    Game.GameFileName = path;
    Game.GameFileAuthor = loaded.Author;
    Game.GameFileComment = loaded.Comment;
    Game.GameStatus.State = gsPlaying;
    // A game saved on the turn after the computer's move shows that move's mark again.
    Game.MarkLastMoveOfHistory();
    if (noRedraw != 1) {
        View.DrawAllSquares();
        View.DrawAllTrays();
    }
    SendOptionsToAI(Game);
    AISetAISetupWasBombed(Game.AISetupWasBombed);
    // A text longer than its record keeps came from elsewhere: the next save would cut it unseen.
    for (const auto& [cut, what, length] : {std::tuple{loaded.AuthorCut, "author", GameFileAuthorLength},
                                            std::tuple{loaded.CommentCut, "comment", GameFileCommentLength}})
        if (cut)
            MessageDlg(QString::fromStdString(CutTextMessage(what, path, "a game file holds", length)), MsgKind::Warning,
                       mbOK);
}

void TGameFileCommands::LoadGameFile(const std::string& path, uint8_t noRedraw, uint8_t& error) {
    error = 1;
    auto loaded = std::make_unique<TLoadedGame>();
    // The parts a file does not rewrite keep what the program holds (the caller has reset them).
    loaded->Board = Game.GameBoard;
    loaded->Starting = Game.StartingBoard;
    loaded->History = Game.GameMoveHistory;
    loaded->Positions = Game.GamePositionHistory;
    loaded->Lotto = Game.LoadedLottoRank;
    if (!ReadGameToTake(path, *loaded)) return;
    // Everything held: the program takes the game over.
    error = 0;
    TakeGame(path, *loaded, noRedraw);
}

void TGameFileCommands::CmdFileOpen() {
    Window.SuspendGame();
    if (!AskToSaveGame(Window, " before opening a new game?") || !Window.Forms.OpenGame) {
        Resume();
        return;
    }
    Window.Forms.OpenGame->setWindowTitle("Open Game");
    if (ShowModal(Window.Forms.OpenGame) != QDialog::Accepted) {
        Resume();
        return;
    }
    // The game on the board stays until the chosen one has been read and its move file written: the
    // parts a file does not rewrite are read into what a reset leaves them.
    const std::string path = Window.Forms.OpenGame->ChosenPath;
    auto loaded = std::make_unique<TLoadedGame>();
    Game.EmptyBoard(loaded->Board);
    loaded->Starting = Game.StartingBoard;
    std::memset(&loaded->History, 0, sizeof loaded->History);
    std::memset(&loaded->Positions, 0, sizeof loaded->Positions);
    loaded->Lotto = 255;
    if (!ReadGameToTake(path, *loaded)) {
        Resume();
        return;
    }
    Game.ResetGame();
    // TakeGame hands the library the options with the game's mode and Blitz counts, which the position
    // is checked against and set up for.
    TakeGame(path, *loaded, 0);
    AISetGamePosition(&Game.GameBoard, Game.GameMoveHistory.data(), Game.GamePositionHistory.data(),
                      &Game.RemainingPieces, Game.CurrentMoveNumber, Game.LoadedLottoRank);
    Window.UpdateMenus();
    Window.Turn->BeginPlay(0, 0, 0);
}

bool SaveGameToFile(TGame& game, const std::string& path, const std::string& author, const std::string& comment) {
    // The library reports a failed save but returns nothing: the file on disk tells. A save writes a
    // new file and renames it over the old one, so a file that is the same as before was not written.
    std::u16string aiSetup, userSetup;
    if (!SetupNamesForFile(game, "a game file", aiSetup, userSetup)) return false;
    const TFileStamp before = StampOf(path);
    const QString failed = "The game could not be saved to " + WholePath(QString::fromStdString(path));
    std::string kept, why;
    if (before.Exists && !KeepAside(path, kept, why)) {
        MessageDlg(failed + ": " + QString::fromStdString(why) + ".", MsgKind::Error, mbOK);
        return false;
    }
    const int messages = LibraryMessageCount;
    const std::u16string file = ToUtf16(path), author16 = ToUtf16(OneLineText(author)),
                         comment16 = ToUtf16(OneLineText(comment));
    AISaveInProgressGame(file.c_str(), author16.c_str(), comment16.c_str(), aiSetup.c_str(), userSetup.c_str(),
                         game.CurrentMoveNumber, game.LastMoveNumber);
    const TFileStamp after = StampOf(path);
    const bool replaced = after.Exists && (!before.Exists || after.Device != before.Device ||
                                           after.Inode != before.Inode || after.Modified != before.Modified ||
                                           after.Size != before.Size);
    // The save counts only when the file, read back as File > Open reads it, gives the board shown.
    if (replaced) why = LooksLikeGameFile(path, after.Size, game.LastMoveNumber) ? ReadBackFault(game, path)
                                                                             : "the file written is not a whole game";
    if (!replaced || !why.empty()) {
        // The file written goes, and the earlier one is back as it was.
        std::error_code ec;
        if (replaced && !kept.empty()) {
            std::filesystem::rename(kept, path, ec);
            if (ec) why += "; the earlier file is kept as " + kept;
        } else if (replaced) {
            std::filesystem::remove(path, ec);
        } else if (!kept.empty()) {
            std::filesystem::remove(kept, ec);
        }
        // The library has said why a save it refused failed unless it could not; the game stays unsaved
        // either way.
        if (!why.empty()) {
            MessageDlg(failed + ": " + QString::fromStdString(why) + ".", MsgKind::Error, mbOK);
        } else if (LibraryMessageCount == messages) {
            MessageDlg(failed + ".", MsgKind::Error, mbOK);
        }
        return false;
    }
    if (!kept.empty()) {
        std::error_code ec;
        std::filesystem::remove(kept, ec);
    }
    game.GameStatus.State = gsPlaying;
    return true;
}

bool SaveGameAsWithDialog(TFormMain& window) {
    TGame& game = window.Game;
    TFormSaveGame* const form = window.Forms.SaveGame;
    if (!form) return false;
    form->setWindowTitle("Save Game");
    if (ShowModal(form) != QDialog::Accepted) return false;
    if (!SaveGameToFile(game, form->ChosenPath, form->Author, form->Comment)) return false;
    game.GameFileName = form->ChosenPath;
    // The next File > Save rewrites this header, so it must carry what the user typed here.
    game.GameFileAuthor = form->Author;
    game.GameFileComment = form->Comment;
    return true;
}

void TGameFileCommands::CmdFileSave() {
    Window.SuspendGame();
    if (Game.GameFileName.empty()) {
        SaveGameAsWithDialog(Window);
    } else {
        SaveGameToFile(Game, Game.GameFileName, Game.GameFileAuthor, Game.GameFileComment);
    }
    Window.Turn->BeginUserTurn();
}

void TGameFileCommands::CmdFileSaveAs() {
    Window.SuspendGame();
    SaveGameAsWithDialog(Window);
    Window.Turn->BeginUserTurn();
}

void TGameFileCommands::CmdToolsAutoplayGameLog() {
    if (!Window.Forms.AutoplayLog) return;
    Window.Forms.AutoplayLog->setWindowTitle("Play Game Log");
    if (ShowModal(Window.Forms.AutoplayLog) != QDialog::Accepted) return;
    // A log that would not open leaves the board as it was.
    if (!GameFileOpens(Game, Window.Forms.AutoplayLog->ChosenPath)) return;
    Game.GameLogPath = Window.Forms.AutoplayLog->ChosenPath;
    // The replay runs from the event loop; the program is reset once it has ended.
    auto reset = [this] {
        Game.ResetGame();
        Window.UpdateMenus();
    };
    if (AutoplayGameLogProcedure)
        AutoplayGameLogProcedure(reset);
    else
        reset();
}

}  // namespace game
