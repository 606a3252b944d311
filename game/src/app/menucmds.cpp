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
#include "setupcreation.h"
#include "tavik/tavikai.h"
#include "updates.h"

namespace game {

TMenuCommands::TMenuCommands(TFormMain& window) : Window(window), View(*window.View) {}

void TMenuCommands::SelectMode(int mode) {
    View.SetGameMode(mode);
    ResetGame();
    WriteSpecialMoveOptions();
    View.DrawAllTrays();
    Window.UpdateMenus();
}

bool AskToSaveGame(const QString& suffix) {
    if (GameStatus.State != gsPlayingUnsaved) return true;
    const QString question =
        GameFileName.empty()
            ? "Do you want to save this game" + suffix
            : "Do you want to save " + QFileInfo(QString::fromStdString(GameFileName)).fileName() + suffix;
    const int answer = MessageDlg(question, MsgKind::Confirmation, mbYes | mbNo | mbCancel);
    if (answer == mbCancel) return false;
    if (answer == mbNo) return true;
    if (GameFileName.empty()) return SaveGameAs();
    // A failed save keeps the game: the command that asked does not go on.
    return SaveGameToFile(GameFileName, GameFileAuthor, GameFileComment);
}

bool SaveGameAs() { return SaveGameAsWithDialog(); }

void TMenuCommands::CmdFileClose() {
    Window.SuspendGame();
    if (AskToSaveGame(" before closing it?")) {
        ResetGame();
        Window.UpdateMenus();
        FinalizeGame();
    } else {
        BeginUserTurn(View);
    }
}

void CmdToolsExploreDataFiles() { ExploreFolder(DataFolder); }

void CmdFileExit() {
    if (AskToSaveGame(" before exiting?")) ExitProgram();
}

void TMenuCommands::SelectClassicMode() {
    ProgramOptions.FiveMovesOption = ProgramOptions.SixMovesOption = ProgramOptions.SevenMovesOption = Disabled;
    ProgramOptions.PowerSquaresOption = 2;
    SelectMode(gmClassic);
}

void TMenuCommands::SelectEnhancedMode() {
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
    ProgramOptions.GameHelpOption = wasEnabled ? Disabled : Enabled;
    SetHelpToggleCaptions();
    if (wasEnabled) {
        // Switched off from the keyboard, the mouse may still rest on the piece whose moves are marked.
        if (GameHelpShown) View.HidePieceMoves();
        View.ShowStatus(QString());
    }
    WriteMiscellaneousOptions();
}

void TMenuCommands::ToggleSetupHelp() {
    const bool wasEnabled = ProgramOptions.SetupHelpOption == Enabled;
    ProgramOptions.SetupHelpOption = wasEnabled ? Disabled : Enabled;
    SetHelpToggleCaptions();
    if (wasEnabled) View.ShowStatus(QString());
    WriteMiscellaneousOptions();
}

void TMenuCommands::CmdHelpReadMe() {
    if (FormReadMe) ShowModal(FormReadMe);
    Window.repaint();
}

void TMenuCommands::CmdDebugRevealAIPieces() {
    ProgramOptions.TavikPieceRanksOption = 3;
    ProgramOptions.YourPieceRanksOption = 1;
    View.DrawAllSquares();
    View.DrawAllTrays();
}

void CmdDebugOpenDebugFile() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(DataFolder + "TavikAI" + "DEBUG.TXT")));
}

void TMenuCommands::CmdFileNew() {
    Window.SuspendGame();
    if (!AskToSaveGame(" before starting a new game?")) {
        if (GameStatus.State != gsIdle) BeginUserTurn(View);
        return;
    }
    if (!ChooseNewGameSetups()) {
        if (GameStatus.State != gsIdle) BeginUserTurn(View);
        return;
    }
    ResetGame();
    LastMoveMarked = 0;
    if (UserSetupRandom == 1)
        StartNewGame(View);
    else
        Window.SetupCreation->BeginSetupCreation();
}

bool TMenuCommands::ChooseNewGameSetups() {
    // Without the New Game dialog's choices both setups are random.
    if (!FormNewGame || !FormNewGame->findChild<QObject*>("RadioGroupYourSetup")) {
        ComputerSetupRandom = 1;
        UserSetupRandom = 1;
        return true;
    }
    // The dialog's OK sets both; after Cancel the game on the board keeps the choices it was played with.
    if (ShowModal(FormNewGame) != QDialog::Accepted) return false;
    Window.repaint();
    return true;
}

}  // namespace game
