// animations.cpp -- sliding pieces and the setups' appearance.
#include "animations.h"

#include <QPixmap>

#include <algorithm>
#include <random>

#include "boardview.h"
#include "global.h"
#include "piecerep.h"

namespace game {

int SlideMsPerPixel = 2;

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

int Speed(const TGame& game) { return game.AutoplaySpeed >= 1 && game.AutoplaySpeed <= 5 ? game.AutoplaySpeed : 2; }


int Sign(int v) { return (v > 0) - (v < 0); }

// Slide moves the panel one pixel per repaint until it stands at target; each axis stops stepping once
// it has arrived, so a slide always ends.
void Slide(QWidget* panel, QPoint target) {
    QWidget* parent = panel->parentWidget();
    int owedMs = 0;
    while (panel->pos() != target) {
        const QRect before = panel->geometry();
        const QPoint step(Sign(target.x() - panel->x()), Sign(target.y() - panel->y()));
        panel->move(panel->pos() + step);
        if (parent) parent->repaint(before.united(panel->geometry()));
        owedMs += std::max(SlideMsPerPixel, 0);
        if (owedMs >= SlidePauseChunkMs) {
            SleepMs(owedMs);
            owedMs = 0;
        }
    }
}

// RepaintPlacement shows a placed piece and its greyed tray slot at once.
void RepaintPlacement(QWidget* board, QWidget* tray) {
    board->repaint();
    tray->repaint();
}

}  // namespace

int RandomBelow(int n) {
    if (n < 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}

void TBoardView::AnimateMove(int fromColumn, int fromRow, int toColumn, int toRow, bool bounce) {
    // Step 1. The fastest speed shows no slide at all.
    const int speed = Speed(Game);
    if (speed == 5 || !OnGrid(fromColumn, fromRow) || !OnGrid(toColumn, toRow)) return;
    // Step 2. Where the slide starts and ends.
    TPanel* source = SquarePanels[fromRow][fromColumn];
    TPanel* target = SquarePanels[toRow][toColumn];
    QFrame* moving = PanelAnimatedPiece;
    QWidget* parent = moving->parentWidget();
    const QPoint start = source->parentWidget()->mapTo(parent, source->pos());
    const QPoint end = target->parentWidget()->mapTo(parent, target->pos());
    // Step 3. The sliding panel looks like the source square.
    moving->setEnabled(true);
    moving->resize(source->size());
    moving->setFrameStyle(source->frameStyle());
    moving->setLineWidth(source->lineWidth());
    TImage* image = SquareImages[fromRow][fromColumn];
    QLabel* movingImage = ImageAnimatedPiece;
    movingImage->setGeometry(image->geometry());
    movingImage->setPixmap(image->pixmap());
    movingImage->setScaledContents(image->hasScaledContents());
    movingImage->show();
    // Step 4 and 5. In place of the source square.
    moving->move(start);
    HideSquarePanel(fromColumn, fromRow);
    moving->raise();
    moving->show();
    parent->repaint(moving->geometry());
    // Step 6 and 7. The slide, and back again for an attack.
    Slide(moving, end);
    if (bounce) {
        SleepMs(AnimationPauseMs[speed]);
        Slide(moving, start);
    }
    // Step 8. The pause after the slide.
    SleepMs(AnimationPauseMs[speed]);
}

void TBoardView::HideAnimatedPiece() {
    PanelAnimatedPiece->hide();
    PanelAnimatedPiece->setEnabled(false);
}

void TBoardView::AnimateComputerPlacement() {
    const int firstRow = Game.BoardRows - 3;
    if (firstRow < 1 || Game.BoardRows > 11 || Game.BoardColumns > 11) return;
    // Step 1. A scratch copy of the computer's rows.
    TBoardSquare scratch[12][12] = {};  // [row][column]
    for (int row = firstRow; row <= Game.BoardRows; ++row)
        for (int column = 1; column <= Game.BoardColumns; ++column)
            scratch[row][column] = Game.GameBoard.at(column, row);
    // Step 2. The tray order gives no hint of the squares, except in Blitz.
    if (Game.GameMode != gmBlitz)
        for (int row = firstRow; row <= Game.BoardRows; ++row)
            for (int column = 1; column <= Game.BoardColumns; ++column) {
                const int otherColumn = RandomBelow(Game.BoardColumns) + 1;
                const int otherRow = Game.BoardRows - RandomBelow(4);
                std::swap(scratch[row][column], scratch[otherRow][otherColumn]);
            }
    // Step 3. The board fills in reading order.
    for (int row = firstRow; row <= Game.BoardRows; ++row)
        for (int column = 1; column <= Game.BoardColumns; ++column) {
            if (Game.GameBoard.at(column, row).Occupant != sdAI) continue;
            Game.TrayTakePiece(scratch[row][column].Rank, scratch[row][column].Occupant);
            DrawSquare(column, row, false, false);
            RepaintPlacement(PanelBoard, PanelAIPieceTray);
            SleepMs(20);
        }
}

void TBoardView::AnimateUserPlacement() {
    for (int row = 4; row >= 1; --row)
        for (int column = 1; column <= Game.BoardColumns && column <= 11; ++column) {
            const TBoardSquare& square = Game.GameBoard.at(column, row);
            if (square.Occupant != sdOpponent) continue;
            Game.TrayTakePiece(square.Rank, sdOpponent);
            DrawSquare(column, row, false, false);
            RepaintPlacement(PanelBoard, PanelOpponentPieceTray);
            SleepMs(20);
        }
    SleepMs(500);
}

}  // namespace game
