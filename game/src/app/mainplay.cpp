// mainplay.cpp -- TFormMain's game commands and the routing of the board's mouse actions by the game
// state. A drag is followed through mouse press, move and release on the board: the whole computer
// search runs inside the release, so no nested drag loop may hold it.
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>

#include <cmath>

#include "Main.h"
#include "boardmgt.h"
#include "gamehelp.h"
#include "global.h"
#include "info.h"
#include "ini.h"
#include "piecerep.h"
#include "playgame.h"
#include "setupcreation.h"

namespace game {

namespace {

bool InPlay() { return GameStatus.State == gsPlaying || GameStatus.State == gsPlayingUnsaved; }

bool IsUserPiece(int column, int row) {
    return IsBoardSquare(column, row) && GameBoard.at(column, row).Occupant == sdOpponent;
}

}  // namespace

void TFormMain::SuspendGame() {
    ClearInfo();
    if (GameHelpShown) HidePieceMoves();
}

void TFormMain::GameOfferDrawClick() { CmdGameOfferDraw(); }
void TFormMain::GameResignClick() { CmdGameResign(); }

void TFormMain::SetSquareCursor(int column, int row, Qt::CursorShape shape) {
    if (column < 1 || column > 11 || row < 1 || row > 11) return;
    SquarePanels[row][column]->setCursor(shape);
    SquareImages[row][column]->setCursor(shape);
}

void TFormMain::BoardSharedStartDrag(int column, int row) {
    if (GameStatus.State == gsCreatingSetup) {
        SetupStartDragFromBoard(column, row);
        return;
    }
    if (InPlay()) {
        ClearLastMoveMarker();
        PlayStartDrag(column, row);
        if (GameStatus.Dragging == 1) QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    }
}

void TFormMain::BoardSharedDragOver(int column, int row) {
    // During setup creation only the setup rows take a drop.
    if (GameStatus.State == gsCreatingSetup && row >= 1 && row <= 4) SetupDragOverBoard(column, row);
    if (InPlay()) PlayDragOver(column, row);
}

void TFormMain::BoardSharedEndDrag() {
    if (GameStatus.State == gsCreatingSetup) {
        SetupEndDragFromBoard();
        return;
    }
    if (!InPlay()) return;
    if (GameStatus.Dragging == 1) QGuiApplication::restoreOverrideCursor();
    PlayEndDrag();
}

void TFormMain::BoardSharedMouseEnter(int column, int row) {
    if (GameStatus.State == gsCreatingSetup) {
        const bool piece = IsUserPiece(column, row);
        SetSquareCursor(column, row, piece ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (piece) ShowSetupHelp(GameBoard.at(column, row).Rank);
        return;
    }
    if (!InPlay()) return;
    if (IsUserPiece(column, row)) {
        if (GameHelpOption == Enabled) ShowPieceMoves(column, row);
        SetSquareCursor(column, row,
                        MovablePieces[GridIndex(column, row)] == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else {
        SetSquareCursor(column, row, Qt::ArrowCursor);
        if (GameHelpShown) {
            HidePieceMoves();
            ShowStatus(QString());
        }
    }
}

void TFormMain::BoardSharedMouseLeave(int column, int row) {
    if (GameStatus.State == gsCreatingSetup) {
        SetSquareCursor(column, row, Qt::ArrowCursor);
        ShowStatus(QString());
        return;
    }
    if (!InPlay()) return;
    SetSquareCursor(column, row, Qt::ArrowCursor);
    if (GameHelpShown) HidePieceMoves();
    ShowStatus(QString());
}

void TFormMain::ImageBoardDragOver(int x, int y) {
    if (SquarePitch <= 0 || x < 0 || y < 0) return;
    const int column = x / SquarePitch + 1, row = BoardRows - y / SquarePitch;
    if (!IsBoardSquare(column, row)) return;
    BoardSharedDragOver(column, row);
}

void TFormMain::ImageBoardMouseMove(int x, int y) {
    ImageBoard->setCursor(Qt::ArrowCursor);
    if (SquarePitch <= 0 || !GameHelpShown) return;
    if ((x + 2) % SquarePitch != 0 && (y + 2) % SquarePitch != 0) {
        HidePieceMoves();
        ShowStatus(QString());
    }
}

bool TFormMain::SquareAt(QPoint point, int& column, int& row) const {
    for (int r = 1; r <= BoardRows && r <= 11; ++r)
        for (int c = 1; c <= BoardColumns && c <= 11; ++c)
            if (SquarePanels[r][c] && SquarePanels[r][c]->geometry().contains(point) && IsBoardSquare(c, r)) {
                column = c;
                row = r;
                return true;
            }
    return false;
}

void TFormMain::InstallBoardMouseRouting() {
    QList<QWidget*> watched = {PanelBoard, ImageBoard, PanelAnimatedPiece, ImageAnimatedPiece,
                               LabelLeftBarrierMessage, LabelRightBarrierMessage};
    for (int r = 1; r <= 11; ++r)
        for (int c = 1; c <= 11; ++c)
            for (QWidget* w : {static_cast<QWidget*>(SquarePanels[r][c]), static_cast<QWidget*>(SquareImages[r][c]),
                               static_cast<QWidget*>(SquareHighlights[r][c])})
                if (w) watched.append(w);
    for (QWidget* w : watched) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

bool TFormMain::RouteBoardMouse(QMouseEvent* event) {
    // The board takes no input while the computer searches; those clicks are dropped.
    if (SearchRunning) return true;
    const QPoint point = PanelBoard->mapFromGlobal(event->globalPosition().toPoint());
    int column = 0, row = 0;
    const bool onSquare = SquareAt(point, column, row);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!onSquare) return true;
        BoardSharedMouseDown(column, row, event->button(), event->buttons(), event->modifiers());
        if (event->button() == Qt::LeftButton && !BoardButtonDown) {
            BoardButtonDown = true;
            BoardSharedStartDrag(column, row);
        }
        return true;
    case QEvent::MouseMove:
        if (BoardButtonDown) {
            if (onSquare)
                BoardSharedDragOver(column, row);
            else
                ImageBoardDragOver(point.x() - ImageBoard->x(), point.y() - ImageBoard->y());
            return true;
        }
        if (onSquare && (column != HoverColumn || row != HoverRow)) {
            if (HoverColumn != 0) BoardSharedMouseLeave(HoverColumn, HoverRow);
            HoverColumn = column;
            HoverRow = row;
            BoardSharedMouseEnter(column, row);
        } else if (!onSquare) {
            if (HoverColumn != 0) BoardSharedMouseLeave(HoverColumn, HoverRow);
            HoverColumn = HoverRow = 0;
            ImageBoardMouseMove(point.x() - ImageBoard->x(), point.y() - ImageBoard->y());
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton && BoardButtonDown) {
            BoardButtonDown = false;
            BoardSharedEndDrag();
        }
        return true;
    default:
        return false;
    }
}

void TFormMain::BoardSharedMouseDown(int column, int row, Qt::MouseButton button, Qt::MouseButtons buttons,
                                     Qt::KeyboardModifiers modifiers) {
    // Only setup creation uses a plain click: the right button alone returns a piece to the tray.
    if (GameStatus.State == gsCreatingSetup && button == Qt::RightButton && buttons == Qt::RightButton &&
        modifiers == Qt::NoModifier)
        SetupReturnPieceToTray(column, row);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    const QString name = watched->objectName();
    if (name.startsWith("PanelAutoplaySpeed") && name.size() == 19) {
        if (event->type() == QEvent::MouseButtonPress) {
            PanelAutoplaySpeedClick(name.back().digitValue());
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (event->type() == QEvent::MouseButtonDblClick) return true;
        return RouteBoardMouse(static_cast<QMouseEvent*>(event));
    default:
        return QMainWindow::eventFilter(watched, event);
    }
}

QSize TFormMain::FormCanResize(int newWidth, int newHeight) {
    if (FirstActivation) return QSize(newWidth, newHeight);
    const int storedWidth = FormWidthOption, storedHeight = FormHeightOption;
    const uint8_t s = GameStatus.State;
    if (s == gsCreatingSetup || s == gsAutoplayRunning || s == gsAutoplayPaused || s == gsAutoplaySaveRequested) {
        newWidth = storedWidth;
        newHeight = storedHeight;
    }
    if (newHeight == storedHeight) {
        newWidth = storedWidth;
    } else if (newWidth == storedWidth) {
        newHeight = storedHeight;
    } else if (newHeight < 500) {
        newHeight = 500;
        newWidth = static_cast<int>(500 * 1.5);
    } else if (newWidth < 750) {
        newWidth = 750;
        newHeight = static_cast<int>(750 / 1.5);
    } else {
        newHeight = static_cast<int>(std::nearbyint(newWidth / 1.5));
    }
    FormWidthOption = newWidth;
    FormHeightOption = newHeight;
    {
        const bool wasCorrecting = InResizeCorrection;
        InResizeCorrection = true;
        RedrawBoard(true, true);
        InResizeCorrection = wasCorrecting;
    }
    WriteMiscellaneousOptions();
    return QSize(newWidth, newHeight);
}

void TFormMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (FirstActivation || InResizeCorrection) return;
    const QSize client(width(), height() - MenuBarHeight());
    if (client == QSize(FormWidthOption, FormHeightOption)) return;
    // Qt offers no veto before a resize, so the window corrects itself to the size it accepts.
    const QSize accepted = FormCanResize(client.width(), client.height());
    if (accepted != client) {
        InResizeCorrection = true;
        resize(accepted.width(), accepted.height() + MenuBarHeight());
        InResizeCorrection = false;
    }
}

void TFormMain::InstallAutoplayControls() {
    for (int k = 1; k <= 5; ++k)
        if (QWidget* bar = findChild<QWidget*>(QString("PanelAutoplaySpeed%1").arg(k))) bar->installEventFilter(this);
    const char* const buttons[3] = {"Play", "Pause", "Stop"};
    for (int b = 0; b < 3; ++b)
        if (auto* button = findChild<QPushButton*>(QString("MediaPlayerAutoplayGame") + buttons[b]))
            connect(button, &QPushButton::clicked, this, [this, b] { MediaPlayerAutoplayGameClick(b); });
    if (auto* save = findChild<QPushButton*>("ButtonAutoplaySave"))
        connect(save, &QPushButton::clicked, this, &TFormMain::ButtonAutoplaySaveClick);
    SetAutoplaySpeedIndicator();
}

void TFormMain::SetAutoplaySpeedIndicator() {
    for (int k = 1; k <= 5; ++k) {
        QWidget* bar = findChild<QWidget*>(QString("PanelAutoplaySpeed%1").arg(k));
        if (!bar) continue;
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, ColorFromBGR(k == 1 || AutoplaySpeed >= k ? 0xFF0000 : 0xC0C0C0));
        bar->setPalette(palette);
        bar->setAutoFillBackground(true);
        bar->update();
    }
}

void TFormMain::PanelAutoplaySpeedClick(int speed) {
    if (speed < 1 || speed > 5) return;
    AutoplaySpeed = static_cast<uint8_t>(speed);
    SetAutoplaySpeedIndicator();
    AutoplaySpeedOption = speed;
    WriteMiscellaneousOptions();
}

void TFormMain::ButtonAutoplaySaveClick() {
    GameStatus.State = gsAutoplaySaveRequested;
    if (QWidget* player = findChild<QWidget*>("MediaPlayerAutoplayGame")) player->setFocus();
}

void TFormMain::MediaPlayerAutoplayGameClick(int button) {
    if (GameStatus.State == gsGameOver) return;
    static constexpr uint8_t States[3] = {gsAutoplayRunning, gsAutoplayPaused, gsIdle};
    if (button >= 0 && button <= 2) GameStatus.State = States[button];
}

}  // namespace game
