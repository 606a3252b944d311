// boardmgt.cpp -- mode geometry, window layout and the board picture.
#include "boardmgt.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLayout>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "boardview.h"
#include "info.h"
#include "ini.h"
#include "messagebox.h"
#include "piecerep.h"
#include "regularfile.h"

namespace game {

// updatesEnabled() of a child also reads false while only its parent is locked; putting that value back
// explicitly would switch the child off for good. The widget's own switch is the attribute
// WA_ForceUpdatesDisabled, which only setUpdatesEnabled(false) on the widget itself sets.
UpdatesLock::UpdatesLock(QWidget* widget)
    : Widget(widget), WasLocked(widget && widget->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
    if (Widget && !WasLocked) Widget->setUpdatesEnabled(false);
}

UpdatesLock::~UpdatesLock() {
    if (Widget && !WasLocked) Widget->setUpdatesEnabled(true);
}

namespace {

const QRect PanelRect(const TLayoutMetrics& metrics, const TGame& game, int column, int row) {
    return QRect(SquarePanelLeft(metrics, column), SquarePanelTop(metrics, game, row), metrics.SquarePanelSize,
                 metrics.SquarePanelSize);
}

QString DataPath(const std::string& path) { return QString::fromStdString(path); }

bool FolderExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// PlainBoard stands in for a board bitmap that cannot be read.
QImage PlainBoard(int size) {
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(QColor(34, 85, 34));
    return picture;
}

void SetPixelBGR(QImage& picture, int x, int y, QRgb colour) {
    if (x >= 0 && y >= 0 && x < picture.width() && y < picture.height()) picture.setPixel(x, y, colour);
}

}  // namespace

bool LoadPictureFile(const std::string& file, QImage& picture) {
    TRegularFile opened(file);
    std::string bytes;
    if (!opened || !opened.ReadAll(bytes)) return false;
    const QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // As a load by name: the format the file's suffix names first, then whatever its bytes show.
    const QByteArray suffix = QFileInfo(QString::fromStdString(file)).suffix().toLatin1();
    QImage loaded;
    if (!loaded.loadFromData(data, suffix.isEmpty() ? nullptr : suffix.constData()) && !loaded.loadFromData(data))
        return false;
    picture = loaded;
    return true;
}

void TBoardView::SetGameMode(int mode) {
    if (Game.SetModeGeometry(mode)) {
        RedrawBoard(false, false);
        WriteIniSections(Game.Events, isSpecialMoves | isBlitz | isMiscellaneous);
        ReadIniOptions(Game.Events);
        if (ModeShown) ModeShown(mode);
    }
    DrawAllTrays();
    Window->update();
}

void CalcMetrics(TLayoutMetrics& metrics, const TGame& game, int h) {
    // Integer arithmetic gives the truncated 0.7, 0.02 and 0.01 shares exactly.
    int base = 7 * h / 10;
    while (base > 0 && base % game.BoardColumns != 0) --base;
    metrics.BoardSize = base + 2;
    metrics.SquarePitch = metrics.BoardSize / game.BoardColumns;
    metrics.SquarePanelSize = metrics.SquarePitch + 2;
    metrics.SquareImageSize = metrics.SquarePitch - 2;
    metrics.LayoutGap = h / 50;
    metrics.BannerFontSize = h / 50;
    metrics.StatusFontSize = h / 100;
}

QRect ZoomedLayoutArea(QSize client) {
    int width = client.width();
    int height = static_cast<int>(std::nearbyint(width / 1.5));
    if (height > client.height()) {
        height = client.height();
        width = height * 3 / 2;
    }
    // A screen too small for the window's least size still shows a whole board, only smaller.
    width = std::max(width, SmallestLayoutSize().width());
    height = std::max(height, SmallestLayoutSize().height());
    return QRect((client.width() - width) / 2, (client.height() - height) / 2, width, height);
}

namespace {

// ContentFits tells whether LayoutMainForm's board, trays and status line of a board of so many columns
// stand inside a 3:2 area h pixels high.
bool ContentFits(int h, int columns) {
    int base = 7 * h / 10;
    while (base > 0 && base % columns != 0) --base;
    const int board = base + 2, pitch = board / columns, gap = h / 50, w = h * 3 / 2;
    const int boardPanel = board + 22, tray = 4 * pitch + 22;
    const int boardLeft = w / 2 - boardPanel / 2 - gap / 4;
    const int boardTop = (h - (boardPanel + gap + StatusLineHeight)) / 2;
    return pitch > 2 && boardTop >= 0 && boardLeft - gap - tray >= 0 && boardLeft + boardPanel + gap + tray <= w;
}

}  // namespace

QSize SmallestLayoutSize() {
    static const QSize smallest = [] {
        // The rounding of the board to whole squares makes the fit step: the least height is the one
        // from which on every larger height fits as well.
        int h = 1000;
        while (h > 1 && ContentFits(h - 1, 10) && ContentFits(h - 1, 11)) --h;
        return QSize(h * 3 / 2, h);
    }();
    return smallest;
}

void TBoardView::CalcLayoutMetrics() {
    // The stored size is the client area below the menu bar. A zoomed window is not resized: the window
    // manager owns its size until it is restored, and the stored size is the one it comes back to. Nor is
    // a window under the player's drag: the window manager's next step of the drag would undo it.
    if (WindowZoomed() || SizeUnsettled) {
        Metrics.LayoutArea = ZoomedLayoutArea(QSize(Window->width(), Window->height() - MenuBarHeight()));
    } else {
        Window->resize(ProgramOptions.FormWidthOption, ProgramOptions.FormHeightOption + MenuBarHeight());
        Metrics.LayoutArea = QRect(0, 0, ProgramOptions.FormWidthOption, ProgramOptions.FormHeightOption);
    }
    CalcMetrics(Metrics, Game, Metrics.LayoutArea.height());
}

int SquarePanelLeft(const TLayoutMetrics& metrics, int column) { return (column - 1) * metrics.SquarePitch + 10; }
int SquarePanelTop(const TLayoutMetrics& metrics, const TGame& game, int row) {
    return (game.BoardRows - row) * metrics.SquarePitch + 10;
}
int TraySlotLeft(const TLayoutMetrics& metrics, const TGame& game, int slot) {
    return ((slot - 1) / game.BoardRows) * metrics.SquarePitch + 10;
}
int TraySlotTop(const TLayoutMetrics& metrics, const TGame& game, int slot) {
    return ((slot - 1) % game.BoardRows) * metrics.SquarePitch + 10;
}

void CalcBarrierAreas(TLayoutMetrics& metrics, const TGame& game) {
    const int topRow = game.GameMode == gmEnhanced ? 7 : 6;
    const int rightBlock = game.GameMode == gmEnhanced ? 8 : 7;
    auto area = [topRow, &metrics, &game](int leftColumn) {
        const QRect topLeft = PanelRect(metrics, game, leftColumn, topRow);
        const QRect bottomRight = PanelRect(metrics, game, leftColumn + 1, 5);
        return TRect{topLeft.left() - 10 + 2, topLeft.top() - 10 + 2,
                     bottomRight.left() + bottomRight.width() - 10 - 2,
                     bottomRight.top() + bottomRight.height() - 10 - 2};
    };
    metrics.BarrierRects[0] = area(3);
    metrics.BarrierRects[1] = area(rightBlock);
}

bool PointInBarrierArea(const TLayoutMetrics& metrics, int x, int y) {
    for (const TRect& r : metrics.BarrierRects)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
}

void TBoardView::LayoutMainForm() {
    const int w = Metrics.LayoutArea.width(), h = Metrics.LayoutArea.height();
    // The background covers the whole client area; the rest is placed in the layout area.
    ImageBackground->setGeometry(0, 0, std::max(w, Window->width()),
                                    std::max(h, Window->height() - MenuBarHeight()));
    const QPoint origin = Metrics.LayoutArea.topLeft();

    // Board, gap and status line stand in the middle of the height.
    const int boardPanel = Metrics.BoardSize + 22;
    const int boardLeft = origin.x() + w / 2 - boardPanel / 2 - Metrics.LayoutGap / 4;
    const int boardTop = origin.y() + (h - (boardPanel + Metrics.LayoutGap + StatusLineHeight)) / 2;
    PanelBoard->setGeometry(boardLeft, boardTop, boardPanel, boardPanel);
    ImageBoard->setGeometry(10, 10, Metrics.BoardSize, Metrics.BoardSize);

    QFont banner("Arial", Metrics.BannerFontSize > 0 ? Metrics.BannerFontSize : 1, QFont::Bold);
    for (QLabel* label : {LabelLeftBarrierMessage, LabelRightBarrierMessage}) {
        label->setFont(banner);
        label->setAlignment(Qt::AlignCenter);
    }
    const int labelHeight = QFontMetrics(banner).height();
    const int pitch = Metrics.SquarePitch;
    const int labelTop = (pitch * (Game.BoardRows - 8)) / 2 + 4 * pitch + 10 - labelHeight / 2;
    LabelLeftBarrierMessage->setGeometry(2 * pitch + 10, labelTop, 2 * pitch - 2, labelHeight);
    LabelRightBarrierMessage->setGeometry((Game.BoardColumns - 4) * pitch + 10, labelTop, 2 * pitch - 2,
                                             labelHeight);

    const int trayWidth = 4 * Metrics.SquarePitch + 22, trayHeight = boardPanel - 2;
    PanelOpponentPieceTray->setGeometry(boardLeft - trayWidth - Metrics.LayoutGap, boardTop + 1, trayWidth, trayHeight);
    PanelAIPieceTray->setGeometry(boardLeft + boardPanel + Metrics.LayoutGap, boardTop + 1, trayWidth, trayHeight);
    PanelSetupCoverAITray->setGeometry(10, 10, trayWidth - 20, trayHeight - 20);
    PanelSetupCoverAITray->hide();
    const QMargins margins = PanelSetupCoverAITray->layout()->contentsMargins();
    LabelMouse->setFixedWidth(trayWidth - 20 - margins.left() - margins.right());
    // The cover reaches one pixel into the grid line above the user's rows: the lakes' fill takes that
    // pixel too, and would show as a line of their colour along the top of the setup rows.
    PanelSetupCoverAISide->setGeometry(10, 10, Metrics.BoardSize, Metrics.SquarePitch * (Game.BoardRows - 4) + 1);
    PanelSetupCoverAISide->hide();
    const QSize controls = PanelSetupControls->size();
    PanelSetupControls->move((Metrics.BoardSize - controls.width()) / 2,
                                (Metrics.SquarePitch * (Game.BoardRows - 4) - controls.height()) / 2);

    const int statusWidth = trayWidth + Metrics.LayoutGap + boardPanel + Metrics.LayoutGap + trayWidth;
    const int statusTop = boardTop + boardPanel + Metrics.LayoutGap;
    PanelStatusLine->setGeometry(boardLeft - trayWidth - Metrics.LayoutGap, statusTop, statusWidth, StatusLineHeight);
    const int panelHeight = StatusLineHeight - 4;
    const int counterWidth = trayWidth / 2 - 6;
    PanelMoveCounter->setGeometry(4, 2, counterWidth, panelHeight);
    PanelMoveTimer->setGeometry(4 + counterWidth + 4, 2, counterWidth, panelHeight);
    PanelStatusCenter->setGeometry((statusWidth - boardPanel) / 2, 2, boardPanel, panelHeight);
    ProgressBarMoveProgress->setGeometry(0, 0, boardPanel, panelHeight);
    const int skillWidth = trayWidth / 2 - 6;
    const int skillLeft = statusWidth - skillWidth - 4;
    PanelSkillLevel->setGeometry(skillLeft, 2, skillWidth, panelHeight);
    PanelBestMove->setGeometry(skillLeft - skillWidth - 4, 2, skillWidth, panelHeight);
    // The autoplay controls cover the status line's inside, no taller than its panels.
    for (QPushButton* button : PanelAutoplayGameControls->findChildren<QPushButton*>())
        button->setFixedHeight(panelHeight - 2);
    const int autoplayWidth = PanelAutoplayGameControls->width();
    PanelAutoplayGameControls->setGeometry(PanelStatusLine->x() + (statusWidth - autoplayWidth) / 2,
                                              statusTop + 2, autoplayWidth, panelHeight);
    FitStatusPanelFonts();
}

void TBoardView::LayoutSquares() {
    const int dot = Metrics.SquareImageSize / 4;
    for (int row = 1; row <= 11; ++row) {
        for (int column = 1; column <= 11; ++column) {
            TPanel* panel = SquarePanels[row][column];
            TImage* image = SquareImages[row][column];
            panel->resize(Metrics.SquarePanelSize, Metrics.SquarePanelSize);
            panel->setEnabled(false);
            panel->hide();
            image->setGeometry(1, 1, Metrics.SquareImageSize, Metrics.SquareImageSize);
            image->setEnabled(false);
            image->hide();
            SquareDots[row][column]->setGeometry(Metrics.SquareImageSize - dot - dot / 2, dot / 2, dot, dot);
            SquareDots[row][column]->setEnabled(false);
            SquareDots[row][column]->hide();
            SquareHighlights[row][column]->resize(Metrics.SquarePitch, Metrics.SquarePitch);
            SquareHighlights[row][column]->setEnabled(true);
            SquareHighlights[row][column]->hide();
        }
    }
    for (int row = 1; row <= Game.BoardRows; ++row) {
        for (int column = 1; column <= Game.BoardColumns; ++column) {
            SquarePanels[row][column]->move(SquarePanelLeft(Metrics, column), SquarePanelTop(Metrics, Game, row));
            SquareHighlights[row][column]->move(SquarePanelLeft(Metrics, column), SquarePanelTop(Metrics, Game, row));
            SquarePanels[row][column]->setEnabled(!Game.IsBarrierSquare(column, row));
        }
    }
}

void TBoardView::LayoutTrays() {
    for (int slot = 1; slot <= 44; ++slot) {
        for (int side = 1; side <= 2; ++side) {
            TrayPanels[slot][side]->resize(Metrics.SquarePanelSize, Metrics.SquarePanelSize);
            TrayPanels[slot][side]->setEnabled(false);
            TrayPanels[slot][side]->hide();
            TrayImages[slot][side]->setGeometry(1, 1, Metrics.SquareImageSize, Metrics.SquareImageSize);
            TrayImages[slot][side]->setEnabled(false);
            TrayImages[slot][side]->hide();
        }
    }
    for (int slot = 1; slot <= Game.PiecesPerSide && slot <= 44; ++slot) {
        for (int side = 1; side <= 2; ++side) {
            TrayPanels[slot][side]->move(TraySlotLeft(Metrics, Game, slot), TraySlotTop(Metrics, Game, slot));
            TrayPanels[slot][side]->setEnabled(true);
            TrayImages[slot][side]->setEnabled(true);
        }
    }
}

void TBoardView::LayoutBoard() {
    LayoutMainForm();
    LayoutSquares();
    LayoutTrays();
    CalcBarrierAreas(Metrics, Game);
}

void TBoardView::RedrawBoard(bool layoutOnly, bool drawPieces) {
    UpdatesLock lock(Window);
    // Step 1. Layout.
    CalcLayoutMetrics();
    LayoutBoard();
    // Step 2. The picture. A board bitmap of another size would take grid lines at the new pitch
    // out of step with its old ones, so a changed size redraws the picture too.
    const bool sizeChanged = BoardPicture.width() != Metrics.BoardSize;
    if (!layoutOnly || sizeChanged) {
        if (!layoutOnly) LoadBackgroundImage();
        LoadBoardImage();
        DrawGridLines();
        PaintPowerSquares();
        DrawBarriers();
    }
    // Step 3. Pieces.
    if (drawPieces) {
        DrawAllSquares();
        DrawAllTrays();
    }
}

void FitGraphic(QImage& graphic, int boxWidth, int boxHeight) {
    if (graphic.isNull() || graphic.width() <= 0 || graphic.height() <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return;
    int width, height, x = 0, y = 0;
    if (graphic.width() > graphic.height()) {
        width = boxWidth;
        height = graphic.height() * boxWidth / graphic.width();
        y = boxHeight / 2 - height / 2;
    } else {
        width = boxHeight * graphic.width() / graphic.height();
        height = boxHeight;
        x = boxWidth / 2 - width / 2;
    }
    QImage fitted(boxWidth, boxHeight, QImage::Format_RGB32);
    fitted.fill(Qt::black);
    if (width > 0 && height > 0) {
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(x, y, width, height), graphic);
    }
    graphic = fitted;
}

void TBoardView::LoadBoardImage() {
    if (FolderOptionName(ProgramOptions.GameBoardFolder).empty() ||
        !FolderExists(DataFolder + "Game Boards/" + FolderOptionName(ProgramOptions.GameBoardFolder)))
        ProgramOptions.GameBoardFolder = DefaultGameBoardFolder;
    // A design may draw a board of its own for a mode (the lakes of the 11-column board lie elsewhere);
    // Board_Classic serves every mode it does not draw.
    const std::string folder = DataFolder + "Game Boards/" + FolderOptionName(ProgramOptions.GameBoardFolder) + "/";
    const char* const mode = Game.GameMode == gmEnhanced ? "Enhanced" : Game.GameMode == gmBlitz ? "Blitz" : "Classic";
    std::string file = folder + "Board_" + mode + ".bmp";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) file = folder + "Board_Classic" + ".bmp";
    QImage picture;
    if (!LoadPictureFile(file, picture) || picture.width() <= 0 || picture.height() <= 0) {
        // The board stays playable on a plain picture; the user learns why once per load.
        MessageDlg(QString("Cannot load the board picture \"%1\".").arg(DataPath(file)), MsgKind::Error, mbOK);
        picture = PlainBoard(Metrics.BoardSize);
    }
    picture = picture.convertToFormat(QImage::Format_RGB32);
    FitGraphic(picture, Metrics.BoardSize, Metrics.BoardSize);
    BoardPicture = picture;
    RefreshBoardPicture();
}

