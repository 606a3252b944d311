// test_dialogs.cpp -- the options dialog, the small dialogs and text helpers, the statistics dialog and
// the update check, each driven through its real widgets offscreen. The update check never leaves the
// machine: its settings file points at a file:// folder of the test or at a closed local port.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextDocument>
#include <QTextOption>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Main.h"
#include "boardmgt.h"
#include "dialogabout.h"
#include "dialogaboutyourgames.h"
#include "dialogdebugconfiguration.h"
#include "dialognewgame.h"
#include "dialogoptions.h"
#include "dialogreadme.h"
#include "dialogsavegame.h"
#include "dialogsavelog.h"
#include "dialogsavesetup.h"
#include "gamefixture.h"
#include "global.h"
#include "ini.h"
#include "inifile.h"
#include "messagebox.h"
#include "setups.h"
#include "sqlitedb.h"
#include "textutils.h"
#include "updates.h"
#include "usersdb.h"

namespace game {
namespace {

// ---------------------------------------------------------------------------------------------------
// Options dialog

// Every control of the dialog that shows an option names a key of the options table that it can hold;
// a key misspelt in a row would leave its control showing nothing and its option never set. (The
// dialog asserts the same when it is made, so this runs first and names the row.)
TEST(OptionsDialogRows, EveryControlNamesAnOptionItCanHold) {
    // OptionRowFaults returns one description per faulty row, so comparing it with an empty vector
    // makes a failure print every faulty row by name rather than a bare count.
    EXPECT_EQ(OptionRowFaults(), std::vector<std::string>{});
}

// Each test starts the program and works on the main window's one Options form, so whatever one
// opening leaves in the controls is still there at the next opening unless InitializeForm reloads
// it.
class OptionsDialog : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // StartProgram runs before the form is taken, because the form is read from
        // FormMain->Forms once the program has started.
        StartProgram();
        Form = FormMain->Forms.Options;
    }
    // Open runs the opening the menu command runs, with the window really shown.
    void Open() {
        // InitializeForm fills every control from ProgramOptions before the window shows, so an
        // Open after an OK shows what was stored rather than what was last typed.
        Form->InitializeForm();
        Form->show();
    }
    TFormOptions* Form = nullptr;
};

// The test changes controls on several tabs, presses OK, then resets memory and reads the file
// again, so each expected value must have passed through Tavik.ini.
TEST_F(OptionsDialog, OkWritesEveryChangedOptionAndReadsBack) {
    Open();
    // On a fresh opening nothing differs from the stored options, so Apply and Cancel both start
    // disabled; the first change below turns both on.
    EXPECT_FALSE(Form->ButtonApply->isEnabled());
    EXPECT_FALSE(Form->ButtonCancel->isEnabled());
    Form->ComboBoxTimeLimit->setCurrentIndex(27);  // 30 s
    EXPECT_TRUE(Form->ButtonApply->isEnabled());
    EXPECT_TRUE(Form->ButtonCancel->isEnabled());
    // The radio index is zero-based and the option one-based: index 2 is stored as LevelOption 3.
    Form->RadioGroupSkillLevel->SetItemIndex(2);
    Form->CheckBoxMoveTimer->setChecked(false);
    Form->CheckBoxBestMove->setChecked(false);
    Form->RadioGroupMoveAlerts->SetItemIndex(2);
    Form->RadioGroupAttackOnEqual->SetItemIndex(1);
    Form->RadioGroupBombAttacks->SetItemIndex(1);
    Form->CheckBoxNineAttacks->setChecked(false);
    // Each radio button becomes a number in its option: TwoSquaresThreeMoves is read back as 0,
    // and ContinuousChaseTenMoves as 1.
    Form->RadioButtonTwoSquaresThreeMoves->setChecked(true);
    Form->RadioButtonMoreSquaresDisabled->setChecked(true);
    Form->RadioButtonContinuousChaseTenMoves->setChecked(true);
    Form->RadioButtonResumedChaseDisabled->setChecked(true);
    Form->RadioButtonPositionRepDisabled->setChecked(true);
    Form->RadioGroupTavikPieceRanks->SetItemIndex(2);
    Form->CheckBoxTavikMovedPieces->setChecked(true);
    Form->RadioGroupYourPieceRanks->SetItemIndex(1);
    Form->CheckBoxYourMovedPieces->setChecked(true);
    Form->CheckBoxFillBarriers->setChecked(true);
    // The list index is the count itself: index 6 is stored as BlitzCounts[9] == 6.
    Form->ComboBoxNineCount->setCurrentIndex(6);
    Form->ButtonOK->click();
    EXPECT_FALSE(Form->isVisible());

    // SetDefaultOptions wipes memory first; without it, the reads below could pass from values
    // that were never written.
    SetDefaultOptions();
    ReadIniOptions(Game().Events);
    EXPECT_EQ(ProgramOptions.TimeLimitOption, 30);
    EXPECT_EQ(ProgramOptions.LevelOption, 3);
    EXPECT_EQ(ProgramOptions.TimerStatusOption, Disabled);
    // The progress bar was never touched, so this checks that an untouched option keeps its
    // default through the write and read.
    EXPECT_EQ(ProgramOptions.ProgressBarOption, Enabled);
    EXPECT_EQ(ProgramOptions.BestMoveOption, Disabled);
    EXPECT_EQ(ProgramOptions.MoveAlertsOption, 2);
    EXPECT_EQ(ProgramOptions.AttackOnEqualOption, 1);
    EXPECT_EQ(ProgramOptions.BombsPersistOption, Disabled);
    EXPECT_EQ(ProgramOptions.NineAttacksOption, Disabled);
    EXPECT_EQ(ProgramOptions.TwoSquaresOption, 0);
    EXPECT_EQ(ProgramOptions.MoreSquaresOption, Disabled);
    EXPECT_EQ(ProgramOptions.ContinuousChaseOption, 1);
    EXPECT_EQ(ProgramOptions.ResumedChaseOption, Disabled);
    EXPECT_EQ(ProgramOptions.PositionRepetitionOption, Disabled);
    EXPECT_EQ(ProgramOptions.TavikPieceRanksOption, 2);
    EXPECT_EQ(ProgramOptions.TavikMovedPiecesOption, 0);
    EXPECT_EQ(ProgramOptions.YourPieceRanksOption, 1);
    EXPECT_EQ(ProgramOptions.YourMovedPiecesOption, 0);
    EXPECT_EQ(ProgramOptions.FillBarriersOption, Enabled);
    EXPECT_EQ(ProgramOptions.BlitzCounts[9], 6);
    // PieceSetFolder was not changed either and must come back as the same folder name.
    EXPECT_EQ(ProgramOptions.PieceSetFolder, "Napoleonic");
    const std::string ini = ReadFile("Tavik.ini");
    // All seven sections must appear in the written file, one for each group of options the dialog
    // writes.
    for (const char* section : {"[Game Play]", "[Attacks]", "[Special Moves]", "[Rules]", "[Memory Aids]",
                                "[Graphics]", "[Blitz]"})
        EXPECT_THAT(ini, testing::HasSubstr(section)) << section;

    // The next opening shows what was stored.
    Open();
    // The time list shows the stored value as its text "30", and the skill group is back at index
    // 2, the same index that was stored as level 3.
    EXPECT_EQ(Form->ComboBoxTimeLimit->currentText(), "30");
    EXPECT_EQ(Form->RadioGroupSkillLevel->ItemIndex(), 2);
    EXPECT_TRUE(Form->RadioButtonContinuousChaseTenMoves->isChecked());
    EXPECT_TRUE(Form->CheckBoxFillBarriers->isChecked());
    EXPECT_EQ(Form->ComboBoxNineCount->currentIndex(), 6);
}

