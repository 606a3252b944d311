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

namespace {

void SelectMode(TBoardView& view, int mode) {
    view.SetGameMode(mode);
    ResetGame();
    WriteSpecialMoveOptions();
    view.DrawAllTrays();
    if (FormMain) FormMain->UpdateMenus();
}

}  // namespace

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

void CmdFileClose(TBoardView& view) {
    if (FormMain) FormMain->SuspendGame();
    if (AskToSaveGame(" before closing it?")) {
        ResetGame();
        if (FormMain) FormMain->UpdateMenus();
        FinalizeGame();
    } else {
        BeginUserTurn(view);
    }
}

void CmdToolsExploreDataFiles() { ExploreFolder(DataFolder); }

void CmdFileExit() {
    if (AskToSaveGame(" before exiting?")) ExitProgram();
}

void SelectClassicMode(TBoardView& view) {
    FiveMovesOption = SixMovesOption = SevenMovesOption = Disabled;
    PowerSquaresOption = 2;
    SelectMode(view, gmClassic);
}

void SelectEnhancedMode(TBoardView& view) {
    FiveMovesOption = SixMovesOption = SevenMovesOption = Enabled;
    PowerSquaresOption = 0;
    SelectMode(view, gmEnhanced);
}

void SelectBlitzMode(TBoardView& view) {
    FiveMovesOption = SixMovesOption = SevenMovesOption = Disabled;
    PowerSquaresOption = 2;
    SelectMode(view, gmBlitz);
}

void SetHelpToggleCaptions() {
    if (!FormMain) return;
    if (GameHelpOption == Enabled) {
        FormMain->HelpGameHelp->setText("Hide &Game Help");
        FormMain->HelpGameHelp->setStatusTip("Shut off Game Help");
    } else {
        FormMain->HelpGameHelp->setText("Show &Game Help");
        FormMain->HelpGameHelp->setStatusTip("During games, see where each piece can move");
    }
    if (SetupHelpOption == Enabled) {
        FormMain->HelpSetupHelp->setText("Hide &Setup Help");
        FormMain->HelpSetupHelp->setStatusTip("Shut off Setup Help");
    } else {
        FormMain->HelpSetupHelp->setText("Show &Setup Help");
        FormMain->HelpSetupHelp->setStatusTip("During setups, learn about each piece");
    }
}

void ToggleGameHelp(TBoardView& view) {
    const bool wasEnabled = GameHelpOption == Enabled;
    GameHelpOption = wasEnabled ? Disabled : Enabled;
    SetHelpToggleCaptions();
    if (wasEnabled) {
        // Switched off from the keyboard, the mouse may still rest on the piece whose moves are marked.
        if (GameHelpShown) view.HidePieceMoves();
        view.ShowStatus(QString());
    }
    WriteMiscellaneousOptions();
}

void ToggleSetupHelp(TBoardView& view) {
    const bool wasEnabled = SetupHelpOption == Enabled;
    SetupHelpOption = wasEnabled ? Disabled : Enabled;
    SetHelpToggleCaptions();
    if (wasEnabled) view.ShowStatus(QString());
    WriteMiscellaneousOptions();
}

void CmdHelpReadMe() {
    if (FormReadMe) ShowModal(FormReadMe);
    if (FormMain) FormMain->repaint();
}

void CmdDebugRevealAIPieces(TBoardView& view) {
    TavikPieceRanksOption = 3;
    YourPieceRanksOption = 1;
    view.DrawAllSquares();
    view.DrawAllTrays();
}

void CmdDebugOpenDebugFile() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(DataFolder + "TavikAI" + "DEBUG.TXT")));
}

void CmdFileNew(TBoardView& view) {
    if (FormMain) FormMain->SuspendGame();
    if (!AskToSaveGame(" before starting a new game?")) {
        if (GameStatus.State != gsIdle) BeginUserTurn(view);
        return;
    }
    if (!ChooseNewGameSetups()) {
        if (GameStatus.State != gsIdle) BeginUserTurn(view);
        return;
    }
    ResetGame();
    LastMoveMarked = 0;
    if (UserSetupRandom == 1)
        StartNewGame(view);
    else
        BeginSetupCreation(view);
}

bool ChooseNewGameSetups() {
    // Without the New Game dialog's choices both setups are random.
    if (!FormNewGame || !FormNewGame->findChild<QObject*>("RadioGroupYourSetup")) {
        ComputerSetupRandom = 1;
        UserSetupRandom = 1;
        return true;
    }
    // The dialog's OK sets both; after Cancel the game on the board keeps the choices it was played with.
    if (ShowModal(FormNewGame) != QDialog::Accepted) return false;
    if (FormMain) FormMain->repaint();
    return true;
}

}  // namespace game
