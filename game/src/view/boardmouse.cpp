// boardmouse.cpp -- the board's mouse: presses, moves and releases on the square controls and on the
// user's tray become squares and slots, the drag of a piece follows them, and a finished move goes to the
// window as one record. The window's answer to a move returns at once (the computer searches on a thread
// of its own), and no nested drag loop holds the release. What the board does with its input goes by the
// game's flow (TGame::Flow): acts, held while steps are shown, or dropped.
#include <QAction>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

#include <utility>

#include "boardmgt.h"
#include "boardview.h"
#include "gamehelp.h"
#include "global.h"
#include "info.h"
#include "piecerep.h"

namespace game {

namespace {

bool InPlay(const TGame& game) {
    return game.GameStatus.State == gsPlaying || game.GameStatus.State == gsPlayingUnsaved;
}
bool InSetup(const TGame& game) { return game.GameStatus.State == gsCreatingSetup; }

// OnPlayBoard: a square of the mode's board, lakes included.
bool OnPlayBoard(const TGame& game, TSquare square) {
    return square.X >= 1 && square.X <= game.BoardColumns && square.Y >= 1 && square.Y <= game.BoardRows &&
           square.X <= 11 && square.Y <= 11;
}

bool ValidSlot(const TGame& game, int slot) { return slot >= 1 && slot <= game.PiecesPerSide && slot <= 44; }

}  // namespace

bool InSetupArea(const TGame& game, TSquare square) {
    return square.Y >= 1 && square.Y <= 4 && square.X >= 1 && square.X <= game.BoardColumns && square.X <= 11 &&
           game.GameBoard.at(square.X, square.Y).Occupant != sdNone;
}

void TBoardView::InstallMouse() {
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
    for (int slot = 1; slot <= 44; ++slot)
        for (QWidget* w : {static_cast<QWidget*>(TrayPanels[slot][sdOpponent]),
                           static_cast<QWidget*>(TrayImages[slot][sdOpponent])})
            if (w) {
                w->setProperty("TraySlot", slot);
                w->installEventFilter(this);
            }
}

bool TBoardView::SquareAt(QPoint point, TSquare& square) const {
    for (int r = 1; r <= Game.BoardRows && r <= 11; ++r)
        for (int c = 1; c <= Game.BoardColumns && c <= 11; ++c)
            if (const TPanel* panel = SquarePanels[r][c];
                panel && panel->geometry().contains(point) && Game.IsBoardSquare(c, r)) {
                square = {c, r};
                return true;
            }
    return false;
}

bool TBoardView::TraySlotAt(QPoint global, int& slot) const {
    const QPoint point = PanelOpponentPieceTray->mapFromGlobal(global);
    for (int s = 1; ValidSlot(Game, s); ++s)
        if (TrayPanels[s][sdOpponent]->geometry().contains(point)) {
            slot = s;
            return true;
        }
    return false;
}

bool TBoardView::eventFilter(QObject* watched, QEvent* event) {
    if (watched->property("TraySlot").isValid()) return RouteTrayMouse(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return RouteBoardMouse(static_cast<QMouseEvent*>(event));
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool TBoardView::RouteBoardMouse(QMouseEvent* event) {
    // The board takes no input while the computer searches; those clicks are dropped. While steps are
    // shown, the presses, drags and releases are kept and come once the board is open again, as the user
    // made them.
    switch (Game.Flow.Input()) {
    case TFlowInput::Acts:
        break;
    case TFlowInput::Held:
        if (event->type() != QEvent::MouseMove || event->buttons() != Qt::NoButton)
            HeldInput.push_back({Game.Flow.Token(), THeldPress{event->type(), event->globalPosition(), event->button(),
                                                               event->buttons(), event->modifiers()}});
        return true;
    case TFlowInput::Dropped:
        return true;
    }
    const QPoint point = PanelBoard->mapFromGlobal(event->globalPosition().toPoint());
    TSquare square;
    const bool onSquare = SquareAt(point, square);
    const QPoint onPicture = point - ImageBoard->pos();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A left press while a drag still seems under way: its release went to another window (a box
        // or a dialog that came up meanwhile). That drag ends where it was, and this press starts anew,
        // so that no drag is swallowed by one that went before.
        if (event->button() == Qt::LeftButton && BoardButtonDown && event->buttons() == Qt::LeftButton) {
            BoardButtonDown = false;
            EndDrag();
        }
        if (!onSquare) return true;
        // Only setup creation uses a plain click: the right button alone returns a piece to the tray.
        if (InSetup(Game) && event->button() == Qt::RightButton && event->buttons() == Qt::RightButton &&
            event->modifiers() == Qt::NoModifier && !CurrentDrag.Active)
            emit SetupPieceReturned(square);
        if (event->button() == Qt::LeftButton && !BoardButtonDown) {
            BoardButtonDown = true;
            StartDrag(square);
        }
        return true;
    case QEvent::MouseMove:
        // The button came up where this window did not see it: the drag ends as at its release.
        if (BoardButtonDown && !(event->buttons() & Qt::LeftButton)) {
            BoardButtonDown = false;
            EndDrag();
            return true;
        }
        if (BoardButtonDown) {
            if (onSquare)
                DragOver(square);
            else
                PictureDragOver(onPicture);
            return true;
        }
        if (onSquare && square != HoverSquare) {
            if (HoverSquare.IsSet()) emit SquareLeft(HoverSquare);
            HoverSquare = square;
            emit SquareEntered(square);
        } else if (!onSquare) {
            if (HoverSquare.IsSet()) emit SquareLeft(HoverSquare);
            HoverSquare = {};
            PictureMouseMove(onPicture);
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton && BoardButtonDown) {
            BoardButtonDown = false;
            EndDrag();
        }
        return true;
    default:
        return false;
    }
}

void TBoardView::HoldCommand(QAction* item) { HeldInput.push_back({Game.Flow.Token(), THeldCommand(item)}); }

void TBoardView::ReplayHeldInput() {
    while (!HeldInput.empty() && Game.Flow.Input() == TFlowInput::Acts) {
        THeldInput held = std::move(HeldInput.front());
        HeldInput.erase(HeldInput.begin());
        // Made for a flow that has ended since (a search begun, a setup or a game ended): dropped.
        if (!Game.Flow.Current(held.Flow)) continue;
        if (const auto* command = std::get_if<THeldCommand>(&held.Input)) {
            // A command may end what holds this board (the window closed): nothing more is replayed then.
            const QPointer<TBoardView> self(this);
            if (*command && (*command)->isEnabled()) (*command)->trigger();
            if (!self) return;
            continue;
        }
        const THeldPress& press = std::get<THeldPress>(held.Input);
        QMouseEvent event(press.Type, PanelBoard->mapFromGlobal(press.Global), press.Global, press.Button,
                          press.Buttons, press.Modifiers);
        RouteBoardMouse(&event);
    }
}

// The user's tray during setup creation. The pressed tray control keeps the mouse until the release, so
// it reports the drag over the board as well.
bool TBoardView::RouteTrayMouse(QObject* watched, QEvent* event) {
    if (!InSetup(Game) || Game.Flow.Input() != TFlowInput::Acts) return false;
    const int slot = watched->property("TraySlot").toInt();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
        TrayButtonDown = true;
        StartTrayDrag(slot);
        return true;
    case QEvent::MouseMove: {
        if (!TrayButtonDown) return true;
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        TSquare square;
        int over = 0;
        if (SquareAt(PanelBoard->mapFromGlobal(global), square)) {
            if (square.Y >= 1 && square.Y <= 4) SetupDragOver(square);
        } else if (TraySlotAt(global, over) && CurrentDrag.OverTray) {
            TrayDragOver(over);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !TrayButtonDown) return true;
        TrayButtonDown = false;
        TSquare square;
        if (SquareAt(PanelBoard->mapFromGlobal(mouse->globalPosition().toPoint()), square) && square.Y >= 1 &&
            square.Y <= 4)
            DropTrayPiece();
        if (CurrentDrag.Active && CurrentDrag.FromTray) EndTrayDrag();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::Enter: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !ValidSlot(Game, slot)) return false;
        const bool free = Game.PieceList[slot].UserPlaced == 0;
        widget->setCursor(free ? Qt::PointingHandCursor : Qt::ArrowCursor);
        if (free) emit TraySlotEntered(slot);
        return false;
    }
    case QEvent::Leave:
        if (auto* widget = qobject_cast<QWidget*>(watched)) widget->setCursor(Qt::ArrowCursor);
        ShowStatus(QString());
        return false;
    default:
        return false;
    }
}

void TBoardView::StartDrag(TSquare square) {
    if (InSetup(Game)) {
        StartSetupDrag(square);
        return;
    }
    if (InPlay(Game)) {
        // The computer's last-move mark goes only when a move is made: a drag that the rules refuse, or
        // one put back, leaves the board as it was.
        StartPlayDrag(square);
        if (CurrentDrag.Active) QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    }
}

void TBoardView::DragOver(TSquare square) {
    // During setup creation only the setup rows take a drop.
    if (InSetup(Game) && square.Y >= 1 && square.Y <= 4) SetupDragOver(square);
    if (InPlay(Game)) PlayDragOver(square);
}

void TBoardView::EndDrag() {
    if (InSetup(Game)) {
        EndSetupDrag();
        return;
    }
    if (!InPlay(Game)) return;
    if (CurrentDrag.Active) QGuiApplication::restoreOverrideCursor();
    EndPlayDrag();
}

void TBoardView::PictureDragOver(QPoint point) {
    if (Metrics.SquarePitch <= 0 || point.x() < 0 || point.y() < 0) return;
    const TSquare square{point.x() / Metrics.SquarePitch + 1, Game.BoardRows - point.y() / Metrics.SquarePitch};
    if (!Game.IsBoardSquare(square.X, square.Y)) return;
    DragOver(square);
}

void TBoardView::PictureMouseMove(QPoint point) {
    ImageBoard->setCursor(Qt::ArrowCursor);
    if (Metrics.SquarePitch <= 0 || !Game.GameHelpShown) return;
    if ((point.x() + 2) % Metrics.SquarePitch != 0 && (point.y() + 2) % Metrics.SquarePitch != 0) {
        HidePieceMoves();
        ShowStatus(QString());
    }
}

void TBoardView::StopDrag() {
    CurrentDrag.Active = CurrentDrag.FromTray = CurrentDrag.OverTray = false;
    CurrentDrag.PieceKnown = CurrentDrag.PieceMoved = false;
}

void TBoardView::StartPlayDrag(TSquare square) {
    if (!OnPlayBoard(Game, square) || Game.MovablePieces[GridIndex(square.X, square.Y)] != 1) return;
    const TBoardSquare& piece = Game.GameBoard.at(square.X, square.Y);
    CurrentDrag.Cursor = CurrentDrag.Origin = square;
    CurrentDrag.Rank = piece.Rank;
    CurrentDrag.Side = sdOpponent;
    CurrentDrag.PieceKnown = piece.BelievedRank >= 1 && piece.BelievedRank <= 12 && piece.Status == ksKnown;
    CurrentDrag.PieceMoved = piece.MoveCount != 0;
    ShowPickedUpPiece(CurrentDrag);
    RefreshInfo();
    CurrentDrag.Active = true;
}

void TBoardView::PlayDragOver(TSquare square) {
    if (!CurrentDrag.Active || !OnPlayBoard(Game, square) || square == CurrentDrag.Cursor) return;
    // The lifted piece leaves the square it was shown on: that square shows its own content again.
    DrawSquare(CurrentDrag.Cursor.X, CurrentDrag.Cursor.Y, false, false);
    HideSquarePanel(CurrentDrag.Origin.X, CurrentDrag.Origin.Y);
    CurrentDrag.Cursor = square;
    ShowPickedUpPiece(CurrentDrag);
}

void TBoardView::EndPlayDrag() {
    if (!CurrentDrag.Active) return;
    CurrentDrag.Active = false;
    emit MoveMade({{CurrentDrag.Origin, CurrentDrag.Cursor}, CurrentDrag.Rank});
}

// LiftSetupPiece starts a drag of setup creation: every piece there shows as known and unmoved.
void TBoardView::LiftSetupPiece(TSquare at, uint8_t rank, bool fromTray) {
    CurrentDrag.Cursor = CurrentDrag.Origin = at;
    CurrentDrag.Rank = rank;
    CurrentDrag.Side = sdOpponent;
    CurrentDrag.PieceKnown = true;
    CurrentDrag.PieceMoved = false;
    CurrentDrag.FromTray = fromTray;
    CurrentDrag.Active = true;
    CurrentDrag.OverTray = fromTray;
}

void TBoardView::StartSetupDrag(TSquare square) {
    if (!InSetupArea(Game, square) || Game.GameBoard.at(square.X, square.Y).Occupant != sdOpponent) return;
    LiftSetupPiece(square, Game.GameBoard.at(square.X, square.Y).Rank, false);
}

void TBoardView::StartTrayDrag(int slot) {
    if (!ValidSlot(Game, slot) || Game.PieceList[slot].UserPlaced != 0) return;
    // The drag starts on a square under the computer-side cover, so nothing shows until it reaches the board.
    CurrentDrag.TraySlot = CurrentDrag.TraySlotOver = slot;
    LiftSetupPiece({10, 10}, Game.PieceList[slot].UserRank, true);
    DrawTraySlot(slot, CurrentDrag.Rank, sdOpponent, false);
}

// RedrawHoveredSlot gives the slot the piece last hovered over in the tray its own picture back.
void TBoardView::RedrawHoveredSlot(bool ownSlotGreyed) {
    const int over = CurrentDrag.TraySlotOver;
    if (!ValidSlot(Game, over)) return;
    const bool greyed = Game.PieceList[over].UserPlaced != 0 || (ownSlotGreyed && over == CurrentDrag.TraySlot);
    DrawTraySlot(over, Game.PieceList[over].UserRank, sdOpponent, !greyed);
}

void TBoardView::SetupDragOver(TSquare square) {
    if (!CurrentDrag.Active || !InSetupArea(Game, square)) return;
    if (CurrentDrag.OverTray) {
        RedrawHoveredSlot(true);
    } else {
        if (square == CurrentDrag.Cursor) return;
        DrawSquare(CurrentDrag.Cursor.X, CurrentDrag.Cursor.Y, false, false);
        HideSquarePanel(CurrentDrag.Origin.X, CurrentDrag.Origin.Y);
    }
    CurrentDrag.OverTray = false;
    CurrentDrag.Cursor = square;
    ShowPickedUpPiece(CurrentDrag);
}

void TBoardView::TrayDragOver(int slot) {
    if (!CurrentDrag.Active || !CurrentDrag.FromTray || !CurrentDrag.OverTray || !ValidSlot(Game, slot)) return;
    RedrawHoveredSlot(true);
    CurrentDrag.TraySlotOver = slot;
    DrawTraySlot(slot, CurrentDrag.Rank, sdOpponent, true);
}

void TBoardView::DropTrayPiece() {
    if (!CurrentDrag.Active || !CurrentDrag.FromTray) return;
    const TSquare to = CurrentDrag.Cursor;
    if (InSetupArea(Game, to) && Game.GameBoard.at(to.X, to.Y).Occupant == sdEmpty) {
        StopDrag();
        emit SetupPiecePlaced(CurrentDrag.TraySlot, {{{}, to}, CurrentDrag.Rank});
        return;
    }
    DrawSquare(CurrentDrag.Cursor.X, CurrentDrag.Cursor.Y, false, false);
    DrawSquare(CurrentDrag.Origin.X, CurrentDrag.Origin.Y, false, false);
    if (CurrentDrag.OverTray) RedrawHoveredSlot(false);
    if (ValidSlot(Game, CurrentDrag.TraySlot))
        DrawTraySlot(CurrentDrag.TraySlot, Game.PieceList[CurrentDrag.TraySlot].UserRank, sdOpponent, true);
    StopDrag();
    UpdateSetupCursors();
}

void TBoardView::EndSetupDrag() {
    if (!CurrentDrag.Active || CurrentDrag.FromTray) return;
    const TBoardMove move{CurrentDrag.Origin, CurrentDrag.Cursor};
    StopDrag();
    if (InSetupArea(Game, move.To) && Game.GameBoard.at(move.To.X, move.To.Y).Occupant == sdEmpty) {
        emit SetupPieceMoved(move);
        return;
    }
    DrawSquare(move.To.X, move.To.Y, false, false);
    DrawSquare(move.From.X, move.From.Y, false, false);
    UpdateSetupCursors();
}

void TBoardView::EndTrayDrag() {
    StopDrag();
    if (ValidSlot(Game, CurrentDrag.TraySlot))
        DrawTraySlot(CurrentDrag.TraySlot, Game.PieceList[CurrentDrag.TraySlot].UserRank, sdOpponent, true);
    RedrawHoveredSlot(false);
    DrawSquare(CurrentDrag.Cursor.X, CurrentDrag.Cursor.Y, false, false);
    UpdateSetupCursors();
}

}  // namespace game
