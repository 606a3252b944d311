// gamefile.h -- the program's reader of saved games (".gam") and game logs (".log"), which only the
// library writes, and the File and Tools commands that open, save and replay them, on the main window's
// board view.
#pragma once

#include <QDate>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dialogsavelog.h"
#include "textutils.h"

namespace game {

class TBoardView;
class TFormMain;
class TGame;
struct TLoadedGame;

// SaveGameToFile saves the game in progress, with its setup names, to the file under the author and
// comment (each made one line). True when the file was written and, read back with the reader File >
// Open uses, gives the position on the board: the game then counts as saved. False, with the reason
// shown, when it was not: the game keeps its state, a file that was written but does not read back so
// is removed, and any earlier file is back byte for byte (it is kept aside under a part file's name,
// partfiles.h, while the save runs).
bool SaveGameToFile(TGame& game, const std::string& path, const std::string& author, const std::string& comment);
// SaveGameAsWithDialog asks with the window's TFormSaveGame and saves the window's game there; false when
// the user cancels or the save fails. After a save the game keeps the chosen file, author and comment for
// later saves.
bool SaveGameAsWithDialog(TFormMain& window);

// TGameFileCommands runs the File and Tools commands around game files, each what one menu item runs,
// for the main window, which owns it and makes it with itself; the view is the window's.
class TGameFileCommands {
public:
    explicit TGameFileCommands(TFormMain& window);

    // CmdFileOpen asks to save the game on the board, picks a game with TFormOpenGame and resumes it; a
    // game that does not open is told and the game on the board goes on as it was.
    void CmdFileOpen();
    // CmdFileSave saves the game to its own file, or asks for one when it has none.
    void CmdFileSave();
    // CmdFileSaveAs saves the game under a name the user picks.
    void CmdFileSaveAs();
    // CmdToolsAutoplayGameLog picks a log with TFormAutoplayLog and plays it back through
    // AutoplayGameLogProcedure, then resets the program once the replay has ended; a log that does not
    // open is told and changes nothing.
    void CmdToolsAutoplayGameLog();

    // LoadGameFile reads a game file or log into the program's game: counters, flags, setup names, move
    // history, the start position, the position before ply ResumeMove and the position history; the
    // temporary move file is rewritten from the file's change records so undo and redo work on it.
    // error is 0 on success and 1 on failure, and every failure is told, naming the file: one that cannot
    // be opened, one that ends early, and one whose header, counts, squares, ranks or records cannot belong
    // to a game of the current mode ("The game file is invalid or an old version."). A failed load changes
    // nothing: not the program's game, not the temporary move file, not the Blitz counts. Unless noRedraw
    // is 1 the window's board and trays are drawn; the options and the bombed flag go to the library.
    void LoadGameFile(const std::string& path, uint8_t noRedraw, uint8_t& error);

    // AutoplayGameLogProcedure replays the log GameLogPath on the window's view; empty until the window
    // hands in its autoplay. It returns at once and runs finished when the replay has ended.
    std::function<void(std::function<void()> finished)> AutoplayGameLogProcedure;

private:
    // Resume hands the turn back after a command that did not go on.
    void Resume();
    // ReadGameToTake reads the game file or log at path into loaded, whose parts the file does not
    // rewrite hold what the game should keep, and rewrites the temporary move file from it. A failure is
    // told and false comes back, with the program's game and the move file as they were.
    bool ReadGameToTake(const std::string& path, TLoadedGame& loaded);
    // TakeGame puts a game ReadGameToTake gave into the program's game (see LoadGameFile).
    void TakeGame(const std::string& path, const TLoadedGame& loaded, uint8_t noRedraw);

    TFormMain& Window;
    TBoardView& View;
    TGame& Game;
};

}  // namespace game
