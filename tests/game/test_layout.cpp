// test_layout.cpp -- mode geometry, the layout arithmetic, the square controls and the board picture.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "Main.h"
#include "boardmgt.h"
#include "gamefixture.h"
#include "global.h"
#include "ini.h"
#include "piecerep.h"

namespace game {
namespace {

using BoardLayout = GameTest;

// Each case switches the mode and computes the metrics for one client height. The table shows how
// the values relate: the board is columns × pitch + 2 (Classic at 500 gives 10 × 35 + 2 = 352,
// Enhanced gives 11 × 31 + 2 = 343), the panel is pitch + 2 and the image is pitch − 2. The gap
// and the banner font are height / 50, and the status font is height / 100 truncated, so 650 gives
// 6.
TEST_F(BoardLayout, MetricsAreTruncatedIntegersOfTheHeight) {
    TLayoutMetrics metrics;
    struct Case {
        int mode, height, boardSize, pitch, panel, image, gap, banner, status;
    };
    const Case cases[] = {
        {gmClassic, 500, 352, 35, 37, 33, 10, 10, 5},
        {gmEnhanced, 500, 343, 31, 33, 29, 10, 10, 5},
        {gmBlitz, 500, 352, 35, 37, 33, 10, 10, 5},
        {gmClassic, 700, 492, 49, 51, 47, 14, 14, 7},  // 0.7 x 700 in doubles would give 482
        {gmClassic, 650, 452, 45, 47, 43, 13, 13, 6},
        {gmEnhanced, 800, 552, 50, 52, 48, 16, 16, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " height " << c.height);
        // The mode switch has to succeed before the metrics mean anything. Blitz shares Classic's
        // numbers at the same height.
        ASSERT_TRUE(Game().SetModeGeometry(c.mode));
        CalcMetrics(metrics, Game(), c.height);
        EXPECT_EQ(metrics.BoardSize, c.boardSize);
        EXPECT_EQ(metrics.SquarePitch, c.pitch);
        EXPECT_EQ(metrics.SquarePanelSize, c.panel);
        EXPECT_EQ(metrics.SquareImageSize, c.image);
        EXPECT_EQ(metrics.LayoutGap, c.gap);
        EXPECT_EQ(metrics.BannerFontSize, c.banner);
        EXPECT_EQ(metrics.StatusFontSize, c.status);
    }
}

// Each rectangle starts two pixels inside the grid line before the block's first square and ends
// on the line after its last. Classic at pitch 35 gives 2 × 35 + 2 = 72 to 4 × 35 = 140 across
// columns 3 and 4, and 142 to 210 over two rows. Enhanced at pitch 31 spans three rows: 126 to 7 ×
// 31 = 217.
TEST_F(BoardLayout, BarrierAreasCoverTheInsideOfEachBlock) {
    TLayoutMetrics metrics;
    struct Case {
        int mode;
        TRect a, b;
    };
    const Case cases[] = {
        {gmClassic, {72, 142, 140, 210}, {212, 142, 280, 210}},
        {gmEnhanced, {64, 126, 124, 217}, {219, 126, 279, 217}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Game().SetModeGeometry(c.mode);
        CalcMetrics(metrics, Game(), 500);
        // The barrier areas are derived from the metrics, so they must be calculated after
        // CalcMetrics.
        CalcBarrierAreas(metrics, Game());
        for (int i = 0; i < 2; ++i) {
            const TRect& want = i == 0 ? c.a : c.b;
            EXPECT_EQ(metrics.BarrierRects[i].Left, want.Left);
            EXPECT_EQ(metrics.BarrierRects[i].Top, want.Top);
            EXPECT_EQ(metrics.BarrierRects[i].Right, want.Right);
            EXPECT_EQ(metrics.BarrierRects[i].Bottom, want.Bottom);
        }
    }
    // These checks use the Enhanced metrics left by the last case. Left and top are inside, while
    // the right edge (124) and the bottom edge (217) are outside.
    EXPECT_TRUE(PointInBarrierArea(metrics, 64, 126));
    EXPECT_FALSE(PointInBarrierArea(metrics, 124, 126));
    EXPECT_FALSE(PointInBarrierArea(metrics, 64, 217));
}

// Checks the tables SetModeGeometry builds for each mode, and that an unknown mode is refused.
TEST_F(BoardLayout, ModeGeometry) {
    ASSERT_TRUE(Game().SetModeGeometry(gmClassic));
    // Index 0 is unused. Slots 1 to 40 give both sides the same ranks: one 11, six 12s, then ranks
    // 1 to 10 in ascending order. Leaving out the seven slots of ranks 11 and 12 leaves 40 − 7 =
    // 33, the expected MobilesPerSide.
    const uint8_t classic[41] = {0, 11, 12, 12, 12, 12, 12, 12, 1, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6,
                                 6,  6,  7,  7,  7,  7,  8,  8, 8, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9, 10};
    for (int slot = 1; slot <= 40; ++slot) {
        EXPECT_EQ(Game().PieceList[slot].AIRank, classic[slot]) << slot;
        EXPECT_EQ(Game().PieceList[slot].UserRank, classic[slot]) << slot;
    }
    EXPECT_EQ(Game().MobilesPerSide, 33);
    EXPECT_EQ(Game().ModeFolder, "Classic/");
    // The barrier squares are addressed as (column, row).
    EXPECT_TRUE(Game().IsBarrierSquare(3, 5) && Game().IsBarrierSquare(8, 6));
    EXPECT_FALSE(Game().IsBarrierSquare(5, 5) || Game().IsBarrierSquare(3, 7));
    // BarrierCrossings is indexed by GridIndex of the starting square. ToX gives the landing
    // column of a crossing across the block, and ToY gives the landing row of a crossing along the
    // column.
    EXPECT_EQ(Game().BarrierCrossings[GridIndex(6, 5)].ToX, 9);
    EXPECT_EQ(Game().BarrierCrossings[GridIndex(7, 4)].ToY, 7);

    ASSERT_TRUE(Game().SetModeGeometry(gmEnhanced));
    EXPECT_EQ(Game().PiecesPerSide, 44);
    EXPECT_EQ(Game().PieceList[9].AIRank, 1);
    EXPECT_EQ(Game().PieceList[44].UserRank, 10);
    // In Enhanced the three-row blocks make crossings longer: from (2, 6) across to column 5, and
    // from (3, 4) down to row 8.
    const TBarrierCrossing& across = Game().BarrierCrossings[GridIndex(2, 6)];
    EXPECT_TRUE(across.Valid && across.ToX == 5 && across.ToY == 6);
    const TBarrierCrossing& down = Game().BarrierCrossings[GridIndex(3, 4)];
    EXPECT_TRUE(down.Valid && down.ToX == 3 && down.ToY == 8);
    // Column 6 lies between the two blocks, so no square on it has a crossing.
    for (int row = 1; row <= 11; ++row) EXPECT_FALSE(Game().BarrierCrossings[GridIndex(6, row)].Valid) << row;
    EXPECT_EQ(Game().PowerRow, 6);
    EXPECT_TRUE(Game().PowerColumns[1] && Game().PowerColumns[6] && Game().PowerColumns[11] && !Game().PowerColumns[2]);
    // Bit k of LaneColumns stands for column k. Bit 0 is unused.
    EXPECT_EQ(Game().LaneColumns.to_ulong(),
              (1ul << 1) | (1ul << 2) | (1ul << 5) | (1ul << 6) | (1ul << 7) | (1ul << 10) | (1ul << 11));

    // Blitz: a count of 0 leaves the rank out and the Spy comes last.
    const uint8_t counts[11] = {2, 1, 1, 1, 1, 2, 2, 2, 2, 0, 1};
    // The counts are read when the mode switch happens, so they must be in ProgramOptions first.
    // Entries 1 to 10 hold the count for that rank and sum to 13, the expected MobilesPerSide.
    std::copy(counts, counts + 11, ProgramOptions.BlitzCounts);
    ASSERT_TRUE(Game().SetModeGeometry(gmBlitz));
    EXPECT_EQ(Game().MobilesPerSide, 13);
    EXPECT_EQ(Game().PiecesPerSide, 16);
    // Rank 9's count is 0, so no slot may hold it.
    for (int slot = 1; slot <= Game().PiecesPerSide; ++slot) EXPECT_NE(Game().PieceList[slot].AIRank, 9) << slot;
    EXPECT_EQ(Game().PieceList[Game().PiecesPerSide].AIRank, 10);
    EXPECT_EQ(Game().PieceList[Game().PiecesPerSide - 1].AIRank, 8);

    // Mode 3 is refused, and the mode set before it stays in force.
    EXPECT_FALSE(Game().SetModeGeometry(3));
    EXPECT_EQ(Game().GameMode, gmBlitz);
}

// Checks pixels of the Classic board picture at height 500 after the grid pass and after the
// barrier fill, then the Enhanced power-square frames.
TEST_F(BoardLayout, GridLinesBarriersAndPowerSquares) {
    TLayoutMetrics metrics;
    const QRgb green = qRgb(0, 128, 0), barrier = qRgb(128, 255, 255), black = qRgb(0, 0, 0);
    Game().SetModeGeometry(gmClassic);
    CalcMetrics(metrics, Game(), 500);
    CalcBarrierAreas(metrics, Game());
    QImage board(352, 352, QImage::Format_RGB32);
    board.fill(Qt::black);
    // Grid lines are two pixels wide at each multiple of the pitch: columns 35 and 36 are both
    // green.
    DrawGridLinesOn(metrics, Game(), board);
    // The copy keeps the picture before the fill, so the test can show that the grid pass alone
    // leaves the barrier interiors black.
    QImage unfilled = board;
    // The fill paints over x = 140, the rectangle's right edge, while x = 141, the second pixel of
    // that grid line, stays green.
    FillBarrierAreasOn(metrics, board);
    struct Pixel {
        int x, y;
        QRgb colour;
    };
    const Pixel pixels[] = {{35, 10, green},    {36, 10, green},   {0, 0, green},      {351, 351, green},
                            {100, 175, barrier}, {106, 150, barrier}, {140, 150, barrier}, {141, 150, green},
                            {20, 20, black}};
    for (const Pixel& p : pixels) EXPECT_EQ(board.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    EXPECT_EQ(unfilled.pixel(100, 175), black);
    EXPECT_EQ(unfilled.pixel(106, 150), black);

    Game().SetModeGeometry(gmEnhanced);
    CalcMetrics(metrics, Game(), 500);
    CalcBarrierAreas(metrics, Game());
    QImage enhanced(343, 343, QImage::Format_RGB32);
    enhanced.fill(Qt::black);
    // Only the frames are painted here, so everything else in the picture keeps its black fill.
    PaintPowerSquaresOn(metrics, Game(), enhanced);
    // A two-pixel frame inside the square's grid lines; the board picture shows inside it.
    for (int x = 2; x <= 31; ++x)
        for (int y = 157; y <= 186; ++y) {
            // Row 6 of 11 is the sixth picture row from the top, so it starts at 5 × 31 = 155. Its
            // inside runs from 157 to 6 × 31 = 186. Column 1 runs from 2 to 31, and the outer two
            // pixels on each side form the frame.
            const bool frame = x <= 3 || x >= 30 || y <= 158 || y >= 185;
            ASSERT_EQ(enhanced.pixel(x, y), frame ? green : black) << x << "," << y;
        }
    // Column 2 is not a power column, so its square gets no frame.
    EXPECT_EQ(enhanced.pixel(32 + 2, 160), black);
    EXPECT_EQ(enhanced.pixel(5 * 31 + 2, 160), green);  // column 6
    // With option value 2 no power square is framed.
    ProgramOptions.PowerSquaresOption = 2;
    QImage disabled(343, 343, QImage::Format_RGB32);
    disabled.fill(Qt::black);
    PaintPowerSquaresOn(metrics, Game(), disabled);
    EXPECT_EQ(disabled.pixel(10, 170), black);
}

// A wide picture gets black bars above and below. A tall one gets bars left and right. The picture
// keeps its colour at the centre of the box.
TEST_F(BoardLayout, FitGraphicLetterboxesIntoTheBox) {
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    // 200 × 100 scales to 100 × 50 inside the 100 × 100 box, so row 10 falls in the top bar.
    FitGraphic(wide, 100, 100);
    EXPECT_EQ(wide.size(), QSize(100, 100));
    EXPECT_EQ(wide.pixel(50, 10), qRgb(0, 0, 0));
    EXPECT_EQ(wide.pixel(50, 50), qRgb(255, 0, 0));
    QImage tall(50, 100, QImage::Format_RGB32);
    tall.fill(Qt::blue);
    FitGraphic(tall, 100, 100);
    EXPECT_EQ(tall.pixel(10, 50), qRgb(0, 0, 0));
    EXPECT_EQ(tall.pixel(50, 50), qRgb(0, 0, 255));
    QImage empty;
    // A null image stays null rather than being turned into a black box.
    FitGraphic(empty, 100, 100);
    EXPECT_TRUE(empty.isNull());
}

// Switches modes through the menu actions and checks the board controls laid out for each mode.
TEST_F(BoardLayout, SquareControlsOfEachMode) {
    StartProgram();
    struct Case {
        const char* mode;
        int columns, pitch;
    };
    // The pitch of 35 or 31 is what the start-up window size gives, the same as height 500 in the
    // metrics test.
    for (const Case& c : {Case{"Classic", 10, 35}, Case{"Enhanced", 11, 31}, Case{"Blitz", 10, 35}}) {
        SCOPED_TRACE(c.mode);
        // Blitz is triggered last, so it is the mode in force for the checks after the loop.
        if (std::string(c.mode) == "Classic") FormMain->ToolsModesClassic->trigger();
        if (std::string(c.mode) == "Enhanced") FormMain->ToolsModesEnhanced->trigger();
        if (std::string(c.mode) == "Blitz") FormMain->ToolsModesBlitz->trigger();
        EXPECT_EQ(Game().BoardColumns, c.columns);
        const int boardSize = FormMain->View->Metrics.BoardSize;
        EXPECT_EQ(FormMain->View->ImageBoard->size(), QSize(boardSize, boardSize));
        EXPECT_EQ(FormMain->View->BoardPicture.size(), QSize(boardSize, boardSize));
        // The board panel is 22 pixels wider than the board picture.
        EXPECT_EQ(FormMain->View->PanelBoard->width(), boardSize + 22);
        // Row 1, the user's back row, is at the bottom; tags are column + 100 x row.
        const int n = c.columns;
        struct Corner {
            int column, row, tag, left, top;
        };
        // The rows use n like the columns because each mode's board is square. For Enhanced, (11,
        // 11) has tag 11 + 1100 = 1111 at left and top 10 × 31 + 10 = 320.
        const Corner corners[] = {{1, 1, 101, 10, (n - 1) * c.pitch + 10},
                                  {n, 1, n + 100, (n - 1) * c.pitch + 10, (n - 1) * c.pitch + 10},
                                  {1, n, 1 + 100 * n, 10, 10},
                                  {n, n, n + 100 * n, (n - 1) * c.pitch + 10, 10}};
        for (const Corner& k : corners) {
            const TPanel* panel = FormMain->View->SquarePanels[k.row][k.column];
            EXPECT_EQ(panel->Tag, k.tag);
            EXPECT_EQ(FormMain->View->SquareImages[k.row][k.column]->Tag, k.tag);
            // Each panel is pitch + 2 wide, so neighbouring panels overlap by two pixels, which is
            // the width of the grid line between them.
            EXPECT_EQ(panel->geometry(), QRect(k.left, k.top, c.pitch + 2, c.pitch + 2)) << k.tag;
            int column = 0, row = 0;
            // TagToSquare must undo the column + 100 × row encoding exactly.
            TagToSquare(panel->Tag, column, row);
            EXPECT_EQ(column, k.column);
            EXPECT_EQ(row, k.row);
        }
        // The arrays are indexed [row][column]. (3, 5) is a barrier square and is disabled, while
        // (5, 5) is a playable square and is enabled.
        EXPECT_FALSE(FormMain->View->SquarePanels[5][3]->isEnabled());
        EXPECT_TRUE(FormMain->View->SquarePanels[5][5]->isEnabled());
        // The left message starts at column 3's panel and spans two squares less the two-pixel
        // overlap. The right one starts at column n − 3: column 7 in Classic, column 8 in
        // Enhanced.
        EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->x(), 2 * c.pitch + 10);
        EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->width(), 2 * c.pitch - 2);
        EXPECT_EQ(FormMain->View->LabelRightBarrierMessage->x(), (n - 4) * c.pitch + 10);
        // Tray slots fill a column of BoardRows from the top.
        EXPECT_EQ(FormMain->View->TrayPanels[n + 1][sdAI]->pos(), QPoint(c.pitch + 10, 10));
        EXPECT_EQ(FormMain->View->TrayPanels[n][sdOpponent]->pos(), QPoint(10, (n - 1) * c.pitch + 10));
        EXPECT_TRUE(FormMain->updatesEnabled());
        // The power squares of row 6 are framed in the grid colour in Enhanced only, with the board's
        // own picture of them inside.
        const QImage board = ImageOf(FormMain->View->ImageBoard);
        // y is the middle of picture row 6. Pixel 3 lies in an Enhanced frame's left edge, while
        // the middle of column 1 is not green in any mode.
        const int y = 5 * c.pitch + c.pitch / 2;
        EXPECT_EQ(board.pixel(3, y) == qRgb(0, 128, 0), n == 11);
        EXPECT_NE(board.pixel(c.pitch / 2, y), qRgb(0, 128, 0));
    }
    // The mode actions are exclusive, so only the last one triggered stays checked.
    EXPECT_TRUE(FormMain->ToolsModesBlitz->isChecked());
    EXPECT_FALSE(FormMain->ToolsModesClassic->isChecked());
}

// UpdatesLock switches drawing off for its lifetime and leaves the widget as it found it. Qt
// switches drawing off for all children of a widget while it is locked.
TEST_F(BoardLayout, UpdateLocksNestOnTheWindowAndItsChildren) {
    StartProgram();
    QWidget* board = FormMain->View->PanelBoard;
    QWidget* square = FormMain->View->SquarePanels[1][1];
    // allDrawing is true only when the window and every child widget are drawing.
    auto allDrawing = [this] {
        for (const QWidget* w : FormMain->findChildren<QWidget*>())
            if (!w->updatesEnabled()) return false;
        return FormMain->updatesEnabled();
    };
    // A child's lock inside its window's lock, the window's inside its own, the child's alone.
    {
        UpdatesLock window(FormMain);
        {
            // The inner locks end before the outer one, so the window must still be locked after
            // them.
            UpdatesLock child(board);
            UpdatesLock again(FormMain);
            EXPECT_FALSE(board->updatesEnabled());
        }
        EXPECT_FALSE(FormMain->updatesEnabled());
        EXPECT_FALSE(square->updatesEnabled());
    }
    EXPECT_TRUE(allDrawing());
    {
        UpdatesLock child(board);
        EXPECT_TRUE(FormMain->updatesEnabled());
        EXPECT_FALSE(square->updatesEnabled());
    }
    EXPECT_TRUE(allDrawing());
    // A widget switched off by hand stays off after a lock of its own has gone.
    board->setUpdatesEnabled(false);
    { UpdatesLock child(board); }
    EXPECT_FALSE(board->updatesEnabled());
    board->setUpdatesEnabled(true);
    // The drawing steps that lock inside a redraw leave everything drawing.
    FormMain->View->RedrawBoard(false, true);
    FormMain->View->DrawAllSquares();
    EXPECT_TRUE(allDrawing());
}

TEST_F(BoardLayout, ModeSwitchWritesLastModeAndRereadsTheFile) {
    StartProgram();
    // Adds a Rules section to the file the program wrote at start. The mode switch must read it
    // back.
    WriteFile("Tavik.ini", ReadFile("Tavik.ini") + "[Rules]\r\nMore Squares=Disabled\r\n");
    // A hand edit of a section the mode switch writes is lost.
    std::string ini = ReadFile("Tavik.ini");
    // This depends on the start-up file holding "Nine Count=4". Without it, find returns npos and
    // replace throws.
    ini.replace(ini.find("Nine Count=4"), 12, "Nine Count=3");
    WriteFile("Tavik.ini", ini);
    FormMain->View->SetGameMode(gmEnhanced);
    EXPECT_THAT(ReadFile("Tavik.ini"), testing::HasSubstr("Last Mode=Enhanced"));
    // The program's own value is rewritten over the hand edit, while More Squares is read back
    // from the file.
    EXPECT_THAT(ReadFile("Tavik.ini"), testing::HasSubstr("Nine Count=4"));
    EXPECT_EQ(ProgramOptions.MoreSquaresOption, Disabled);
    EXPECT_EQ(Game().ModeFolder, "Enhanced/");
}

// The file is written before StartProgram so that the first drawing of the board fills the
// barriers. A Barriers Color of 255 draws them in pure red.
TEST_F(BoardLayout, BoardPictureOfTheFilledBarriers) {
    WriteFile("Tavik.ini", "[Graphics]\nFill Barriers=Enabled\nBarriers Color=255\n");
    StartProgram();
    // Column 3, row 5 is a barrier square; picture rows count from the top.
    const int pitch = FormMain->View->Metrics.SquarePitch;
    // Row 5 of 10, counted from the bottom, is the sixth picture row, so y = 5 × pitch + 15.
    // Column 3 starts at 2 × pitch.
    const int x = 2 * pitch + 15, y = 5 * pitch + 15;
    EXPECT_EQ(FormMain->View->BoardPicture.pixel(x, y), qRgb(255, 0, 0));
    EXPECT_EQ(ImageOf(FormMain->View->ImageBoard).pixel(x, y), qRgb(255, 0, 0));
    EXPECT_EQ(FormMain->View->BoardPicture.pixel(0, 0), qRgb(0, 128, 0));
}

TEST_F(BoardLayout, MissingPictureFoldersFallBackToTheDefaults) {
    WriteFile("Tavik.ini", "[Graphics]\nGame Board Folder=Nope\\\nBackground File Name=Nope\n");
    StartProgram();
    // The mode switch at start reads the file back after drawing; the loaders fall back again here.
    FormMain->View->BackgroundPicture = QImage();
    FormMain->View->LoadBoardImage();
    FormMain->View->LoadBackgroundImage();
    EXPECT_EQ(ProgramOptions.GameBoardFolder, "Forest\\");
    EXPECT_EQ(ProgramOptions.BackgroundFileName, "Green Felt");
    EXPECT_FALSE(FormMain->View->BackgroundPicture.isNull());
    // Falling back to the default folders produces no message.
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
}

TEST_F(BoardLayout, AnUnreadableBoardIsReportedAndReplaced) {
    // The default Classic board file holds text, so loading it fails at start.
    WriteFile("Game Boards/Forest/Board_Classic.bmp", "not a picture");
    StartProgram();
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_TRUE(Messages[0].contains("Board_Classic.bmp"));
    const int boardSize = FormMain->View->Metrics.BoardSize;
    // A replacement picture of the full board size stands in for the unreadable one, and the game
    // stays idle.
    EXPECT_EQ(FormMain->View->BoardPicture.size(), QSize(boardSize, boardSize));
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
}

}  // namespace
}  // namespace game
