// piecerep.cpp -- piece images, squares and trays.
#include "piecerep.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "boardmgt.h"
#include "boardview.h"
#include "global.h"
#include "implementmove.h"
#include "ini.h"
#include "messagebox.h"

namespace game {

// Indexed by piece code, with slot 0 left empty. LoadPieceSet builds each image's file name from a
// side prefix, the entry at that code and ".bmp".
const char* const PieceKindNames[15] = {"",      "One",  "Two",  "Three", "Four", "Five",           "Six",
                                        "Seven", "Eight", "Nine", "Spy",   "Flag", "Bomb", "Unknown_Unmoved",
                                        "Unknown_Moved"};

namespace {

constexpr int DefaultPieceSize = 48;

// Load orders: the computer's 14 images, then the user's 12.
constexpr int AILoadOrder[14] = {rkUnknownUnmoved, rkUnknownMoved, rkFlag, rkBomb, 1, 2, 3, 4, 5, 6, 7, 8, 9, rkSpy};
// The user's side loads no unknown-piece images, because SquareAppearance always gives a user
// piece its true rank and PieceGraphic accepts user codes only up to 12.
constexpr int UserLoadOrder[12] = {rkFlag, rkBomb, 1, 2, 3, 4, 5, 6, 7, 8, 9, rkSpy};


// A piece counts as known only when both tests pass: the believed rank equals the true rank, and
// the status is ksKnown.
bool KnownToOtherSide(const TBoardSquare& square) {
    return square.BelievedRank == square.Rank && square.Status == ksKnown;
}

// PlainPiece stands in for a piece image that cannot be read: a tile in the side's colour.
QImage PlainPiece(int side) {
    QImage tile(DefaultPieceSize, DefaultPieceSize, QImage::Format_RGB32);
    tile.fill(side == sdAI ? QColor(150, 30, 30) : QColor(30, 60, 150));
    QPainter painter(&tile);
    painter.setPen(QColor(230, 230, 230));
    // Drawing at size minus one keeps the one-pixel border inside the tile's last column and row.
    painter.drawRect(0, 0, DefaultPieceSize - 1, DefaultPieceSize - 1);
    return tile;
}

void ShowImage(QLabel* image, const QImage& picture) {
    // A null picture sets an empty pixmap, so the label drops the piece it showed before instead
    // of keeping it.
    image->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

// Both settings are stored as dynamic properties on the widget: DragMode is 1 for automatic and 0
// otherwise, and the cursor shape is kept as its integer value.
void SetDrag(QWidget* widget, bool automatic, Qt::CursorShape cursor) {
    widget->setProperty("DragMode", automatic ? 1 : 0);
    widget->setProperty("DragCursor", static_cast<int>(cursor));
}

}  // namespace

// The look starts as a shown, unmarked unknown-unmoved image for the occupant and is then refined
// by side. Under the default ranks option, a computer piece with MoveCount 2 shows the moved
// image, but with TavikMovedPiecesOption 1 it shows the unmoved one. Any occupant other than the
// two sides hides the square.
TSquareLook SquareAppearance(const TBoardSquare& square, bool reveal) {
    TSquareLook look{true, rkUnknownUnmoved, square.Occupant, mkNone};
    const bool known = KnownToOtherSide(square);
    if (square.Occupant == sdAI) {
        const bool noHighlight = ProgramOptions.TavikMovedPiecesOption == 1;
        if (reveal) {
            look.Code = square.Rank;
        } else {
            switch (ProgramOptions.TavikPieceRanksOption) {
                case 1:
                    // Under option 1, an unknown piece's image follows the believed rank, not the
                    // move count: only a belief still at rkUnknownUnmoved keeps the unmoved
                    // picture.
                    if (known)
                        look.Code = square.Rank;
                    else
                        look.Code = square.BelievedRank == rkUnknownUnmoved || noHighlight ? rkUnknownUnmoved
                                                                                           : rkUnknownMoved;
                    break;
                case 3: look.Code = square.Rank; break;
                default:
                    look.Code = square.MoveCount == 0 || noHighlight ? rkUnknownUnmoved : rkUnknownMoved;
                    break;
            }
        }
        // Computer pieces carry marks only under ranks option 3, where every rank shows. A known
        // piece gets the filled mark, and a moved but unknown piece gets the outline.
        if (ProgramOptions.TavikPieceRanksOption == 3) {
            if (known)
                look.Mark = mkFilled;
            else if (square.MoveCount > 0)
                look.Mark = mkOutline;
        }
    } else if (square.Occupant == sdOpponent) {
        look.Code = square.Rank;
        // The user's marks follow their own options. The filled mark needs YourPieceRanksOption 1,
        // and the outline applies only when the filled mark did not.
        if (ProgramOptions.YourPieceRanksOption == 1 && known)
            look.Mark = mkFilled;
        else if (ProgramOptions.YourMovedPiecesOption == 0 && square.MoveCount > 0)
            look.Mark = mkOutline;
    } else {
        look.Shown = false;
    }
    return look;
}

// A piece set folder whose name is empty, or that is not a directory, is replaced in
// ProgramOptions by the default before any file is read. The error_code form of is_directory
// treats a file system error as a missing folder instead of throwing. Every image is attempted
// even after a failure, and all unreadable files are listed in a single message.
void TBoardView::LoadPieceSet() {
    std::error_code ec;
    if (FolderOptionName(ProgramOptions.PieceSetFolder).empty() ||
        !std::filesystem::is_directory(DataFolder + "Piece Sets/" + FolderOptionName(ProgramOptions.PieceSetFolder), ec))
        ProgramOptions.PieceSetFolder = DefaultPieceSetFolder;
    const std::string folder = DataFolder + "Piece Sets/" + FolderOptionName(ProgramOptions.PieceSetFolder) + "/";
    QStringList missing;
    auto load = [&](QImage& holder, const char* prefix, int code, int side) {
        const QString file = QString::fromStdString(folder + prefix + PieceKindNames[code] + ".bmp");
        QImage picture;
        // A picture that loads but has zero width or height counts as unreadable. Each kept image
        // is converted to RGB32.
        if (LoadPictureFile(file.toStdString(), picture) && picture.width() > 0 && picture.height() > 0) {
            holder = picture.convertToFormat(QImage::Format_RGB32);
        } else {
            holder = PlainPiece(side);
            missing << file;
        }
    };
    for (int code : AILoadOrder) load(AIPieceImages[code], "Tavik_", code, sdAI);
    for (int code : UserLoadOrder) load(OpponentPieceImages[code], "Your_", code, sdOpponent);
    if (!missing.isEmpty())
        MessageDlg("Cannot load these piece images; plain squares stand in for them:\n" + missing.join("\n"),
                   MsgKind::Error, mbOK);
}

// Computer codes 1..14 and user codes 1..12 return a pointer into the view's own image arrays. Any
// other code or side returns null, which callers show as an empty image with PieceCode 0.
const QImage* TBoardView::PieceGraphic(int code, int side) const {
    if (side == sdAI && code >= 1 && code <= 14) return &AIPieceImages[code];
    if (side == sdOpponent && code >= 1 && code <= 12) return &OpponentPieceImages[code];
    return nullptr;
}

void TBoardView::DrawSquare(int column, int row, bool reveal, bool showDot) {
    if (!OnGrid(column, row)) return;
    // The computer's last-move mark is the game's state: any drawing of its square on its turn shows it.
    DrawSquareAs(column, row, Game.GameBoard.at(column, row), reveal, showDot || Game.LastMoveMarkShownAt(column, row));
}

// Draws the given square contents at a grid position; these need not be what the board holds
// there. Text and line width are reset first because WriteDebugDigit writes text on the panel and
// ShowPickedUpPiece widens its border. The PieceCode, PieceSide and PieceMark properties record
// what the image shows.
void TBoardView::DrawSquareAs(int column, int row, const TBoardSquare& square, bool reveal, bool showDot) {
    if (!OnGrid(column, row)) return;
    TPanel* panel = SquarePanels[row][column];
    TImage* image = SquareImages[row][column];
    const TSquareLook look = SquareAppearance(square, reveal);
    panel->setText(QString());
    panel->setLineWidth(1);
    if (!look.Shown) {
        panel->hide();
        image->setProperty("PieceCode", 0);
        return;
    }
    const QImage* holder = PieceGraphic(look.Code, look.Side);
    // The held image is copied because MarkGraphic draws into the image it is given; marking the
    // holder would mark every later drawing of that piece.
    QImage picture = holder ? holder->copy() : QImage();
    if (look.Mark != mkNone && !picture.isNull()) MarkGraphic(picture, look.Mark == mkFilled, look.Side);
    ShowImage(image, picture);
    image->setProperty("PieceCode", holder ? look.Code : 0);
    image->setProperty("PieceSide", look.Side);
    image->setProperty("PieceMark", static_cast<int>(look.Mark));
    image->show();
    SquareDots[row][column]->setVisible(showDot);
    SquareDots[row][column]->raise();
    panel->show();
    panel->raise();
    panel->update();
}

// Rows are drawn from the top down, none revealed. A square whose Occupant lies outside
// sdAI..sdEmpty is left untouched.
void TBoardView::DrawAllSquares() {
    UpdatesLock lock(PanelBoard);
    for (int row = Game.BoardRows; row >= 1; --row)
        for (int column = 1; column <= Game.BoardColumns; ++column) {
            const uint8_t occupant = Game.GameBoard.at(column, row).Occupant;
            if (occupant >= sdAI && occupant <= sdEmpty) DrawSquare(column, row, false, false);
        }
}

// Slots outside 1..44 and sides other than 1 and 2 are ignored. When normal is false, a copy of
// the image is greyed and the Greyed property records it.
void TBoardView::DrawTraySlot(int slot, int code, int side, bool normal) {
    if (slot < 1 || slot > 44 || side < 1 || side > 2) return;
    const QImage* holder = PieceGraphic(code, side);
    QImage picture = holder ? holder->copy() : QImage();
    if (!normal && !picture.isNull()) GreyOutGraphic(picture);
    TImage* image = TrayImages[slot][side];
    ShowImage(image, picture);
    image->setProperty("PieceCode", holder ? code : 0);
    image->setProperty("Greyed", !normal);
    image->show();
    TrayPanels[slot][side]->show();
    TrayPanels[slot][side]->update();
}

// Each PieceList slot holds both sides' rank and placed flag. A placed piece is drawn greyed and
// an unplaced one normal, so with PiecesPerSide 40 slots 1..40 of both trays are drawn.
void TBoardView::DrawAllTrays() {
    UpdatesLock lock(Window);
    for (int side = 1; side <= 2; ++side)
        for (int slot = 1; slot <= Game.PiecesPerSide && slot <= 44; ++slot) {
            const TPieceSlot& entry = Game.PieceList[slot];
            const int rank = side == sdAI ? entry.AIRank : entry.UserRank;
            const bool placed = (side == sdAI ? entry.AIPlaced : entry.UserPlaced) != 0;
            DrawTraySlot(slot, rank, side, !placed);
        }
}

// Only the panel is hidden; the board is then repainted so the board beneath shows through.
void TBoardView::HideSquarePanel(int column, int row) {
    if (!OnGrid(column, row)) return;
    SquarePanels[row][column]->hide();
    PanelBoard->update();
}

// Only the top four rows are searched, so with 10 rows it looks at rows 10 down to 7. The first
// flag found is drawn revealed, and the search stops there.
void TBoardView::RevealComputerFlag() {
    for (int row = Game.BoardRows; row >= Game.BoardRows - 3 && row >= 1; --row)
        for (int column = 1; column <= Game.BoardColumns; ++column)
            if (Game.GameBoard.at(column, row).Rank == rkFlag) {
                DrawSquare(column, row, true, false);
                return;
            }
}

// The lifted piece is drawn on the square under the drag's cursor. Its marks follow the same
// user-side options as SquareAppearance, but use the drag's own known and moved flags. Its
// two-pixel border goes back to one pixel when DrawSquareAs redraws the square.
void TBoardView::ShowPickedUpPiece(const TDrag& drag) {
    const int column = drag.Cursor.X, row = drag.Cursor.Y;
    if (!OnGrid(column, row)) return;
    const QImage* holder = PieceGraphic(drag.Rank, drag.Side);
    QImage picture = holder ? holder->copy() : QImage();
    if (!picture.isNull()) {
        if (ProgramOptions.YourPieceRanksOption == 1 && drag.PieceKnown)
            MarkGraphic(picture, true, sdOpponent);
        else if (ProgramOptions.YourMovedPiecesOption == 0 && drag.PieceMoved)
            MarkGraphic(picture, false, sdOpponent);
    }
    TImage* image = SquareImages[row][column];
    ShowImage(image, picture);
    image->setProperty("PieceCode", holder ? drag.Rank : 0);
    image->show();
    // The lifted piece hides the computer's mark beneath it; redrawing the square brings the mark back.
    SquareDots[row][column]->hide();
    TPanel* panel = SquarePanels[row][column];
    panel->setText(QString());
    panel->setLineWidth(2);
    panel->show();
    panel->raise();
}

// Only the cursor changes here; each square keeps its drag mode. A square whose MovablePieces
// entry is 1 gets the pointing hand.
void TBoardView::SetMovableCursors() {
    for (int row = 1; row <= Game.BoardRows; ++row)
        for (int column = 1; column <= Game.BoardColumns; ++column) {
            const Qt::CursorShape cursor =
                Game.MovablePieces[GridIndex(column, row)] == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor;
            for (QWidget* w : {static_cast<QWidget*>(SquarePanels[row][column]),
                               static_cast<QWidget*>(SquareImages[row][column])})
                w->setProperty("DragCursor", static_cast<int>(cursor));
        }
}

void TBoardView::ResetBoardCursors() {
    for (int row = 1; row <= Game.BoardRows; ++row)
        for (int column = 1; column <= Game.BoardColumns; ++column) {
            SetDrag(SquarePanels[row][column], true, Qt::PointingHandCursor);
            SetDrag(SquareImages[row][column], true, Qt::PointingHandCursor);
        }
}

void TBoardView::SetUserTrayDraggable(int slot, bool draggable) {
    const Qt::CursorShape cursor = draggable ? Qt::PointingHandCursor : Qt::ArrowCursor;
    SetDrag(TrayPanels[slot][sdOpponent], draggable, cursor);
    SetDrag(TrayImages[slot][sdOpponent], draggable, cursor);
}

void TBoardView::SetTrayCursors() {
    for (int slot = 1; slot <= Game.PiecesPerSide && slot <= 44; ++slot) SetUserTrayDraggable(slot, true);
}

void TBoardView::ClearTrayCursors() {
    for (int slot = 1; slot <= Game.PiecesPerSide && slot <= 44; ++slot) SetUserTrayDraggable(slot, false);
}

// During setup only the user's four rows are considered. A square holding a user piece can be
// dragged, and a tray slot stays draggable while its piece is unplaced.
void TBoardView::UpdateSetupCursors() {
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= Game.BoardColumns; ++column) {
            const bool draggable = Game.GameBoard.at(column, row).Occupant == sdOpponent;
            const Qt::CursorShape cursor = draggable ? Qt::PointingHandCursor : Qt::ArrowCursor;
            SetDrag(SquarePanels[row][column], draggable, cursor);
            SetDrag(SquareImages[row][column], draggable, cursor);
        }
    for (int slot = 1; slot <= Game.PiecesPerSide && slot <= 44; ++slot)
        SetUserTrayDraggable(slot, Game.PieceList[slot].UserPlaced == 0);
}

// The drawing is queued on Painter, with its arguments captured by value. The digit becomes the
// character '0' plus its value, so 7 shows as "7". The panel repaints before and after the image
// beneath it is hidden.
void TBoardView::WriteDebugDigit(uint8_t column, uint8_t row, uint8_t digit) {
    if (!OnGrid(column, row)) return;
    Painter.Draws([this, column, row, digit] {
        TPanel* panel = SquarePanels[row][column];
        panel->setText(QString(QChar(48 + digit)));
        panel->setFont(QFont("Arial", 18));
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, ColorFromBGR(0xD1D1D1));
        palette.setColor(QPalette::WindowText, ColorFromBGR(0x00FFFF));
        panel->setPalette(palette);
        panel->show();
        panel->repaint();
        SquareImages[row][column]->hide();
        panel->repaint();
    });
    // The next digit, or the move the search ends with, comes a quarter second later.
    Painter.Pause(250);
}

