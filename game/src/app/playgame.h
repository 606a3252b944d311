// playgame.h -- a game's course around its turns (turn.h): a new game set up with the library, play
// begun, the user's turn shown, and the game's end, draw offer and resignation. The routines that show something take the main window's board
// view (view) and draw there.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "boardview.h"
#include "dialogsavelog.h"

namespace game {

// The texts the user's refused moves show are the game's (game.h: RefusedMoveMessage, NoPieceMessage,
// TwoSquaresMessage, MoreSquaresMessage).

// AnswerStanding is set while the answer to a move against the repetition rules stands (three seconds):
// the board takes no drag and the menus are off. AnswerWaitFunction runs done after ms milliseconds
// without holding the window (a single-shot timer); tests replace it.
extern bool AnswerStanding;
extern std::function<void(int ms, std::function<void()> done)> AnswerWaitFunction;
// StartNewGame sets up both sides of a new game with the library and starts play.
void StartNewGame(TBoardView& view);
// MakeRandomUserSetup deals the user's pieces over rows 1..4 at random.
void MakeRandomUserSetup(TGame& game);
// LoadUserSetupFile reads UserSetupFile into rows 1..4; error 1 (nothing changed) for a file that cannot
// be read, has a wrong header or another mode, a short line, an unknown piece character, or a piece set
// that is not the mode's.
void LoadUserSetupFile(TBoardView& view, uint8_t& error);
// BeginPlay starts play in state 2, with the computer's move (by the view's window's turn) or the user's
// turn.
void BeginPlay(TBoardView& view, uint8_t newGame, uint8_t computerMovesFirst, uint8_t banner);
// BeginUserTurn prepares and shows the user's turn.
void BeginUserTurn(TBoardView& view);
// EndGame closes a finished game: result shown, the flag question, the log offer, the library told; the
// result and the Flag stand on the view's timers, and done comes once the game is closed.
void EndGame(TBoardView& view, std::function<void()> done = {});
// OfferSaveGameLog asks whether to keep the game as a log and writes it.
void OfferSaveGameLog(TGame& game);
// SetupNamesForFile gives the names of both setups as file ("a game file", "a game log") keeps them. A
// name holding a character that file cannot keep is named to the player, who saves without that name
// (it is left empty) or not at all (false).
bool SetupNamesForFile(const TGame& game, const QString& file, std::u16string& computerSetup,
                       std::u16string& userSetup);
void CmdGameOfferDraw(TBoardView& view);
void CmdGameResign(TBoardView& view);


}  // namespace game
