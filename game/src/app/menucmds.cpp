// menucmds.cpp -- the commands behind the main menu.
#include "menucmds.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "Main.h"
#include "boardmgt.h"
#include "dialognewgame.h"
#include "dialogreadme.h"
#include "dialogsavegame.h"
#include "gamefile.h"
#include "gamehelp.h"
#include "global.h"
#include "info.h"
#include "ini.h"
#include "piecerep.h"
#include "playgame.h"
#include "turn.h"
#include "setupcreation.h"
#include "tavik/tavikai.h"
#include "updates.h"

namespace game {

// The view is taken by dereferencing the window's View, so the window must have made its view
// before it makes this object.
TMenuCommands::TMenuCommands(TFormMain& window) : Window(window), View(*window.View), Game(window.Game) {}

// The caller sets the special-move options first; the mode goes to the view before the game is
// reset, then those options are written out and the trays and menus redrawn for the new mode.
void TMenuCommands::SelectMode(int mode) {
    View.SetGameMode(mode);
    Game.ResetGame();
    WriteSpecialMoveOptions(Game.Events);
    View.DrawAllTrays();
    Window.UpdateMenus();
}

// Only an unsaved game in play asks. Cancel gives false and No gives true. Yes without a file name
// goes through Save As; otherwise the game is saved under its stored name, author and comment.
bool AskToSaveGame(TFormMain& window, const QString& suffix) {
    TGame& game = window.Game;
    if (game.GameStatus.State != gsPlayingUnsaved) return true;
    const QString question =
        game.GameFileName.empty()
            ? "Do you want to save this game" + suffix
            : "Do you want to save " + QFileInfo(QString::fromStdString(game.GameFileName)).fileName() + suffix;
    const int answer = MessageDlg(question, MsgKind::Confirmation, mbYes | mbNo | mbCancel);
    if (answer == mbCancel) return false;
    if (answer == mbNo) return true;
    if (game.GameFileName.empty()) return SaveGameAs(window);
    // A failed save keeps the game: the command that asked does not go on.
    return SaveGameToFile(game, game.GameFileName, game.GameFileAuthor, game.GameFileComment);
}

bool SaveGameAs(TFormMain& window) { return SaveGameAsWithDialog(window); }

// The game is suspended first, so Game Help's marks and the info are gone while the dialog is up.
void TMenuCommands::CmdFileClose() {
    Window.SuspendGame();
    if (AskToSaveGame(Window, " before closing it?")) {
        Game.ResetGame();
        Window.UpdateMenus();
        FinalizeGame();
    } else {
        // Cancelled, or a save that failed, and the game goes on: the user's turn is begun again.
        Window.Turn->BeginUserTurn();
    }
}

void CmdToolsExploreDataFiles() { ExploreFolder(DataFolder); }

void CmdFileExit(TFormMain& window) {
    if (AskToSaveGame(window, " before exiting?")) ExitProgram();
}

void TMenuCommands::SelectClassicMode() {
    // Classic and Blitz set the same options and differ only in the mode they select.
    ProgramOptions.FiveMovesOption = ProgramOptions.SixMovesOption = ProgramOptions.SevenMovesOption = Disabled;
    ProgramOptions.PowerSquaresOption = 2;
    SelectMode(gmClassic);
}

void TMenuCommands::SelectEnhancedMode() {
    // Enhanced is the only mode here that turns the three special moves on and sets power squares
    // to 0.
    ProgramOptions.FiveMovesOption = ProgramOptions.SixMovesOption = ProgramOptions.SevenMovesOption = Enabled;
    ProgramOptions.PowerSquaresOption = 0;
    SelectMode(gmEnhanced);
}

void TMenuCommands::SelectBlitzMode() {
    ProgramOptions.FiveMovesOption = ProgramOptions.SixMovesOption = ProgramOptions.SevenMovesOption = Disabled;
    ProgramOptions.PowerSquaresOption = 2;
    SelectMode(gmBlitz);
}

void TMenuCommands::SetHelpToggleCaptions() {
    if (ProgramOptions.GameHelpOption == Enabled) {
        Window.HelpGameHelp->setText("Hide &Game Help");
        Window.HelpGameHelp->setStatusTip("Shut off Game Help");
    } else {
        Window.HelpGameHelp->setText("Show &Game Help");
        Window.HelpGameHelp->setStatusTip("During games, see where each piece can move");
    }
    if (ProgramOptions.SetupHelpOption == Enabled) {
        Window.HelpSetupHelp->setText("Hide &Setup Help");
        Window.HelpSetupHelp->setStatusTip("Shut off Setup Help");
    } else {
        Window.HelpSetupHelp->setText("Show &Setup Help");
        Window.HelpSetupHelp->setStatusTip("During setups, learn about each piece");
    }
}

void TMenuCommands::ToggleGameHelp() {
    const bool wasEnabled = ProgramOptions.GameHelpOption == Enabled;
    // The captions are set from the option's new value, so they offer the opposite of what it now
    // is.
    ProgramOptions.GameHelpOption = wasEnabled ? Disabled : Enabled;
    SetHelpToggleCaptions();
    if (wasEnabled) {
        // Switched off from the keyboard, the mouse may still rest on the piece whose moves are marked.
        if (Game.GameHelpShown) View.HidePieceMoves();
        View.ShowStatus(QString());
    }
    WriteMiscellaneousOptions(Game.Events);
}

void TMenuCommands::ToggleSetupHelp() {
    const bool wasEnabled = ProgramOptions.SetupHelpOption == Enabled;
    ProgramOptions.SetupHelpOption = wasEnabled ? Disabled : Enabled;
    SetHelpToggleCaptions();
    // Only switching off clears the status line, where Setup Help's text stands.
    if (wasEnabled) View.ShowStatus(QString());
    WriteMiscellaneousOptions(Game.Events);
}

void TMenuCommands::CmdHelpReadMe() {
    if (Window.Forms.ReadMe) ShowModal(Window.Forms.ReadMe);
    // The repaint redraws what the modal dialog covered.
    Window.repaint();
}

void TMenuCommands::CmdDebugRevealAIPieces() {
    // These rank options are not restored here; they stay until something sets them again.
    ProgramOptions.TavikPieceRanksOption = 3;
    ProgramOptions.YourPieceRanksOption = 1;
    View.DrawAllSquares();
    View.DrawAllTrays();
}

void CmdDebugOpenDebugFile() {
    // The name is joined to DataFolder with no separator added, so the file lies inside the folder
    // only when DataFolder ends with one.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(DataFolder + "TavikAI" + "DEBUG.TXT")));
}

void TMenuCommands::CmdFileNew() {
    Window.SuspendGame();
    if (!AskToSaveGame(Window, " before starting a new game?")) {
        // The turn is handed back only when a game is on; with no game the board stays idle.
        if (Game.GameStatus.State != gsIdle) Window.Turn->BeginUserTurn();
        return;
    }
    if (!ChooseNewGameSetups()) {
        if (Game.GameStatus.State != gsIdle) Window.Turn->BeginUserTurn();
        return;
    }
    // The reset and the cleared last-move mark happen only once both the save question and the
    // setup choice have gone on.
    Game.ResetGame();
    Game.LastMoveMarked = 0;
    // A random user setup goes straight to play; any other value opens setup creation first.
    if (Game.UserSetupRandom == 1)
        Window.Turn->StartNewGame();
    else
        Window.SetupCreation->BeginSetupCreation();
}

bool TMenuCommands::ChooseNewGameSetups() {
    // Without the New Game dialog's choices both setups are random.
    if (!Window.Forms.NewGame || !Window.Forms.NewGame->findChild<QObject*>("RadioGroupYourSetup")) {
        Game.ComputerSetupRandom = 1;
        Game.UserSetupRandom = 1;
        return true;
    }
    // The dialog's OK sets both; after Cancel the game on the board keeps the choices it was played with.
    if (ShowModal(Window.Forms.NewGame) != QDialog::Accepted) return false;
    // The repaint redraws what the dialog covered before the new game begins.
    Window.repaint();
    return true;
}

}  // namespace game
