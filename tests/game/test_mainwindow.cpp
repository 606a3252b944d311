// test_mainwindow.cpp -- the main window's own rules: its resize rule and the autoplay controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

#include "Main.h"
#include "boardmgt.h"
#include "gamefixture.h"
#include "global.h"
#include "info.h"
#include "ini.h"

namespace game {
namespace {

// Each test starts from an activated window with a stored size of 750 × 500. FormCanResize
// compares proposals against that size and stores what it accepts.
class MainWindow : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartProgram();
        FormMain->FormActivate();
        ProgramOptions.FormWidthOption = 750;
        ProgramOptions.FormHeightOption = 500;
    }
};

// With the game idle, a change to one side alone, or one that leaves the size too small, returns
// the stored size. When both sides change, the height follows the width at two thirds, rounded to
// the nearest pixel: 901 gives 600.67, so 601. In the setup and paused-autoplay states every
// resize is refused.
TEST_F(MainWindow, ResizeKeepsThreeToTwoAndTheMinimum) {
    struct Case {
        int Width, Height, State;
        int ExpectedWidth, ExpectedHeight;
    };
    const Case cases[] = {
        {600, 300, gsIdle, 750, 500},   // a corner dragged too small
        {900, 500, gsIdle, 750, 500},   // one edge alone is undone
        {750, 640, gsIdle, 750, 500},
        {900, 620, gsIdle, 900, 600},   // both sides: height follows the width
        {901, 620, gsIdle, 901, 601},
        {700, 560, gsIdle, 750, 500},
        {1200, 800, gsCreatingSetup, 750, 500},
        {1200, 800, gsAutoplayPaused, 750, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " state " << c.State);
        // The stored size is reset for each case, so an accepted case cannot move the baseline of
        // the next.
        ProgramOptions.FormWidthOption = 750;
        ProgramOptions.FormHeightOption = 500;
        Game().GameStatus.State = static_cast<uint8_t>(c.State);
        EXPECT_EQ(FormMain->FormCanResize(c.Width, c.Height), QSize(c.ExpectedWidth, c.ExpectedHeight));
        EXPECT_EQ(ProgramOptions.FormWidthOption, c.ExpectedWidth);
        EXPECT_EQ(ProgramOptions.FormHeightOption, c.ExpectedHeight);
    }
    Game().GameStatus.State = gsIdle;
    // An accepted resize is also written to Tavik.ini, with 1050 giving a height of 700.
    FormMain->FormCanResize(1050, 720);
    const std::string ini = ReadFile("Tavik.ini");
    EXPECT_THAT(ini, testing::HasSubstr("Form Width=1050"));
    EXPECT_THAT(ini, testing::HasSubstr("Form Height=700"));
}

// ZoomedLayoutArea fits the largest 3:2 area into the client and centres it, truncating. For 1280
// × 781 the width is 781 × 1.5 = 1171, and the left is (1280 − 1171) / 2 = 54. For 1280 × 1000 the
// height is 853 and the top is 73.
TEST_F(MainWindow, AZoomedWindowLaysItsContentOutCentredAndKeepsItsStoredSize) {
    struct Case {
        QSize Client;
        QRect Area;
    };
    const Case cases[] = {
        {QSize(1280, 781), QRect(54, 0, 1171, 781)},  // maximised under a title bar: the height limits
        {QSize(1280, 1000), QRect(0, 73, 1280, 853)}, // a tall screen: the width limits
        {QSize(750, 461), QRect(29, 0, 691, 461)},    // a screen smaller than the window: smaller still
    };
    for (const Case& c : cases) EXPECT_EQ(ZoomedLayoutArea(c.Client), c.Area) << c.Client.width() << "x" << c.Client.height();

    FormMain->show();
    QApplication::processEvents();
    FormMain->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    // Platforms where maximising has no effect, such as window-less test runs, cannot check the
    // zoomed layout.
    if (!FormMain->IsZoomed()) GTEST_SKIP() << "the platform does not maximise";
    // The layout's client area excludes the menu bar.
    const QSize client(FormMain->width(), FormMain->height() - FormMain->MenuBarHeight());
    const TLayoutMetrics& metrics = FormMain->View->Metrics;
    EXPECT_EQ(metrics.LayoutArea, ZoomedLayoutArea(client));
    // The zoomed size is never stored as the window's size.
    EXPECT_EQ(ProgramOptions.FormWidthOption, 750);
    EXPECT_EQ(ProgramOptions.FormHeightOption, 500);
    // The status line and the board stand in the middle of the area.
    const QRect status = FormMain->View->PanelStatusLine->geometry(), board = FormMain->View->PanelBoard->geometry();
    EXPECT_NEAR(status.center().x(), metrics.LayoutArea.center().x(), metrics.LayoutGap);
    EXPECT_NEAR((board.top() + status.bottom()) / 2.0, metrics.LayoutArea.center().y(), 2);
    // The window's restore goes through more than one round of events before the layout area is
    // back at the stored 750 × 500.
    FormMain->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(metrics.LayoutArea, QRect(0, 0, 750, 500));
}

