// boardview.cpp -- the board's controls, built in the order they stack in.
#include "boardview.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

#include "boardmgt.h"

namespace game {

namespace {

// SetColour edits a copy of the widget's palette and sets it back, converting the BGR value
// through ColorFromBGR. For the Window role it also turns on auto-fill: a plain QWidget or QFrame
// does not paint its own background, so the colour would not show without it.
void SetColour(QWidget* widget, QPalette::ColorRole role, int bgr) {
    QPalette palette = widget->palette();
    palette.setColor(role, ColorFromBGR(bgr));
    widget->setPalette(palette);
    if (role == QPalette::Window) widget->setAutoFillBackground(true);
}

// NewPanel builds a raised panel with a one-pixel border of type TFrame (QFrame by default) and
// returns it as a QFrame. This lets PanelBoard be a TBoardFrame while the other panels are plain
// frames. The parent owns the panel.
template <class TFrame = QFrame>
QFrame* NewPanel(QWidget* parent, const char* name) {
    auto* panel = new TFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

// TBoardFrame is the board's panel. The board is disabled while the computer thinks, and its frame draws
// in its active colours then; the controls that stand on it keep their own disabled look.
class TBoardFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // The frame is drawn from a style option whose colour group is forced to Active, so a disabled
    // board keeps its frame colours. Child controls paint themselves and still use their own
    // palettes.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        option.palette.setCurrentColorGroup(QPalette::Active);
        style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
    }
};

// NewStatusPanel is the sunken counterpart of NewPanel for the status fields. It is a QLabel so
// that it can carry the field's text.
QLabel* NewStatusPanel(QWidget* parent, const char* name) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    return panel;
}

}  // namespace

TPanel::TPanel(QWidget* parent, int tag) : QLabel(parent), Tag(tag) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    SetColour(this, QPalette::Window, 0xD1D1D1);
    // The board is disabled while the computer thinks, and its squares must look the same then: a square's
    // or tray slot's disabled colours are its active ones (the pictures are TImages, which draw them as they
    // are). The controls that stand on the board, such as the setup editor's, keep their disabled look.
    QPalette own = palette();
    // Each colour role from 0 to NColorRoles - 1 has its Disabled brush copied from its Active
    // one, so no role is left greyed. This must run after SetColour above, so that the Window
    // colour set there is copied too.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto colourRole = static_cast<QPalette::ColorRole>(role);
        own.setBrush(QPalette::Disabled, colourRole, own.brush(QPalette::Active, colourRole));
    }
    setPalette(own);
}

// Scaled contents stretch the pixmap over the label's whole size.
TImage::TImage(QWidget* parent, int tag) : QLabel(parent), Tag(tag) { setScaledContents(true); }

// A picture that takes no mouse input is disabled, but must still show in its own colours: QLabel would
// draw it greyed.
void TImage::paintEvent(QPaintEvent* event) {
    // Without a pixmap, QLabel paints as usual, including any text. With one, the picture is drawn
    // straight over contentsRect, which skips QLabel's disabled rendering and still fills the same
    // area that scaled contents would.
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(contentsRect(), picture);
}

TShapeCircle::TShapeCircle(QWidget* parent, int tag) : QWidget(parent), Tag(tag) {}

// The dot is an antialiased ellipse with no outline that fills the widget's whole rectangle, so
// its size and position come entirely from the widget's geometry.
void TShapeCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorFromBGR(0x00FFFF));
    painter.drawEllipse(rect());
}