// Three kinds of edit are cancelled: a radio group, a check box and the game board folder's
// editable text; memory and the file must both stay as they were, byte for byte.
TEST_F(OptionsDialog, CancelChangesNothing) {
    const std::string before = ReadFile("Tavik.ini");
    Open();
    Form->RadioGroupSkillLevel->SetItemIndex(2);
    Form->CheckBoxProgressBar->setChecked(false);
    Form->ComboBoxGameBoardFolder->setEditText("Elsewhere");
    Form->ButtonCancel->click();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(ProgramOptions.LevelOption, 1);
    EXPECT_EQ(ProgramOptions.ProgressBarOption, Enabled);
    EXPECT_EQ(ProgramOptions.GameBoardFolder, DefaultGameBoardFolder);
    EXPECT_EQ(ReadFile("Tavik.ini"), before);
}

// The first OK runs with a writable file so that "before" holds a known stored value (Time
// Limit=30) to compare against after the failed writes.
TEST_F(OptionsDialog, AnUnwritableOptionsFileIsToldOnceAndLosesNothing) {
    Open();
    Form->ComboBoxTimeLimit->setCurrentIndex(27);  // 30 s
    Form->ButtonOK->click();
    const std::string before = ReadFile("Tavik.ini");
    ASSERT_THAT(before, testing::HasSubstr("Time Limit=30"));
    // A disk without room for the file's replacement: every write of the options file fails.
    struct TFullDisk {
        bool Full = false;
        void Fill() {
            Full = true;
            ProfileOpenFunction = [](const char* path, int flags, mode_t mode) {
                // O_ACCMODE masks the access mode, so any open that asks to write, alone or with
                // reading, takes the failing branch.
                if ((flags & O_ACCMODE) == O_RDONLY) return ::open(path, flags, mode);
                errno = ENOSPC;
                return -1;
            };
        }
        void Free() {
            if (Full) ProfileOpenFunction = Saved;
            Full = false;
        }
        // The destructor calls Free, so the original hook comes back even when an ASSERT ends the
        // test early.
        ~TFullDisk() { Free(); }
        // Saved is set when `disk` is built, before Fill replaces the hook, so it holds the hook
        // that was in force before the test.
        int (*const Saved)(const char*, int, mode_t) = ProfileOpenFunction;
    } disk;
    disk.Fill();
    // The expected text carries IniFileName(), so the message must name the options file by its
    // full path.
    const QString failure = QString::fromStdString("The options could not be saved to " + IniFileName() +
                                                   ". Options changed now last only until Tavik closes.");

    // Keys of several sections fail: one message, the old file whole, the choice kept for this run.
    Messages.clear();
    Open();
    Form->RadioGroupSkillLevel->SetItemIndex(2);
    Form->CheckBoxFillBarriers->setChecked(true);
    Form->ButtonOK->click();
    // Options from two sections changed and each write failed, yet exactly one message is
    // expected.
    EXPECT_EQ(Messages, QStringList{failure});
    EXPECT_EQ(ReadFile("Tavik.ini"), before);
    // The old file stays whole, but memory holds the new choices: index 2 is level 3, and the fill
    // is on.
    EXPECT_EQ(ProgramOptions.LevelOption, 3);
    EXPECT_EQ(ProgramOptions.FillBarriersOption, Enabled);
    // The same streak of failures says nothing more.
    Open();
    Form->RadioGroupMoveAlerts->SetItemIndex(2);
    Form->ButtonOK->click();
    // A second failed OK in the same streak adds no message; the count stays 1.
    EXPECT_EQ(Messages.size(), 1);

    // Once the file can be written the next write keeps every option changed meanwhile.
    disk.Free();
    Open();
    // An OK with no new change still writes, and the reread below shows the level, fill and alerts
    // that were chosen while writes failed, as well as the earlier 30 s.
    Form->ButtonOK->click();
    EXPECT_EQ(Messages.size(), 1);
    SetDefaultOptions();
    ReadIniOptions(Game().Events);
    EXPECT_EQ(ProgramOptions.TimeLimitOption, 30);
    EXPECT_EQ(ProgramOptions.LevelOption, 3);
    EXPECT_EQ(ProgramOptions.FillBarriersOption, Enabled);
    EXPECT_EQ(ProgramOptions.MoveAlertsOption, 2);

    // A new failure after that is a new streak, told again.
    disk.Fill();
    Open();
    Form->RadioGroupSkillLevel->SetItemIndex(0);
    Form->ButtonOK->click();
    // The successful write ended the streak, so this failure adds a second message.
    EXPECT_EQ(Messages.size(), 2);
    // The hook is put back and OK pressed once more, so the test ends with a writable file and the
    // last choices written.
    disk.Free();
    Open();
    Form->ButtonOK->click();
}

// Apply stores at once and then disables itself, because nothing differs any more; index 1 is
// level 2.
TEST_F(OptionsDialog, ApplyKeepsTheDialogOpenAndCancelKeepsWhatWasApplied) {
    Open();
    Form->RadioGroupSkillLevel->SetItemIndex(1);
    Form->ButtonApply->click();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->ButtonApply->isEnabled());
    EXPECT_EQ(ProgramOptions.LevelOption, 2);
    Form->RadioGroupSkillLevel->SetItemIndex(2);
    // Cancel gives up only the change made after Apply, so the level stays 2 and not the default
    // 1.
    Form->ButtonCancel->click();
    EXPECT_EQ(ProgramOptions.LevelOption, 2);
}

// Power squares may change only in Enhanced, and the chase and repetition rules only in Classic.
// Blitz counts are locked only while a Blitz game is playing; the two-squares rule is open in
// every case.
TEST_F(OptionsDialog, ModeAndGameStateDecideWhatMayChange) {
    struct Case {
        int Mode, State;
        bool PowerSquares, ChaseRules, Counts;
    };
    const Case cases[] = {
        {gmClassic, gsIdle, false, true, true},
        {gmEnhanced, gsIdle, true, false, true},
        {gmBlitz, gsIdle, false, false, true},
        {gmBlitz, gsPlaying, false, false, false},
        {gmClassic, gsPlaying, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " state " << c.State);
        // Mode and state are set directly on the game; InitializeForm reads both again each time
        // it runs, so no restart is needed between cases.
        Game().SetModeGeometry(c.Mode);
        Game().GameStatus.State = c.State;
        Form->InitializeForm();
        EXPECT_EQ(Form->RadioGroupPowerSquares->isEnabled(), c.PowerSquares);
        EXPECT_EQ(Form->RadioButtonContinuousChaseTenMoves->isEnabled(), c.ChaseRules);
        EXPECT_EQ(Form->RadioButtonPositionRepDisabled->isEnabled(), c.ChaseRules);
        EXPECT_TRUE(Form->RadioButtonTwoSquaresDisabled->isEnabled());
        EXPECT_EQ(Form->ComboBoxSpyCount->isEnabled(), c.Counts);
        EXPECT_EQ(Form->ButtonDefaultCount->isEnabled(), c.Counts);
    }
    // The state is set back to idle so that later steps of the run do not find a game in progress.
    Game().GameStatus.State = gsIdle;
}