void TBoardView::LoadBackgroundImage() {
    auto file = [](const std::string& name) { return DataFolder + "Backgrounds/" + name + ".jpg"; };
    std::error_code ec;
    if (FolderOptionName(ProgramOptions.BackgroundFileName).empty() ||
        !std::filesystem::is_regular_file(file(FolderOptionName(ProgramOptions.BackgroundFileName)), ec)) {
        ProgramOptions.BackgroundFileName = DefaultBackgroundFileName;
        if (!std::filesystem::is_regular_file(file(ProgramOptions.BackgroundFileName), ec)) return;
    }
    QImage picture;
    if (LoadPictureFile(file(FolderOptionName(ProgramOptions.BackgroundFileName)), picture)) SetBackgroundPicture(picture);
}

void DrawGridLinesOn(const TLayoutMetrics& metrics, const TGame& game, QImage& picture) {
    const QRgb colour = ColorFromBGR(ProgramOptions.GridlinesColorOption).rgb();
    const int width = picture.width(), height = picture.height();
    for (int k = 1; k <= game.BoardRows - 1; ++k) {
        const int y = k * metrics.SquarePitch;
        for (int x = 0; x < width; ++x) {
            if (PointInBarrierArea(metrics, x, y + 1)) continue;
            SetPixelBGR(picture, x, y, colour);
            SetPixelBGR(picture, x, y + 1, colour);
        }
    }
    for (int k = 1; k <= game.BoardColumns - 1; ++k) {
        const int x = k * metrics.SquarePitch;
        for (int y = 0; y < height; ++y) {
            if (PointInBarrierArea(metrics, x + 1, y)) continue;
            SetPixelBGR(picture, x + 1, y, colour);
            SetPixelBGR(picture, x, y, colour);
        }
    }
    for (int x = 0; x < width; ++x)
        for (int y : {0, 1, height - 2, height - 1}) SetPixelBGR(picture, x, y, colour);
    for (int y = 0; y < height; ++y)
        for (int x : {0, 1, width - 2, width - 1}) SetPixelBGR(picture, x, y, colour);
}