// Each pixel becomes the rounded mean of its channels times 0.85: a pixel of 200, 100 and 60
// averages 120 and becomes grey 102. The RGB32 conversion lets each scan line be read as QRgb
// values.
void GreyOutGraphic(QImage& graphic) {
    if (graphic.isNull()) return;
    graphic = graphic.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < graphic.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(graphic.scanLine(y));
        for (int x = 0; x < graphic.width(); ++x) {
            const int average = (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x])) / 3;
            const int value = static_cast<int>(std::nearbyint(average * 0.85));
            line[x] = qRgb(value, value, value);
        }
    }
}

// The mark is a 7-by-7 square at x 4..10 and y from height minus 10 to height minus 4; in a
// 48-pixel image that is rows 38..44. The filled form paints all of it and the outline only its
// edge. Pixels outside a smaller image are skipped, and sides other than the two players get
// black.
void MarkGraphic(QImage& graphic, bool filled, int side) {
    if (graphic.isNull()) return;
    const QRgb colour = side == sdAI ? ColorFromBGR(0xFF0000).rgb()
                        : side == sdOpponent ? ColorFromBGR(0x0000FF).rgb()
                                             : qRgb(0, 0, 0);
    graphic = graphic.convertToFormat(QImage::Format_RGB32);
    const int h = graphic.height();
    for (int y = h - 10; y <= h - 4; ++y)
        for (int x = 4; x <= 10; ++x) {
            const bool border = y == h - 10 || y == h - 4 || x == 4 || x == 10;
            if ((filled || border) && x >= 0 && y >= 0 && x < graphic.width() && y < h) graphic.setPixel(x, y, colour);
        }
}

}  // namespace game