// A resize below the minimum is put back to the stored size, menu bar excluded.
TEST_F(MainWindow, ATooSmallWindowPutsItselfBack) {
    FormMain->resize(600, 300 + FormMain->MenuBarHeight());
    QApplication::processEvents();
    EXPECT_EQ(FormMain->width(), 750);
    EXPECT_EQ(FormMain->height() - FormMain->MenuBarHeight(), 500);
}

// SmallestLayoutSize is a 3:2 size below the stored 750 wide.
TEST_F(MainWindow, TheLeastSizeHoldsTheWholeLayout) {
    const QSize least = SmallestLayoutSize();
    EXPECT_LT(least.width(), 750);
    EXPECT_EQ(least.width(), least.height() * 3 / 2);
    // The window manager is told it, with the menu bar.
    EXPECT_EQ(FormMain->minimumSize(), least + QSize(0, FormMain->MenuBarHeight()));
    // laidOutWhole: the trays, the board and the status line of the mode stand inside a 3:2 area h high.
    auto laidOutWhole = [this](int mode, int h) {
        FormMain->View->SetGameMode(mode);
        TLayoutMetrics& metrics = FormMain->View->Metrics;
        // The area is set before CalcMetrics and LayoutBoard so that the layout is placed in an
        // h-high 3:2 box.
        metrics.LayoutArea = QRect(0, 0, h * 3 / 2, h);
        CalcMetrics(metrics, Game(), h);
        FormMain->View->LayoutBoard();
        for (const QWidget* panel : {FormMain->View->PanelOpponentPieceTray, FormMain->View->PanelAIPieceTray,
                                     FormMain->View->PanelBoard, FormMain->View->PanelStatusLine})
            if (!metrics.LayoutArea.contains(panel->geometry())) return false;
        return true;
    };
    EXPECT_TRUE(laidOutWhole(gmClassic, least.height()));
    EXPECT_TRUE(laidOutWhole(gmEnhanced, least.height()));
    // One pixel less must break at least one of the two modes. The conjunction fails if either
    // layout no longer fits.
    EXPECT_FALSE(laidOutWhole(gmClassic, least.height() - 1) && laidOutWhole(gmEnhanced, least.height() - 1));
    // A screen smaller still lays the content out at the least size.
    EXPECT_EQ(ZoomedLayoutArea(QSize(300, 200)).size(), least);
}

// Speed k paints bars 1 to k blue and the rest grey. Pressing a bar sets the speed to its number
// and writes it to Tavik.ini.
TEST_F(MainWindow, SpeedBarsShowAndSetTheAutoplaySpeed) {
    auto colour = [this](int k) {
        return FormMain->findChild<QWidget*>(QString("PanelAutoplaySpeed%1").arg(k))->palette().color(QPalette::Window);
    };
    Game().AutoplaySpeed = 1;
    FormMain->SetAutoplaySpeedIndicator();
    EXPECT_EQ(colour(1), QColor(0, 0, 255));
    for (int k = 2; k <= 5; ++k) EXPECT_EQ(colour(k), QColor(192, 192, 192)) << k;
    QWidget* bar = FormMain->findChild<QWidget*>("PanelAutoplaySpeed4");
    // The press is sent directly to the bar's widget, so no window has to be shown.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), bar->mapToGlobal(QPointF(1, 1)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    EXPECT_EQ(Game().AutoplaySpeed, 4);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(colour(k), QColor(0, 0, 255)) << k;
    EXPECT_EQ(colour(5), QColor(192, 192, 192));
    EXPECT_THAT(ReadFile("Tavik.ini"), testing::HasSubstr("Autoplay Speed=4"));
}