// All counts but the nines are set to 0 and the nines to 4, which leaves four mobile pieces; that
// is refused, and a fifth (one spy) is accepted.
TEST_F(OptionsDialog, TooFewMobileBlitzPiecesAreRefusedWithNothingChanged) {
    const std::string before = ReadFile("Tavik.ini");
    Open();
    Form->RadioGroupSkillLevel->SetItemIndex(2);
    for (QComboBox* list : {Form->ComboBoxOneCount, Form->ComboBoxTwoCount, Form->ComboBoxThreeCount,
                            Form->ComboBoxFourCount, Form->ComboBoxFiveCount, Form->ComboBoxSixCount,
                            Form->ComboBoxSevenCount, Form->ComboBoxEightCount, Form->ComboBoxSpyCount})
        list->setCurrentIndex(0);
    Form->ComboBoxNineCount->setCurrentIndex(4);
    Form->ButtonOK->click();
    // The refusal shows one message, keeps the dialog open and turns to page 6, the seventh and
    // last tab. The skill change, the counts and the file all stay as they were.
    EXPECT_EQ(Messages, QStringList{BlitzTooFewMessage});
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->PageControlOptions->currentIndex(), 6);
    EXPECT_EQ(ProgramOptions.LevelOption, 1);
    EXPECT_EQ(ProgramOptions.BlitzCounts[9], 4);
    EXPECT_EQ(ReadFile("Tavik.ini"), before);

    // One more mobile piece makes five.
    Form->ComboBoxSpyCount->setCurrentIndex(1);
    // With five mobile pieces OK closes the dialog; BlitzCounts[1] (set to 0) and BlitzCounts[10]
    // (the spy count, index 1) are stored as their list indexes.
    Form->ButtonOK->click();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(ProgramOptions.BlitzCounts[1], 0);
    EXPECT_EQ(ProgramOptions.BlitzCounts[10], 1);
}

// Neither value has its own entry. The ranks group opens at index 1, and OK stores that as 1. The
// time list opens with nothing selected (-1), and OK leaves 45 in place.
TEST_F(OptionsDialog, ValuesWithoutAnEntryOpenUnselectedAndKeepTheirOption) {
    ProgramOptions.TavikPieceRanksOption = 3;  // Show Ranks, set from the Debug menu
    ProgramOptions.TimeLimitOption = 45;       // set in memory outside the list
    Open();
    EXPECT_EQ(Form->RadioGroupTavikPieceRanks->ItemIndex(), 1);
    EXPECT_EQ(Form->ComboBoxTimeLimit->currentIndex(), -1);
    Form->ButtonOK->click();
    EXPECT_EQ(ProgramOptions.TavikPieceRanksOption, 1);
    EXPECT_EQ(ProgramOptions.TimeLimitOption, 45);
}

TEST_F(OptionsDialog, DesignListsComeFromTheDataFolder) {
    // The new Alpine folder and the existing Napoleonic one make the two entries expected below.
    std::filesystem::create_directories(Folder + "Piece Sets/Alpine");
    WriteFile("Backgrounds/Blue Sky.jpg", "x");
    // Only the image file is listed, without its extension: "Blue Sky" is found at index 0, while
    // "notes" from notes.txt is not found. The current choice stays the stored one.
    WriteFile("Backgrounds/notes.txt", "x");
    Open();
    // The stored "Napoleonic\" names the Napoleonic folder, not the first one listed.
    EXPECT_EQ(Form->ComboBoxPieceSetFolder->count(), 2);
    EXPECT_EQ(Form->ComboBoxPieceSetFolder->currentText(), "Napoleonic");
    EXPECT_EQ(Form->ComboBoxGameBoardFolder->currentText(), "Forest");
    EXPECT_EQ(Form->ComboBoxBackgroundFileName->findText("Blue Sky"), 0);
    EXPECT_EQ(Form->ComboBoxBackgroundFileName->findText("notes"), -1);
    EXPECT_EQ(Form->ComboBoxBackgroundFileName->currentText(), "Green Felt");
    Form->hide();

    // An emptied Piece Sets folder gives an empty list; OK then leaves PieceSetFolder at its
    // default instead of storing an empty name.
    std::filesystem::remove_all(Folder + "Piece Sets");
    std::filesystem::create_directories(Folder + "Piece Sets");
    Open();
    EXPECT_EQ(Form->ComboBoxPieceSetFolder->count(), 0);
    Form->ButtonOK->click();
    EXPECT_EQ(ProgramOptions.PieceSetFolder, DefaultPieceSetFolder);  // an empty list keeps the option
}

// Opened with the fill already on, the barrier colour and its label are in use; opened with it off, not.
TEST_F(OptionsDialog, TheBarrierColourFollowsTheFillOptionAtOpening) {
    // Enabled, Disabled, Enabled checks both directions, so a control left disabled by the
    // previous opening would fail the third round.
    for (const int fill : {Enabled, Disabled, Enabled}) {
        ProgramOptions.FillBarriersOption = fill;
        Open();
        Form->PageControlOptions->setCurrentWidget(Form->Graphics);
        EXPECT_EQ(Form->LabelBarriers->isEnabled(), fill == Enabled) << fill;
        EXPECT_EQ(Form->PanelBarriersColor->isEnabled(), fill == Enabled) << fill;
        EXPECT_EQ(Form->LabelGridlines->isEnabled(), true);
        Form->hide();
    }
}

TEST_F(OptionsDialog, ColourPanelsAndDefaultsMarkTheBoardForRedrawing) {
    // Colours are held as BGR integers: ColorFromBGR converts them for Qt, and the panel's Color()
    // returns the same integer.
    const int newGrid = 0x0000FF;  // red
    // The colour dialog's modal run is replaced: the stub sets the current colour and reports
    // Accepted at once, so no user is needed.
    ShowModalFunction = [newGrid](QDialog* form) {
        static_cast<QColorDialog*>(form)->setCurrentColor(ColorFromBGR(newGrid));
        return int(QDialog::Accepted);
    };
    Open();
    // Choosing a grid colour marks the board colours as changed and, unlike the barrier panel
    // further on, turns on Cancel.
    Form->PanelGridlinesColorClick();
    EXPECT_EQ(Form->PanelGridlinesColor->Color(), newGrid);
    EXPECT_TRUE(Form->BoardColorsChanged);
    EXPECT_TRUE(Form->ButtonCancel->isEnabled());
    Form->ButtonApply->click();
    // The board picture was reloaded and its grid drawn in the new colour.
    const QImage& board = FormMain->View->BoardPicture;
    // The grid colour is expected at x = 0 and x = SquarePitch, where the vertical gridlines fall,
    // which shows the board was redrawn at the Apply.
    EXPECT_EQ(board.pixel(0, 0), ColorFromBGR(newGrid).rgb());
    EXPECT_EQ(board.pixel(FormMain->View->Metrics.SquarePitch, 10), ColorFromBGR(newGrid).rgb());
    EXPECT_EQ(ProgramOptions.GridlinesColorOption, newGrid);

    // The barrier panel enables Apply alone; Default puts the colours back and unchecks the fill.
    Form->hide();
    Open();
    Form->CheckBoxFillBarriers->setChecked(true);
    EXPECT_TRUE(Form->PanelBarriersColor->isEnabled());
    // Apply first, so the panel click that follows is the only change then pending; the same stub
    // answers that click too.
    Form->ButtonApply->click();
    Form->PanelBarriersColorClick();
    EXPECT_TRUE(Form->ButtonApply->isEnabled());
    EXPECT_FALSE(Form->ButtonCancel->isEnabled());
    // Default also unchecks the fill, and that disables the barrier panel and its label along with
    // resetting the three colours.
    Form->ButtonBoardColorsDefault->click();
    EXPECT_FALSE(Form->CheckBoxFillBarriers->isChecked());
    EXPECT_FALSE(Form->PanelBarriersColor->isEnabled());
    EXPECT_FALSE(Form->LabelBarriers->isEnabled());
    EXPECT_EQ(Form->PanelBarriersColor->Color(), 0xFFFF80);
    EXPECT_EQ(Form->PanelBarriersFontColor->Color(), 0x400040);
    EXPECT_EQ(Form->PanelGridlinesColor->Color(), 0x8000);
    EXPECT_TRUE(Form->BoardLookChanged);
}

