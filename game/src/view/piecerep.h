// piecerep.h -- how every board square and tray slot looks: the piece set, the memory aids (which
// computer ranks show, which pieces carry a "known" or "moved" mark), the trays with placed pieces
// greyed, the lifted piece of a drag, the drag cursors and the library's debug digits.
#pragma once

#include <QImage>

#include <cstdint>

#include "tavik/records.h"

namespace game {

struct TDrag;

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

// LoadPieceSet loads the 26 images of the Piece Set Folder (falling back to "Napoleonic\"). Images that
// cannot be read are named in one error box and stand in as plain squares.
void LoadPieceSet();
// PieceGraphic is the holder image of a code and side (side 1: codes 1..14, side 2: 1..12), else nullptr.
const QImage* PieceGraphic(int code, int side);

// DrawSquare draws a square with its own content; the computer's last-move mark shows where the game
// has it (LastMoveMarkShownAt), and with showDot also before the turn it belongs to has begun.
void DrawSquare(int column, int row, bool reveal, bool showDot);
void DrawAllSquares();
void DrawTraySlot(int slot, int code, int side, bool normal);
void DrawAllTrays();
void HideSquarePanel(int column, int row);
void RevealComputerFlag();
// ShowPickedUpPiece shows the lifted piece of a drag on the square it is over.
void ShowPickedUpPiece(const TDrag& drag);

// Drag properties of the square and tray controls: "DragMode" 1 automatic, 0 manual; "DragCursor"
// the Qt::CursorShape shown while dragging.
void SetMovableCursors();
void ResetBoardCursors();
void SetTrayCursors();
void ClearTrayCursors();
void UpdateSetupCursors();

// WriteDebugDigit shows a digit on a square for 250 ms (the library's debug callback).
void WriteDebugDigit(uint8_t column, uint8_t row, uint8_t digit);

// GreyOutGraphic and MarkGraphic change the image they are given: pass a copy, never a holder.
void GreyOutGraphic(QImage& graphic);
void MarkGraphic(QImage& graphic, bool filled, int side);

}  // namespace game
