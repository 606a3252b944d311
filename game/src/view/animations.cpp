// animations.cpp -- sliding pieces and the setups' appearance.
#include "animations.h"

#include <QPixmap>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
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
// it has arrived, so a slide always ends. Its pauses are the instant pacing's (hold).
void Slide(QWidget* panel, QPoint target, const std::function<void(int)>& hold) {
    QWidget* parent = panel->parentWidget();
    int owedMs = 0;
    while (panel->pos() != target) {
        const QRect before = panel->geometry();
        const QPoint step(Sign(target.x() - panel->x()), Sign(target.y() - panel->y()));
        panel->move(panel->pos() + step);
        if (parent) parent->repaint(before.united(panel->geometry()));
        owedMs += std::max(SlideMsPerPixel, 0);
        if (owedMs >= SlidePauseChunkMs) {
            hold(owedMs);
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

namespace {

// BeginSlide puts the sliding panel, looking like the source square, in its place, and tells where the
// slide starts and ends; false when there is no slide to show.
bool BeginSlide(TBoardView& view, int fromColumn, int fromRow, int toColumn, int toRow, QPoint& start, QPoint& end) {
    // Step 1. The fastest speed shows no slide at all.
    if (Speed(view.Game) == 5 || !OnGrid(fromColumn, fromRow) || !OnGrid(toColumn, toRow)) return false;
    // Step 2. Where the slide starts and ends.
    TPanel* source = view.SquarePanels[fromRow][fromColumn];
    TPanel* target = view.SquarePanels[toRow][toColumn];
    QFrame* moving = view.PanelAnimatedPiece;
    QWidget* parent = moving->parentWidget();
    start = source->parentWidget()->mapTo(parent, source->pos());
    end = target->parentWidget()->mapTo(parent, target->pos());
    // Step 3. The sliding panel looks like the source square.
    moving->setEnabled(true);
    moving->resize(source->size());
    moving->setFrameStyle(source->frameStyle());
    moving->setLineWidth(source->lineWidth());
    TImage* image = view.SquareImages[fromRow][fromColumn];
    QLabel* movingImage = view.ImageAnimatedPiece;
    movingImage->setGeometry(image->geometry());
    movingImage->setPixmap(image->pixmap());
    movingImage->setScaledContents(image->hasScaledContents());
    movingImage->show();
    // Step 4 and 5. In place of the source square.
    moving->move(start);
    view.HideSquarePanel(fromColumn, fromRow);
    moving->raise();
    moving->show();
    parent->repaint(moving->geometry());
    return true;
}

// After runs next once ms milliseconds have passed on the view's timer; a pause shorter than the
// system's timer honours goes on at once.
void After(QObject* context, int ms, std::function<void()> next) {
    if (ms <= 0 || ms < MinimumSleepMs) {
        next();
        return;
    }
    QTimer::singleShot(ms, Qt::PreciseTimer, context, std::move(next));
}

// SlideThen moves the panel to target at SlideMsPerPixel for each pixel of the longer axis (a diagonal
// step moves both axes a pixel), then runs next.
void SlideThen(QWidget* panel, QPoint target, std::function<void()> next) {
    const QPoint distance = target - panel->pos();
    const int ms = std::max(std::abs(distance.x()), std::abs(distance.y())) * std::max(SlideMsPerPixel, 0);
    if (ms <= 0) {
        panel->move(target);
        next();
        return;
    }
    auto* slide = new QPropertyAnimation(panel, "pos", panel);
    slide->setDuration(ms);
    slide->setStartValue(panel->pos());
    slide->setEndValue(target);
    QObject::connect(slide, &QAbstractAnimation::finished, panel, std::move(next));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

void TBoardView::AnimateMove(int fromColumn, int fromRow, int toColumn, int toRow, bool bounce) {
    QPoint start, end;
    if (!BeginSlide(*this, fromColumn, fromRow, toColumn, toRow, start, end)) return;
    const int speed = Speed(Game);
    const auto hold = [this](int ms) { Painter.HoldAtOnce(ms); };
    // Step 6 and 7. The slide, and back again for an attack.
    Slide(PanelAnimatedPiece, end, hold);
    if (bounce) {
        hold(AnimationPauseMs[speed]);
        Slide(PanelAnimatedPiece, start, hold);
    }
    // Step 8. The pause after the slide.
    hold(AnimationPauseMs[speed]);
}

void TBoardView::AnimateMoveThen(int fromColumn, int fromRow, int toColumn, int toRow, bool bounce,
                                 std::function<void()> done) {
    QPoint start, end;
    if (!BeginSlide(*this, fromColumn, fromRow, toColumn, toRow, start, end)) {
        done();
        return;
    }
    const int pause = AnimationPauseMs[Speed(Game)];
    QWidget* const moving = PanelAnimatedPiece;
    // Step 8. The pause after the slide.
    auto finish = [this, pause, done = std::move(done)]() mutable { After(this, pause, std::move(done)); };
    // Step 6 and 7. The slide, and back again for an attack.
    if (!bounce) {
        SlideThen(moving, end, std::move(finish));
        return;
    }
    SlideThen(moving, end, [this, moving, start, pause, finish = std::move(finish)]() mutable {
        After(this, pause, [moving, start, finish = std::move(finish)]() mutable {
            SlideThen(moving, start, std::move(finish));
        });
    });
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
            Painter.SquareChanged(column, row, false, false);
            Painter.Draws([this] { RepaintPlacement(PanelBoard, PanelAIPieceTray); });
            Painter.Pause(20);
        }
}

void TBoardView::AnimateUserPlacement() {
    for (int row = 4; row >= 1; --row)
        for (int column = 1; column <= Game.BoardColumns && column <= 11; ++column) {
            const TBoardSquare& square = Game.GameBoard.at(column, row);
            if (square.Occupant != sdOpponent) continue;
            Game.TrayTakePiece(square.Rank, sdOpponent);
            Painter.SquareChanged(column, row, false, false);
            Painter.Draws([this] { RepaintPlacement(PanelBoard, PanelOpponentPieceTray); });
            Painter.Pause(20);
        }
    Painter.Pause(500);
}

}  // namespace game
