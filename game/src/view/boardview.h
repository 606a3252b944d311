// boardview.h -- the board's controls: the board panel with its picture, squares and banners, the two
// trays, the setup covers, the status line and the autoplay controls, with the pictures they show. The
// main window holds one TBoardView; the view's drawing reaches the controls through BoardView. The board
// follows the mouse itself: it turns the mouse into squares and tray slots, carries the drag of a piece
// (TDrag) and hands the window the finished move (TUserMove).
#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QProgressBar>

#include <cstdint>
#include <functional>

#include "tavik/records.h"

class QMouseEvent;

namespace game {

// TUserMove: a move of the user's piece as the board hands it over, with the rank of the piece.
struct TUserMove {
    TBoardMove Move;
    uint8_t Rank = 0;
};

// TDrag: the drag of one of the user's pieces, lifted off a square or (setup creation) taken from his
// tray; the board keeps it from the press to the release.
struct TDrag {
    bool Active = false;      // a piece is lifted
    bool FromTray = false;    // it came from the tray slot TraySlot
    bool OverTray = false;    // it has not yet left the tray; TraySlotOver is the slot it is over
    bool PieceKnown = false;  // the computer knows its rank: the lifted piece carries the "known" mark
    bool PieceMoved = false;  // it has moved before: the "moved" mark
    uint8_t Rank = 0;
    uint8_t Side = 0;
    TSquare Origin;           // the square it was lifted off
    TSquare Cursor;           // the square it is shown on
    int TraySlot = 0;
    int TraySlotOver = 0;
};

// InSetupArea tells whether a square of rows 1..4 may take one of the user's pieces in setup creation.
bool InSetupArea(TSquare square);

// TPanel: a raised panel that carries a Tag and can show a caption (square and tray panels).
class TPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent, int tag = 0);
    int Tag;
};

// TImage: a stretched picture that carries a Tag (square and tray images).
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent, int tag = 0);
    int Tag;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// TShapeCircle: the yellow dot that marks where the computer's last move went.
