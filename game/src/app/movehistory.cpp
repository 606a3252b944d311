// movehistory.cpp -- the Game menu's undo, redo and start over, and autoplay of a game log.
#include "movehistory.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Main.h"
#include "animations.h"
#include "boardevents.h"
#include "gamefile.h"
#include "geometry.h"
#include "global.h"
#include "implementmove.h"
#include "info.h"
#include "ini.h"
#include "movemanagement.h"
#include "piecerep.h"
#include "playgame.h"
#include "tavik/tavikai.h"

namespace game {

std::function<void(bool paused)> AutoplayPumpMessages = [](bool paused) {
    // A paused replay waits for the next event instead of spinning.
    QCoreApplication::processEvents(paused ? QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents
                                           : QEventLoop::AllEvents);
};

namespace {

// ShowMenuTitles blanks the menu bar for a replay and puts its titles back after it. A blank title
// would still be an item of the bar, drawn as an empty box: the items are taken off the bar as well,
// which keeps its height (TFormMain::CreateMenu), and the Debug menu comes back only where it is on.
void ShowMenuTitles(TBoardView& view, bool shown) {
    TFormMain* const window = WindowOf(view);
    if (!window) return;
    window->MainFile->setTitle(shown ? "&File" : "");
    window->MainGame->setTitle(shown ? "&Game" : "");
    window->MainTools->setTitle(shown ? "&Tools" : "");
    window->MainHelp->setTitle(shown ? "&Help" : "");
    window->MainDebug->setText(shown ? "&Debug" : "");
    for (QMenu* menu : {window->MainFile, window->MainGame, window->MainTools, window->MainHelp})
        menu->menuAction()->setVisible(shown);
    window->MainDebug->setVisible(shown && ProgramOptions.DebugMenuOption == Enabled);
}

void EnableAutoplaySave(TBoardView& view, bool enabled) {
    TFormMain* const window = WindowOf(view);
    if (!window) return;
    if (auto* save = window->findChild<QPushButton*>("ButtonAutoplaySave")) save->setEnabled(enabled);
}

}  // namespace

void CmdGameUndo(TBoardView& view) {
    TGame& game = view.Game;
    if (TFormMain* window = WindowOf(view)) window->SuspendGame();
    game.UndoMove();
    BeginUserTurn(view);
}

void CmdGameRedo(TBoardView& view) {
    TGame& game = view.Game;
    if (TFormMain* window = WindowOf(view)) window->SuspendGame();
    game.RedoMoves(game.CurrentMoveNumber, game.CurrentMoveNumber + 1, 0);
    BeginUserTurn(view);
}

void CmdGameStartOver(TBoardView& view) {
    TGame& game = view.Game;
    if (TFormMain* window = WindowOf(view)) window->SuspendGame();
    if (MessageDlg("Do you want to restart this game?", MsgKind::Confirmation, mbYes | mbNo) != mbYes ||
        !game.StartOver()) {
        BeginUserTurn(view);
        return;
    }
    if (TFormMain* window = WindowOf(view)) window->UpdateMenus();
    BeginPlay(view, 1, game.ComputerStarts, 0);
}

bool PrepareAutoplay(TBoardView& view) {
    TGame& game = view.Game;
    // Step 1. The starting position back on the board, both trays full.
    game.GameBoard = game.StartingBoard;
    for (int slot = 1; slot <= 44; ++slot) {
        game.PieceList[slot].AIPlaced = 0;
        game.PieceList[slot].UserPlaced = 0;
    }
    game.CurrentMoveNumber = 1;
    // Step 2 and 3. Both setups placed as at the start of the game.
    view.AnimateUserPlacement();
    view.AnimateComputerPlacement();
    SetStatusPanelText(view.PanelMoveTimer, " " + QString::number(game.LastMoveNumber) + " moves");
    // Step 4. Each step then starts with a user ply.
    if (game.ComputerStarts == 1 && game.LastMoveNumber >= 1) {
        game.ReplayRecord(1, true);
        game.CurrentMoveNumber = 2;
    }
    // Step 5. A save from the replay writes the library's position, so it must be this one.
    game.CountPiecesOnBoard();
    if (game.LibraryTakesPosition()) return true;
    MessageDlg(PositionRefusedMessage, MsgKind::Error, mbOK);
    return false;
}

void AutoplayStep(TBoardView& view) {
    TGame& game = view.Game;
    // Step 1. The last plies are never shown at the two fastest speeds.
    if (game.AutoplaySpeed > 3 && game.CurrentMoveNumber + 5 >= game.LastMoveNumber) {
        game.AutoplaySpeed = 3;
        if (TFormMain* window = WindowOf(view)) window->SetAutoplaySpeedIndicator();
    }
    // Step 2. The pause of the speed, and the move counter.
    SleepMs(game.StepDelay());
    view.ShowMoveCounter(1);
    // Step 3. The next ply or two replayed, or the end of the log.
    if (game.LastMoveNumber >= game.CurrentMoveNumber) {
        const int32_t last = game.CurrentMoveNumber + 1 > game.LastMoveNumber ? game.CurrentMoveNumber : game.CurrentMoveNumber + 1;
        if (!game.RedoMoves(game.CurrentMoveNumber, last, 1)) {
            // A log whose plies cannot be replayed ends here instead of trying the same step forever.
            game.GameStatus.State = gsIdle;
            return;
        }
        view.ShowMoveCounter(1);
        SleepMs(game.StepDelay());
        if (game.LastMoveNumber >= game.CurrentMoveNumber) return;
    }
    // Step 4. The log is exhausted.
    game.GameStatus.State = gsIdle;
}

void AutoplayLoop(TBoardView& view) {
    TGame& game = view.Game;
    // The pause banner is shown when the pause begins: drawing it on every pass would wake the paused
    // wait at once and keep a core busy for as long as the replay is paused.
    bool pauseShown = false;
    for (;;) {
        const uint8_t state = game.GameStatus.State;
        if (state != gsAutoplayPaused) pauseShown = false;
        if (state == gsAutoplayRunning) {
            view.HideBanner();
            EnableAutoplaySave(view, game.CurrentMoveNumber != game.LastMoveNumber);
            AutoplayStep(view);
        } else if (state == gsAutoplayPaused) {
            if (!pauseShown) view.ShowBanner("Paused", "Paused");
            pauseShown = true;
        } else if (state == gsAutoplaySaveRequested) {
            SaveGameAsWithDialog(view.Game);
            game.GameStatus.State = gsAutoplayPaused;
        } else {
            break;
        }
        if (AutoplayPumpMessages) AutoplayPumpMessages(state == gsAutoplayPaused);
        const uint8_t after = game.GameStatus.State;
        if (after != gsAutoplayRunning && after != gsAutoplayPaused && after != gsAutoplaySaveRequested) break;
    }
    ShowMenuTitles(view, true);
}

void HideAutoplayControls(TBoardView& view) {
    TFormMain* const window = WindowOf(view);
    if (!window) return;
    view.PanelAutoplayGameControls->hide();
    window->UpdateMenus();
}

void AutoplayGameLog(TBoardView& view) {
    TGame& game = view.Game;
    // Step 1. The menu bar goes blank.
    if (TFormMain* window = WindowOf(view)) window->DisableAllMenus();
    ShowMenuTitles(view, false);
    // Step 2. The speed and the autoplay controls.
    game.AutoplaySpeed = static_cast<uint8_t>(std::clamp(ProgramOptions.AutoplaySpeedOption, 1, 5));
    if (TFormMain* window = WindowOf(view)) {
        window->SetAutoplaySpeedIndicator();
        EnableAutoplaySave(view, true);
        view.PanelAutoplayGameControls->show();
        view.PanelAutoplayGameControls->raise();
        window->repaint();
        // The replay handles messages only between its steps: the board must first get back what the
        // log picker covered, or the picker stays on the screen while the pieces are placed.
        BoardEvents->LetWindowsCatchUp(100);
    }
    // Step 3. Both sides are shown with every rank.
    const int tavikRanks = ProgramOptions.TavikPieceRanksOption, tavikMoved = ProgramOptions.TavikMovedPiecesOption;
    const int yourRanks = ProgramOptions.YourPieceRanksOption, yourMoved = ProgramOptions.YourMovedPiecesOption;
    const int attackOnEqual = ProgramOptions.AttackOnEqualOption, bombsPersist = ProgramOptions.BombsPersistOption;
    ProgramOptions.TavikPieceRanksOption = 3;
    ProgramOptions.TavikMovedPiecesOption = 0;
    ProgramOptions.YourPieceRanksOption = 1;
    ProgramOptions.YourMovedPiecesOption = 0;
    // Step 4 to 6. The log read and its starting position prepared, then the steps run.
    uint8_t error = 1;
    LoadGameFile(view, game.GameLogPath, 1, error);
    if (error == 0 && PrepareAutoplay(view)) {
        game.GameStatus.State = gsAutoplayRunning;
        if (TFormMain* window = WindowOf(view)) window->HoldSize();
        AutoplayLoop(view);
    } else {
        ShowMenuTitles(view, true);
    }
    // Step 7. Back to no game, with the options the autoplay changed restored.
    game.GameStatus.State = gsIdle;
    if (TFormMain* window = WindowOf(view)) window->HoldSize();
    ProgramOptions.TavikPieceRanksOption = tavikRanks;
    ProgramOptions.TavikMovedPiecesOption = tavikMoved;
    ProgramOptions.YourPieceRanksOption = yourRanks;
    ProgramOptions.YourMovedPiecesOption = yourMoved;
    ProgramOptions.AttackOnEqualOption = attackOnEqual;
    ProgramOptions.BombsPersistOption = bombsPersist;
    view.ClearInfo();
    HideAutoplayControls(view);
    game.AutoplaySpeed = 2;
}

}  // namespace game
