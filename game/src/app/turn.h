// turn.h -- the turn: the user's move the board hands over, checked and carried out, and the computer's
// answer searched on a thread of its own while the window goes on with its event loop. The main window
// holds one beside its board view (TFormMain::Turn) and hands it the board's moves. The turn moves the
// game's flow (TGame::Flow) through its stages: the user's move, the search, the answer shown.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <thread>

#include "boardview.h"
#include "windowqueue.h"

namespace game {

// TAIMoveAnswer is what the library's search answers: no move (the computer resigns), whether it would
// take a draw, and its move.
struct TAIMoveAnswer {
    uint8_t FromX = 0, FromY = 0, ToX = 0, ToY = 0;
    uint8_t NoMove = 0;
    uint8_t AcceptsDraw = 0;
};

class TTurn : public QObject {
    Q_OBJECT
public:
    TTurn(TBoardView& view, QObject* parent);
    // A search still running is waited for: the library is never left searching for no one.
    ~TTurn() override;

    // PlayUserMove takes the move the board hands over when the user lets a lifted piece go: made when
    // the rules allow it, else the piece goes back to its square.
    void PlayUserMove(const TUserMove& move);
    // CheckUserMove answers the game's verdict on the move (TGame::CheckMove) and shows its answer: a
    // move against the repetition rules has its message and the "ERROR!" banner stand, a refused move its
    // message on the status line, an attack on no piece an error box.
    TMoveVerdict CheckUserMove(const TUserMove& move);
    // ExecuteUserMove reports the move to the library, carries it out, and goes on to the computer's
    // move or the game's end.
    void ExecuteUserMove(const TUserMove& move);
    // ExecuteComputerMove closes the board and the menus and starts the search; it returns at once, and
    // the answer is carried out when it arrives (Answered).
    void ExecuteComputerMove();

    // CloseWhenDone asks the window to close once the computer's move is carried out: the search is not
    // cut short, so the game keeps every move it made. Every close asked for during the turn
    // (TGameFlow::Busy) comes here (the window's close button and keys, File > Exit); the user is told at
    // once (ShowClosing).
    void CloseWhenDone();
    // ShowClosing says, for the rest of the turn, that the program ends once the computer's move is in: the
    // flow's close is pending, and the status line holds the notice (TBoardView::HoldNotice). A quit from
    // outside during the search says it too.
    void ShowClosing();
    // WindowQueue is the way from the search's thread to the window's: the library's reports during the
    // search (registered for them while the turn exists) and then its answer, in the order they were made.
    TWindowQueue& WindowQueue() { return ToWindow; }

    // A game's course around its turns (playgame.cpp), drawn on the view the turn holds.
    // StartNewGame sets up both sides of a new game with the library and starts play.
    void StartNewGame();
    // LoadUserSetupFile reads UserSetupFile into rows 1..4; error 1 (nothing changed) for a file that
    // cannot be read, has a wrong header or another mode, a short line, an unknown piece character, or a
    // piece set that is not the mode's.
    void LoadUserSetupFile(uint8_t& error);
    // BeginPlay starts play in state 2, with the computer's move or the user's turn.
    void BeginPlay(uint8_t newGame, uint8_t computerMovesFirst, uint8_t banner);
    // BeginUserTurn prepares and shows the user's turn.
    void BeginUserTurn();
    // EndGame closes a finished game: result shown, the flag question, the log offer, the library told;
    // the result and the Flag stand on the view's timers, and done comes once the game is closed.
    void EndGame(std::function<void()> done = {});
    void CmdGameOfferDraw();
    void CmdGameResign();

signals:
    // Answered hands on the search's answer once it has come through WindowQueue to the window's thread.
    void Answered(game::TAIMoveAnswer answer);
    // Done: the computer's move is carried out and the user has the turn, or the game is over.
    void Done();

private:
    // Window is the main window that holds the turn, whose menus it switches.
    class TFormMain* Window() const;
    void CarryOutAnswer(TAIMoveAnswer answer);
    // AfterUserMove and AfterComputerMove go on once a move's steps have been shown.
    void AfterUserMove();
    void AfterComputerMove();
    void OpenDebugItems();
    void CloseInput();
    void FinishTurn();
    // CloseGame is the end of EndGame, once the result and the Flag have been shown.
    void CloseGame();
    void UpdateWindowMenus();

    TBoardView& View;
    TGame& Game;
    TWindowQueue ToWindow;
    std::thread Search;
    // CloseRequested: the window closes once the turn has ended.
    bool CloseRequested = false;
};

}  // namespace game

Q_DECLARE_METATYPE(game::TAIMoveAnswer)