TEST_F(OptionsDialog, ANewBackgroundIsLoadedAtTheApply) {
    // A real JPEG is saved, and the checks below use wide thresholds (red < 40, blue > 200)
    // because JPEG changes pixel values.
    QImage sky(60, 40, QImage::Format_RGB32);
    sky.fill(QColor(0, 0, 255));
    ASSERT_TRUE(sky.save(QString::fromStdString(Folder + "Backgrounds/Blue Sky.jpg"), "JPG"));
    Open();
    Form->ComboBoxBackgroundFileName->setCurrentIndex(Form->ComboBoxBackgroundFileName->findText("Blue Sky"));
    EXPECT_TRUE(Form->BackgroundChanged);
    // A new background sets BackgroundChanged but not BoardLookChanged; the two flags are kept
    // separately.
    EXPECT_FALSE(Form->BoardLookChanged);
    Form->ButtonOK->click();
    EXPECT_EQ(ProgramOptions.BackgroundFileName, "Blue Sky");
    EXPECT_EQ(FormMain->View->BackgroundPicture.size(), QSize(60, 40));
    EXPECT_LT(qRed(FormMain->View->BackgroundPicture.pixel(30, 20)), 40);
    EXPECT_GT(qBlue(FormMain->View->BackgroundPicture.pixel(30, 20)), 200);
}

TEST_F(OptionsDialog, DefaultCountsAreAChangeOfTheBlitzArmy) {
    // In Blitz, nine count index 8 gives 24 pieces per side; Default puts it back to 4 and gives
    // 20. The difference of 4 follows the change in nines.
    FormMain->View->SetGameMode(gmBlitz);
    Open();
    Form->ComboBoxNineCount->setCurrentIndex(8);
    Form->ButtonApply->click();
    EXPECT_EQ(Game().PiecesPerSide, 24);
    Form->ButtonDefaultCount->click();
    EXPECT_EQ(Form->ComboBoxNineCount->currentIndex(), 4);
    EXPECT_TRUE(Form->BlitzCountsChanged);
    Form->ButtonOK->click();
    EXPECT_EQ(ProgramOptions.BlitzCounts[9], 4);
    EXPECT_EQ(Game().PiecesPerSide, 20);  // the Blitz board took the default army
}

TEST_F(OptionsDialog, RuleHelpFollowsTheMouse) {
    Open();
    // sendEvent delivers Enter and Leave at once, so the memo's text can be read right after each
    // event.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(Form->RadioButtonResumedChaseEnabled, &enter);
    EXPECT_EQ(Form->MemoRulesContextHelp->toPlainText(), "Prohibits Tavik from pointless resumptions of chases.");
    QCoreApplication::sendEvent(Form->RadioButtonResumedChaseEnabled, &leave);
    EXPECT_EQ(Form->MemoRulesContextHelp->toPlainText(), "");
    QCoreApplication::sendEvent(Form->MemoRulesContextHelp, &enter);
    EXPECT_EQ(Form->MemoRulesContextHelp->toPlainText(), RulesMemoPrompt);
}

TEST_F(OptionsDialog, OkLeavesEveryControlOfTheMainWindowDrawing) {
    Open();
    // Default changes the board colours, so the OK below redraws the board before the check that
    // every widget is still drawing.
    Form->ButtonBoardColorsDefault->click();
    Form->ButtonOK->click();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(FormMain->updatesEnabled());
    for (const QWidget* w : FormMain->findChildren<QWidget*>())
        EXPECT_TRUE(w->updatesEnabled()) << w->objectName().toStdString();
}

// Opening the dialog shows "Attack!" on the left barrier label of the main view; closing takes it
// down again.
TEST_F(OptionsDialog, ShowingPutsTheBannerUpAndClosingTakesItDown) {
    Open();
    EXPECT_TRUE(FormMain->View->LabelLeftBarrierMessage->isVisibleTo(FormMain));
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "Attack!");
    // Cancel is turned on by hand, because with nothing changed it opens disabled.
    Form->ButtonCancel->setEnabled(true);
    Form->ButtonCancel->click();
    EXPECT_FALSE(FormMain->View->LabelLeftBarrierMessage->isVisibleTo(FormMain));
}

// ---------------------------------------------------------------------------------------------------
// Small dialogs and text helpers

class SmallDialogs : public GameTest {};

TEST_F(SmallDialogs, MenuItemsOpenTheirWindows) {
    StartProgram();
    // The URL hook answers true without opening anything, so the help and web items can stay
    // enabled without launching a browser.
    OpenUrlFunction = [](const QUrl&) { return true; };
    FormMain->UpdateMenus();
    const struct {
        QAction* Item;
        const char* Form;
    } cases[] = {
        {FormMain->ToolsOptions, "FormOptions"},
        {FormMain->HelpAboutYourGames, "FormAboutYourGames"},
        {FormMain->HelpAboutTavik, "FormAbout"},
        {FormMain->DebugConfiguration, "FormDebugConfiguration"},
    };
    // ModalForms collects the object names of the forms run modally; each trigger must add exactly
    // the one form named in its row.
    for (const auto& c : cases) {
        ModalForms.clear();
        EXPECT_TRUE(c.Item->isEnabled()) << c.Form;
        c.Item->trigger();
        EXPECT_EQ(ModalForms, QStringList{c.Form});
    }
    // These three items open pages or check the network, so they are only checked for being
    // enabled, never triggered.
    for (QAction* item : {FormMain->HelpTavikHelp, FormMain->HelpTutorials, FormMain->HelpCheckForUpdate})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
}

TEST_F(SmallDialogs, ReadMeOpensAtTheTopAndItsKeysScroll) {
    StartProgram();
    TFormReadMe* form = FormMain->Forms.ReadMe;
    QScrollBar* bar = form->MemoReadMe->verticalScrollBar();
    auto press = [form](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(form->MemoReadMe, &event);
    };
    // The window is shown twice, so scrolling to the end during the first showing must not carry
    // over: the second showing also opens at the top, with focus in the text.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        form->show();
        form->activateWindow();
        QApplication::processEvents();
        // At the size it is given, each line of the text whole on one line of the window.
        EXPECT_EQ(form->size(), QSize(790, 560));
        const QFontMetricsF metrics(form->MemoReadMe->font());
        // The room is the viewport width less the document margin on each side; a line wider than
        // that would wrap.
        const qreal room = form->MemoReadMe->viewport()->width() - 2 * form->MemoReadMe->document()->documentMargin();
        for (const QString& line : form->MemoReadMe->toPlainText().split('\n'))
            EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
        // ASSERT, because if the whole text fits there is nothing to scroll and the scroll checks
        // below would mean nothing.
        ASSERT_GT(bar->maximum(), 0) << "the text fits: nothing to scroll";
        EXPECT_EQ(bar->value(), 0);
        EXPECT_TRUE(form->MemoReadMe->hasFocus());
        // Ctrl+End moves the cursor to the end of the text; the bar must then have moved, and the
        // cursor's rectangle must lie inside the viewport.
        press(Qt::Key_End, Qt::ControlModifier);
        // At the end of the text, and its last line in sight.
        EXPECT_TRUE(form->MemoReadMe->textCursor().atEnd());
        EXPECT_GT(bar->value(), 0);
        EXPECT_TRUE(form->MemoReadMe->viewport()->rect().contains(form->MemoReadMe->cursorRect()));
        EXPECT_TRUE(form->MemoReadMe->isReadOnly());
        // Return still answers the OK button.
        press(Qt::Key_Return, Qt::NoModifier);
        EXPECT_FALSE(form->isVisible());
    }
}