// The view's QObject parent is the window, so it is deleted with the window. Controls are created
// here in stacking order: a later sibling lies above an earlier one.
TBoardView::TBoardView(QMainWindow* window, TGame& game, TBoardPainter& painter)
    : QObject(window), Game(game), Painter(painter), Window(window) {
    // The client area replaces the window's central widget; every control below is its child or a
    // child of one of its children.
    ClientArea = new QWidget(window);
    ClientArea->setObjectName("ClientArea");
    window->setCentralWidget(ClientArea);
    SetColour(ClientArea, QPalette::Window, 0x4D4D28);

    // Created first, the background label lies below every other child of the client area;
    // SetBackgroundPicture lowers it again after a change.
    ImageBackground = new QLabel(ClientArea);
    ImageBackground->setObjectName("ImageBackground");
    ImageBackground->setScaledContents(true);

    // PanelBoard is the only TBoardFrame, so only its frame keeps its active colours while the
    // board is disabled.
    PanelBoard = NewPanel<TBoardFrame>(ClientArea, "PanelBoard");
    SetColour(PanelBoard, QPalette::Window, 0xD1D1D1);
    ImageBoard = new TImage(PanelBoard);
    ImageBoard->setObjectName("ImageBoard");
    ImageBoard->setScaledContents(true);
    // The banner labels start with the texts "Your" and "Move" but stay hidden until a banner is
    // shown.
    LabelLeftBarrierMessage = new QLabel("Your", PanelBoard);
    LabelLeftBarrierMessage->setObjectName("LabelLeftBarrierMessage");
    LabelRightBarrierMessage = new QLabel("Move", PanelBoard);
    LabelRightBarrierMessage->setObjectName("LabelRightBarrierMessage");
    LabelLeftBarrierMessage->hide();
    LabelRightBarrierMessage->hide();

    // The cover is a child of PanelBoard and the setup controls are a child of the cover, so
    // hiding the cover also hides the controls.
    PanelSetupCoverAISide = NewPanel(PanelBoard, "PanelSetupCoverAISide");
    SetColour(PanelSetupCoverAISide, QPalette::Window, 0xD1D1D1);
    PanelSetupControls = NewPanel(PanelSetupCoverAISide, "PanelSetupControls");
    {
        // Side by side, so that the controls fit the cover of the computer's six rows at the smallest size.
        auto* layout = new QHBoxLayout(PanelSetupControls);
        layout->setContentsMargins(6, 4, 6, 6);
        // addButton creates the button without a parent; it is reparented once its layout sits in
        // PanelSetupControls. The returned pointer goes unused in the calls here.
        auto addButton = [](const char* name, const char* caption, QLayout* into) {
            auto* button = new QPushButton(caption);
            button->setObjectName(name);
            into->addWidget(button);
            return button;
        };
        auto* main = new QVBoxLayout;
        main->setSpacing(2);
        main->addWidget(new QLabel("Setup Controls"), 0, Qt::AlignHCenter);
        addButton("ButtonCreateSetupClear", "Clear", main);
        addButton("ButtonCreateSetupDone", "Done", main);
        addButton("ButtonCreateSetupQuit", "Quit", main);
        layout->addLayout(main);
        auto* choose = new QGroupBox(" Choose setup ");
        choose->setObjectName("GroupBoxChooseSetup");
        auto* chooseLayout = new QVBoxLayout(choose);
        chooseLayout->setSpacing(2);
        auto* database = new QGroupBox(" Database ");
        database->setObjectName("RadioGroupCreateSetupDatabase");
        auto* databaseLayout = new QVBoxLayout(database);
        databaseLayout->setContentsMargins(4, 0, 4, 0);
        databaseLayout->addWidget(new QRadioButton("Yours"));
        databaseLayout->addWidget(new QRadioButton("Tavik's"));
        auto* row = new QHBoxLayout;
        chooseLayout->addLayout(row);
        row->addWidget(database);
        auto* steps = new QVBoxLayout;
        steps->setSpacing(2);
        addButton("ButtonCreateSetupPrevious", "Previous", steps);
        addButton("ButtonCreateSetupSelect", "Select...", steps);
        addButton("ButtonCreateSetupNext", "Next", steps);
        row->addLayout(steps);
        layout->addWidget(choose);
        // The controls panel is in no layout of its parent, so adjustSize gives it its size hint
        // now; otherwise it would keep its default size.
        PanelSetupControls->adjustSize();
    }
    PanelSetupCoverAISide->hide();

    PanelOpponentPieceTray = NewPanel(ClientArea, "PanelOpponentPieceTray");
    PanelAIPieceTray = NewPanel(ClientArea, "PanelAIPieceTray");
    // Both trays get the same background colour.
    for (QFrame* tray : {PanelOpponentPieceTray, PanelAIPieceTray}) SetColour(tray, QPalette::Window, 0xD1D1D1);
    // The tray cover is a child of the computer's tray, so it moves and hides with that tray.
    PanelSetupCoverAITray = NewPanel(PanelAIPieceTray, "PanelSetupCoverAITray");
    SetColour(PanelSetupCoverAITray, QPalette::Window, 0xD1D1D1);
    {
        // The cover is as narrow as four tray columns (126 pixels on an eleven-column board at the least
        // size): the texts keep to thin margins and a text still too long goes on to a second line.
        auto* layout = new QVBoxLayout(PanelSetupCoverAITray);
        layout->setContentsMargins(4, 6, 4, 6);
        LabelMouse = new QLabel("Mouse");
        LabelMouse->setObjectName("LabelMouse");
        LabelMouse->setAlignment(Qt::AlignCenter);
        layout->addWidget(LabelMouse);
        // The texts alternate between a heading and its instruction; each label wraps to a second
        // line when it is too wide for the narrow cover.
        for (const char* text : {"Add:", "Drag from tray", "Move:", "Drag along board", "Remove:", "Right mouse piece"}) {
            auto* label = new QLabel(text);
            label->setWordWrap(true);
            layout->addWidget(label);
        }
        // The stretch keeps the labels packed at the top of the cover.
        layout->addStretch();
    }
    PanelSetupCoverAITray->hide();

    PanelStatusLine = NewPanel(ClientArea, "PanelStatusLine");
    SetColour(PanelStatusLine, QPalette::Window, 0xD1D1D1);
    PanelMoveCounter = NewStatusPanel(PanelStatusLine, "PanelMoveCounter");
    PanelMoveTimer = NewStatusPanel(PanelStatusLine, "PanelMoveTimer");
    PanelStatusCenter = NewStatusPanel(PanelStatusLine, "PanelStatusCenter");
    PanelStatusCenter->setAlignment(Qt::AlignCenter);
    // The progress bar is a child of the centre status panel and lies over its text. Its range is
    // 0 to 50, and it is hidden until the search reports progress.
    ProgressBarMoveProgress = new QProgressBar(PanelStatusCenter);
    ProgressBarMoveProgress->setObjectName("ProgressBarMoveProgress");
    ProgressBarMoveProgress->setMaximum(50);
    ProgressBarMoveProgress->setTextVisible(false);
    ProgressBarMoveProgress->hide();
    PanelBestMove = NewStatusPanel(PanelStatusLine, "PanelBestMove");
    PanelSkillLevel = NewStatusPanel(PanelStatusLine, "PanelSkillLevel");

    // The sliding panel is a child of PanelBoard, so a slide is positioned in the board's
    // coordinates.
    PanelAnimatedPiece = NewPanel(PanelBoard, "PanelAnimatedPiece");
    ImageAnimatedPiece = new TImage(PanelAnimatedPiece);
    ImageAnimatedPiece->setObjectName("ImageAnimatedPiece");
    ImageAnimatedPiece->setScaledContents(true);
    PanelAnimatedPiece->hide();

    PanelAutoplayGameControls = NewPanel(ClientArea, "PanelAutoplayGameControls");
    SetColour(PanelAutoplayGameControls, QPalette::Window, 0xD1D1D1);
    {
        auto* layout = new QHBoxLayout(PanelAutoplayGameControls);
        layout->setContentsMargins(4, 1, 4, 1);
        layout->addWidget(new QLabel("Controls:"));
        auto* speed = new QFrame;
        speed->setObjectName("PanelAutoplaySpeed");
        auto* speedLayout = new QHBoxLayout(speed);
        speedLayout->setContentsMargins(0, 0, 0, 0);
        speedLayout->setSpacing(2);
        // Five bars of width 6 rise in steps: for k = 1 the height is 4 + 2 = 6, for k = 5 it is
        // 14. Bottom alignment lines their feet up.
        for (int k = 1; k <= 5; ++k) {
            auto* bar = new QFrame;
            bar->setObjectName(QString("PanelAutoplaySpeed%1").arg(k));
            bar->setFixedSize(6, 4 + 2 * k);
            SetColour(bar, QPalette::Window, 0xC0C0C0);
            speedLayout->addWidget(bar, 0, Qt::AlignBottom);
        }
        layout->addWidget(speed);
        auto* player = new QFrame;
        player->setObjectName("MediaPlayerAutoplayGame");
        auto* playerLayout = new QHBoxLayout(player);
        playerLayout->setContentsMargins(0, 0, 0, 0);
        for (const char* caption : {"Play", "Pause", "Stop"}) {
            auto* button = new QPushButton(caption);
            button->setObjectName(QString("MediaPlayerAutoplayGame") + caption);
            playerLayout->addWidget(button);
        }
        layout->addWidget(player);
        auto* save = new QPushButton("Save");
        save->setObjectName("ButtonAutoplaySave");
        layout->addWidget(save);
        PanelAutoplayGameControls->adjustSize();
    }
    PanelAutoplayGameControls->hide();

}

