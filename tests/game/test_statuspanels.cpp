// test_statuspanels.cpp -- the status line, the banner, the search callbacks and the move alert, on the
// real main window.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QProgressBar>

#include <filesystem>

#include "Main.h"
#include "boardmgt.h"
#include "gamefixture.h"
#include "global.h"
#include "info.h"
#include "ini.h"
#include "sounds.h"

namespace game {
namespace {

using StatusPanels = GameTest;

// The start time is kept in days, so the seconds are divided by the 86400 seconds in a day. For
// example, 65 seconds moves the start back by about 0.00075 of a day.
void StartMoveAgo(TGame& game, double seconds) { game.GameStatus.MoveStartTime = NowAsDays() - seconds / 86400.0; }

TEST_F(StatusPanels, MoveTimerShowsMinutesAndSeconds) {
    StartProgram();
    struct Case {
        double Seconds;
        const char* Text;
    };
    // The minutes are padded to two places and the seconds to two digits, and the fraction of a
    // second is dropped: 65.2 s reads " Elapsed:  1:05 " and 603.4 s reads "10:03". Under one
    // minute the minutes are left blank (5.3 s gives "   :05"). Under one second the panel stays
    // empty.
    const Case cases[] = {{65.2, " Elapsed:  1:05 "}, {0.9, ""}, {5.3, " Elapsed:   :05 "}, {603.4, " Elapsed: 10:03 "}};
    for (const Case& c : cases) {
        StartMoveAgo(Game(), c.Seconds);
        FormMain->View->ShowMoveTimer(1);
        EXPECT_EQ(FormMain->View->PanelMoveTimer->text(), c.Text) << c.Seconds;
    }
    // Passing 0 clears the timer text whatever the elapsed time.
    FormMain->View->ShowMoveTimer(0);
    EXPECT_EQ(FormMain->View->PanelMoveTimer->text(), "");
    // With the display off neither the program nor the library touches the panel.
    ProgramOptions.TimerStatusOption = Disabled;
    // A marker text shows whether either call below writes to the panel.
    FormMain->View->PanelMoveTimer->setText("kept");
    StartMoveAgo(Game(), 65);
    FormMain->View->ShowMoveTimer(1);
    FormMain->View->ShowMoveTimer(0);
    EXPECT_EQ(FormMain->View->PanelMoveTimer->text(), "kept");
}

TEST_F(StatusPanels, CounterBestMoveAndSkillTexts) {
    StartProgram();
    // The first flag shows or clears the panel. The two numbers fill the "Best: N of M" form.
    FormMain->View->ShowBestMove(1, 3, 17);
    EXPECT_EQ(FormMain->View->PanelBestMove->text(), " Best: 3 of 17");
    FormMain->View->ShowBestMove(0, 3, 17);
    EXPECT_EQ(FormMain->View->PanelBestMove->text(), "");
    Game().CurrentMoveNumber = 12;
    FormMain->View->ShowMoveCounter(1);
    EXPECT_EQ(FormMain->View->PanelMoveCounter->text(), " Move: 12");
    // Level 3 reads "Expert".
    ProgramOptions.LevelOption = 3;
    FormMain->View->ShowSkillLevel(1);
    EXPECT_EQ(FormMain->View->PanelSkillLevel->text(), " Expert");
    // A level no word names shows nothing rather than reading past the names.
    ProgramOptions.LevelOption = 0;
    FormMain->View->ShowSkillLevel(1);
    EXPECT_EQ(FormMain->View->PanelSkillLevel->text(), "");
    // With the option disabled, a show request still leaves the panel empty.
    ProgramOptions.BestMoveOption = Disabled;
    FormMain->View->ShowBestMove(1, 1, 2);
    EXPECT_EQ(FormMain->View->PanelBestMove->text(), "");

    // The banner is raised first so that ClearInfo can be seen to hide it as well as empty every
    // panel.
    FormMain->View->ShowBanner("Your", "Move");
    FormMain->View->ClearInfo();
    for (QLabel* panel : {FormMain->View->PanelMoveCounter, FormMain->View->PanelBestMove, FormMain->View->PanelMoveTimer,
                          FormMain->View->PanelSkillLevel, FormMain->View->PanelStatusCenter})
        EXPECT_EQ(panel->text(), "") << panel->objectName().toStdString();
    EXPECT_TRUE(FormMain->View->LabelLeftBarrierMessage->isHidden());
}

TEST_F(StatusPanels, EveryFieldFitsItsLongestTextAtEverySize) {
    StartProgram();
    FormMain->FormActivate();
    // A label that is not centred loses half an 'x' of width to its indent. The text fits when its
    // advance is no wider than what remains of the contents rectangle.
    auto fits = [](const QLabel* panel) {
        const QFontMetrics metrics(panel->font());
        const int indent = (panel->alignment() & Qt::AlignHCenter) ? 0 : metrics.horizontalAdvance(QChar('x')) / 2;
        return metrics.horizontalAdvance(panel->text()) <= panel->contentsRect().width() - indent;
    };
    // The panels must fit at the smallest, a middle and a large window size.
    for (const QSize size : {QSize(750, 500), QSize(900, 600), QSize(1280, 853)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        ProgramOptions.FormWidthOption = size.width();
        ProgramOptions.FormHeightOption = size.height();
        // Redrawing with the new size options lays the status fields out again.
        FormMain->View->RedrawBoard(true, false);
        Game().CurrentMoveNumber = 1999;
        FormMain->View->ShowMoveCounter(1);
        StartMoveAgo(Game(), 59 * 60 + 59.2);
        FormMain->View->ShowMoveTimer(1);
        ProgramOptions.LevelOption = 2;
        FormMain->View->ShowSkillLevel(1);
        FormMain->View->ShowStatus("You can't move the same piece back and forth this many times.");
        for (const auto& [best, examined] : {std::pair{1, 1}, std::pair{12, 35}, std::pair{255, 255}}) {
            FormMain->View->ShowBestMove(1, uint8_t(best), uint8_t(examined));
            for (const QLabel* panel : {FormMain->View->PanelMoveCounter, FormMain->View->PanelMoveTimer, FormMain->View->PanelBestMove,
                                        FormMain->View->PanelSkillLevel, FormMain->View->PanelStatusCenter})
                EXPECT_TRUE(fits(panel)) << panel->objectName().toStdString() << " \"" << panel->text().toStdString()
                                         << "\" at " << panel->font().pointSizeF() << " pt";
        }
        // One size for every field: the largest at which each field's longest text fits, up to the
        // status line's own.
        const QFont font = FormMain->View->PanelMoveCounter->font();
        for (const QLabel* panel : {FormMain->View->PanelMoveTimer, FormMain->View->PanelBestMove,
                                    FormMain->View->PanelSkillLevel, FormMain->View->PanelStatusCenter})
            EXPECT_EQ(panel->font(), font) << panel->objectName().toStdString();
        // Half a point more is the next larger size tried. If every longest text would fit there
        // too, the font must already be at the status line's own cap.
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 0.5);
        bool allFit = true;
        for (const auto& [panel, texts] : FormMain->View->LongestStatusTexts())
            for (const QString& text : texts) {
                EXPECT_TRUE(StatusTextFits(panel, font, text)) << text.toStdString();
                allFit = allFit && StatusTextFits(panel, larger, text);
            }
        // The font is either the largest size at which all texts fit, or the cap derived from the
        // status line height less 4.
        EXPECT_TRUE(!allFit || font == StatusLineFont(StatusLineHeight - 4)) << font.pointSizeF() << " pt";
    }
    // A name of the player's longer than the centre holds is cut short in the fields' font.
    FormMain->View->ShowStatus("Welcome to Tavik, " + QString(200, QChar('w')) + "!");
    // The text is shortened to end in the Unicode ellipsis rather than overflowing.
    EXPECT_TRUE(FormMain->View->PanelStatusCenter->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(fits(FormMain->View->PanelStatusCenter));
    EXPECT_EQ(FormMain->View->PanelStatusCenter->font(), FormMain->View->PanelBestMove->font());
    // Laid out again, the fields fit their texts at the new size.
    ProgramOptions.FormWidthOption = 750;
    ProgramOptions.FormHeightOption = 500;
    FormMain->View->RedrawBoard(true, false);
    EXPECT_TRUE(fits(FormMain->View->PanelMoveTimer));
    EXPECT_TRUE(fits(FormMain->View->PanelStatusCenter));
}

TEST_F(StatusPanels, ProgressBarFollowsTheSearch) {
    StartProgram();
    QProgressBar* bar = FormMain->View->ProgressBarMoveProgress;
    // The arguments are the show flag, the minimum, the maximum and the current value, here 1 to
    // 20 at 7.
    FormMain->View->ShowMoveProgress(1, 1, 20, 7);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 20);
    EXPECT_EQ(bar->value(), 7);
    // A ply without moves reports a maximum below its minimum.
    FormMain->View->ShowMoveProgress(1, 1, 0, 0);
    // A maximum of 0 below a minimum of 1 is raised so the bar's range never runs backwards.
    EXPECT_GE(bar->maximum(), bar->minimum());
    // Ending the search both hides the bar and empties the status text set here.
    FormMain->View->ShowStatus("thinking");
    FormMain->View->ShowMoveProgress(0, 0, 0, 0);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(FormMain->View->PanelStatusCenter->text(), "");
    // Switched off, not even the end of the search clears the status line.
    ProgramOptions.ProgressBarOption = Disabled;
    // The marker shows that the end of the search leaves the status line alone when the option is
    // off.
    FormMain->View->ShowStatus("kept");
    FormMain->View->ShowMoveProgress(1, 1, 20, 7);
    EXPECT_TRUE(bar->isHidden());
    FormMain->View->ShowMoveProgress(0, 0, 0, 0);
    EXPECT_EQ(FormMain->View->PanelStatusCenter->text(), "kept");
}

TEST_F(StatusPanels, BannerUsesTheBarrierFontColour) {
    StartProgram();
    FormMain->View->ShowBanner("Attack!", "Attack!");
    for (QLabel* label : {FormMain->View->LabelLeftBarrierMessage, FormMain->View->LabelRightBarrierMessage}) {
        EXPECT_FALSE(label->isHidden());
        EXPECT_EQ(label->text(), "Attack!");
        // Both banner halves take the barrier-message colour through the label palette's text
        // role.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(64, 0, 64));
    }
    FormMain->View->HideBanner();
    EXPECT_TRUE(FormMain->View->LabelRightBarrierMessage->isHidden());
}

TEST_F(StatusPanels, GameResultBannerAndText) {
    StartProgram();
    struct Case {
        uint8_t Winner, Reason;
        const char* Left;
        const char* Right;
        const char* Status;
    };
    const Case cases[] = {
        {1, 1, "Gotcha!", "Gotcha!", ""},
        {1, 6, "Gotcha!", "Gotcha!", "You don't have any moves"},
        {2, 2, "You", "Win!", ""},
        {2, 3, "You", "Win!", "Tavik resigns."},
        {2, 5, "You", "Win!", "Tavik doesn't have any moves"},
        {3, 7, "We", "Drew!", "Neither of us has a move."},
        {3, 8, "", "", ""},
        {1, 4, "", "", ""},
    };
    QString left, right, status;
    // The banner and status are hidden again once ShowGameResult returns. The pause callback
    // therefore snapshots them while the result is on show, treating a hidden label as empty.
    PauseFunction = [&](int ms) {
        Pauses.push_back(ms);
        left = FormMain->View->LabelLeftBarrierMessage->isHidden() ? "" : FormMain->View->LabelLeftBarrierMessage->text();
        right = FormMain->View->LabelRightBarrierMessage->isHidden() ? "" : FormMain->View->LabelRightBarrierMessage->text();
        status = FormMain->View->PanelStatusCenter->text();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Winner) << "," << int(c.Reason));
        FormMain->View->HideBanner();
        FormMain->View->ShowStatus(QString());
        Pauses.clear();
        Game().GameStatus.Winner = c.Winner;
        Game().GameStatus.EndReason = c.Reason;
        FormMain->View->ShowGameResult();
        // Every case pauses exactly once, for 3000 ms, even those that show no banner or text.
        EXPECT_EQ(Pauses, std::vector<int>{3000});
        EXPECT_EQ(left, c.Left);
        EXPECT_EQ(right, c.Right);
        EXPECT_EQ(status, c.Status);
        // After the pause the banner is hidden and the status line cleared.
        EXPECT_TRUE(FormMain->View->LabelLeftBarrierMessage->isHidden());
        EXPECT_EQ(FormMain->View->PanelStatusCenter->text(), "");
    }
}

TEST_F(StatusPanels, MoveAlertPlaysTheDataFolderSound) {
    std::vector<std::string> played;
    SoundPlayFunction = [&](const std::string& path, std::function<void()> done) {
        played.push_back(path);
        done();
    };
    DataFolder = Folder;
    int ended = 0;
    // With no sound file in the data folder nothing is played, but the end callback still runs
    // once.
    PlayMoveAlertSound([&ended] { ++ended; });
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(ended, 1);
    WriteFile("Sounds/Move Alert.wav", "RIFF");
    PlayMoveAlertSound([&ended] { ++ended; });
    ASSERT_EQ(played.size(), 1u);
    // The path is the data folder joined directly with "Sounds/Move Alert.wav".
    EXPECT_EQ(played[0], Folder + "Sounds/Move Alert.wav");
    EXPECT_EQ(ended, 2);
}

}  // namespace
}  // namespace game
