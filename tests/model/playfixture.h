// playfixture.h -- small boards for the play tests: a mode's empty board with pieces put on it by hand.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "game.h"
#include "tavik/records.h"

namespace game {

// TPiece places one piece: side 1 the computer, 2 the user.
struct TPiece {
    int X, Y, Side, Rank;
};

// EmptyBoard switches the game to a mode and empties its board: play squares empty, lakes off the board,
// piece counts all 0, move 1.
void EmptyBoard(TGame& game, int mode);
// Put places a piece (counted in RemainingPieces) with the PieceId of its square.
void Put(TGame& game, const TPiece& piece);
// PutAll places several.
void PutAll(TGame& game, std::initializer_list<TPiece> pieces);
// FindUserMove picks a plain move of the user onto an empty square that every rule allows, varying with
// the move number; false when there is none.
bool FindUserMove(TGame& game, int& x1, int& y1, int& x2, int& y2);

}  // namespace game