TEST_F(SmallDialogs, FileNameRule) {
    const struct {
        const char16_t* Name;
        bool Valid;
    } cases[] = {
        {u"My Game", true},      {u"v1.2 final", true},   {u" lead", false},  {u"trail ", false},
        {u"dot.", false},        {u".hidden", false},     {u"   ", false},     {u"", false},
        {u"a:b", false},         {u"a\\b", false},        {u"a/b", false},    {u"a|b", false},
        {u"a\"b", false},        {u"a*b", false},         {u"a?b", false},    {u"a<b>", false},
        {u"tab\there", false},   {u"\u00E9t\u00E9 \u0416", true},
    };
    for (const auto& c : cases) {
        // The table is char16_t literals, so each name is built with fromUtf16.
        const QString name = QString::fromUtf16(c.Name);
        EXPECT_EQ(IsValidFileName(name), c.Valid) << name.toStdString();
    }
}

// A name typed with the file's extension, in any letter case, is saved with it once, by each of the
// three save dialogs; any other name gets the extension.
TEST_F(SmallDialogs, ATypedExtensionIsSavedOnce) {
    StartProgram();
    const struct {
        const char* Typed;
        const char* File;
    } games[] = {{"lower.gam", "lower.gam"}, {"UPPER.GAM", "UPPER.GAM"}, {"plain", "plain.gam"},
                 {"my.game", "my.game.gam"}, {"x.gam.gam", "x.gam.gam"}, {"x.log", "x.log.gam"}},
      logs[] = {{"lower.log", "lower.log"}, {"UPPER.LOG", "UPPER.LOG"}, {"plain", "plain.log"}},
      setups[] = {{"lower.set", "lower.set"}, {"Mixed.Set", "Mixed.Set"}, {"plain", "plain.set"}};
    // The extension is matched only as the last suffix, in any case: "my.game" and "x.log" gain
    // ".gam", while "x.gam.gam" is kept as typed.
    for (const auto& c : games) {
        FormMain->Forms.SaveGame->EditFileName->setText(c.Typed);
        FormMain->Forms.SaveGame->ButtonOKClick();
        // The path is built under DataFolder, Games, then a mode folder; Classic is the mode the
        // program starts in.
        EXPECT_EQ(FormMain->Forms.SaveGame->ChosenPath, DataFolder + "Games/Classic/" + c.File) << c.Typed;
    }
    for (const auto& c : logs) {
        FormMain->Forms.SaveLog->EditFileName->setText(c.Typed);
        FormMain->Forms.SaveLog->ButtonOKClick();
        EXPECT_EQ(FormMain->Forms.SaveLog->LogPath, DataFolder + "Logs/Classic/" + c.File) << c.Typed;
    }
    for (const auto& c : setups) {
        FormMain->Forms.SaveSetup->EditFileName->setText(c.Typed);
        FormMain->Forms.SaveSetup->ButtonOKClick();
        EXPECT_EQ(Game().Setup.SetupFilePath, DataFolder + "Setups/Classic/" + c.File) << c.Typed;
        // The setup's name shown in the game is the file's name without the extension.
        EXPECT_EQ(Game().UserSetupName + std::string(c.File).substr(Game().UserSetupName.size()), c.File) << c.Typed;
        EXPECT_EQ(std::string(c.File).size(), Game().UserSetupName.size() + 4) << c.Typed;
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
}

TEST_F(SmallDialogs, TextHelpers) {
    // StripExtension removes as many characters as the extension has, whatever they are: 6 − 4
    // leaves "ab", and a name shorter than the extension gives "".
    EXPECT_EQ(StripExtension(QString("abcdef"), QString(".jpg")), "ab");  // whatever the name ends with
    EXPECT_EQ(StripExtension(std::string("Green Felt.jpg"), std::string(".jpg")), "Green Felt");
    EXPECT_EQ(StripExtension(QString("ab"), QString(".jpg")), "");
    // PadRight fills to the width given and never shortens: "longer text" with width 4 comes back
    // whole.
    EXPECT_EQ(PadRight(std::string("12/14/26"), ' ', 10), "12/14/26  ");
    EXPECT_EQ(PadRight(QString("longer text"), u' ', 4), "longer text");
    EXPECT_EQ(TruncateString(QString("abc"), 5), "abc");
    EXPECT_EQ(TruncateString(QString("abc"), 2), "ab");
    EXPECT_EQ(TruncateString(QString("abc"), 0), "");
    // In UTF-8, é takes two bytes, so a byte count would split the first é; two characters give
    // "ét".
    EXPECT_EQ(TruncateString(std::string("\u00E9t\u00E9"), 2), "\u00E9t");  // characters, not bytes
}

// A message's path is laid out on one line however narrow the box; the rest of the text still wraps.
TEST_F(SmallDialogs, PathsInMessagesStayWhole) {
    const QString path = "/home/ann/.local/share/Kolbrunn/Tavik/Games/Classic/long-name.v2.gam";
    const QString text = "The game could not be saved to " + path + ": Permission denied. Try again.";
    // KeepPathsWhole adds U+2060 word joiners, which draw nothing; with them removed, a path
    // without blanks gives back the text exactly.
    const QString kept = KeepPathsWhole(text);
    EXPECT_EQ(QString(kept).remove(QChar(0x2060)), text);
    EXPECT_EQ(KeepPathsWhole("No path here. A-b c.d"), "No path here. A-b c.d");
    QTextLayout layout(kept, QFont("DejaVu Sans", 10));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // Every line gets a width of 80, so ordinary words wrap; the path must still sit on one line,
    // and the rest must spread over at least five.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(80);
    layout.endLayout();
    // first is the path's first '/'. last is indexOf("gam:") + 2, the 'm' that ends the extension.
    const int first = static_cast<int>(kept.indexOf(u'/')), last = static_cast<int>(kept.indexOf("gam:") + 2);
    EXPECT_EQ(layout.lineForTextPosition(first).lineNumber(), layout.lineForTextPosition(last).lineNumber());
    EXPECT_GE(layout.lineCount(), 5);

    // A bare path keeps its blanks up to its file's extension, its last punctuation or the line's end;
    // the words after it still break.
    struct {
        const char* Text;
        const char* Kept;  // "_" for a blank kept
    } blanks[] = {
        {"saved to /a/My Games/ro test.gam: Is a directory.", "saved to /a/My_Games/ro_test.gam: Is a directory."},
        {"The move file /a b/Tavik.tmp could not be written", "The move file /a_b/Tavik.tmp could not be written"},
        {"kept in /a/old games, not here", "kept in /a/old_games, not here"},
        {"in /a/b c\nnext line", "in /a/b_c\nnext line"},
        {"either/or and /x", "either/or and /x"},
        {"v1.2 of /a/v1.2 b.gam", "v1.2 of /a/v1.2_b.gam"},
    };
    for (const auto& c : blanks) {
        // In the table, '_' stands for the U+00A0 no-break space that replaces a blank kept inside
        // a path.
        const QString expected = QString(c.Kept).replace(u'_', QChar(0x00A0));
        // The cases stop the path at its extension, at a comma or at a line break. "either/or"
        // does not start with '/', and text before the path, like "v1.2 of", is left alone.
        EXPECT_EQ(KeepPathsWhole(c.Text).remove(QChar(0x2060)), expected) << c.Text;
    }
}

// The dialogs of one size and the message boxes keep their size and ask for a title and a close button
// only: no minimise, no maximise.
TEST_F(SmallDialogs, FixedDialogsAndMessageBoxesOfferOnlyClose) {
    StartProgram();
    // The message box is owned by the unique_ptr; the other dialogs belong to FormMain's forms.
    const std::unique_ptr<QDialog> box(
        NewMessageBox("The game could not be saved.", MsgKind::Error, mbOK, FormMain));
    const TForms& forms = FormMain->Forms;
    for (QDialog* dialog : std::initializer_list<QDialog*>{forms.About, forms.NewGame, forms.Options,
                                                           forms.AboutYourGames, forms.ReadMe, box.get()}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();
        QApplication::processEvents();
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        // A minimum equal to the maximum fixes the size, and the shown size must be that size.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_EQ(dialog->size(), dialog->minimumSize());
        dialog->hide();
    }
}

TEST_F(SmallDialogs, NewGameOpensOnDesignedAndOkTakesTheChoices) {
    StartProgram();
    TFormNewGame* form = FormMain->Forms.NewGame;
    form->show();
    // Index 1 of Tavik's group is stored as ComputerSetupRandom 1, while your group, left at 0,
    // gives UserSetupRandom 0.
    form->RadioGroupTaviksSetup->SetItemIndex(1);
    form->OKBtn->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(Game().ComputerSetupRandom, 1);
    EXPECT_EQ(Game().UserSetupRandom, 0);

    form->show();  // opens on Designed again
    EXPECT_EQ(form->RadioGroupTaviksSetup->ItemIndex(), 0);
    EXPECT_EQ(form->RadioGroupYourSetup->ItemIndex(), 0);
    form->RadioGroupYourSetup->SetItemIndex(1);
    // Cancel after choosing index 1 for your setup leaves both values as the last OK set them.
    form->CancelBtn->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(Game().ComputerSetupRandom, 1);
    EXPECT_EQ(Game().UserSetupRandom, 0);
}

TEST_F(SmallDialogs, DebugConfigurationPausesAutoplayAndStoresOnOkOnly) {
    StartProgram();
    TFormDebugConfiguration* form = FormMain->Forms.DebugConfiguration;
    // The dialog opens with state index 1 for DebugOn 0 and last-ply index 2 for LastPly 3. After
    // OK, index 0 gives DebugOn 1 and index 6 gives LastPly 7.
    DebugSettings = {0, 1, 3};
    Game().GameStatus.State = gsAutoplayRunning;
    // Showing the dialog pauses a running autoplay; neither Cancel nor OK resumes it.
    form->show();
    EXPECT_EQ(Game().GameStatus.State, gsAutoplayPaused);
    EXPECT_EQ(form->RadioGroupDebugState->ItemIndex(), 1);
    EXPECT_EQ(form->RadioGroupDebugLastPly->ItemIndex(), 2);
    EXPECT_TRUE(form->CheckBoxDebugRoutes->isChecked());
    form->RadioGroupDebugState->SetItemIndex(0);
    form->RadioGroupDebugLastPly->SetItemIndex(6);
    form->CheckBoxDebugRoutes->setChecked(false);
    form->ButtonCancel->click();
    EXPECT_EQ(DebugSettings.DebugOn, 0);
    EXPECT_EQ(DebugSettings.LastPly, 3);
    EXPECT_EQ(Game().GameStatus.State, gsAutoplayPaused);  // closing does not resume

    form->show();
    form->RadioGroupDebugState->SetItemIndex(0);
    form->RadioGroupDebugLastPly->SetItemIndex(6);
    form->CheckBoxDebugRoutes->setChecked(false);
    form->ButtonOK->click();
    EXPECT_EQ(DebugSettings.DebugOn, 1);
    EXPECT_EQ(DebugSettings.LastPly, 7);
    EXPECT_EQ(DebugSettings.DebugRoutes, 0);
    Game().GameStatus.State = gsIdle;
}

TEST_F(SmallDialogs, AboutShowsTheVersionAndLinksTheWebsite) {
    QUrl opened;
    OpenUrlFunction = [&opened](const QUrl& url) {
        opened = url;
        return true;
    };
    // The update settings point into the test's folder, where no such file is written, so the
    // website compared is whatever ProductWebsite returns there; it must not be empty.
    UpdateSettingsFileName = Folder + "update.ini";
    TFormAbout form;
    form.show();
    EXPECT_EQ(form.LabelVersion->text(), "Version " + QString::fromStdString(GetExeFileVersion()));
    form.LabelTavikWebsiteClick();
    EXPECT_EQ(opened.toString().toStdString(), ProductWebsite());
    EXPECT_FALSE(opened.isEmpty());
}

TEST_F(SmallDialogs, ReadMeShowsItsTextReadOnly) {
    // The form is never shown: its text, read-only state and fixed size are in place from
    // construction.
    TFormReadMe form;
    EXPECT_TRUE(form.MemoReadMe->isReadOnly());
    EXPECT_TRUE(form.MemoReadMe->toPlainText().startsWith("Welcome to Tavik"));
    EXPECT_EQ(form.size(), QSize(790, 560));
}

// ---------------------------------------------------------------------------------------------------
// Statistics dialog

class StatisticsDialog : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartProgram();
        // The dialog reads the totals row whose UserName equals WindowsUserName, here "tester".
        WindowsUserName = "tester";
        Form = FormMain->Forms.AboutYourGames;
    }
    void WriteTotals(const std::string& name, int played, int won, int lost, int drawn) {
        std::filesystem::create_directories(Folder + "Databases");
        TDatabase db;
        // Users.mdb is a SQLite file opened in Create mode; the test writes two rows into one
        // file, which relies on CreateUsersTables succeeding when the tables already exist.
        ASSERT_TRUE(db.Open(Folder + "Databases/Users.mdb", TDatabaseMode::Create)) << db.LastError();
        ASSERT_TRUE(CreateUsersTables(db)) << db.LastError();
        // The five values are bound to numbered parameters, counted from 1, in the order of the
        // column list.
        TStatement insert(db, "INSERT INTO \"Opponents\" (\"UserName\", \"Games Played\", \"Games Won\", "
                              "\"Games Lost\", \"Games Drawn\") VALUES (?, ?, ?, ?, ?)");
        ASSERT_TRUE(insert.Ok()) << db.LastError();
        insert.BindText(1, name);
        insert.BindInt(2, played);
        insert.BindInt(3, won);
        insert.BindInt(4, lost);
        insert.BindInt(5, drawn);
        ASSERT_EQ(insert.Step(), TStepResult::Done) << db.LastError();
    }
    QStringList Totals() const {
        // The labels are read in this order: the count then the percent for wins, then losses,
        // then draws.
        return {Form->LabelWinsValue->text(),   Form->LabelWinsPercent->text(), Form->LabelLossesValue->text(),
                Form->LabelLossesPercent->text(), Form->LabelDrawsValue->text(), Form->LabelDrawsPercent->text()};
    }
    TFormAboutYourGames* Form = nullptr;
};

