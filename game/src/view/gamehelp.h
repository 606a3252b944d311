// gamehelp.h -- which of the user's pieces can move, and Game Help: the squares one piece can reach.
#pragma once

#include <QString>

namespace game {

// CalcMovablePieces marks in MovablePieces the user's pieces that have at least one allowed move.
void CalcMovablePieces();
// ShowPieceMoves marks the squares the user's piece on (column, row) can reach and describes them.
void ShowPieceMoves(int column, int row);
// PieceMovesText is Game Help's text for a piece of a rank with so many moves and attacks.
QString PieceMovesText(int rank, int moves, int attacks);
// HidePieceMoves removes the Game Help marks.
void HidePieceMoves();

}  // namespace game
