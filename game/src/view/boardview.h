// boardview.h -- the board's controls: the board panel with its picture, squares and banners, the two
// trays, the setup covers, the status line and the autoplay controls, with the pictures they show. The
// main window holds one TBoardView and hands it to the code that draws; the drawing of the board, the
// trays, the status line and the banners is the view's own (the member functions below, defined by topic
// in piecerep, info, animations, boardmgt and gamehelp). The board follows the mouse itself: it turns the
// mouse into squares and tray slots, carries the drag of a piece (TDrag) and hands the window the
// finished move (TUserMove).
#pragma once

#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

#include "boardmgt.h"
#include "boardpainter.h"
#include "game.h"
#include "tavik/records.h"

class QAction;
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
bool InSetupArea(const TGame& game, TSquare square);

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
    // TBoardView builds the controls in the window's client area (its central widget); the square and
    // tray controls come later, from CreatePieceComponents.
    TBoardView(QMainWindow* window, TGame& game, TBoardPainter& painter);

    // Game is the game the board shows, owned by the window.
    TGame& Game;
    // Painter is the window's painter, attached to this view: a move's steps are kept and played through it.
    TBoardPainter& Painter;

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
    // The board's input goes by the game's flow (TGame::Flow, TGameFlow::Input): it acts, or it is
    // dropped (the computer searches, a refused move's answer stands), or it is held while steps are
    // shown. Held input is of two kinds, kept in one line in the order it came, each with the flow's token
    // of the moment: the board's presses, drags and releases, and the menu items whose keys the window
    // hands over (HoldCommand). ReplayHeldInput hands them back once the board is open again, and keeps
    // them while it is still closed; one made for a flow that has ended since is dropped then.
    void HoldCommand(QAction* item);
    void ReplayHeldInput();
    bool HasHeldInput() const { return !HeldInput.empty(); }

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

    // The board of a mode and the window's layout (boardmgt.cpp).
    // SetGameMode switches the program to a mode: geometry, layout and board picture, the Special Moves,
    // Blitz and Miscellaneous sections written and the whole file read back, trays redrawn.
    void SetGameMode(int mode);
    // CalcLayoutMetrics sizes the main window from the Form Width and Form Height options and sets the
    // metrics. A maximised or full-screen window, and one whose size the player is still dragging
    // (SizeUnsettled), keeps the size the window manager gave it: its content is laid out in
    // ZoomedLayoutArea of its client area instead.
    void CalcLayoutMetrics();
    // Metrics is the pixel layout CalcLayoutMetrics and LayoutBoard set.
    TLayoutMetrics Metrics;
    void LayoutBoard();
    void LayoutMainForm();
    void LayoutSquares();
    void LayoutTrays();
    // RedrawBoard relayouts; unless layoutOnly it reloads and redraws the board picture; with drawPieces it
    // draws every square and tray slot. Updates stay off meanwhile.
    void RedrawBoard(bool layoutOnly, bool drawPieces);
    // The drawing steps, each on BoardPicture.
    void LoadBoardImage();
    void LoadBackgroundImage();
    void DrawGridLines();
    void PaintPowerSquares();
    void DrawBarriers();
    void FillBarrierAreas();

    // Squares and trays (piecerep.cpp).
    // LoadPieceSet loads the 26 images of the Piece Set Folder (falling back to "Napoleonic\"). Images that
    // cannot be read are named in one error box and stand in as plain squares.
    void LoadPieceSet();
    // PieceGraphic is the holder image of a code and side (side 1: codes 1..14, side 2: 1..12), else nullptr.
    const QImage* PieceGraphic(int code, int side) const;
    // DrawSquare draws a square with its own content; the computer's last-move mark shows where the game
    // has it (LastMoveMarkShownAt), and with showDot also before the turn it belongs to has begun.
    void DrawSquare(int column, int row, bool reveal, bool showDot);
    // DrawSquareAs draws a square as square holds it, the last-move mark shown just where showDot says:
    // a step played after the game has moved on shows the square as it was when the step was reported.
    void DrawSquareAs(int column, int row, const TBoardSquare& square, bool reveal, bool showDot);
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
    // WriteDebugDigit shows a digit on a square for 250 ms (the library's debug callback): a step of the
    // painter, after those under way, with its quarter second on the window's timers.
    void WriteDebugDigit(uint8_t column, uint8_t row, uint8_t digit);

    // The status line and the banners (info.cpp). Each change repaints its control at once, so that it
    // shows even when a step of the window's own follows before the event loop runs again.
    // LongestStatusTexts are the longest texts each status panel shows (its counter at the last move, the
    // timer at 59:59, Best at 255 of 255, the longest skill level, the centre's longest texts of the
    // program's own).
    std::vector<std::pair<const QLabel*, QStringList>> LongestStatusTexts() const;
    // StatusFieldsFont is the one font of all the status fields at the current layout: the status line's
    // font, made smaller in half points until every field's longest text fits its panel (not below
    // MinFittedStatusPoints).
    QFont StatusFieldsFont() const;
    // FitStatusPanelFonts gives every status panel the fields' font again after the layout changed.
    void FitStatusPanelFonts();
    // The centre panel of the status line has one owner, the view: ShowStatus writes its ordinary texts
    // (a hint, the search's reports and the progress bar's end, a game's result, a refused move, a turn's
    // own clearing). HoldNotice puts a notice over them (a close that waits for the computer's move): it
    // stands, on the status line and as the text of the search's progress bar that covers it, whatever is
    // written meanwhile, until ReleaseNotice shows the last ordinary text again and bares the bar.
    void ShowStatus(const QString& text);
    void HoldNotice(const QString& notice);
    void ReleaseNotice();
    // ShowBanner writes two words on the barrier banners; HideBanner hides them.
    void ShowBanner(const QString& left, const QString& right);
    void HideBanner();
    // ShowWelcome greets the user by login name.
    void ShowWelcome();
    // ShowMoveCounter shows " Move: " and the move number, or nothing.
    void ShowMoveCounter(uint8_t show);
    // ShowSkillLevel shows the skill level's name, or nothing.
    void ShowSkillLevel(uint8_t show);
    // RefreshInfo sets the panels for the current state; ClearInfo hides the banner and empties them.
    void RefreshInfo();
    void ClearInfo();
    // ShowYourMove shows "Your" "Move" and the panels of the user's turn.
    void ShowYourMove();
    // ShowGameResult shows the finished game's banner and text for three seconds, on the painter's steps,
    // and calls done once they have gone.
    void ShowGameResult(std::function<void()> done = {});
    // The library's search callbacks (also called by the program).
    void ShowMoveTimer(uint8_t show);
    void ShowBestMove(uint8_t show, uint8_t best, uint8_t examined);
    void ShowMoveProgress(uint8_t show, uint8_t min, uint8_t max, uint8_t position);

    // Moves shown as movement (animations.cpp).
    // AnimateMove slides the piece drawn on the source square to the target square; with bounce it slides
    // it back again. The sliding panel stays visible where it ended: the caller hides it. AnimateMove
    // returns when the slide and its pauses are over, with the pauses held through the painter's
    // HoldAtOnce (the tests' instant pacing); AnimateMoveThen slides on the window's timers and calls done
    // when it is over.
    void AnimateMove(int fromColumn, int fromRow, int toColumn, int toRow, bool bounce);
    void AnimateMoveThen(int fromColumn, int fromRow, int toColumn, int toRow, bool bounce,
                         std::function<void()> done);
    // HideAnimatedPiece hides the sliding panel.
    void HideAnimatedPiece();
    // The placements are drawn through the painter: between its BeginSteps and PlaySteps they are steps
    // played on its timers, else each report is a step of its own, played on the timers just the same.
    // AnimateComputerPlacement draws the computer's setup square by square while its tray greys out in an
    // order that gives nothing away.
    void AnimateComputerPlacement();
    // AnimateUserPlacement draws the user's setup square by square, rows 4 down to 1, then pauses.
    void AnimateUserPlacement();

    // Game Help (gamehelp.cpp).
    // ShowPieceMoves marks the squares the user's piece on (column, row) can reach and describes them.
    void ShowPieceMoves(int column, int row);
    // HidePieceMoves removes the Game Help marks.
    void HidePieceMoves();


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
    void SetUserTrayDraggable(int slot, bool draggable);

    TDrag CurrentDrag;
    // BoardButtonDown is set from a left press on a square to its release; TrayButtonDown from a left
    // press on a tray slot to its release.
    bool BoardButtonDown = false;
    // THeldPress is a press, drag or release of the board's mouse kept while steps were shown;
    // THeldCommand a menu item whose key was pressed then, which acts in turn if it is on by then.
    struct THeldPress {
        QEvent::Type Type = QEvent::None;
        QPointF Global;
        Qt::MouseButton Button = Qt::NoButton;
        Qt::MouseButtons Buttons;
        Qt::KeyboardModifiers Modifiers;
    };
    using THeldCommand = QPointer<QAction>;
    struct THeldInput {
        TGameFlow::TToken Flow = 0;
        std::variant<THeldPress, THeldCommand> Input;
    };
    std::vector<THeldInput> HeldInput;
    bool TrayButtonDown = false;
    // StatusText is the status line's last ordinary text; StatusNotice the notice held over it, if any.
    QString StatusText, StatusNotice;
    void DrawStatus();
    // HoverSquare: the square the mouse is over, none when it is over no square.
    TSquare HoverSquare;
};

}  // namespace game