TEST_F(StatisticsDialog, PercentagesRoundHalfEvenAndAddUpToAHundred) {
    const struct {
        int W, L, D, P;
        TTotalsPercent Expected;
    } cases[] = {
        {1, 1, 1, 3, {34, 33, 33}},  // 99 nudged on the wins
        {1, 7, 0, 8, {12, 88, 0}},   // 12.5 and 87.5 to even
        {2, 1, 0, 3, {67, 33, 0}},
        {5, 0, 0, 5, {100, 0, 0}},
        {0, 0, 3, 6, {50, 0, 50}},   // a row with uncounted games fills the wins
        {1, 1, 0, 8, {88, 12, 0}},   // 12.5 twice rounds down; the rest falls on the wins
        {9, 9, 9, 3, {0, 0, 100}},   // counts beyond the games played are held at them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.W << "/" << c.L << "/" << c.D << " of " << c.P);
        const TTotalsPercent p = TotalsPercent(c.W, c.L, c.D, c.P);
        EXPECT_EQ(p.Wins, c.Expected.Wins);
        EXPECT_EQ(p.Losses, c.Expected.Losses);
        EXPECT_EQ(p.Draws, c.Expected.Draws);
    }
}

// Every total up to 200 games, split every way: each share is the nearest whole percent (an exact half
// to the even one), then the wins take up the difference to 100, or give it, losses and draws after them.
TEST_F(StatisticsDialog, EverySplitOfEveryTotalRoundsExactly) {
    // All arithmetic stays in integers: with exact = 100 × count, low = exact / played, and the
    // two distances are compared as multiples of played, so a half is seen exactly. For 1 of 8:
    // 100 − 96 = 4 = 104 − 100, a tie, and the even 12 wins.
    auto nearest = [](int count, int played) {
        const long long exact = 100LL * count;  // the share is exact / played
        const int low = static_cast<int>(exact / played), high = low + 1;
        const long long below = exact - 1LL * low * played, above = 1LL * high * played - exact;
        if (below != above) return below < above ? low : high;
        return low % 2 == 0 ? low : high;
    };
    // The loops stop once five mismatches are found.
    int failures = 0;  // the first few tell enough
    for (int played = 1; played <= 200 && failures < 5; ++played)
        for (int won = 0; won <= played && failures < 5; ++won)
            for (int lost = 0; won + lost <= played && failures < 5; ++lost) {
                const int drawn = played - won - lost;
                int w = nearest(won, played), l = nearest(lost, played), d = nearest(drawn, played);
                // Each share is off by at most 0.5, so the integer sum is off from 100 by at most
                // 1, and one step of either kind is enough.
                if (w + l + d < 100) ++w;
                // An excess is taken from the first share above zero, in the order wins, losses,
                // draws.
                if (w + l + d > 100) --(w > 0 ? w : l > 0 ? l : d);
                const TTotalsPercent p = TotalsPercent(won, lost, drawn, played);
                if (p.Wins != w || p.Losses != l || p.Draws != d) {
                    ADD_FAILURE() << won << "/" << lost << "/" << drawn << " of " << played << ": " << p.Wins << " "
                                  << p.Losses << " " << p.Draws << ", expected " << w << " " << l << " " << d;
                    ++failures;
                }
            }
    // With no games played the result is 0 rather than a division by zero.
    EXPECT_EQ(TotalsPercent(0, 0, 0, 0).Wins, 0);
}

