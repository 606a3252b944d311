// mainplay.cpp -- TFormMain's game commands, the answers to the board's moves and to the mouse over its
// squares by the game state, the window's size and the autoplay controls.
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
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
#include "turn.h"

namespace game {

namespace {

bool InPlay(const TGame& game) {
    return game.GameStatus.State == gsPlaying || game.GameStatus.State == gsPlayingUnsaved;
}

bool IsUserPiece(const TGame& game, int column, int row) {
    return game.IsBoardSquare(column, row) && game.GameBoard.at(column, row).Occupant == sdOpponent;
}

}  // namespace

void TFormMain::SuspendGame() {
    View->ClearInfo();
    if (Game.GameHelpShown) View->HidePieceMoves();
}

void TFormMain::GameOfferDrawClick() { Turn->CmdGameOfferDraw(); }
void TFormMain::GameResignClick() { Turn->CmdGameResign(); }

void TFormMain::SetSquareCursor(int column, int row, Qt::CursorShape shape) {
    if (column < 1 || column > 11 || row < 1 || row > 11) return;
    View->SquarePanels[row][column]->setCursor(shape);
    View->SquareImages[row][column]->setCursor(shape);
}

void TFormMain::BoardSharedMouseEnter(TSquare square) {
    const int column = square.X, row = square.Y;
    if (Game.GameStatus.State == gsCreatingSetup) {
        const bool piece = IsUserPiece(Game, column, row);
        SetSquareCursor(column, row, piece ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (piece) SetupCreation->ShowSetupHelp(Game.GameBoard.at(column, row).Rank);
        return;
    }
    if (!InPlay(Game)) return;
    if (IsUserPiece(Game, column, row)) {
        if (ProgramOptions.GameHelpOption == Enabled) View->ShowPieceMoves(column, row);
        SetSquareCursor(column, row,
                        Game.MovablePieces[GridIndex(column, row)] == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    } else {
        SetSquareCursor(column, row, Qt::ArrowCursor);
        if (Game.GameHelpShown) {
            View->HidePieceMoves();
            View->ShowStatus(QString());
        }
    }
}

void TFormMain::BoardSharedMouseLeave(TSquare square) {
    const int column = square.X, row = square.Y;
    if (Game.GameStatus.State == gsCreatingSetup) {
        SetSquareCursor(column, row, Qt::ArrowCursor);
        View->ShowStatus(QString());
        return;
    }
    if (!InPlay(Game)) return;
    SetSquareCursor(column, row, Qt::ArrowCursor);
    // Only Game Help's text goes with the square; a refused move's answer stays.
    if (Game.GameHelpShown) {
        View->HidePieceMoves();
        View->ShowStatus(QString());
    }
}

void TFormMain::InstallBoardMouseRouting() {
    // The board takes its input as the game's flow says (TGame::Flow, TGameFlow::Input): dropped while
    // the computer searches or a refused move's answer stands, held while steps are shown and handed
    // back once they have been.
    View->InstallMouse();
    connect(View, &TBoardView::MoveMade, Turn, &TTurn::PlayUserMove);
    connect(View, &TBoardView::SquareEntered, this, &TFormMain::BoardSharedMouseEnter);
    connect(View, &TBoardView::SquareLeft, this, &TFormMain::BoardSharedMouseLeave);
}

void TFormMain::keyPressEvent(QKeyEvent* event) {
    // The item is found by its key among those the menu registered (MenuKeys), and held with the flow's
    // token like a press of the board.
    if (!event->isAutoRepeat() && Game.Flow.Input() == TFlowInput::Held)
        if (QAction* item = MenuKeys.value(QKeySequence(event->keyCombination()))) {
            View->HoldCommand(item);
            event->accept();
            return;
        }
    QMainWindow::keyPressEvent(event);
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Resize) ReportedSize = static_cast<QResizeEvent*>(event)->size();
        return QMainWindow::eventFilter(watched, event);
    }
    const QString name = watched->objectName();
    if (name.startsWith("PanelAutoplaySpeed") && name.size() == 19 && event->type() == QEvent::MouseButtonPress) {
        PanelAutoplaySpeedClick(name.back().digitValue());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QSize TFormMain::FormCanResize(int newWidth, int newHeight) {
    if (FirstActivation) return QSize(newWidth, newHeight);
    const int storedWidth = ProgramOptions.FormWidthOption, storedHeight = ProgramOptions.FormHeightOption;
    const uint8_t s = Game.GameStatus.State;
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
    ProgramOptions.FormWidthOption = newWidth;
    ProgramOptions.FormHeightOption = newHeight;
    {
        const bool wasCorrecting = InResizeCorrection;
        InResizeCorrection = true;
        View->RedrawBoard(true, true);
        InResizeCorrection = wasCorrecting;
    }
    WriteMiscellaneousOptions(Game.Events);
    return QSize(newWidth, newHeight);
}

bool TFormMain::IsZoomed() const { return View->WindowZoomed(); }

namespace {

bool SizeFrozen(const TGame& game) {
    const uint8_t s = game.GameStatus.State;
    return s == gsCreatingSetup || s == gsAutoplayRunning || s == gsAutoplayPaused || s == gsAutoplaySaveRequested;
}

// PlaceByFrame puts the window's frame corner at corner and has the window manager told so: the size hints
// Qt writes on a change of the least or largest size, and the window's own resizes, then give the frame's
// corner with the gravity that means it. Left alone, Qt gives the client's corner under that gravity
// once the window is framed, and after a resize of its own asks for a static gravity, under which a
// window manager may put the frame's corner where the client's was: the window jumps by its title bar.
void PlaceByFrame(QWidget* window, QPoint corner) {
    QWindow* handle = window->windowHandle();
    if (handle && handle->isVisible() && !(handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        handle->setFramePosition(corner);
}

}  // namespace

QSize TFormMain::FitFreeArea(QSize client) const {
    const QScreen* where = screen();
    if (!where) return client;
    const QRect free = where->availableGeometry();
    // The frame the window manager draws around the window, as far as it has told it yet.
    const QSize frame = frameGeometry().size() - geometry().size();
    const int roomWidth = free.width() - std::max(frame.width(), 0);
    const int roomHeight = free.height() - std::max(frame.height(), 0) - MenuBarHeight();
    if (client.width() <= roomWidth && client.height() <= roomHeight) return client;
    int height = std::min(roomHeight, static_cast<int>(roomWidth / 1.5));
    height = std::max(height, 500);
    return QSize(std::max(static_cast<int>(std::nearbyint(height * 1.5)), 750), height);
}

void TFormMain::HoldSize() {
    const bool frozen = SizeFrozen(Game) && !FirstActivation;
    if (!frozen) {
        if (!SizeHeld) return;
        SizeHeld = false;
        if (SizeHoldCheck) SizeHoldCheck->stop();
        PlaceByFrame(this, frameGeometry().topLeft());
        setMinimumSize(HeldMinimum);
        setMaximumSize(HeldMaximum);
        return;
    }
    // A zoomed window is first restored (changeEvent), and held when it is back at its own size.
    if (IsZoomed()) return;
    if (!SizeHeld) {
        SizeHeld = true;
        HeldMinimum = minimumSize();
        HeldMaximum = maximumSize();
        if (!SizeHoldCheck) {
            SizeHoldCheck = new QTimer(this);
            SizeHoldCheck->setInterval(250);
            connect(SizeHoldCheck, &QTimer::timeout, this, &TFormMain::HoldSize);
        }
        SizeHoldCheck->start();
    }
    // The window manager refuses other sizes and a maximise itself: a correction after the fact can be
    // lost against its own handling of a resize or a maximise.
    const QSize held(ProgramOptions.FormWidthOption, ProgramOptions.FormHeightOption + MenuBarHeight());
    if (minimumSize() != held || maximumSize() != held) {
        PlaceByFrame(this, frameGeometry().topLeft());
        setFixedSize(held);
    }
}

void TFormMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (FirstActivation || InResizeCorrection) return;
    HoldSize();
    // A maximised or full-screen window takes the size it was given and lays its content out in it;
    // nothing is stored, so that it comes back to its own size when it is restored.
    if (IsZoomed()) {
        View->RedrawBoard(true, true);
        return;
    }
    const QSize client(width(), height() - MenuBarHeight());
    if (client == QSize(ProgramOptions.FormWidthOption, ProgramOptions.FormHeightOption)) {
        // At the stored size, also back from a zoomed state or a drag: the content follows.
        View->SizeUnsettled = false;
        if (View->Metrics.LayoutArea != QRect(QPoint(0, 0), client)) View->RedrawBoard(true, true);
        return;
    }
    // A size from the window manager is most often one step of the player's drag of the frame. The
    // window manager undoes a resize made during the drag with its next step and keeps no correction
    // that arrives before the drag's end: the window would keep the dragged size with its content laid
    // out for another, cut off or with an unpainted band. So the content fills the dragged size at once,
    // and the window takes the size it accepts when the sizes have stopped coming.
    if (event->spontaneous() && !SizeFrozen(Game)) {
        View->SizeUnsettled = true;
        View->RedrawBoard(true, true);
        if (!SizeSettle) {
            SizeSettle = new QTimer(this);
            SizeSettle->setSingleShot(true);
            SizeSettle->setInterval(300);
            connect(SizeSettle, &QTimer::timeout, this, &TFormMain::SettleSize);
        }
        SizeSettle->start();
        return;
    }
    AcceptSize(client);
}

void TFormMain::SettleSize() {
    if (View->SizeUnsettled) {
        View->SizeUnsettled = false;
        SettleRetries = 0;
        const QSize client(width(), height() - MenuBarHeight());
        if (FirstActivation || IsZoomed() || SizeFrozen(Game) ||
            client == QSize(ProgramOptions.FormWidthOption, ProgramOptions.FormHeightOption))
            View->RedrawBoard(true, true);
        else
            AcceptSize(client);
    } else if (!SizeUnconfirmed() || ++SettleRetries > 40) {
        return;
    } else if (QWindow* handle = windowHandle()) {
        // The window manager takes no resize while the player's drag lasts and tells nothing of the one
        // it dropped (held still, the drag sizes stop coming before it ends): the size is asked for
        // again until the window system reports it.
        const QPoint corner = frameGeometry().topLeft();
        handle->resize(size());
        PlaceByFrame(this, corner);
    }
    if (SizeUnconfirmed() && SizeSettle) SizeSettle->start();
}

bool TFormMain::SizeUnconfirmed() const {
    return windowHandle() && ReportedSize.isValid() && ReportedSize != size() && !IsZoomed();
}

void TFormMain::AcceptSize(QSize client) {
    // Qt offers no veto before a resize, so the window corrects itself to the size it accepts, and to
    // one that its screen can show whole.
    QSize accepted = FormCanResize(client.width(), client.height());
    if (const QSize fitted = FitFreeArea(accepted); fitted != accepted && !SizeFrozen(Game)) {
        ProgramOptions.FormWidthOption = fitted.width();
        ProgramOptions.FormHeightOption = fitted.height();
        View->RedrawBoard(true, true);
        WriteMiscellaneousOptions(Game.Events);
        accepted = fitted;
    }
    if (accepted != client) {
        InResizeCorrection = true;
        const QPoint corner = frameGeometry().topLeft();
        resize(accepted.width(), accepted.height() + MenuBarHeight());
        PlaceByFrame(this, corner);
        InResizeCorrection = false;
    }
    KeepOnScreen(accepted);
}

void TFormMain::KeepOnScreen(QSize client) {
    const QScreen* where = screen();
    if (!where || IsZoomed()) return;
    // The frame as it will be at the accepted size: the window manager may not have reported it yet.
    const QRect free = where->availableGeometry();
    const QRect frame(frameGeometry().topLeft(),
                      QSize(client.width(), client.height() + MenuBarHeight()) + frameGeometry().size() - geometry().size());
    QPoint shift(0, 0);
    if (frame.right() > free.right()) shift.rx() = free.right() - frame.right();
    if (frame.left() + shift.x() < free.left()) shift.rx() = free.left() - frame.left();
    if (frame.bottom() > free.bottom()) shift.ry() = free.bottom() - frame.bottom();
    if (frame.top() + shift.y() < free.top()) shift.ry() = free.top() - frame.top();
    if (!shift.isNull()) move(pos() + shift);
}

void TFormMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || FirstActivation) return;
    HoldSize();
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (((before & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) == IsZoomed()) return;
    // While a setup is made or a log plays the window keeps its size, also against a maximise.
    if (IsZoomed() && SizeFrozen(Game)) {
        QTimer::singleShot(0, this, [this] {
            if (IsZoomed() && SizeFrozen(Game)) showNormal();
        });
        return;
    }
    if (IsZoomed()) {
        View->RedrawBoard(true, true);
        return;
    }
    // Restored: the window manager puts the window back where it was and resizeEvent lays it out. It is
    // not resized meanwhile, which would take the place of the one the window manager restores; when
    // the size comes back unchanged no resize follows, and the content is laid out here.
    QTimer::singleShot(0, this, [this] {
        const QSize stored(ProgramOptions.FormWidthOption, ProgramOptions.FormHeightOption);
        if (!IsZoomed() && QSize(width(), height() - MenuBarHeight()) == stored &&
            View->Metrics.LayoutArea != QRect(QPoint(0, 0), stored))
            View->RedrawBoard(true, true);
    });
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
        palette.setColor(QPalette::Window, ColorFromBGR(k == 1 || Game.AutoplaySpeed >= k ? 0xFF0000 : 0xC0C0C0));
        bar->setPalette(palette);
        bar->setAutoFillBackground(true);
        bar->update();
    }
}

void TFormMain::PanelAutoplaySpeedClick(int speed) {
    if (speed < 1 || speed > 5) return;
    Game.AutoplaySpeed = static_cast<uint8_t>(speed);
    SetAutoplaySpeedIndicator();
    ProgramOptions.AutoplaySpeedOption = speed;
    WriteMiscellaneousOptions(Game.Events);
}

void TFormMain::ButtonAutoplaySaveClick() {
    Game.GameStatus.State = gsAutoplaySaveRequested;
    if (QWidget* player = findChild<QWidget*>("MediaPlayerAutoplayGame")) player->setFocus();
}

void TFormMain::MediaPlayerAutoplayGameClick(int button) {
    if (Game.GameStatus.State == gsGameOver) return;
    static constexpr uint8_t States[3] = {gsAutoplayRunning, gsAutoplayPaused, gsIdle};
    if (button >= 0 && button <= 2) Game.GameStatus.State = States[button];
}

}  // namespace game
