// turn.cpp -- the user's move and the computer's answer, the search on a thread of its own.
#include "turn.h"

#include <QPointer>
#include <QTimer>

#include "Main.h"
#include "gamehelp.h"
#include "geometry.h"
#include "global.h"
#include "implementmove.h"
#include "info.h"
#include "ini.h"
#include "movemanagement.h"
#include "piecerep.h"
#include "playgame.h"
#include "tavik/tavikai.h"
#include "twosquares.h"

namespace game {

namespace {

std::u16string ToUtf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }

// ReportedMoveIsSound checks the computer's move before the program carries it out.
bool ReportedMoveIsSound(const TGame& game, int fromX, int fromY, int toX, int toY) {
    if (!game.OnBoard(fromX, fromY) || !game.OnBoard(toX, toY)) return false;
    const TBoardSquare& from = game.GameBoard.at(fromX, fromY);
    const TBoardSquare& to = game.GameBoard.at(toX, toY);
    if (from.Occupant != sdAI || from.Rank < rkMarshal || from.Rank > rkBomb) return false;
    if (to.Occupant == sdEmpty) return true;
    return to.Occupant == sdOpponent && to.Rank >= rkMarshal && to.Rank <= rkBomb;
}

// ClosingText is shown from a close asked for during the computer's turn until the window closes.
const char* const ClosingText = "Closing after Tavik's move...";

void PutPieceBack(TBoardView& view, const TUserMove& move) {
    view.DrawSquare(move.Move.To.X, move.Move.To.Y, false, false);
    view.DrawSquare(move.Move.From.X, move.Move.From.Y, false, false);
}

}  // namespace

TTurn::TTurn(TBoardView& view, QObject* parent) : QObject(parent), View(view), Game(view.Game) {
    connect(this, &TTurn::Answered, this, &TTurn::CarryOutAnswer);
    RegisterWindowQueue(&ToWindow);
}

TTurn::~TTurn() {
    if (Search.joinable()) Search.join();
    // Nothing posts to the queue now; what waits in it goes with it.
    UnregisterWindowQueue(&ToWindow);
    if (Game.Flow.Busy()) Game.Flow.EndTurn();
}

TFormMain* TTurn::Window() const { return qobject_cast<TFormMain*>(parent()); }

void TTurn::PlayUserMove(const TUserMove& move) {
    const TMoveVerdict verdict = CheckUserMove(move);
    if (verdict.IsAllowed()) {
        if (Game.GameHelpShown) View.HidePieceMoves();
        View.ShowStatus(QString());
        // The computer's last move stays marked until the user's move is made.
        Game.ClearLastMoveMark();
        ExecuteUserMove(move);
    } else if (verdict.AgainstRepetition()) {
        // A move against the repetition rules: its answer stands for three seconds, the piece held on
        // the square it was let go over, the board and the menus closed, while the window goes on.
        Game.Flow.BeginStanding();
        if (TFormMain* window = Window()) window->DisableAllMenus();
        // The window may be gone when the answer's time is up: nothing is drawn then. The answer's end
        // is drawn for the flow it stood in (the game not closed meanwhile).
        AnswerWaitFunction(3000, [move, flow = Game.Flow.Token(), board = QPointer<TBoardView>(&View),
                                  window = QPointer<TFormMain>(Window())] {
            if (!board) return;
            board->Game.Flow.EndStanding();
            if (!board->Game.Flow.Current(flow)) return;
            board->ShowYourMove();
            PutPieceBack(*board, move);
            if (window) window->UpdateMenus();
        });
    } else {
        PutPieceBack(View, move);
    }
}

TMoveVerdict TTurn::CheckUserMove(const TUserMove& move) {
    const TMoveVerdict verdict = Game.CheckMove(move.Move);
    switch (verdict.Kind) {
    case TMoveVerdict::Allowed:
    case TMoveVerdict::NoMove:
        break;
    case TMoveVerdict::Refused:
        // The piece goes back, and the status line says why; Game Help's markers go, so that leaving the
        // square does not wipe the answer at once.
        if (Game.GameHelpShown) View.HidePieceMoves();
        View.ShowStatus(verdict.Message);
        break;
    case TMoveVerdict::NoPiece:
        MessageDlg(verdict.Message, MsgKind::Error, mbOK);
        break;
    case TMoveVerdict::TwoSquares:
    case TMoveVerdict::MoreSquares:
        View.ShowStatus(verdict.Message);
        View.ShowBanner("ERROR!", "ERROR!");
        break;
    }
    return verdict;
}

void TTurn::ExecuteUserMove(const TUserMove& move) {
    const auto x1 = static_cast<uint8_t>(move.Move.From.X), y1 = static_cast<uint8_t>(move.Move.From.Y);
    const auto x2 = static_cast<uint8_t>(move.Move.To.X), y2 = static_cast<uint8_t>(move.Move.To.Y);
    // Step 1. The position before the move, for debugging.
    if (ProgramOptions.DebugSaveOption == Enabled) {
        const std::u16string path = ToUtf16(DataFolder + "Games/" + Game.ModeFolder + "DEBUG" + ".gam");
        AISaveInProgressGame(path.c_str(), u"", u"", u"", u"", Game.CurrentMoveNumber, Game.CurrentMoveNumber - 1);
    }
    // Step 2 and 3. The user's move timer stopped.
    if (ProgramOptions.TimerStatusOption == Enabled) View.ShowMoveTimer(0);
    // Step 4 to 7. Reported first, then carried out; the library's position is the game's. The move's
    // steps are shown from the event loop with the board and the menus closed, and the turn goes on
    // once they have been.
    Game.Flow.BeginTurn();
    if (TFormMain* window = Window()) window->DisableAllMenus();
    View.Painter.BeginSteps();
    Game.PlayMoveOnBoards(x1, y1, x2, y2, sdOpponent);
    View.Painter.PlaySteps([this] { AfterUserMove(); });
}