TEST_F(StatisticsDialog, ShowsTheUsersRowOfARealDatabase) {
    // The other user's row of ten wins must not appear; only tester's 1/1/1 of 3 is shown, as
    // 34/33/33.
    WriteTotals("someone else", 10, 10, 0, 0);
    WriteTotals("tester", 3, 1, 1, 1);
    Game().GameStatus.State = gsPlaying;
    Game().GameFileName = Folder + "Games/Classic/Castle Siege.gam";
    Game().UserSetupRandom = 0;
    Game().UserSetupName = "Fortress";
    Game().ComputerSetupRandom = 1;
    Form->show();
    EXPECT_EQ(Totals(), (QStringList{"1", "34%", "1", "33%", "1", "33%"}));
    // The game's name is the file name without its folder or ".gam", and Tavik's setup shows as
    // random because ComputerSetupRandom is 1.
    EXPECT_EQ(Form->LabelGameName->text(), "Castle Siege");
    EXPECT_EQ(Form->LabelYourSetupName->text(), "Fortress");
    EXPECT_EQ(Form->LabelTaviksSetupName->text(), "Random setup");
    EXPECT_TRUE(Messages.isEmpty());
    Game().GameStatus.State = gsIdle;

    // 29.5 and 70.5 exactly: both halves go to the even number.
    std::filesystem::remove(Folder + "Databases/Users.mdb");
    WriteTotals("tester", 200, 0, 59, 141);
    // FormActivate reloads the figures without showing the window again. 59/200 is 29.5, which
    // rounds to 30; 141/200 is 70.5, which rounds to 70.
    Form->FormActivate();
    EXPECT_EQ(Totals(), (QStringList{"0", "0%", "59", "30%", "141", "70%"}));
}

