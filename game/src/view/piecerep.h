// piecerep.h -- how every board square and tray slot looks: the piece set, the memory aids (which
// computer ranks show, which pieces carry a "known" or "moved" mark), the trays with placed pieces
// greyed, the lifted piece of a drag, the drag cursors and the library's debug digits. The drawing
// itself is the board view's (TBoardView, defined in piecerep.cpp); here are the rules of the look.
#pragma once

#include <QImage>

#include <cstdint>

#include "tavik/records.h"

namespace game {

// TMark: the mark drawn in a piece image's lower left corner.
enum TMark : uint8_t { mkNone = 0, mkFilled = 1, mkOutline = 2 };

// TSquareLook: what a square shows.
struct TSquareLook {
    bool Shown;       // false: the panel is hidden and the board shows through
    uint8_t Code;     // TPieceCode of the image
    uint8_t Side;     // 1 computer, 2 user
    TMark Mark;
};

// PieceKindNames[code 1..14]: the file name part of each piece image ("One", ..., "Unknown_Moved").
extern const char* const PieceKindNames[15];

// SquareAppearance decides what a square of the true position shows under the Memory Aids options;
// reveal shows a computer piece's rank whatever they say.
TSquareLook SquareAppearance(const TBoardSquare& square, bool reveal);

// GreyOutGraphic and MarkGraphic change the image they are given: pass a copy, never a holder.
void GreyOutGraphic(QImage& graphic);
void MarkGraphic(QImage& graphic, bool filled, int side);

}  // namespace game
