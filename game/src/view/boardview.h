// boardview.h -- the board's controls: the board panel with its picture, squares and banners, the two
// trays, the setup covers, the status line and the autoplay controls, with the pictures they show. The
// main window holds one TBoardView; the view's drawing reaches the controls through BoardView.
#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QObject>
#include <QProgressBar>

#include <functional>

namespace game {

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
};

// BoardView is the main window's view while the window exists, else null.
extern TBoardView* BoardView;

}  // namespace game