TEST_F(StatisticsDialog, CurrentGameNames) {
    const struct {
        int Mode;
        std::string File, SetupName;
        uint8_t UserRandom, ComputerRandom;
        const char *Game, *Yours, *Taviks;
    } cases[] = {
        {gmClassic, "", "", 0, 0, "New game", "New setup", "Designed setup"},
        {gmBlitz, "", "Quick", 0, 0, "New game", "Quick", "Generated Blitz setup"},
        {gmEnhanced, "", "Quick", 1, 1, "New game", "Random setup", "Random setup"},
        {gmClassic, "/games/Loud.GAM", "", 0, 0, "Loud", "New setup", "Designed setup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Taviks);
        // The labels depend on the mode: Tavik's designed setup shows as "Generated Blitz setup"
        // in Blitz. A random setup wins over any name, and an upper-case ".GAM" is stripped as
        // well.
        Game().SetModeGeometry(c.Mode);
        Game().GameStatus.State = gsPlayingUnsaved;
        Game().GameFileName = c.File;
        Game().UserSetupName = c.SetupName;
        Game().UserSetupRandom = c.UserRandom;
        Game().ComputerSetupRandom = c.ComputerRandom;
        Form->FormActivate();
        EXPECT_EQ(Form->LabelGameName->text(), c.Game);
        EXPECT_EQ(Form->LabelYourSetupName->text(), c.Yours);
        EXPECT_EQ(Form->LabelTaviksSetupName->text(), c.Taviks);
    }
    Game().GameStatus.State = gsIdle;
}

TEST_F(StatisticsDialog, BeforeAnyRecordedGameTheTotalsShowZeros) {
    const QStringList zeros{"0", "0%", "0", "0%", "0", "0%"};
    // No database file yet: zeros, no error.
    Game().GameStatus.State = gsIdle;
    Form->FormActivate();
    EXPECT_EQ(Totals(), zeros);
    EXPECT_TRUE(Messages.isEmpty());
    // The user has no row, then a row without games (whatever else a hand-edited row holds).
    WriteTotals("other", 4, 1, 2, 1);
    Form->FormActivate();
    EXPECT_EQ(Totals(), zeros);
    // A row with no games played shows zeros even though it claims three wins.
    WriteTotals("tester", 0, 3, 0, 0);
    Form->FormActivate();
    EXPECT_EQ(Totals(), zeros);
    // With no game on the board the upper group stays empty while totals still show.
    std::filesystem::remove(Folder + "Databases/Users.mdb");
    WriteTotals("tester", 2, 2, 0, 0);
    Form->FormActivate();
    EXPECT_EQ(Totals(), (QStringList{"2", "100%", "0", "0%", "0", "0%"}));
    EXPECT_EQ(Form->LabelGameName->text(), "");
    EXPECT_EQ(Form->LabelYourSetupName->text(), "");
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(StatisticsDialog, AnUnreadableDatabaseIsReportedAsAnError) {
    // A text file in the database's place must give exactly one message starting with "ERROR: "
    // and leave all six labels empty.
    WriteFile("Databases/Users.mdb", "this is not a database file at all, just text that fills a page......");
    Form->FormActivate();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("ERROR: "));
    EXPECT_EQ(Totals(), QStringList(6, ""));
}

// ---------------------------------------------------------------------------------------------------
// Update check and links

class UpdateCheck : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UpdateSettingsFileName = Folder + "update.ini";
        // The URL hook records each address and reports success, and the end-of-program hook only
        // counts, so no browser opens and the test keeps running.
        OpenUrlFunction = [this](const QUrl& url) {
            Opened << url.toString();
            return true;
        };
        EndProgramFunction = [this] { ++Ended; };
    }
    // Serve writes the settings file of a server in a folder of this test, holding version (when given).
    void Serve(const char* version) {
        WriteFile("update.ini", "[Update]\nServer=file://" + Folder + "server/\nUser=updates@kolbrunn.example\n"
                                "Password=[3tulips3]\n[Web]\nWebsite=https://tavik.test/site/\n");
        std::filesystem::create_directories(Folder + "server");
        if (version) WriteFile("server/Version.txt", std::string(version) + "\r\nrelease notes\r\n");
    }
    QStringList Opened;
    int Ended = 0;
};

TEST_F(UpdateCheck, CompareVersions) {
    const struct {
        const char *A, *B;
        int Expected;
    } cases[] = {
        {"2.2.0.0", "2.2.0.0", 0}, {"2.2.0.0", "2.3.0.0", 1}, {"2.3.0.0", "2.2.0.0", 2},
        {"1.9.9.9", "2.0.0.0", 1}, {"2.2.0.1", "2.2.0.0", 2}, {"2.2.0.0", "2.2.0.0a", 3},
        {"2.0.0.0", "2.256.0.0", 0},  // parts count modulo 256
        {"2.2.0.0", "2.2.0", 3},      // a missing part is not comparable
        {"", "2.2.0.0", 3},           {"2.2.0.0", "2.2.0.0.1", 3}, {"2.2..0", "2.2.0.0", 3},
        {"1.0.0.0", "1.0.0.99999999999999999999", 1},
    };
    // The results are: 0 when equal, 1 when B is newer, 2 when A is newer, 3 when not comparable.
    // 2.256 equals 2.0 because 256 mod 256 is 0.
    for (const auto& c : cases) EXPECT_EQ(CompareVersions(c.A, c.B), c.Expected) << c.A << " vs " << c.B;
    EXPECT_EQ(BuildFileName("2.2.0.0"), "Tavik2200.exe");
    EXPECT_EQ(CompareVersions(GetExeFileVersion(), GetExeFileVersion()), 0);
}

TEST_F(UpdateCheck, ANewerVersionOffersTheDownload) {
    Serve("255.0.0.0");
    MessageAnswer = mbYes;
    // Answering Yes opens the site's builds folder plus the build file name, then ends the program
    // once. Answering No opens nothing and leaves the end count at 1.
    EXPECT_EQ(CheckForUpdate(), TUpdateResult::NewerDownload);
    EXPECT_EQ(Messages, QStringList{UpdateAvailableQuestion});
    EXPECT_EQ(Opened, QStringList{"https://tavik.test/site/builds/Tavik255000.exe"});
    EXPECT_EQ(Ended, 1);

    Messages.clear();
    Opened.clear();
    MessageAnswer = mbNo;
    EXPECT_EQ(CheckForUpdate(), TUpdateResult::NewerDeclined);
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(Ended, 1);
}

TEST_F(UpdateCheck, TheSameOlderOrAnUnreadableVersionIsUpToDate) {
    for (const std::string& version : {GetExeFileVersion(), std::string("0.9.0.0"), std::string("255.0.0.0a")}) {
        SCOPED_TRACE(version);
        Messages.clear();
        Serve(version.c_str());
        EXPECT_EQ(CheckForUpdate(), TUpdateResult::UpToDate);
        EXPECT_EQ(Messages, QStringList{UpdateUpToDateMessage});
    }
    EXPECT_TRUE(Opened.isEmpty());
}

TEST_F(UpdateCheck, FailuresAreToldAndNeverShowTheAccount) {
    // No version file on the server: a transfer failure, shown as an error.
    Serve(nullptr);
    EXPECT_EQ(CheckForUpdate(), TUpdateResult::Failed);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("ERROR: "));
    // A server nobody answers on, and no settings at all: no contact.
    for (const std::string& settings : {std::string("[Update]\nServer=ftp://127.0.0.1:1/\nPassword=[3tulips3]\n"),
                                        std::string()}) {
        WriteFile("update.ini", settings);
        EXPECT_EQ(CheckForUpdate(), TUpdateResult::NoContact);
        EXPECT_EQ(Messages.back(), UpdateNoContactMessage);
    }
    for (const QString& text : Messages) EXPECT_FALSE(text.contains("3tulips3"));
    EXPECT_TRUE(Opened.isEmpty());
    EXPECT_EQ(Ended, 0);
}

TEST_F(UpdateCheck, LinksOpenTheirAddresses) {
    Serve(nullptr);
    OpenTutorialsPage();
    OpenProductWebsite();
    ExploreFolder(Folder);
    EXPECT_EQ(Opened, (QStringList{"https://tavik.test/site/tutorials/Tavik_Tutorials.swf", "https://tavik.test/site/",
                                   QUrl::fromLocalFile(QString::fromStdString(Folder)).toString()}));
    // Help: the pages beside the program first, else the installed ones, else a message.
    Opened.clear();
    ExeFolder = Folder + "bin/";
    InstalledDataFolder = Folder + "share/";
    // With no help pages anywhere, nothing opens and one message is shown. Pages in share are
    // opened next; once bin has pages too, bin is taken first.
    OpenHelpContents();
    EXPECT_EQ(Messages.size(), 1);
    WriteFile("share/help/index.html", "<html></html>");
    OpenHelpContents();
    WriteFile("bin/help/index.html", "<html></html>");
    OpenHelpContents();
    auto page = [this](const std::string& relative) {
        return QUrl::fromLocalFile(QString::fromStdString(Folder + relative)).toString();
    };
    EXPECT_EQ(Opened, (QStringList{page("share/help/index.html"), page("bin/help/index.html")}));
}

}  // namespace
}  // namespace game