// The result is true if either the maximised or the full-screen flag is set in the window state.
bool TBoardView::WindowZoomed() const {
    return (Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

// Taking the larger of the size hint and the minimum height means a minimum set on the bar still
// counts.
int TBoardView::MenuBarHeight() const {
    const QMenuBar* bar = Window->menuBar();
    return std::max(bar->sizeHint().height(), bar->minimumHeight());
}

// The pixmap is built from BoardPicture at this moment, so later drawing on BoardPicture shows
// only after the next refresh. Lowering the image keeps it beneath the squares, banners and covers
// on PanelBoard.
void TBoardView::RefreshBoardPicture() {
    ImageBoard->setPixmap(QPixmap::fromImage(BoardPicture));
    ImageBoard->lower();
}

// A copy is kept in BackgroundPicture alongside the pixmap the label shows.
void TBoardView::SetBackgroundPicture(const QImage& picture) {
    BackgroundPicture = picture;
    ImageBackground->setPixmap(QPixmap::fromImage(picture));
    ImageBackground->lower();
}

// Rows and columns both run from 1 to 11, so index 0 of every square array stays nullptr.
void TBoardView::CreatePieceComponents() {
    for (int row = 1; row <= 11; ++row) {
        for (int column = 1; column <= 11; ++column) {
            // The panel, image, dot and highlight of a square all share the tag from SquareToTag.
            const int tag = SquareToTag(column, row);
            auto* panel = new TPanel(PanelBoard, tag);
            panel->setEnabled(false);
            panel->hide();
            auto* image = new TImage(panel, tag);
            auto* dot = new TShapeCircle(panel, tag);
            dot->hide();
            // The highlight is a sibling on PanelBoard rather than a child of the square panel, so
            // it is placed on its own. Because QFrame has no Tag member, the tag is stored as a
            // property.
            auto* highlight = new QFrame(PanelBoard);
            highlight->setProperty("Tag", tag);
            SetColour(highlight, QPalette::Window, 0xA8FFFF);
            highlight->hide();
            SquarePanels[row][column] = panel;
            SquareImages[row][column] = image;
            SquareDots[row][column] = dot;
            SquareHighlights[row][column] = highlight;
            // Square controls take DragMode 1 with a pointing-hand cursor, while tray controls
            // below take DragMode 0 with an arrow.
            for (QWidget* w : {static_cast<QWidget*>(panel), static_cast<QWidget*>(image)}) {
                w->setProperty("DragMode", 1);
                w->setProperty("DragCursor", static_cast<int>(Qt::PointingHandCursor));
            }
        }
    }
    for (int slot = 1; slot <= 44; ++slot) {
        for (int side = 1; side <= 2; ++side) {
            // Side 1 slots go into the computer's tray and side 2 slots into the user's tray; each
            // slot number is used for both.
            auto* panel = new TPanel(side == 1 ? PanelAIPieceTray : PanelOpponentPieceTray, slot);
            panel->hide();
            auto* image = new TImage(panel, slot);
            TrayPanels[slot][side] = panel;
            TrayImages[slot][side] = image;
            for (QWidget* w : {static_cast<QWidget*>(panel), static_cast<QWidget*>(image)}) {
                w->setProperty("DragMode", 0);
                w->setProperty("DragCursor", static_cast<int>(Qt::ArrowCursor));
            }
        }
    }
    // The square and tray controls were created after the covers, banners and sliding panel, so
    // they lie above them; these raises put those back on top. They run in this order, leaving the
    // sliding panel topmost.
    PanelSetupCoverAITray->raise();
    PanelSetupCoverAISide->raise();
    LabelLeftBarrierMessage->raise();
    LabelRightBarrierMessage->raise();
    PanelAnimatedPiece->raise();
}

}  // namespace game
