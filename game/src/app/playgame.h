// playgame.h -- a game's course around its turns: a new game set up with the library, play begun, the
// user's turn shown, and the game's end, draw offer and resignation are the turn's (TTurn, turn.h), which
// draws on the view it holds; here is what they share with the rest of the program.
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

// AnswerWaitFunction runs done after ms milliseconds without holding the window (a single-shot timer): the
// answer to a move against the repetition rules stands that long (the game's flow Standing meanwhile);
// tests replace it.
extern std::function<void(int ms, std::function<void()> done)> AnswerWaitFunction;
// MakeRandomUserSetup deals the user's pieces over rows 1..4 at random.
void MakeRandomUserSetup(TGame& game);
// OfferSaveGameLog asks whether to keep the game as a log and writes it.
void OfferSaveGameLog(TGame& game);
// SetupNamesForFile gives the names of both setups as file ("a game file", "a game log") keeps them. A
// name holding a character that file cannot keep is named to the player, who saves without that name
// (it is left empty) or not at all (false); a name longer than the file's field is cut to it, and told.
bool SetupNamesForFile(const TGame& game, const QString& file, std::u16string& computerSetup,
                       std::u16string& userSetup);


}  // namespace game