void PaintPowerSquaresOn(const TLayoutMetrics& metrics, const TGame& game, QImage& picture) {
    if (ProgramOptions.PowerSquaresOption == 2 || game.PowerRow == 0) return;
    const QRgb colour = ColorFromBGR(ProgramOptions.GridlinesColorOption).rgb();
    // A frame of the grid colour just inside the square's grid lines marks it on any board; the board
    // picture inside it shows through (our boards draw the power squares there).
    constexpr int Frame = 2;
    for (int column = 1; column <= game.BoardColumns; ++column) {
        if (!game.PowerColumns[column]) continue;
        const int row = game.PowerRow;
        const int left = (column - 1) * metrics.SquarePitch + 2, right = column * metrics.SquarePitch;
        const int top = (row - 1) * metrics.SquarePitch + 2, bottom = row * metrics.SquarePitch;
        for (int x = left; x <= right; ++x)
            for (int y = top; y <= bottom; ++y)
                if (x < left + Frame || x > right - Frame || y < top + Frame || y > bottom - Frame)
                    SetPixelBGR(picture, x, y, colour);
    }
}

void FillBarrierAreasOn(const TLayoutMetrics& metrics, QImage& picture) {
    const QRgb colour = ColorFromBGR(ProgramOptions.BarriersColorOption).rgb();
    for (const TRect& r : metrics.BarrierRects)
        for (int x = r.Left; x <= r.Right; ++x)
            for (int y = r.Top; y <= r.Bottom; ++y) SetPixelBGR(picture, x, y, colour);
}

