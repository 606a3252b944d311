// boardmgt.h -- the board of the current mode: its geometry (pieces, barriers, crossings, power squares,
// lanes), the pixel layout of the main window scaled from the window height, and the board picture
// (board bitmap, background, grid lines, power squares, filled barriers). The board view lays its
// controls out and draws its picture with these (TBoardView's layout members, defined in boardmgt.cpp).
#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <string>

#include "global.h"
#include "modegeometry.h"

namespace game {

class TGame;

// ColorFromBGR turns a 0x00BBGGRR colour value into a colour; the high byte is ignored.
inline QColor ColorFromBGR(int value) {
    const unsigned v = static_cast<unsigned>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// UpdatesLock switches a widget's updates off and puts them back as they were when it goes, whatever
// way the redraw ends. Locks nest, also a child's inside its window's: only a widget whose updates were
// not already switched off by a lock of its own is switched on again, and then it follows its parent,
// so an inner lock never leaves a child frozen after the outer one has gone.
class UpdatesLock {
public:
    explicit UpdatesLock(QWidget* widget);
    ~UpdatesLock();
    UpdatesLock(const UpdatesLock&) = delete;
    UpdatesLock& operator=(const UpdatesLock&) = delete;

private:
    QPointer<QWidget> Widget;
    bool WasLocked;
};

// TRect: a pixel rectangle. The hit test of a point (PointInBarrierArea) takes Right and Bottom as
// exclusive; the painting of the barrier areas includes them.
struct TRect {
    int Left, Top, Right, Bottom;
};

// TLayoutMetrics is the pixel layout of a board view, recomputed by TBoardView::CalcLayoutMetrics; the
// view holds it (TBoardView::Metrics).
struct TLayoutMetrics {
    int BoardSize = 0;
    int SquarePitch = 0;
    int SquarePanelSize = 0;
    int SquareImageSize = 0;
    int LayoutGap = 0;
    int BannerFontSize = 0;
    int StatusFontSize = 0;
    TRect BarrierRects[2] = {};  // A (left block) and B (right block), board-image pixels
    // LayoutArea is the part of the client area that holds the board, the trays and the status line: the
    // stored size at (0, 0), or the zoomed area while the window keeps the window manager's size.
    QRect LayoutArea{0, 0, 750, 500};
};

// LoadPictureFile reads a picture of the data folder (a board, a background, a piece) into picture: the
// file opened once, without waiting, and read only when it is a regular file (regularfile.h), so that a
// fifo in a picture's place is a picture that cannot be loaded. False, picture untouched, when the file
// cannot be read or holds no picture.
bool LoadPictureFile(const std::string& file, QImage& picture);

// The height of the status line panel; the layout puts it below the board.
constexpr int StatusLineHeight = 22;

// CalcMetrics sets the metrics' sizes for a layout area of height h and the game's BoardColumns.
void CalcMetrics(TLayoutMetrics& metrics, const TGame& game, int h);
// ZoomedLayoutArea is the largest 3:2 area that fits a client area, centred in it, and never smaller
// than SmallestLayoutSize.
QRect ZoomedLayoutArea(QSize client);
// SmallestLayoutSize is the smallest 3:2 area whose layout holds the whole board, both trays and the
// status line, on the boards of every mode; the window takes it, with its menu bar, as its least size.
QSize SmallestLayoutSize();
// SquarePanelLeft and SquarePanelTop place a square's panel in PanelBoard.
int SquarePanelLeft(const TLayoutMetrics& metrics, int column);
int SquarePanelTop(const TLayoutMetrics& metrics, const TGame& game, int row);
// TraySlotLeft and TraySlotTop place a tray slot's panel in its tray.
int TraySlotLeft(const TLayoutMetrics& metrics, const TGame& game, int slot);
int TraySlotTop(const TLayoutMetrics& metrics, const TGame& game, int slot);
// CalcBarrierAreas sets the metrics' BarrierRects from the square positions.
void CalcBarrierAreas(TLayoutMetrics& metrics, const TGame& game);
// PointInBarrierArea tells whether (x, y) of the board image lies in either barrier rectangle.
bool PointInBarrierArea(const TLayoutMetrics& metrics, int x, int y);

// The drawing steps of the board picture on a given picture (the board view draws them on its own, see
// TBoardView::RedrawBoard), for the options dialog's previews and the tests.
void FitGraphic(QImage& graphic, int boxWidth, int boxHeight);
void DrawGridLinesOn(const TLayoutMetrics& metrics, const TGame& game, QImage& picture);
void PaintPowerSquaresOn(const TLayoutMetrics& metrics, const TGame& game, QImage& picture);
void FillBarrierAreasOn(const TLayoutMetrics& metrics, QImage& picture);

// ScreenSizeResult tells what CheckScreenSizeFor decided.
enum class ScreenCheck { Fits, FormReset, TooSmall };
// CheckScreenSizeFor applies the screen rule to a screen size: too small, or the stored window
// size reset to 750 x 500 when it does not fit.
ScreenCheck CheckScreenSizeFor(QSize screen);
// CheckScreenSize tests the primary screen; a screen under 750 x 500 ends the program.
void CheckScreenSize();

inline int SquareToTag(int column, int row) { return column + 100 * row; }
inline void TagToSquare(int tag, int& column, int& row) {
    column = tag % 100;
    row = tag / 100;
}

}  // namespace game