void TTurn::AfterUserMove() {
    // Step 8. A move that ended the game ends it here.
    if (Game.GameStatus.State == gsGameOver) {
        EndGame([this] { FinishTurn(); });
        return;
    }
    View.ShowStatus(QString());
    ++Game.CurrentMoveNumber;
    Game.GameStatus.State = gsPlayingUnsaved;
    ExecuteComputerMove();
}

void TTurn::CloseInput() {
    // The board is disabled and drops its input while the computer searches (the flow's stage), and the
    // input it held while the user's move was shown is of a flow that has ended; the menus the rules
    // switch off are off, and the debug commands, which talk to the library, with them.
    Game.Flow.BeginSearch();
    View.PanelBoard->setEnabled(false);
    if (TFormMain* window = Window()) {
        window->DisableAllMenus();
        for (QAction* item : {window->DebugShowLastAIMoveRatings, window->DebugRevealAIPieces,
                              window->DebugOpenDebugFile, window->DebugConfiguration})
            item->setEnabled(false);
    }
}

void TTurn::ExecuteComputerMove() {
    if (Search.joinable()) return;  // one search at a time
    // Step 1 to 3. The board closed to input, the computer's banner and panels.
    CloseInput();
    View.ShowBanner("Tavik's", "Move");
    View.ShowStatus(QString());
    Game.GameStatus.MoveStartTime = NowAsDays();
    View.RefreshInfo();
    if (ProgramOptions.TimerStatusOption == Enabled) View.ShowMoveTimer(1);
    // Step 4. The search, on its own thread; the window's thread goes back to its event loop and calls
    // no other export of the library until the answer is in. The answer comes through the window queue,
    // behind the reports the search made; it is carried out for the flow it was searched in.
    Search = std::thread([this, flow = Game.Flow.Token()] {
        TAIMoveAnswer answer;
        AIGetAIMove(&answer.FromX, &answer.FromY, &answer.ToX, &answer.ToY, &answer.NoMove, &answer.AcceptsDraw);
        ToWindow.Post([this, answer, flow] {
            if (Search.joinable()) Search.join();
            if (Game.Flow.Current(flow)) emit Answered(answer);
        });
    });
}

void TTurn::CarryOutAnswer(TAIMoveAnswer answer) {
    if (Search.joinable()) Search.join();
    if (ProgramOptions.TimerStatusOption == Enabled) View.ShowMoveTimer(0);
    Game.AIWillAcceptDraw = answer.AcceptsDraw;
    uint8_t noMove = answer.NoMove;
    if (noMove != 1 && !ReportedMoveIsSound(Game, answer.FromX, answer.FromY, answer.ToX, answer.ToY)) {
        MessageDlg("Tavik could not make a valid move and resigns.", MsgKind::Error, mbOK);
        noMove = 1;
    }
    Game.Flow.EndSearch();
    View.PanelBoard->setEnabled(true);
    // Step 5. No move: the computer resigns.
    if (noMove == 1) {
        OpenDebugItems();
        Game.GameStatus.State = gsGameOver;
        Game.GameStatus.Winner = grOpponentWins;
        Game.GameStatus.EndReason = erAIResigned;
        if (TFormMain* window = Window()) window->UpdateMenus();
        EndGame([this] { FinishTurn(); });
        return;
    }
    // Step 6 to 8. Reported first, then carried out; its steps are shown from the event loop, the board
    // and the menus still closed, and the turn goes on once they have been.
    View.Painter.BeginSteps();
    Game.PlayMoveOnBoards(answer.FromX, answer.FromY, answer.ToX, answer.ToY, sdAI);  // step 9 included
    View.Painter.PlaySteps([this] { AfterComputerMove(); });
}

void TTurn::OpenDebugItems() {
    if (TFormMain* window = Window()) {
        window->DebugOpenDebugFile->setEnabled(true);
        window->DebugConfiguration->setEnabled(true);
    }
}

void TTurn::AfterComputerMove() {
    OpenDebugItems();
    // Step 10. The menus follow; a move that ended the game ends it here.
    if (TFormMain* window = Window()) window->UpdateMenus();
    if (Game.GameStatus.State == gsGameOver) {
        EndGame([this] { FinishTurn(); });
        return;
    }
    View.ClearInfo();
    ++Game.CurrentMoveNumber;
    BeginUserTurn();
    FinishTurn();
}

void TTurn::CloseWhenDone() {
    CloseRequested = true;
    ShowClosing();
}

void TTurn::ShowClosing() {
    if (Game.Flow.ClosePending()) return;
    Game.Flow.AskClose();
    View.HoldNotice(ClosingText);
}

void TTurn::FinishTurn() {
    // The user's turn has its status line, and the next search its bare progress bar, should the close be
    // cancelled at the save question.
    if (Game.Flow.ClosePending()) View.ReleaseNotice();
    Game.Flow.EndTurn();
    emit Done();
    // A close asked for during the search comes now, with the computer's move in the game.
    if (CloseRequested) {
        CloseRequested = false;
        if (QWidget* window = View.Window) QTimer::singleShot(0, window, [window] { window->close(); });
    }
}

}  // namespace game