// Pause, Play, Save and Stop each set one state. Play changes nothing once the game is over.
TEST_F(MainWindow, AutoplayButtonsSetTheState) {
    auto click = [this](const char* name) { FormMain->findChild<QPushButton*>(name)->click(); };
    Game().GameStatus.State = gsAutoplayRunning;
    click("MediaPlayerAutoplayGamePause");
    EXPECT_EQ(Game().GameStatus.State, gsAutoplayPaused);
    click("MediaPlayerAutoplayGamePlay");
    EXPECT_EQ(Game().GameStatus.State, gsAutoplayRunning);
    click("ButtonAutoplaySave");
    EXPECT_EQ(Game().GameStatus.State, gsAutoplaySaveRequested);
    click("MediaPlayerAutoplayGameStop");
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    Game().GameStatus.State = gsGameOver;
    click("MediaPlayerAutoplayGamePlay");
    EXPECT_EQ(Game().GameStatus.State, gsGameOver);
}

// During autoplay an activation leaves the replay controls and the banner shown. UpdateMenus keeps
// File > New, Open, Options, the autoplay log and About off.
TEST_F(MainWindow, LaterActivationsLeaveTheGameScreenAndAReplayKeepsTheMenuOff) {
    for (const uint8_t state : {gsAutoplayRunning, gsAutoplayPaused, gsAutoplaySaveRequested}) {
        SCOPED_TRACE(int(state));
        Game().GameStatus.State = state;
        FormMain->DisableAllMenus();
        FormMain->View->PanelAutoplayGameControls->show();
        // The banner's text is put in the left barrier message label, which the check below
        // expects to stay visible.
        FormMain->View->ShowBanner("Paused", "Paused");
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(FormMain, &activate);
        FormMain->FormActivate();
        FormMain->UpdateMenus();
        EXPECT_TRUE(FormMain->View->PanelAutoplayGameControls->isVisibleTo(FormMain));
        EXPECT_TRUE(FormMain->View->LabelLeftBarrierMessage->isVisibleTo(FormMain));
        for (const QAction* item : {FormMain->FileNew, FormMain->FileOpen, FormMain->ToolsOptions,
                                    FormMain->ToolsAutoplayGameLog, FormMain->HelpAboutTavik})
            EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    }
    // Back in play, an activation keeps "Your Move" and the menu follows the state again.
    Game().GameStatus.State = gsPlayingUnsaved;
    FormMain->View->ShowBanner("Your", "Move");
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(FormMain, &activate);
    EXPECT_TRUE(FormMain->View->LabelRightBarrierMessage->isVisibleTo(FormMain));
    FormMain->UpdateMenus();
    EXPECT_TRUE(FormMain->FileNew->isEnabled());
    EXPECT_TRUE(FormMain->GameResign->isEnabled());
}

// Blank titles must not shrink the bar's height, and the bar's minimum height holds it at least at
// the measured value.
TEST_F(MainWindow, BlankMenuTitlesKeepTheMenuBarsHeight) {
    const int height = FormMain->MenuBarHeight();
    ASSERT_GT(height, 0);
    for (QMenu* menu : {FormMain->MainFile, FormMain->MainGame, FormMain->MainTools, FormMain->MainHelp})
        menu->setTitle("");
    EXPECT_EQ(FormMain->MenuBarHeight(), height);
    EXPECT_GE(FormMain->menuBar()->minimumHeight(), height);
}

}  // namespace
}  // namespace game