class TShapeCircle : public QWidget {
    Q_OBJECT
public:
    explicit TShapeCircle(QWidget* parent, int tag = 0);
    int Tag;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TBoardView : public QObject {
    Q_OBJECT
public:
    // TBoardView builds the controls in the window's client area (its central widget) and becomes
    // BoardView; the square and tray controls come later, from CreatePieceComponents.
    explicit TBoardView(QMainWindow* window);
    ~TBoardView() override;

    // CreatePieceComponents creates the square controls of the 11 x 11 grid and the tray slots, hidden,
    // and puts the covers, banners and sliding panel back on top of them.
    void CreatePieceComponents();
    // WindowZoomed tells whether the window manager has maximised the window or made it full screen.
    bool WindowZoomed() const;
    // MenuBarHeight is the height the menu bar takes above the client area.
    int MenuBarHeight() const;
    // RefreshBoardPicture shows BoardPicture in ImageBoard after a drawing step.
    void RefreshBoardPicture();
    // SetBackgroundPicture shows a picture stretched over the client area.
    void SetBackgroundPicture(const QImage& picture);

    // InstallMouse makes the board's square controls and the user's tray report their mouse to the board;
    // run once after CreatePieceComponents.
    void InstallMouse();
    // SquareAt finds the board square whose control holds a point of PanelBoard; false when none does.
    bool SquareAt(QPoint point, TSquare& square) const;
    // Drag is the drag under way, or the last one (Active false).
    const TDrag& Drag() const { return CurrentDrag; }
    // StopDrag forgets the drag under way: no move comes of it, and nothing is redrawn.
    void StopDrag();
    // InputClosed tells the board to drop the mouse (the computer searches, or a refused move's answer
    // stands): no drag starts, none goes on.
    std::function<bool()> InputClosed;

signals:
    // MoveMade: a piece lifted in play was let go over a square (its own square included). The receiver
    // carries the move out, or puts the piece back with DrawSquare on both squares.
    void MoveMade(const game::TUserMove& move);
    // SetupPiecePlaced: a tray piece was let go over an empty square of the setup area (From is no square).
    void SetupPiecePlaced(int slot, const game::TUserMove& move);
    // SetupPieceMoved: a piece of the setup area was let go over an empty square of it.
    void SetupPieceMoved(const ::TBoardMove& move);
    // SetupPieceReturned: the right button alone was pressed on a square of the setup area, no drag under way.
    void SetupPieceReturned(::TSquare square);
    // SquareEntered and SquareLeft follow the mouse over the squares while no button is down.
    void SquareEntered(::TSquare square);
    void SquareLeft(::TSquare square);
    // TraySlotEntered: the mouse came over a free slot of the user's tray in setup creation.
    void TraySlotEntered(int slot);

public:

    // Window is the main window the controls live in.
    QMainWindow* const Window;
    // ModeShown is told the mode SetGameMode switched to, for the window's mode menu.
    std::function<void(int mode)> ModeShown;
    // SizeUnsettled is set while the window has a size the window manager gave it (a step of the player's
    // drag of its frame) and has not yet taken the size it accepts: the layout fills that size meanwhile,
    // and the window is not resized under the drag.
    bool SizeUnsettled = false;

    QWidget* ClientArea;
    QLabel* ImageBackground;
    QFrame* PanelBoard;
    QLabel* ImageBoard;
    QLabel* LabelLeftBarrierMessage;
    QLabel* LabelRightBarrierMessage;
    QFrame* PanelSetupCoverAISide;
    QFrame* PanelSetupControls;
    QFrame* PanelOpponentPieceTray;
    QFrame* PanelAIPieceTray;
    QFrame* PanelSetupCoverAITray;
    QLabel* LabelMouse;
    QFrame* PanelStatusLine;
    QLabel* PanelMoveCounter;
    QLabel* PanelStatusCenter;
    QProgressBar* ProgressBarMoveProgress;
    QLabel* PanelBestMove;
    QLabel* PanelMoveTimer;
    QLabel* PanelSkillLevel;
    QFrame* PanelAnimatedPiece;
    QLabel* ImageAnimatedPiece;
    QFrame* PanelAutoplayGameControls;

    // The board picture: grid lines, power squares and barrier fill are drawn on it.
    QImage BoardPicture;
    QImage BackgroundPicture;

    // Piece image holders, only ever copied from: [code 1..14] of the computer, [code 1..12] of the user.
    QImage AIPieceImages[15];
    QImage OpponentPieceImages[13];

    // Controls created by CreatePieceComponents: [row 1..11][column 1..11] and [slot 1..44][side 1..2].
    TPanel* SquarePanels[12][12] = {};
    TImage* SquareImages[12][12] = {};
    TShapeCircle* SquareDots[12][12] = {};
    QFrame* SquareHighlights[12][12] = {};
    TPanel* TrayPanels[45][3] = {};
    TImage* TrayImages[45][3] = {};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool RouteBoardMouse(QMouseEvent* event);
    bool RouteTrayMouse(QObject* watched, QEvent* event);
    bool TraySlotAt(QPoint global, int& slot) const;
    // The drag by the game state: in play a movable piece goes from square to square; in setup creation
    // a piece goes along the setup area or comes from the tray.
    void StartDrag(TSquare square);
    void DragOver(TSquare square);
    void EndDrag();
    void PictureDragOver(QPoint point);
    void PictureMouseMove(QPoint point);
    void StartPlayDrag(TSquare square);
    void PlayDragOver(TSquare square);
    void EndPlayDrag();
    void LiftSetupPiece(TSquare at, uint8_t rank, bool fromTray);
    void StartSetupDrag(TSquare square);
    void StartTrayDrag(int slot);
    void SetupDragOver(TSquare square);
    void TrayDragOver(int slot);
    void DropTrayPiece();
    void EndSetupDrag();
    void EndTrayDrag();
    void RedrawHoveredSlot(bool ownSlotGreyed);

    TDrag CurrentDrag;
    // BoardButtonDown is set from a left press on a square to its release; TrayButtonDown from a left
    // press on a tray slot to its release.
    bool BoardButtonDown = false;
    bool TrayButtonDown = false;
    // HoverSquare: the square the mouse is over, none when it is over no square.
    TSquare HoverSquare;
};

// BoardView is the main window's view while the window exists, else null.
extern TBoardView* BoardView;

}  // namespace game
