// test_appearance.cpp -- what the player sees first: the lakes on the default boards of every mode, the
// board picture a design supplies per mode, the Options dialog's layout, the status line's text size,
// the Read Me window, and the warning when no browser shows the help pages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QTabBar>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Main.h"
#include "boardmgt.h"
#include "dialogoptions.h"
#include "dialogreadme.h"
#include "fifowait.h"
#include "gamefixture.h"
#include "global.h"
#include "info.h"
#include "ini.h"
#include "updates.h"

namespace game {
namespace {

using Appearance = GameTest;

// MeanColour is the average colour of the middle half of a board square in a picture of the view's board.
QColor MeanColour(const TBoardView& view, const QImage& picture, int column, int row) {
    const int pitch = view.Metrics.SquarePitch;
    const int left = (column - 1) * pitch + 2, top = (view.Game.BoardRows - row) * pitch + 2;
    const int inner = pitch - 2;
    long red = 0, green = 0, blue = 0, count = 0;
    for (int y = top + inner / 4; y < top + inner - inner / 4; ++y)
        for (int x = left + inner / 4; x < left + inner - inner / 4; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    return QColor(int(red / count), int(green / count), int(blue / count));
}

TEST_F(Appearance, LakesStandOutFromTheLandInEveryMode) {
    StartProgram();
    ASSERT_EQ(ProgramOptions.FillBarriersOption, Disabled);
    for (int mode : {gmClassic, gmEnhanced, gmBlitz}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        FormMain->View->SetGameMode(mode);
        const QImage picture = FormMain->View->BoardPicture;
        int lakes = 0;
        for (int row = 1; row <= Game().BoardRows; ++row)
            for (int column = 1; column <= Game().BoardColumns; ++column) {
                if (Game().PowerRow == row && Game().PowerColumns[column]) continue;  // solid grid colour
                const QColor mean = MeanColour(*FormMain->View, picture, column, row);
                SCOPED_TRACE(testing::Message() << "square " << column << "," << row << " mean " << mean.red()
                                                << "," << mean.green() << "," << mean.blue());
                // Water is clearly blue; the forest floor is green and brown, never bluer than it is red.
                if (Game().IsBarrierSquare(column, row)) {
                    ++lakes;
                    EXPECT_GE(mean.blue() - mean.red(), 40);
                } else {
                    EXPECT_LE(mean.blue() - mean.red(), 0);
                }
            }
        EXPECT_EQ(lakes, mode == gmEnhanced ? 12 : 8);
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
}

TEST_F(Appearance, FilledBarriersStillCoverTheLakes) {
    WriteFile("Tavik.ini", "[Graphics]\nFill Barriers=Enabled\nBarriers Color=255\n");
    StartProgram();
    for (int mode : {gmClassic, gmEnhanced}) {
        FormMain->View->SetGameMode(mode);
        for (int row = 5; row <= (mode == gmEnhanced ? 7 : 6); ++row)
            for (int column : {3, 4, Game().BoardColumns - 3, Game().BoardColumns - 2})
                EXPECT_EQ(MeanColour(*FormMain->View, FormMain->View->BoardPicture, column, row), QColor(255, 0, 0))
                    << "mode " << mode << " square " << column << "," << row;
    }
}

TEST_F(Appearance, ADesignMayDrawABoardPerModeAndBoardClassicServesTheRest) {
    // A design of plain pictures: red for every mode, blue where it draws Enhanced of its own.
    auto plain = [this](const std::string& name, QColor colour) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(colour);
        std::filesystem::create_directories(Folder + "Game Boards/Plain");
        ASSERT_TRUE(image.save(QString::fromStdString(Folder + "Game Boards/Plain/" + name), "BMP"));
    };
    plain("Board_Classic.bmp", Qt::red);
    WriteFile("Tavik.ini", "[Graphics]\nGame Board Folder=Plain\n");
    StartProgram();
    const struct {
        int Mode;
        QColor Expected;
    } before[] = {{gmClassic, Qt::red}, {gmEnhanced, Qt::red}, {gmBlitz, Qt::red}},
      after[] = {{gmClassic, Qt::red}, {gmEnhanced, Qt::blue}, {gmBlitz, Qt::red}};
    for (const auto& c : before) {
        FormMain->View->SetGameMode(c.Mode);
        EXPECT_EQ(MeanColour(*FormMain->View, FormMain->View->BoardPicture, 1, 1), c.Expected) << "mode " << c.Mode;
    }
    plain("Board_Enhanced.bmp", Qt::blue);
    for (const auto& c : after) {
        FormMain->View->SetGameMode(c.Mode);
        EXPECT_EQ(MeanColour(*FormMain->View, FormMain->View->BoardPicture, 1, 1), c.Expected)
            << "mode " << c.Mode << " with its own";
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
}

// A fifo, with no writer, in a picture's place (the design's board, a piece of the piece set) is a
// picture that cannot be loaded: the start goes on at once with a plain one in its place and says so.
TEST_F(Appearance, AFifoInAPicturesPlaceIsAPictureThatCannotBeLoaded) {
    struct TCase {
        const char* Name;
        std::string Fifo;  // under the data folder
        std::string Told;
    };
    const TCase cases[] = {
        {"the board", "Game Boards/Plain/Board_Classic.bmp",
         "Cannot load the board picture \"" + Folder + "Game Boards/Plain/Board_Classic.bmp\"."},
        {"a piece", "Piece Sets/Napoleonic/Tavik_Spy.bmp",
          "Cannot load these piece images; plain squares stand in for them:\n" + Folder +
             "Piece Sets/Napoleonic/Tavik_Spy.bmp"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(Folder + "Game Boards/Plain");
        std::filesystem::remove(Folder + c.Fifo);
        std::filesystem::create_directories(std::filesystem::path(Folder + c.Fifo).parent_path());
        TUnwrittenFifo fifo(Folder + c.Fifo);
        ASSERT_TRUE(fifo.Made());
        WriteFile("Tavik.ini", "[Graphics]\nGame Board Folder=Plain\n");
        Messages.clear();
        ExpectNoWaitOn({&fifo}, "the start's picture reader", [&] { StartProgram(); }, TCallOn::Caller);
        EXPECT_TRUE(Messages.join("|").contains(QString::fromStdString(c.Told))) << Messages.join("|").toStdString();
        EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(Folder + c.Fifo)));
        StopProgram();
        std::filesystem::remove(Folder + c.Fifo);
    }
}

TEST_F(Appearance, OptionsDialogFitsItsContentsWithEveryTabInSight) {
    StartProgram();
    TFormOptions* form = FormMain->Forms.Options;
    form->InitializeForm();
    form->show();
    QCoreApplication::processEvents();
    // Smaller than the smallest screen the program runs on, a little title bar and frame aside.
    EXPECT_LE(form->width(), 750);
    EXPECT_LE(form->height(), 560);
    EXPECT_EQ(form->size(), form->sizeHint());
    QTabBar* tabs = form->PageControlOptions->tabBar();
    ASSERT_EQ(tabs->count(), 7);
    EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width());
    EXPECT_LE(tabs->x() + tabs->width(), form->PageControlOptions->width());
    for (int index = 0; index < tabs->count(); ++index) {
        form->PageControlOptions->setCurrentIndex(index);
        QCoreApplication::processEvents();
        QWidget* page = form->PageControlOptions->widget(index);
        SCOPED_TRACE(page->objectName().toStdString());
        EXPECT_FALSE(tabs->tabRect(index).isEmpty());
        // A box is as tall as what it holds; a page's spare room stays below its boxes.
        for (const QGroupBox* box : page->findChildren<QGroupBox*>()) {
            EXPECT_LE(box->height(), box->sizeHint().height() + 2) << box->objectName().toStdString();
            EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->objectName().toStdString();
        }
    }
    // The time limit's label stands just left of its list, on its line.
    const QRect label(form->LabelTimeLimit->mapTo(form, QPoint(0, 0)), form->LabelTimeLimit->size());
    const QRect list(form->ComboBoxTimeLimit->mapTo(form, QPoint(0, 0)), form->ComboBoxTimeLimit->size());
    EXPECT_LE(list.left() - label.right(), 20);
    EXPECT_GE(list.left(), label.right());
    EXPECT_LE(std::abs(list.center().y() - label.center().y()), 4);
    EXPECT_LE(form->ComboBoxTimeLimit->width(), 120);
    // The colour panels are swatches, not blocks.
    for (const TColorPanel* swatch : {form->PanelBarriersColor, form->PanelGridlinesColor, form->PanelBarriersFontColor}) {
        EXPECT_LE(swatch->width(), 48) << swatch->objectName().toStdString();
        EXPECT_LE(swatch->height(), 26) << swatch->objectName().toStdString();
    }
    form->hide();
}

TEST_F(Appearance, StatusLineTextIsReadable) {
    StartProgram();
    // The fields share one font, no larger than the line's own and no smaller than the fitted minimum
    // (how far it is made smaller to fit the fields' texts is the status panels' test).
    for (const QLabel* panel : {FormMain->View->PanelMoveCounter, FormMain->View->PanelMoveTimer, FormMain->View->PanelStatusCenter,
                                FormMain->View->PanelBestMove, FormMain->View->PanelSkillLevel}) {
        EXPECT_EQ(panel->font(), FormMain->View->StatusFieldsFont()) << panel->objectName().toStdString();
        EXPECT_GE(panel->font().pointSizeF(), MinFittedStatusPoints) << panel->objectName().toStdString();
        EXPECT_LE(panel->font().pointSizeF(), StatusLineFont(StatusLineHeight - 4).pointSizeF());
        EXPECT_LE(QFontMetrics(panel->font()).height(), panel->height()) << panel->objectName().toStdString();
    }
    // However low the panel, the text keeps the readable minimum.
    EXPECT_EQ(StatusLineFont(4).pointSizeF(), MinStatusFontPoints);
}

TEST_F(Appearance, ReadMeTextFillsTheWindowWithoutAnEmptyBand) {
    TFormReadMe form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(790, 560));
    const QRect memo = form.MemoReadMe->geometry();
    EXPECT_LE(memo.top(), 16);
    EXPECT_LE(memo.left(), 16);
    EXPECT_GE(memo.right(), form.width() - 17);
    EXPECT_LT(memo.bottom(), form.ButtonOK->y());
    EXPECT_GE(form.ButtonOK->y() + form.ButtonOK->height(), form.height() - 20);
}

// ---------------------------------------------------------------------------------------------------
// Help without a browser

class HelpPages : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SavedExeFolder = ExeFolder;
        ExeFolder = Folder + "bin/";
        WriteFile("bin/help/index.html", "<html></html>");
        Page = QString::fromStdString(Folder + "bin/help/index.html");
        if (const char* path = std::getenv("PATH")) SavedPath = path;
    }
    void TearDown() override {
        ExeFolder = SavedExeFolder;
        setenv("PATH", SavedPath.c_str(), 1);
        OpenUrlFunction = OpenWithDesktop;
        GameTest::TearDown();
    }
    // Opener puts a stand-in for the desktop's opener first on the search path: it notes the address
    // it was given and ends with the exit code.
    void Opener(int exitCode) {
        WriteFile("opener/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + Folder + "opened.txt'\nexit " +
                                         std::to_string(exitCode) + "\n");
        std::filesystem::permissions(Folder + "opener/xdg-open", std::filesystem::perms::owner_all);
        setenv("PATH", (Folder + "opener:" + SavedPath).c_str(), 1);
    }
    // WaitForOpener lets the events run until the opener has run and ended, or five seconds pass.
    void WaitForOpener() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 && !std::filesystem::exists(Folder + "opened.txt"))
            WaitForEvents(20);
        // The opener has written its note; its end reaches the program a moment later.
        for (int i = 0; i < 25 && Messages.isEmpty(); ++i) {
            WaitForEvents(20);
            QThread::msleep(20);
        }
    }
    std::string SavedExeFolder, SavedPath;
    QString Page;
};