void TBoardView::DrawGridLines() {
    DrawGridLinesOn(Metrics, Game, BoardPicture);
    RefreshBoardPicture();
}

void TBoardView::PaintPowerSquares() {
    PaintPowerSquaresOn(Metrics, Game, BoardPicture);
    RefreshBoardPicture();
}

void TBoardView::DrawBarriers() {
    if (ProgramOptions.FillBarriersOption == Enabled) FillBarrierAreas();
}

void TBoardView::FillBarrierAreas() {
    FillBarrierAreasOn(Metrics, BoardPicture);
    RefreshBoardPicture();
}

ScreenCheck CheckScreenSizeFor(QSize screen) {
    if (screen.width() < 750 || screen.height() < 500) return ScreenCheck::TooSmall;
    if (screen.width() < ProgramOptions.FormWidthOption || screen.height() < ProgramOptions.FormHeightOption) {
        ProgramOptions.FormWidthOption = 750;
        ProgramOptions.FormHeightOption = 500;
        return ScreenCheck::FormReset;
    }
    return ScreenCheck::Fits;
}

void CheckScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    if (CheckScreenSizeFor(screen->size()) == ScreenCheck::TooSmall) {
        MessageDlg("Tavik requires a display resolution of at least 800 by 600. Program halted.", MsgKind::Error,
                   mbOK);
        if (HaltFunction) HaltFunction(1);
    }
}

}  // namespace game
