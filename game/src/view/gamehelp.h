// gamehelp.h -- which of the user's pieces can move, and Game Help's text for one piece; the board view
// marks the squares it can reach (TBoardView::ShowPieceMoves, defined in gamehelp.cpp).
#pragma once

#include <QString>

namespace game {

class TGame;

// CalcMovablePieces marks in MovablePieces the user's pieces that have at least one allowed move.
void CalcMovablePieces(TGame& game);
// PieceMovesText is Game Help's text for a piece of a rank with so many moves and attacks.
QString PieceMovesText(const TGame& game, int rank, int moves, int attacks);

}  // namespace game