TEST_F(HelpPages, NoBrowserIsToldWithThePagesPath) {
    OpenUrlFunction = [](const QUrl&) { return false; };
    OpenHelpContents();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], QString(HelpNotShownMessage).arg(Page));
    EXPECT_TRUE(Messages[0].contains(Page));
}

TEST_F(HelpPages, TheDesktopOpenerGetsThePageAndItsFailureIsTold) {
    const struct {
        int ExitCode;
        bool Told;
    } cases[] = {{0, false}, {3, true}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ExitCode);
        Messages.clear();
        std::filesystem::remove(Folder + "opened.txt");
        Opener(c.ExitCode);
        OpenUrlFunction = OpenWithDesktop;
        OpenHelpContents();
        // The pointer shows the command at work until the opener has answered.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        WaitForOpener();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(ReadFile("opened.txt"), Page.toStdString());
        if (c.Told) {
            ASSERT_EQ(Messages.size(), 1);
            EXPECT_EQ(Messages[0], QString(HelpNotShownMessage).arg(Page));
        } else {
            EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
        }
    }
}

TEST_F(HelpPages, OtherAddressesNameWhatWasNotOpened) {
    OpenUrlFunction = [](const QUrl&) { return false; };
    ExploreFolder(Folder);
    OpenProductWebsite();
    ASSERT_EQ(Messages.size(), 2);
    EXPECT_EQ(Messages[0], QString(FolderNotShownMessage).arg(QDir::cleanPath(QString::fromStdString(Folder))));
    EXPECT_TRUE(Messages[1].startsWith(QString(PageNotShownMessage).arg("")));
    EXPECT_TRUE(Messages[1].contains(QString::fromStdString(ProductWebsite())));
}

}  // namespace
}  // namespace game
