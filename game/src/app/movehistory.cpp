// movehistory.cpp -- the Game menu's undo, redo and start over, and autoplay of a game log.
#include "movehistory.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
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
#include "turn.h"
#include "tavik/tavikai.h"

namespace game {

std::function<void()> AutoplayPassDone;

std::function<void(int ms, std::function<void()> done)> AutoplayWaitFunction = [](int ms, std::function<void()> done) {
    QTimer::singleShot(std::max(ms, 0), qApp, std::move(done));
};

namespace {

// PausedPollMs is how often a paused replay looks at its controls again.
constexpr int PausedPollMs = 50;

// The replay under way: its view, whether the pause banner is up, and what runs when it ends. Replay
// counts the replays begun, so that a wait of a replay that has ended does nothing.
struct TReplayRun {
    QPointer<TBoardView> View;
    QPointer<TFormMain> Window;
    bool PauseShown = false;
    std::function<void()> Finished;
    int Replay = 0;
    bool Active = false;
} Run;

bool InAutoplay(uint8_t state) {
    return state == gsAutoplayRunning || state == gsAutoplayPaused || state == gsAutoplaySaveRequested;
}

// Wait goes on with next after ms milliseconds when the replay it belongs to still runs then.
void Wait(int ms, std::function<void()> next) {
    const int replay = Run.Replay;
    AutoplayWaitFunction(ms < MinimumSleepMs ? 0 : ms, [replay, next = std::move(next)] {
        if (!Run.Active || Run.Replay != replay) return;
        // A window gone meanwhile (the program ending) ends the replay without a word.
        if (!Run.View) {
            Run.Active = false;
            return;
        }
        next();
    });
}

// AutoplayStarting is set from a replay's start until its log is read and its first pass runs.
bool AutoplayStarting = false;

void Pass();

}  // namespace

namespace {

// ShowMenuTitles blanks the menu bar for a replay and puts its titles back after it. A blank title
// would still be an item of the bar, drawn as an empty box: the items are taken off the bar as well,
// which keeps its height (TFormMain::CreateMenu), and the Debug menu comes back only where it is on.
void ShowMenuTitles(TFormMain& main, bool shown) {
    TFormMain* const window = &main;
    window->MainFile->setTitle(shown ? "&File" : "");
    window->MainGame->setTitle(shown ? "&Game" : "");
    window->MainTools->setTitle(shown ? "&Tools" : "");
    window->MainHelp->setTitle(shown ? "&Help" : "");
    window->MainDebug->setText(shown ? "&Debug" : "");
    for (QMenu* menu : {window->MainFile, window->MainGame, window->MainTools, window->MainHelp})
        menu->menuAction()->setVisible(shown);
    window->MainDebug->setVisible(shown && ProgramOptions.DebugMenuOption == Enabled);
}

void EnableAutoplaySave(TFormMain* window, bool enabled) {
    if (!window) return;
    if (auto* save = window->findChild<QPushButton*>("ButtonAutoplaySave")) save->setEnabled(enabled);
}

}  // namespace

void TMoveHistoryCommands::CmdGameUndo() {
    TBoardView& view = *Window.View;
    TGame& game = view.Game;
    Window.SuspendGame();
    game.UndoMove();
    Window.Turn->BeginUserTurn();
}

void TMoveHistoryCommands::CmdGameRedo() {
    TBoardView& view = *Window.View;
    // The redone plies are shown from the event loop, the board and the menus closed until they have been.
    TGame& game = view.Game;
    Window.SuspendGame();
    Window.DisableAllMenus();
    view.Painter.BeginSteps();
    game.RedoMoves(game.CurrentMoveNumber, game.CurrentMoveNumber + 1, 0);
    view.Painter.PlaySteps([this] { Window.Turn->BeginUserTurn(); });
}

void TMoveHistoryCommands::CmdGameStartOver() {
    TBoardView& view = *Window.View;
    TGame& game = view.Game;
    Window.SuspendGame();
    if (MessageDlg("Do you want to restart this game?", MsgKind::Confirmation, mbYes | mbNo) != mbYes ||
        !game.StartOver()) {
        Window.Turn->BeginUserTurn();
        return;
    }
    Window.UpdateMenus();
    Window.Turn->BeginPlay(1, game.ComputerStarts, 0);
}

void TMoveHistoryCommands::PrepareAutoplay(std::function<void(bool ready)> then) {
    TBoardView& view = *Window.View;
    TGame& game = view.Game;
    // Step 1. The starting position back on the board, both trays full.
    game.GameBoard = game.StartingBoard;
    for (int slot = 1; slot <= 44; ++slot) {
        game.PieceList[slot].AIPlaced = 0;
        game.PieceList[slot].UserPlaced = 0;
    }
    game.CurrentMoveNumber = 1;
    // Step 2 and 3. Both setups placed as at the start of the game, shown on the view's timers.
    view.Painter.BeginSteps();
    view.AnimateUserPlacement();
    view.AnimateComputerPlacement();
    view.Painter.Draws([&view, moves = game.LastMoveNumber] {
        SetStatusPanelText(view.PanelMoveTimer, " " + QString::number(moves) + " moves");
    });
    // Step 4. Each step then starts with a user ply.
    if (game.ComputerStarts == 1 && game.LastMoveNumber >= 1) {
        game.ReplayRecord(1, true);
        game.CurrentMoveNumber = 2;
    }
    // Step 5. A save from the replay writes the library's position, so it must be this one.
    game.CountPiecesOnBoard();
    const bool ready = game.LibraryTakesPosition();
    view.Painter.PlaySteps([ready, then = std::move(then)] {
        if (!ready) MessageDlg(PositionRefusedMessage, MsgKind::Error, mbOK);
        if (then) then(ready);
    });
}

namespace {

void EndPass() {
    if (AutoplayPassDone) AutoplayPassDone();
    if (InAutoplay(Run.View->Game.GameStatus.State)) {
        Wait(Run.View->Game.GameStatus.State == gsAutoplayPaused ? PausedPollMs : 0, Pass);
        return;
    }
    Run.Active = false;
    if (Run.View && Run.Window) ShowMenuTitles(*Run.Window, true);
    if (auto finished = std::move(Run.Finished)) finished();
}

// ShowPliesDone goes on after the plies' steps: the move counter, then the speed's pause.
void ShowPliesDone(bool replayed) {
    if (!replayed) {
        // A log whose plies cannot be replayed ends here instead of trying the same step forever.
        Run.View->Game.GameStatus.State = gsIdle;
        EndPass();
        return;
    }
    Run.View->ShowMoveCounter(1);
    Wait(Run.View->Game.StepDelay(), [] {
        if (Run.View->Game.LastMoveNumber < Run.View->Game.CurrentMoveNumber)
            Run.View->Game.GameStatus.State = gsIdle;
        EndPass();
    });
}

// ShowPlies replays the next ply or two and shows the move counter, then waits the speed's pause; the
// log exhausted ends the replay.
void ShowPlies() {
    TBoardView& view = *Run.View;
    view.ShowMoveCounter(1);
    TGame& game = view.Game;
    if (game.LastMoveNumber >= game.CurrentMoveNumber) {
        const int32_t last =
            game.CurrentMoveNumber + 1 > game.LastMoveNumber ? game.CurrentMoveNumber : game.CurrentMoveNumber + 1;
        // The plies' steps are shown from the event loop; the replay goes on once they have been.
        view.Painter.BeginSteps();
        const bool replayed = game.RedoMoves(game.CurrentMoveNumber, last, 1);
        const int replay = Run.Replay;
        view.Painter.PlaySteps([replayed, replay] {
            if (!Run.Active || Run.Replay != replay || !Run.View) return;
            ShowPliesDone(replayed);
        });
        return;
    }
    Run.View->Game.GameStatus.State = gsIdle;
    EndPass();
}

// Pass is one turn of the replay by its state: a step, the pause banner, or the save.
void Pass() {
    TBoardView& view = *Run.View;
    const uint8_t state = Run.View->Game.GameStatus.State;
    if (state != gsAutoplayPaused) Run.PauseShown = false;
    if (state == gsAutoplayRunning) {
        view.HideBanner();
        EnableAutoplaySave(Run.Window, Run.View->Game.CurrentMoveNumber != Run.View->Game.LastMoveNumber);
        // Step 1. The last plies are never shown at the two fastest speeds.
        if (Run.View->Game.AutoplaySpeed > 3 && Run.View->Game.CurrentMoveNumber + 5 >= Run.View->Game.LastMoveNumber) {
            Run.View->Game.AutoplaySpeed = 3;
            if (TFormMain* window = Run.Window) window->SetAutoplaySpeedIndicator();
        }
        // Step 2 and 3. The pause of the speed, then the plies. A Stop pressed meanwhile ends the replay
        // before them.
        Wait(Run.View->Game.StepDelay(), [] {
            if (InAutoplay(Run.View->Game.GameStatus.State))
                ShowPlies();
            else
                EndPass();
        });
        return;
    }
    if (state == gsAutoplayPaused) {
        // The pause banner is shown when the pause begins, not on every look at the controls.
        if (!Run.PauseShown) view.ShowBanner("Paused", "Paused");
        Run.PauseShown = true;
    } else if (state == gsAutoplaySaveRequested) {
        if (TFormMain* window = Run.Window) SaveGameAsWithDialog(*window);
        Run.View->Game.GameStatus.State = gsAutoplayPaused;
    }
    EndPass();
}

}  // namespace

bool AutoplayUnderWay() { return Run.Active || AutoplayStarting; }

void TMoveHistoryCommands::AutoplayLoop(std::function<void()> finished) {
    TBoardView& view = *Window.View;
    ++Run.Replay;
    Run.View = QPointer<TBoardView>(&view);
    Run.Window = QPointer<TFormMain>(&Window);
    Run.PauseShown = false;
    Run.Finished = std::move(finished);
    Run.Active = true;
    Pass();
}

void TMoveHistoryCommands::HideAutoplayControls() {
    Window.View->PanelAutoplayGameControls->hide();
    Window.UpdateMenus();
}

namespace {

// EndAutoplay takes the program back to no game, with the options the replay changed restored.
struct TReplayOptions {
    int TavikRanks, TavikMoved, YourRanks, YourMoved, AttackOnEqual, BombsPersist;
};

void EndAutoplay(TFormMain& window, const TReplayOptions& kept, const std::function<void()>& finished) {
    TBoardView& view = *window.View;
    TGame& game = view.Game;
    // Step 7. Back to no game, with the options the autoplay changed restored.
    game.GameStatus.State = gsIdle;
    window.HoldSize();
    ProgramOptions.TavikPieceRanksOption = kept.TavikRanks;
    ProgramOptions.TavikMovedPiecesOption = kept.TavikMoved;
    ProgramOptions.YourPieceRanksOption = kept.YourRanks;
    ProgramOptions.YourMovedPiecesOption = kept.YourMoved;
    ProgramOptions.AttackOnEqualOption = kept.AttackOnEqual;
    ProgramOptions.BombsPersistOption = kept.BombsPersist;
    view.ClearInfo();
    window.MoveHistory->HideAutoplayControls();
    game.AutoplaySpeed = 2;
    if (finished) finished();
}

// ShowEveryRank sets the memory aids a replay draws with: both sides with all their ranks and moves.
void ShowEveryRank() {
    ProgramOptions.TavikPieceRanksOption = 3;
    ProgramOptions.TavikMovedPiecesOption = 0;
    ProgramOptions.YourPieceRanksOption = 1;
    ProgramOptions.YourMovedPiecesOption = 0;
}

}  // namespace

void TMoveHistoryCommands::AutoplayGameLog(std::function<void()> finished) {
    TBoardView& view = *Window.View;
    TGame& game = view.Game;
    // Step 1. The menu bar goes blank.
    Window.DisableAllMenus();
    ShowMenuTitles(Window, false);
    // Step 2. The speed and the autoplay controls.
    game.AutoplaySpeed = static_cast<uint8_t>(std::clamp(ProgramOptions.AutoplaySpeedOption, 1, 5));
    Window.SetAutoplaySpeedIndicator();
    EnableAutoplaySave(&Window, true);
    view.PanelAutoplayGameControls->show();
    view.PanelAutoplayGameControls->raise();
    Window.repaint();
    // Step 3. Both sides are shown with every rank.
    const TReplayOptions kept{ProgramOptions.TavikPieceRanksOption, ProgramOptions.TavikMovedPiecesOption,
                              ProgramOptions.YourPieceRanksOption,  ProgramOptions.YourMovedPiecesOption,
                              ProgramOptions.AttackOnEqualOption,   ProgramOptions.BombsPersistOption};
    ShowEveryRank();
    AutoplayStarting = true;
    // Step 4 to 6 come from the event loop, a moment later: the board first gets back what the log
    // picker covered, or the picker stays on the screen while the pieces are placed.
    QPointer<TBoardView> board(&view);
    AutoplayWaitFunction(100, [this, board, kept, finished = std::move(finished)] {
        if (!board) {
            AutoplayStarting = false;
            return;
        }
        uint8_t error = 1;
        Window.GameFiles->LoadGameFile(board->Game.GameLogPath, 1, error);
        // A Blitz log's counts become the mode's, which reads the stored options again: the replay's
        // memory aids are set once more.
        ShowEveryRank();
        // A control pressed while the pieces are placed acts as pressed just after the replay's start:
        // the state it set comes back once the first pass is under way.
        const uint8_t loaded = board->Game.GameStatus.State;
        auto start = [this, board, kept, finished, loaded](bool ready) {
            AutoplayStarting = false;
            if (!board) return;
            if (!ready) {
                ShowMenuTitles(Window, true);
                EndAutoplay(Window, kept, finished);
                return;
            }
            TGame& played = board->Game;
            const uint8_t pressed = played.GameStatus.State;
            played.GameStatus.State = gsAutoplayRunning;
            Window.HoldSize();
            AutoplayLoop([this, board, kept, finished] {
                if (board) EndAutoplay(Window, kept, finished);
            });
            if (pressed != loaded && InAutoplay(played.GameStatus.State)) played.GameStatus.State = pressed;
        };
        if (error != 0) {
            start(false);
            return;
        }
        // The replay begins once the placements have been shown.
        PrepareAutoplay(start);
    });
}

}  // namespace game
