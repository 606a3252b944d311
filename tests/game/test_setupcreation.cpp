// test_setupcreation.cpp -- the user's setup creation on the real main window: pieces dragged from the
// tray and along the board with synthetic mouse events, setups loaded from files and from the built
// setups database through the real pickers, the save dialog, and Done starting a game with the library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "Main.h"
#include "animations.h"
#include "boardmgt.h"
#include "boardpainter.h"
#include "classicsetups.h"
#include "dialogloadaisetup.h"
#include "dialogloadoppsetup.h"
#include "dialogsavegame.h"
#include "dialogsavesetup.h"
#include "gamefixture.h"
#include "global.h"
#include "ini.h"
#include "piecerep.h"
#include "playgame.h"
#include "setupcreation.h"
#include "setups.h"
#include "setupthumbs.h"
#include "sqlitedb.h"
#include "sounds.h"
#include "textstrings.h"
#include "turn.h"

namespace game {
namespace {

// The Classic army as setup-file letters, 40 pieces.
const char* const ClassicArmy = "12334445555666677778888899999999SFBBBBBB";

// SetupText is a setup file of a mode whose rows 4..1 hold the letters in order, "-" where they run out.
std::string SetupText(const std::string& modeWord, const std::string& author, const std::string& comment,
                      const std::string& letters, int columns = 10) {
    std::string text = "TAVIK STRATEGIC SETUP\r\nDATE 3/7/2011   \r\nAUTHOR " + author + "\r\nCOMMENT " + comment +
                       "\r\nMODE " + modeWord + "\r\n";
    size_t next = 0;
    for (int line = 0; line < 4; ++line) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0) text += ' ';
            text += next < letters.size() ? letters[next++] : '-';
        }
        text += "\r\n";
    }
    return text;
}

class SetupCreation : public GameTest {
protected:
    // PickOwnSetup chooses one of the user's setup files by name through Select and the picker's OK.
    void PickOwnSetup(const char* name) {
        Dialogs["FormLoadOppSetup"] = [name](QDialog* form) {
            auto* picker = static_cast<TFormLoadOppSetup*>(form);
            picker->show();
            picker->ListBoxSetups->setCurrentItem(picker->ListBoxSetups->findItems(name, Qt::MatchExactly).value(0));
            picker->OKBtnClick();
            return picker->result();
        };
        Button("ButtonCreateSetupSelect")->click();
    }
    void SetUp() override {
        GameTest::SetUp();
        AnswerBoxesByText();
        ShowModalFunction = [this](QDialog* form) {
            ModalForms << form->objectName();
            if (form->objectName() == "FormNewGame") {
                Game().ComputerSetupRandom = 0;
                Game().UserSetupRandom = RandomOwnSetup ? 1 : 0;
                return int(QDialog::Accepted);
            }
            auto answer = Dialogs.find(form->objectName());
            return answer == Dialogs.end() ? int(QDialog::Rejected) : answer->second(form);
        };
        StartShownProgram();
        WindowsUserName = "tester";
        // A working folder of this test's own, which must stay untouched.
        WorkingFolder = std::filesystem::current_path();
        std::filesystem::create_directories(Folder + "work");
        std::filesystem::current_path(Folder + "work");
    }
    void TearDown() override {
        std::filesystem::current_path(WorkingFolder);
        GameTest::TearDown();
    }
    std::filesystem::path WorkingFolder;

    // Begin switches to a mode and starts File > New with a designed own setup.
    void Begin(int mode) {
        QAction* item = mode == gmClassic    ? FormMain->ToolsModesClassic
                        : mode == gmEnhanced ? FormMain->ToolsModesEnhanced
                                             : FormMain->ToolsModesBlitz;
        item->trigger();
        FormMain->FileNew->trigger();
        ASSERT_EQ(Game().GameStatus.State, gsCreatingSetup);
        Messages.clear();
    }

    QPushButton* Button(const char* name) { return FormMain->findChild<QPushButton*>(name); }
    QList<QRadioButton*> DatabaseItems() {
        return FormMain->findChild<QGroupBox*>("RadioGroupCreateSetupDatabase")->findChildren<QRadioButton*>();
    }

    QPoint SlotCentre(int slot) {
        return FormMain->View->PanelOpponentPieceTray->mapToGlobal(FormMain->View->TrayPanels[slot][sdOpponent]->geometry().center());
    }
    // The pressed control keeps the mouse until the release, as a real drag does.
    void DragFromTray(int slot, int column, int row) {
        QWidget* source = FormMain->View->TrayImages[slot][sdOpponent];
        SendMouse(source, QEvent::MouseButtonPress, SlotCentre(slot), Qt::LeftButton, Qt::LeftButton);
        SendMouse(source, QEvent::MouseMove, SlotCentre(slot + 1 <= Game().PiecesPerSide ? slot + 1 : slot),
                  Qt::NoButton, Qt::LeftButton);
        SendMouse(source, QEvent::MouseMove, SquareCentre(column, row), Qt::NoButton, Qt::LeftButton);
        SendMouse(source, QEvent::MouseButtonRelease, SquareCentre(column, row), Qt::LeftButton, Qt::NoButton);
    }
    void DragOnBoard(int x1, int y1, int x2, int y2) {
        QWidget* source = SquareWidget(x1, y1);
        SendMouse(source, QEvent::MouseButtonPress, SquareCentre(x1, y1), Qt::LeftButton, Qt::LeftButton);
        SendMouse(source, QEvent::MouseMove, SquareCentre(x2, y2), Qt::NoButton, Qt::LeftButton);
        SendMouse(source, QEvent::MouseButtonRelease, SquareCentre(x2, y2), Qt::LeftButton, Qt::NoButton);
    }
    void RightClick(int column, int row) {
        SendMouse(SquareWidget(column, row), QEvent::MouseButtonPress, SquareCentre(column, row), Qt::RightButton,
             Qt::RightButton);
        SendMouse(SquareWidget(column, row), QEvent::MouseButtonRelease, SquareCentre(column, row), Qt::RightButton,
             Qt::NoButton);
    }
    // FillByHand drags every tray piece onto rows 1..4 in slot order, row 1 first.
    void FillByHand() {
        int slot = 1;
        for (int row = 1; row <= 4; ++row)
            for (int column = 1; column <= Game().BoardColumns && slot <= Game().PiecesPerSide; ++column, ++slot)
                DragFromTray(slot, column, row);
    }
    int UserPieces(int counts[13]) {
        std::fill(counts, counts + 13, 0);
        int total = 0;
        for (int row = 1; row <= Game().BoardRows; ++row)
            for (int column = 1; column <= Game().BoardColumns; ++column)
                if (Game().GameBoard.at(column, row).Occupant == sdOpponent) {
                    ++counts[Game().GameBoard.at(column, row).Rank];
                    ++total;
                }
        return total;
    }
    void ExpectModeArmy() {
        int counts[13];
        EXPECT_EQ(UserPieces(counts), Game().PiecesPerSide);
        for (int rank = 1; rank <= 10; ++rank) EXPECT_EQ(counts[rank], Game().PiecesPerRank[rank]) << "rank " << rank;
        EXPECT_EQ(counts[rkFlag], 1);
        EXPECT_EQ(counts[rkBomb], Game().BombsPerSide);
    }

    // PressDuringTheName shows the next database setup's name and presses the buttons while it stands, the
    // computer to begin the game; then it waits until the steps and the computer's first move are over.
    void PressDuringTheName(std::initializer_list<const char*> buttons) {
        Begin(gmClassic);
        DatabaseItems()[1]->click();
        Game().Setup.DatabaseSetupNumber = 1;
        FormMain->SetupCreation->LoadDatabaseSetup();
        Game().ComputerStarts = 1;
        Answers["Do you want to quit this setup?"] = mbYes;
        TBoardPainter::StepsAtOnce = false;
        Button("ButtonCreateSetupNext")->click();
        ASSERT_TRUE(FormMain->Game.Flow.StepsShown()) << "the setup's name is not standing";
        for (const char* name : buttons) Button(name)->click();
        QElapsedTimer clock;
        clock.start();
        while ((FormMain->Game.Flow.StepsShown() || FormMain->Game.Flow.Busy()) && clock.elapsed() < 60000)
            WaitForEvents(50);
        ASSERT_FALSE(FormMain->Game.Flow.StepsShown() || FormMain->Game.Flow.Busy()) << "still busy after a minute";
    }
    // ExpectOneGame: the setup was finished once, and one game is in play, both armies on the board (the
    // computer's first move may have taken a piece of either) and the user to move.
    void ExpectOneGame() {
        EXPECT_EQ(Messages.count("Do you want to save this setup for use at a later time?"), 1)
            << Messages.join(" | ").toStdString();
        EXPECT_FALSE(Messages.contains("Do you want to quit this setup?"));
        EXPECT_FALSE(Messages.contains("Tavik could not make a valid move and resigns."));
        ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved)
            << "state " << int(Game().GameStatus.State);
        EXPECT_EQ(Game().CurrentMoveNumber, 2);
        int pieces[3] = {};
        for (int row = 1; row <= Game().BoardRows; ++row)
            for (int column = 1; column <= Game().BoardColumns; ++column) {
                const uint8_t occupant = Game().GameBoard.at(column, row).Occupant;
                if (occupant == sdAI || occupant == sdOpponent) ++pieces[occupant];
            }
        EXPECT_GE(pieces[sdAI], Game().PiecesPerSide - 1);
        EXPECT_GE(pieces[sdOpponent], Game().PiecesPerSide - 1);
    }

    std::map<QString, std::function<int(QDialog*)>> Dialogs;
    bool RandomOwnSetup = false;
};

TEST_F(SetupCreation, RandomOwnSetupSkipsCreationAndDealsTheModesArmy) {
    RandomOwnSetup = true;
    for (QAction* mode : {FormMain->ToolsModesClassic, FormMain->ToolsModesEnhanced, FormMain->ToolsModesBlitz}) {
        SCOPED_TRACE(mode->objectName().toStdString());
        if (Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved) {
            Answers["Do you want to resign this game?"] = mbYes;
            FormMain->GameResign->trigger();
        }
        mode->trigger();
        Messages.clear();
        FormMain->FileNew->trigger();
        // A computer that moves first searches on its own thread: its move is waited for, as the closed
        // menus make a user wait, before the next mode's game is begun.
        WaitForTurn();
        EXPECT_FALSE(FormMain->View->PanelSetupCoverAISide->isVisible());
        EXPECT_NE(Game().GameStatus.State, gsCreatingSetup);
        // A computer that moved first may have taken one piece already, rarely even a front-row Flag.
        if (Game().GameStatus.State == gsIdle &&
            Messages.contains("Do you want to save the game to a log to replay later?"))
            continue;
        ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
        int counts[13];
        EXPECT_GE(UserPieces(counts), Game().PiecesPerSide - 1);
        for (int rank = 1; rank <= 10; ++rank) EXPECT_LE(counts[rank], Game().PiecesPerRank[rank]) << "rank " << rank;
        EXPECT_EQ(counts[rkFlag], 1);
        EXPECT_LE(counts[rkBomb], Game().BombsPerSide);
    }
}

TEST_F(SetupCreation, BeginShowsTheControlsForEachMode) {
    WriteFile("Setups/Classic/one.set", SetupText("CLASSIC", "me", "", ClassicArmy));
    WriteFile("Setups/Classic/two.set", SetupText("CLASSIC", "me", "", ClassicArmy));
    struct Case {
        int Mode;
        QString Yours, Taviks;
        bool TaviksEnabled, SelectEnabled;
    };
    const Case cases[] = {{gmClassic, "Yours (2)", "Tavik's (34)", true, true},
                          {gmEnhanced, "Yours (0)", "Tavik's (34)", true, false},
                          {gmBlitz, "Yours (0)", "Tavik's (0)", false, false}};
    ProgramOptions.GameHelpOption = Enabled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mode);
        Begin(c.Mode);
        EXPECT_TRUE(FormMain->View->PanelSetupCoverAISide->isVisible());
        EXPECT_TRUE(FormMain->View->PanelSetupCoverAITray->isVisible());
        EXPECT_EQ(ProgramOptions.GameHelpOption, Disabled);
        EXPECT_FALSE(FormMain->FileNew->isEnabled());
        // The window activated again (after a picker) keeps the menu off.
        FormMain->UpdateMenus();
        EXPECT_FALSE(FormMain->FileNew->isEnabled());
        const QList<QRadioButton*> items = DatabaseItems();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), c.Yours);
        EXPECT_TRUE(items[0]->isChecked());
        EXPECT_EQ(items[1]->text(), c.Taviks);
        EXPECT_EQ(items[1]->isEnabled(), c.TaviksEnabled);
        EXPECT_EQ(Button("ButtonCreateSetupSelect")->isEnabled(), c.SelectEnabled);
        for (const char* name : {"ButtonCreateSetupDone", "ButtonCreateSetupClear", "ButtonCreateSetupPrevious",
                                 "ButtonCreateSetupNext"})
            EXPECT_FALSE(Button(name)->isEnabled()) << name;
        // The computer's tray is all placed under its cover; the user's is all free.
        for (int slot = 1; slot <= Game().PiecesPerSide; ++slot) {
            EXPECT_EQ(Game().PieceList[slot].AIPlaced, 1);
            EXPECT_EQ(Game().PieceList[slot].UserPlaced, 0);
        }
        Button("ButtonCreateSetupQuit")->click();
        EXPECT_EQ(Game().GameStatus.State, gsIdle);
        EXPECT_FALSE(FormMain->View->PanelSetupCoverAISide->isVisible());
        EXPECT_EQ(ProgramOptions.GameHelpOption, Enabled);
    }
}

// ExpectDrawnAs checks that a control is drawn as its state says: its style paints it with the
// application's colours of that state, and its picture differs from the one the other state gives it.
void ExpectDrawnAs(QWidget* control, bool enabled) {
    SCOPED_TRACE(control->objectName().isEmpty() ? control->property("text").toString().toStdString()
                                                 : control->objectName().toStdString());
    ASSERT_EQ(control->isEnabled(), enabled);
    QStyleOption option;
    option.initFrom(control);
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QPalette::ColorRole text = control->foregroundRole();
    EXPECT_EQ(option.palette.color(text).name().toStdString(),
              QApplication::palette(control).color(group, text).name().toStdString())
        << "the caption's colour";
    const QImage shown = control->grab().toImage();
    control->setEnabled(!enabled);
    const QImage other = control->grab().toImage();
    control->setEnabled(enabled);
    ASSERT_EQ(shown.size(), other.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != other.pixel(x, y);
    EXPECT_GE(differing, 20) << "pixels that tell the control " << (enabled ? "enabled" : "disabled");
}

// The setup controls on the board are drawn disabled when they are (only the board's squares and trays
// keep their colours when disabled): on an empty board, with the first own setup shown, and "Tavik's"
// in Blitz.
TEST_F(SetupCreation, DisabledSetupControlsLookDisabled) {
    WriteFile("Setups/Classic/one.set", SetupText("CLASSIC", "me", "", ClassicArmy));
    WriteFile("Setups/Classic/two.set", SetupText("CLASSIC", "me", "", ClassicArmy));
    Begin(gmClassic);
    for (const char* name : {"ButtonCreateSetupClear", "ButtonCreateSetupDone", "ButtonCreateSetupPrevious",
                             "ButtonCreateSetupNext"})
        ExpectDrawnAs(Button(name), false);
    for (const char* name : {"ButtonCreateSetupQuit", "ButtonCreateSetupSelect"}) ExpectDrawnAs(Button(name), true);
    // Done on the empty board does nothing.
    Button("ButtonCreateSetupDone")->click();
    EXPECT_EQ(Game().GameStatus.State, gsCreatingSetup);
    PickOwnSetup("one");
    ASSERT_EQ(Game().Setup.SetupFileNumber, 1);
    ExpectDrawnAs(Button("ButtonCreateSetupPrevious"), false);
    for (const char* name : {"ButtonCreateSetupNext", "ButtonCreateSetupClear", "ButtonCreateSetupDone"})
        ExpectDrawnAs(Button(name), true);
    Button("ButtonCreateSetupQuit")->click();
    Begin(gmBlitz);
    ExpectDrawnAs(Button("ButtonCreateSetupSelect"), false);
    ExpectDrawnAs(DatabaseItems()[1], false);
    ExpectDrawnAs(DatabaseItems()[0], true);
    Button("ButtonCreateSetupQuit")->click();
}

// At the least window size, in each mode: the help texts beside the board stand whole in their cover,
// and the cover over the computer's side hides all of the lakes' fill, the pixel of it in the grid line
// above the user's rows included.
TEST_F(SetupCreation, TheCoversShowTheirHelpWholeAndHideTheLakesWhole) {
    ProgramOptions.FillBarriersOption = Enabled;
    for (int mode : {gmClassic, gmEnhanced, gmBlitz}) {
        SCOPED_TRACE(mode);
        Begin(mode);
        ASSERT_EQ(FormMain->View->Metrics.LayoutArea.size(), QSize(750, 500));
        QWidget* help = FormMain->View->PanelSetupCoverAITray;
        help->layout()->activate();
        for (QLabel* label : help->findChildren<QLabel*>()) {
            const QRect room = label->contentsRect();
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            const QRect need = label->fontMetrics().boundingRect(room, flags, label->text());
            EXPECT_LE(need.width(), room.width()) << label->text().toStdString();
            EXPECT_LE(need.height(), room.height()) << label->text().toStdString();
            EXPECT_TRUE(help->rect().contains(label->geometry())) << label->text().toStdString();
        }
        // The fill's rectangles in board-image pixels, their right and bottom edges filled too.
        const QRect cover = FormMain->View->PanelSetupCoverAISide->geometry().translated(-10, -10);
        const TLayoutMetrics& metrics = FormMain->View->Metrics;
        for (const TRect& lake : metrics.BarrierRects) EXPECT_GE(cover.bottom(), lake.Bottom);
        EXPECT_LT(cover.bottom(), metrics.SquarePitch * (Game().BoardRows - 4) + 2);  // the user's rows stay in sight
        Button("ButtonCreateSetupQuit")->click();
    }
}

TEST_F(SetupCreation, DragAndDropPlacesMovesAndReturnsPieces) {
    Begin(gmClassic);
    // Slot 1 is the Flag: manual placement has no rule for it, even before a lake.
    ASSERT_EQ(Game().PieceList[1].UserRank, rkFlag);
    DragFromTray(1, 3, 4);
    EXPECT_EQ(Game().GameBoard.at(3, 4).Occupant, sdOpponent);
    EXPECT_EQ(Game().GameBoard.at(3, 4).Rank, rkFlag);
    EXPECT_EQ(Game().GameBoard.at(3, 4).BelievedRank, rkUnknownUnmoved);
    EXPECT_EQ(Game().PieceList[1].UserPlaced, 1);
    EXPECT_EQ(Game().Setup.PlacedPieceCount, 1);
    EXPECT_EQ(Game().Setup.SetupEdited, 1);
    EXPECT_TRUE(Button("ButtonCreateSetupClear")->isEnabled());
    EXPECT_FALSE(Button("ButtonCreateSetupDone")->isEnabled());
    EXPECT_TRUE(FormMain->View->TrayImages[1][sdOpponent]->property("Greyed").toBool());
    // With Setup Help on, pointing at a placed piece describes its rank.
    ProgramOptions.SetupHelpOption = Enabled;
    SendMouse(SquareWidget(3, 4), QEvent::MouseMove, SquareCentre(3, 4), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(FormMain->View->PanelStatusCenter->text(), RankDescriptions[3 * (rkFlag - 1) + gmClassic]);
    SendMouse(SquareWidget(3, 4), QEvent::MouseMove, SquareCentre(6, 3), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(FormMain->View->PanelStatusCenter->text(), "");

    // Refused drops: outside rows 1..4 (a plain square and a lake) and onto a placed piece.
    struct Refused {
        const char* Name;
        int Column, Row;
    };
    for (const Refused& r : {Refused{"row 5", 1, 5}, Refused{"lake", 3, 5}, Refused{"row 7", 6, 7},
                             Refused{"occupied", 3, 4}}) {
        SCOPED_TRACE(r.Name);
        DragFromTray(2, r.Column, r.Row);
        EXPECT_EQ(Game().PieceList[2].UserPlaced, 0);
        EXPECT_FALSE(FormMain->View->TrayImages[2][sdOpponent]->property("Greyed").toBool());
        EXPECT_EQ(Game().Setup.PlacedPieceCount, 1);
        EXPECT_EQ(FormMain->View->Drag().Active, false);
        EXPECT_EQ(FormMain->View->Drag().FromTray, false);
        EXPECT_EQ(Game().GameBoard.at(3, 4).Rank, rkFlag);
    }
    for (int row = 5; row <= Game().BoardRows; ++row)
        for (int column = 1; column <= Game().BoardColumns; ++column)
            EXPECT_NE(Game().GameBoard.at(column, row).Occupant, sdOpponent) << column << "," << row;

    // Along the board: onto an empty square it moves; onto a piece, its own square or out of rows 1..4 it stays.
    DragFromTray(2, 1, 1);
    ASSERT_EQ(Game().GameBoard.at(1, 1).Occupant, sdOpponent);
    const uint8_t bomb = Game().GameBoard.at(1, 1).Rank;
    DragOnBoard(1, 1, 3, 4);
    EXPECT_EQ(Game().GameBoard.at(1, 1).Rank, bomb);
    EXPECT_EQ(Game().GameBoard.at(3, 4).Rank, rkFlag);
    DragOnBoard(1, 1, 1, 1);
    EXPECT_EQ(Game().GameBoard.at(1, 1).Occupant, sdOpponent);
    DragOnBoard(1, 1, 1, 6);
    EXPECT_EQ(Game().GameBoard.at(1, 1).Occupant, sdOpponent);
    EXPECT_EQ(Game().GameBoard.at(1, 6).Occupant, sdEmpty);
    DragOnBoard(1, 1, 5, 2);
    EXPECT_EQ(Game().GameBoard.at(1, 1).Occupant, sdEmpty);
    EXPECT_EQ(Game().GameBoard.at(5, 2).Occupant, sdOpponent);
    EXPECT_EQ(Game().GameBoard.at(5, 2).Rank, bomb);
    EXPECT_EQ(Game().Setup.PlacedPieceCount, 2);

    // The right button takes a piece back to the first placed slot of its rank.
    RightClick(5, 2);
    EXPECT_EQ(Game().GameBoard.at(5, 2).Occupant, sdEmpty);
    EXPECT_EQ(Game().PieceList[2].UserPlaced, 0);
    EXPECT_EQ(Game().Setup.PlacedPieceCount, 1);
    EXPECT_TRUE(Button("ButtonCreateSetupClear")->isEnabled());

    Button("ButtonCreateSetupClear")->click();
    EXPECT_EQ(Game().Setup.PlacedPieceCount, 0);
    EXPECT_EQ(Game().GameBoard.at(3, 4).Occupant, sdEmpty);
    EXPECT_EQ(Game().PieceList[1].UserPlaced, 0);
    EXPECT_FALSE(Button("ButtonCreateSetupClear")->isEnabled());
}

TEST_F(SetupCreation, DoneWithAHandMadeSetupWritesTempAndStartsTheGame) {
    Begin(gmClassic);
    FillByHand();
    EXPECT_EQ(Game().Setup.PlacedPieceCount, Game().PiecesPerSide);
    EXPECT_TRUE(Button("ButtonCreateSetupDone")->isEnabled());
    ExpectModeArmy();
    // Any removal closes Done again; putting the piece back reopens it.
    RightClick(1, 1);
    EXPECT_FALSE(Button("ButtonCreateSetupDone")->isEnabled());
    DragFromTray(1, 1, 1);
    ASSERT_TRUE(Button("ButtonCreateSetupDone")->isEnabled());
    TBoard before = Game().GameBoard;

    // Cancel at the save question stays in setup creation.
    Answers["Do you want to save this setup for use at a later time?"] = mbCancel;
    Button("ButtonCreateSetupDone")->click();
    WaitForTurn();
    EXPECT_EQ(Game().GameStatus.State, gsCreatingSetup);

    // No writes "Temp.set" to the data folder, not to the working folder (where a file of that name
    // stays as it was).
    WriteFile("work/Temp.set", "someone else's");
    Answers["Do you want to save this setup for use at a later time?"] = mbNo;
    Button("ButtonCreateSetupDone")->click();
    WaitForTurn();
    EXPECT_TRUE(std::filesystem::exists(Folder + "Temp.set"));
    EXPECT_EQ(Game().UserSetupFile, Folder + "Temp.set");
    EXPECT_EQ(ReadFile("work/Temp.set"), "someone else's");
    ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved)
        << Messages.join("|").toStdString();
    EXPECT_FALSE(FormMain->View->PanelSetupCoverAISide->isVisible());
    // The library took both setups: the computer's rows are full, the user's are the ones made by hand
    // (a computer that moved first may have moved one piece).
    int moved = 0, computer = 0;
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= Game().BoardColumns; ++column)
            moved += Game().GameBoard.at(column, row).Occupant != before.at(column, row).Occupant ||
                     Game().GameBoard.at(column, row).Rank != before.at(column, row).Rank;
    for (int row = 7; row <= 10; ++row)
        for (int column = 1; column <= 10; ++column) computer += Game().GameBoard.at(column, row).Occupant == sdAI;
    EXPECT_LE(moved, Game().ComputerStarts == 1 ? 2 : 0);
    EXPECT_GE(computer, Game().PiecesPerSide - 1);
}

// After Done the user's tray shows every piece on the board greyed (placed) and only the lost ones in
// colour, in Blitz, whose setup file brings its own piece list, as in Classic.
TEST_F(SetupCreation, AHandMadeSetupLeavesTheTrayGreyedForThePiecesOnTheBoard) {
    for (int mode : {gmClassic, gmBlitz}) {
        SCOPED_TRACE(mode);
        Begin(mode);
        FillByHand();
        ASSERT_TRUE(Button("ButtonCreateSetupDone")->isEnabled());
        Answers["Do you want to save this setup for use at a later time?"] = mbNo;
        Button("ButtonCreateSetupDone")->click();
        WaitForTurn();
        ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved)
            << Messages.join("|").toStdString();
        int counts[13];
        const int onBoard = UserPieces(counts);
        int placed = 0;
        for (int slot = 1; slot <= Game().PiecesPerSide; ++slot) {
            placed += Game().PieceList[slot].UserPlaced;
            // A greyed slot is drawn in grey tones only.
            const QImage image = ImageOf(FormMain->View->TrayImages[slot][sdOpponent]);
            const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
            const bool grey = qRed(middle) == qGreen(middle) && qGreen(middle) == qBlue(middle);
            EXPECT_EQ(grey, Game().PieceList[slot].UserPlaced != 0) << "slot " << slot;
        }
        EXPECT_EQ(placed, onBoard);
        EXPECT_GE(onBoard, Game().PiecesPerSide - 1);
        // A piece lost to an attack comes back into the tray in colour, one slot of its rank.
        for (int row = 1; row <= 4; ++row)
            for (int column = 1; column <= Game().BoardColumns; ++column)
                if (Game().GameBoard.at(column, row).Occupant == sdOpponent && placed == onBoard) {
                    Game().TrayReturnPiece(Game().GameBoard.at(column, row).Rank, sdOpponent);
                    placed = -1;
                }
        int left = 0;
        for (int slot = 1; slot <= Game().PiecesPerSide; ++slot) left += Game().PieceList[slot].UserPlaced;
        EXPECT_EQ(left, onBoard - 1);
        Game().ResetGame();
        Game().GameStatus.State = gsIdle;
        FormMain->UpdateMenus();
    }
}

TEST_F(SetupCreation, DatabaseSetupsThroughThePicker) {
    std::vector<TClassicSetup> rows;
    std::string error;
    ASSERT_TRUE(ReadClassicSetups(Folder + "Databases/Setups.mdb", rows, error)) << error;
    ASSERT_EQ(rows.size(), 34u);
    Begin(gmClassic);
    DatabaseItems()[1]->click();
    EXPECT_TRUE(Button("ButtonCreateSetupSelect")->isEnabled());
    QStringList shown;
    Dialogs["FormLoadAISetup"] = [&](QDialog* form) {
        auto* picker = static_cast<TFormLoadAISetup*>(form);
        picker->show();
        EXPECT_EQ(picker->windowTitle(), "Select Tavik Setup");
        EXPECT_EQ(picker->ListBoxSetups->count(), 34);
        EXPECT_FALSE(picker->ComboBoxSort->isEnabled());
        picker->ListBoxSetups->setCurrentRow(2);
        shown << picker->MemoComment->toPlainText() << picker->PanelAuthor->text() << picker->PanelDate->text();
        // The thumbnail shows the user's side: database row 10 at the bottom.
        EXPECT_EQ(picker->Thumbnail.Images[4][1]->property("PieceCode").toInt(), rows[2].Ranks[4][10]);
        EXPECT_EQ(picker->Thumbnail.Images[7][4]->property("PieceCode").toInt(), rows[2].Ranks[7][7]);
        picker->OKBtnClick();
        EXPECT_EQ(picker->Thumbnail.Panels[1][1], nullptr);
        return picker->result();
    };
    Button("ButtonCreateSetupSelect")->click();
    EXPECT_EQ(shown, QStringList({rows[2].Bombed ? "Bombed Flag" : "Open Flag", " Kolbrunn", " 3/15/2009"}));
    EXPECT_EQ(Game().Setup.DatabaseSetupNumber, 3);
    for (int c = 1; c <= 10; ++c)
        for (int r = 7; r <= 10; ++r) EXPECT_EQ(Game().GameBoard.at(c, 11 - r).Rank, rows[2].Ranks[c][r]);
    ExpectModeArmy();
    EXPECT_EQ(Game().UserSetupName, "Tavik setup #3");
    EXPECT_EQ(Game().Setup.SetupEdited, 1);
    EXPECT_TRUE(Button("ButtonCreateSetupPrevious")->isEnabled());
    EXPECT_TRUE(Button("ButtonCreateSetupNext")->isEnabled());

    Button("ButtonCreateSetupNext")->click();
    EXPECT_EQ(Game().Setup.DatabaseSetupNumber, 4);
    EXPECT_EQ(Game().GameBoard.at(1, 1).Rank, rows[3].Ranks[1][10]);
    EXPECT_NE(std::find(Pauses.begin(), Pauses.end(), 1000), Pauses.end());

    // Done asks to save a database setup; a Save dialog that is cancelled leaves "Temp.set".
    Answers["Do you want to save this setup for use at a later time?"] = mbYes;
    Button("ButtonCreateSetupDone")->click();
    WaitForTurn();
    EXPECT_TRUE(ModalForms.contains("FormSaveSetup"));
    EXPECT_EQ(Game().UserSetupFile, Folder + "Temp.set");
    EXPECT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
}

// The setup's name stands for a second on the window's timers: the event loop goes on meanwhile, the board
// takes no piece, and Next pressed during the second acts once the name has gone.
TEST_F(SetupCreation, TheSetupsNameStandsOnTheWindowsTimers) {
    Begin(gmClassic);
    DatabaseItems()[1]->click();
    Game().Setup.DatabaseSetupNumber = 1;
    FormMain->SetupCreation->LoadDatabaseSetup();
    ASSERT_TRUE(Button("ButtonCreateSetupNext")->isEnabled());
    TBoardPainter::StepsAtOnce = false;
    Pauses.clear();
    QLabel* status = FormMain->View->PanelStatusCenter;
    QStringList seen;
    auto lookAtStatus = [&] {
        if (seen.isEmpty() || seen.back() != status->text()) seen << status->text();
    };
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, lookAtStatus);
    look.start(10);
    QElapsedTimer clock;
    clock.start();
    Button("ButtonCreateSetupNext")->click();
    // The click returns with the name still standing: nothing waited the second out inside it.
    EXPECT_TRUE(FormMain->Game.Flow.StepsShown());
    EXPECT_EQ(Game().Setup.DatabaseSetupNumber, 2);
    EXPECT_EQ(status->text(), "Setup: 2");
    EXPECT_TRUE((FormMain->Game.Flow.Input() != TFlowInput::Acts));
    Button("ButtonCreateSetupNext")->click();
    EXPECT_EQ(Game().Setup.DatabaseSetupNumber, 2);
    while (FormMain->Game.Flow.StepsShown() && clock.elapsed() < 60000)
        WaitForEvents(5);
    lookAtStatus();
    EXPECT_GE(clock.elapsed(), 2 * 1000);
    EXPECT_EQ(Game().Setup.DatabaseSetupNumber, 3);
    EXPECT_EQ(seen.join(" | ").toStdString(), "Setup: 2 | Setup: 3 | ");
    EXPECT_FALSE((FormMain->Game.Flow.Input() != TFlowInput::Acts));
    EXPECT_TRUE(Pauses.empty());
}

// Presses made during the second a setup's name stands act once it has gone, but only while that setup
// is still being made: Done (or Quit) ends it, and what was pressed behind it is dropped. One game begins,
// the computer's first search alone with the library.
TEST_F(SetupCreation, DoneTwiceWhileTheNameStandsBeginsOneGame) {
    PressDuringTheName({"ButtonCreateSetupDone", "ButtonCreateSetupDone"});
    ExpectOneGame();
}

TEST_F(SetupCreation, DoneThenQuitWhileTheNameStandsBeginsTheGameOfTheSetup) {
    PressDuringTheName({"ButtonCreateSetupDone", "ButtonCreateSetupQuit"});
    ExpectOneGame();
}

TEST_F(SetupCreation, EnhancedDatabaseSetupIsWidenedToTheEnhancedArmy) {
    Begin(gmEnhanced);
    DatabaseItems()[1]->click();
    Game().Setup.DatabaseSetupNumber = 1;
    FormMain->SetupCreation->LoadDatabaseSetup();
    ExpectModeArmy();
    EXPECT_TRUE(Button("ButtonCreateSetupDone")->isEnabled());
    EXPECT_FALSE(Button("ButtonCreateSetupPrevious")->isEnabled());
}

TEST_F(SetupCreation, BrokenSetupsDatabaseIsReported) {
    // A tiny database: setup 5 is sound (the first row), setup 6 holds a square with no piece.
    const std::string path = Folder + "Databases/Setups.mdb";
    std::filesystem::remove(path);
    {
        TDatabase db;
        ASSERT_TRUE(db.Open(path, TDatabaseMode::Create));
        ASSERT_TRUE(db.Execute(ClassicSetupsSchema()));
        std::vector<TClassicSetup> built;
        std::string error;
        ASSERT_TRUE(ReadClassicSetups(InstalledDataFolder + "Databases/Setups.mdb", built, error)) << error;
        TClassicSetup sound = built.at(0), broken = built.at(1);
        sound.Number = 5;
        broken.Number = 6;
        broken.Ranks[2][8] = 0;
        ASSERT_TRUE(WriteClassicSetup(db, sound));
        ASSERT_TRUE(WriteClassicSetup(db, broken));
    }
    Begin(gmClassic);
    EXPECT_EQ(DatabaseItems()[1]->text(), "Tavik's (2)");
    DatabaseItems()[1]->click();
    // A number the table does not hold takes its first row.
    Game().Setup.DatabaseSetupNumber = 1;
    FormMain->SetupCreation->LoadDatabaseSetup();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    ExpectModeArmy();
    Game().Setup.DatabaseSetupNumber = 6;
    FormMain->SetupCreation->LoadDatabaseSetup();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("Piece Rank (02, 08)")) << Messages[0].toStdString();
    EXPECT_EQ(Game().Setup.PlacedPieceCount, 0);
    EXPECT_FALSE(Button("ButtonCreateSetupDone")->isEnabled());
    int counts[13];
    EXPECT_EQ(UserPieces(counts), 0);
    Button("ButtonCreateSetupQuit")->click();

    // Without the database the count is 0 and the error is shown, never a crash.
    std::filesystem::remove(path);
    Messages.clear();
    FormMain->FileNew->trigger();
    ASSERT_EQ(Game().GameStatus.State, gsCreatingSetup);
    EXPECT_EQ(Game().Setup.DatabaseSetupCount, 0);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("ERROR: The setups database cannot be read")) << Messages[0].toStdString();
    DatabaseItems()[1]->click();
    EXPECT_FALSE(Button("ButtonCreateSetupSelect")->isEnabled());
}

TEST_F(SetupCreation, WidenSetupInsertsAtTheFirstColumnWithoutBombs) {
    struct Case {
        const char* Name;
        std::vector<int> BombColumns;
        int Inserted;
    };
    const Case cases[] = {{"no bombs on the left", {4}, 1}, {"bombs in columns 1 and 2", {1, 2}, 3},
                          {"bombs in columns 1 to 6", {1, 2, 3, 4, 5, 6}, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        uint8_t codes[12][5] = {};
        for (int column = 1; column <= 10; ++column)
            for (int row = 1; row <= 4; ++row) codes[column][row] = rkScout;
        for (int column : c.BombColumns) codes[column][2] = rkBomb;
        codes[10][1] = rkFlag;
        WidenSetup(codes);
        EXPECT_EQ(codes[c.Inserted][4], rkLieutenant);
        EXPECT_EQ(codes[c.Inserted][3], rkMiner);
        EXPECT_EQ(codes[c.Inserted][2], rkBomb);
        EXPECT_EQ(codes[c.Inserted][1], rkSergeant);
        EXPECT_EQ(codes[11][1], rkFlag);
        for (int column : c.BombColumns) EXPECT_EQ(codes[column < c.Inserted ? column : column + 1][2], rkBomb);
    }
}

TEST_F(SetupCreation, OwnSetupFilesThroughThePicker) {
    WriteFile("Setups/Classic/beta.set", SetupText("CLASSIC", "Ann", "front bombs", ClassicArmy));
    WriteFile("Setups/Classic/Alpha.set", SetupText("CLASSIC", "", "", std::string(ClassicArmy).substr(1) + "1"));
    WriteFile("Setups/Classic/bad.set", "Tavik Strategic Setup\r\n" + SetupText("CLASSIC", "", "", ClassicArmy));
    WriteFile("Setups/Classic/blitzy.set", SetupText("BLITZ", "", "", "F9999B"));
    Begin(gmClassic);
    EXPECT_EQ(DatabaseItems()[0]->text(), "Yours (4)");
    QStringList listed;
    QString author, comment;
    Dialogs["FormLoadOppSetup"] = [&](QDialog* form) {
        auto* picker = static_cast<TFormLoadOppSetup*>(form);
        picker->show();
        EXPECT_EQ(picker->windowTitle(), "Select Your Setup");
        listed.clear();
        for (int i = 0; i < picker->ListBoxSetups->count(); ++i) listed << picker->ListBoxSetups->item(i)->text();
        // A refused file is reported and leaves the thumbnail hidden.
        picker->ListBoxSetups->setCurrentRow(listed.indexOf("bad"));
        EXPECT_TRUE(Messages.contains("Invalid file: bad"));
        EXPECT_TRUE(picker->PanelSetup->isHidden());
        picker->ListBoxSetups->setCurrentRow(listed.indexOf("Alpha"));
        author = picker->PanelAuthor->text();
        comment = picker->MemoComment->toPlainText();
        EXPECT_FALSE(picker->PanelSetup->isHidden());
        EXPECT_EQ(picker->Thumbnail.Images[1][4]->property("PieceCode").toInt(), 2);
        picker->ListBoxSetups->setCurrentRow(listed.indexOf("beta"));
        picker->OKBtnClick();
        return picker->result();
    };
    Button("ButtonCreateSetupSelect")->click();
    EXPECT_EQ(listed, QStringList({"Alpha", "bad", "beta", "blitzy"}));
    EXPECT_EQ(author, " (no author)");
    EXPECT_EQ(comment, "(no comment)");
    EXPECT_EQ(Game().Setup.SetupFilePath, Folder + "Setups/Classic/beta.set");
    EXPECT_EQ(Game().Setup.SetupAuthor, "Ann");
    EXPECT_EQ(Game().Setup.SetupComment, "front bombs");
    EXPECT_EQ(Game().UserSetupName, "beta");
    EXPECT_EQ(Game().Setup.SetupEdited, 0);
    EXPECT_EQ(Game().GameBoard.at(1, 4).Rank, rkMarshal);
    EXPECT_EQ(Game().GameBoard.at(10, 1).Rank, rkBomb);
    ExpectModeArmy();
    EXPECT_EQ(Game().Setup.SetupFileNumber, 3);
    EXPECT_TRUE(Button("ButtonCreateSetupPrevious")->isEnabled());
    EXPECT_TRUE(Button("ButtonCreateSetupNext")->isEnabled());

    // Next reaches a file of another mode: reported, the setup on the board kept, the neighbours of the
    // refused file offered.
    Button("ButtonCreateSetupNext")->click();
    EXPECT_TRUE(Messages.contains("This setup is the wrong mode."));
    EXPECT_EQ(Game().Setup.PlacedPieceCount, Game().PiecesPerSide);
    EXPECT_EQ(Game().Setup.SetupFilePath, Folder + "Setups/Classic/beta.set");
    EXPECT_TRUE(Button("ButtonCreateSetupDone")->isEnabled());
    EXPECT_TRUE(Button("ButtonCreateSetupPrevious")->isEnabled());
    EXPECT_FALSE(Button("ButtonCreateSetupNext")->isEnabled());
    Button("ButtonCreateSetupPrevious")->click();
    EXPECT_EQ(Game().Setup.SetupFilePath, Folder + "Setups/Classic/beta.set");

    // Re-opening the picker selects the file chosen before.
    int selected = -1;
    Dialogs["FormLoadOppSetup"] = [&](QDialog* form) {
        auto* picker = static_cast<TFormLoadOppSetup*>(form);
        picker->show();
        selected = picker->ListBoxSetups->currentRow();
        picker->CancelBtnClick();
        return picker->result();
    };
    Button("ButtonCreateSetupSelect")->click();
    EXPECT_EQ(selected, 2);

    // An unchanged file starts the game from itself and asks nothing.
    Messages.clear();
    Button("ButtonCreateSetupDone")->click();
    WaitForTurn();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    EXPECT_EQ(Game().UserSetupFile, Folder + "Setups/Classic/beta.set");
    EXPECT_FALSE(std::filesystem::exists(Folder + "Temp.set"));
    EXPECT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
}

// A setup file the checks refuse, highlighted in the picker: its message, and nothing of it or of the file
// shown before beside its name, the texts where they were; chosen anyway, the picker reopens on the first
// file the checks take, its message not shown again before the picker is.
TEST_F(SetupCreation, ARefusedSetupFileInThePickerShowsNothingAndIsNotReopenedOn) {
    WriteFile("Setups/Classic/bad.set", SetupText("CLASSIC", "Bo", "his", std::string(ClassicArmy).replace(5, 1, "X")));
    WriteFile("Setups/Classic/good.set", SetupText("CLASSIC", "Ann", "hers", ClassicArmy));
    Begin(gmClassic);
    struct TShown {
        int Messages = -1, Row = -2;
        bool Picture = true;
        std::string Date, Author, Comment, DatePlace, AuthorPlace, CommentPlace;
    };
    auto place = [](const QWidget* widget) {
        const QRect r = widget->geometry();
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
               std::to_string(r.y());
    };
    auto look = [this, &place](TFormLoadOppSetup* picker) {
        picker->layout()->activate();
        picker->GroupBoxSelectSetups->layout()->activate();
        TShown shown;
        shown.Messages = static_cast<int>(Messages.size());
        shown.Row = picker->ListBoxSetups->currentRow();
        shown.Picture = !picker->PanelSetup->isHidden();
        shown.Date = picker->PanelDate->text().toStdString();
        shown.Author = picker->PanelAuthor->text().toStdString();
        shown.Comment = picker->MemoComment->toPlainText().toStdString();
        shown.DatePlace = place(picker->PanelDate);
        shown.AuthorPlace = place(picker->PanelAuthor);
        shown.CommentPlace = place(picker->MemoComment);
        return shown;
    };
    TShown good, refused;
    Dialogs["FormLoadOppSetup"] = [&](QDialog* form) {
        auto* picker = static_cast<TFormLoadOppSetup*>(form);
        picker->show();
        good = look(picker);
        picker->ListBoxSetups->setCurrentRow(0);
        refused = look(picker);
        picker->OKBtnClick();
        return picker->result();
    };
    Button("ButtonCreateSetupSelect")->click();
    // The picker opened on the file it can show, not on the refused one before it.
    EXPECT_EQ(good.Messages, 0);
    ASSERT_EQ(good.Row, 1);
    ASSERT_EQ(good.Author, " Ann");
    EXPECT_TRUE(good.Picture);
    EXPECT_EQ(Messages.value(0), "Invalid file: bad");
    EXPECT_FALSE(refused.Picture);
    EXPECT_EQ(refused.Date, "");
    EXPECT_EQ(refused.Author, "");
    EXPECT_EQ(refused.Comment, "");
    EXPECT_EQ(refused.DatePlace, good.DatePlace);
    EXPECT_EQ(refused.AuthorPlace, good.AuthorPlace);
    EXPECT_EQ(refused.CommentPlace, good.CommentPlace);
    // The editor refuses it too.
    EXPECT_EQ(Messages, QStringList({"Invalid file: bad", "Invalid file: bad"}));
    ASSERT_EQ(Game().Setup.SetupFileListIndex, 0);

    Messages.clear();
    TShown reopened;
    Dialogs["FormLoadOppSetup"] = [&](QDialog* form) {
        auto* picker = static_cast<TFormLoadOppSetup*>(form);
        picker->show();
        reopened = look(picker);
        picker->CancelBtnClick();
        return picker->result();
    };
    Button("ButtonCreateSetupSelect")->click();
    EXPECT_EQ(reopened.Messages, 0);
    EXPECT_EQ(reopened.Row, 1);
    EXPECT_TRUE(reopened.Picture);
    EXPECT_EQ(reopened.Author, " Ann");
    EXPECT_EQ(reopened.DatePlace, good.DatePlace);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
}

TEST_F(SetupCreation, SetupFilesWithAnUpperCaseExtensionLoad) {
    WriteFile("Setups/Classic/Loud.SET", SetupText("CLASSIC", "Ann", "", ClassicArmy));
    WriteFile("Setups/Classic/quiet.set", SetupText("CLASSIC", "Bo", "", ClassicArmy));
    Begin(gmClassic);
    QString author;
    Dialogs["FormLoadOppSetup"] = [&author](QDialog* form) {
        auto* picker = static_cast<TFormLoadOppSetup*>(form);
        picker->show();
        picker->ListBoxSetups->setCurrentItem(picker->ListBoxSetups->findItems("Loud", Qt::MatchExactly).value(0));
        author = picker->PanelAuthor->text();
        EXPECT_FALSE(picker->PanelSetup->isHidden());
        picker->OKBtnClick();
        return picker->result();
    };
    Button("ButtonCreateSetupSelect")->click();
    EXPECT_EQ(author, " Ann");
    EXPECT_EQ(Game().Setup.SetupFilePath, Folder + "Setups/Classic/Loud.SET");
    EXPECT_EQ(Game().Setup.SetupName, "Loud");
    EXPECT_EQ(Game().Setup.PlacedPieceCount, Game().PiecesPerSide);
    // Next and Previous step to the neighbours by their own names too.
    Button("ButtonCreateSetupNext")->click();
    EXPECT_EQ(Game().Setup.SetupFilePath, Folder + "Setups/Classic/quiet.set");
    Button("ButtonCreateSetupPrevious")->click();
    EXPECT_EQ(Game().Setup.SetupFilePath, Folder + "Setups/Classic/Loud.SET");
    EXPECT_EQ(Game().Setup.PlacedPieceCount, Game().PiecesPerSide);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
}

TEST_F(SetupCreation, AHandMadeSetupAfterARefusedFileIsANewSetup) {
    const std::string refused = "Tavik Strategic Setup\r\n" + SetupText("CLASSIC", "Ann", "hers", ClassicArmy);
    WriteFile("Setups/Classic/bad.set", refused);
    Begin(gmClassic);
    PickOwnSetup("bad");
    ASSERT_TRUE(Messages.contains("Invalid file: bad"));
    EXPECT_EQ(Game().Setup.SetupFilePath, "");
    EXPECT_EQ(Game().UserSetupName, "");
    EXPECT_EQ(Game().Setup.SetupAuthor, "tester");

    // Built by hand, then saved: nothing of the refused file is proposed, and its name asks first.
    FillByHand();
    QString proposedName, proposedAuthor;
    Dialogs["FormSaveSetup"] = [&](QDialog* form) {
        auto* dialog = static_cast<TFormSaveSetup*>(form);
        dialog->show();
        proposedName = dialog->EditFileName->text();
        proposedAuthor = dialog->EditAuthor->text();
        dialog->EditFileName->setText("bad");
        dialog->ButtonOKClick();
        if (dialog->isVisible()) dialog->CancelBtn->click();
        return dialog->result();
    };
    Answers["Do you want to save this setup for use at a later time?"] = mbYes;
    Answers["bad exists. Overwrite?"] = mbNo;
    Messages.clear();
    Button("ButtonCreateSetupDone")->click();
    WaitForTurn();
    EXPECT_EQ(proposedName, "");
    EXPECT_EQ(proposedAuthor, "tester");
    EXPECT_TRUE(Messages.contains("bad exists. Overwrite?"));
    EXPECT_EQ(ReadFile("Setups/Classic/bad.set"), refused);
    EXPECT_EQ(Game().UserSetupFile, Folder + "Temp.set");
}

// A setup file cut short is told by its name and changes nothing of the setup being made: its pieces,
// the tray, its file and names, and the edit not yet saved.
TEST_F(SetupCreation, ACutShortSetupFileLeavesTheSetupAsItWas) {
    const std::string whole = SetupText("CLASSIC", "Bo", "his", ClassicArmy);
    WriteFile("Setups/Classic/good.set", whole);
    const size_t fiveLines = whole.find("MODE CLASSIC\r\n") + 14;
    WriteFile("Setups/Classic/cut.set", whole);
    Begin(gmClassic);
    PickOwnSetup("good");
    ASSERT_EQ(Game().UserSetupName, "good");
    RightClick(3, 2);
    ASSERT_EQ(Game().Setup.SetupEdited, 1);
    const TBoard board = Game().GameBoard;
    TPieceSlot pieces[45];
    std::memcpy(pieces, Game().PieceList, sizeof pieces);
    for (size_t length : {size_t(30), fiveLines, fiveLines + 25, whole.size() - 12}) {
        SCOPED_TRACE(length);
        WriteFile("Setups/Classic/cut.set", whole.substr(0, length));
        Messages.clear();
        PickOwnSetup("cut");
        // The picker's thumbnail tells it first, then the editor that refuses it.
        EXPECT_EQ(Messages, QStringList({"Invalid file: cut", "Invalid file: cut"}));
        EXPECT_EQ(std::memcmp(&Game().GameBoard, &board, sizeof board), 0);
        EXPECT_EQ(std::memcmp(Game().PieceList, pieces, sizeof pieces), 0);
        EXPECT_EQ(Game().Setup.PlacedPieceCount, Game().PiecesPerSide - 1);
        EXPECT_EQ(Game().Setup.SetupEdited, 1);
        EXPECT_EQ(Game().Setup.SetupFilePath, Folder + "Setups/Classic/good.set");
        EXPECT_EQ(Game().Setup.SetupName, "good");
        EXPECT_EQ(Game().UserSetupName, "good");
        EXPECT_EQ(Game().Setup.SetupAuthor, "Bo");
        EXPECT_EQ(Game().Setup.SetupComment, "his");
        EXPECT_TRUE(Button("ButtonCreateSetupClear")->isEnabled());
    }
    EXPECT_EQ(ReadFile("Setups/Classic/good.set"), whole);
}

TEST_F(SetupCreation, LineBreaksPastedIntoTheSaveDialogBecomeBlanks) {
    Begin(gmClassic);
    FillByHand();
    Dialogs["FormSaveSetup"] = [](QDialog* form) {
        auto* dialog = static_cast<TFormSaveSetup*>(form);
        dialog->show();
        dialog->EditFileName->setText("pasted");
        dialog->EditAuthor->selectAll();
        dialog->EditAuthor->insert("Ann\r\nLee\tJr");
        dialog->MemoComment->setPlainText(QString("one") + QChar(0x2028) + "two");
        dialog->ButtonOKClick();
        return dialog->result();
    };
    Answers["Do you want to save this setup for use at a later time?"] = mbYes;
    Button("ButtonCreateSetupDone")->click();
    WaitForTurn();
    // The file keeps its nine lines, reads back whole, and the game starts from it.
    const std::string text = ReadFile("Setups/Classic/pasted.set");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
    TSetupFile read;
    ASSERT_EQ(ReadSetupFile(Game(), Folder + "Setups/Classic/pasted.set", read), TSetupFileResult::Ok);
    EXPECT_EQ(read.Author, "Ann  Lee Jr");
    EXPECT_EQ(read.Comment, "one two");
    EXPECT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved)
        << Messages.join("|").toStdString();
}

TEST_F(SetupCreation, BlitzFileBringsItsOwnArmy) {
    // The Flag sits in a corner behind both bombs: an army without Miners cannot take it at once.
    WriteFile("Setups/Blitz/small.set", SetupText("BLITZ", "", "", std::string(20, '-') + "B-123999--FB"));
    ProgramOptions.GameHelpOption = Enabled;
    WriteMiscellaneousOptions(Game().Events);
    Begin(gmBlitz);
    Game().Setup.ChosenSetupFilePath = Folder + "Setups/Blitz/small.set";
    FormMain->SetupCreation->LoadSetupForEditing();
    EXPECT_EQ(ProgramOptions.GameHelpOption, Disabled);
    EXPECT_EQ(ProgramOptions.BlitzCounts[0], 2);
    EXPECT_EQ(ProgramOptions.BlitzCounts[9], 3);
    EXPECT_EQ(ProgramOptions.BlitzCounts[4], 0);
    EXPECT_EQ(Game().PiecesPerSide, 9);
    ExpectModeArmy();
    EXPECT_TRUE(FormMain->View->PanelSetupCoverAISide->isVisible());
    EXPECT_TRUE(Button("ButtonCreateSetupDone")->isEnabled());
    Button("ButtonCreateSetupDone")->click();
    WaitForTurn();
    EXPECT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved)
        << Messages.join("|").toStdString();
}

// A Blitz army leaves squares of rows 1..4 empty: squares a piece left while the setup was made must be
// empty through and through, or the game's first save reads back as another position and is refused.
TEST_F(SetupCreation, ABlitzGameMadeByHandSavesBeforeTheFirstMove) {
    Begin(gmBlitz);
    FillByHand();
    DragOnBoard(1, 1, 5, 3);
    ASSERT_EQ(Game().GameBoard.at(1, 1).Occupant, sdEmpty);
    const int returned = 2;
    const uint8_t rank = Game().GameBoard.at(returned, 1).Rank;
    RightClick(returned, 1);
    ASSERT_EQ(Game().GameBoard.at(returned, 1).Occupant, sdEmpty);
    for (int slot = 1; slot <= Game().PiecesPerSide; ++slot)
        if (Game().PieceList[slot].UserRank == rank && Game().PieceList[slot].UserPlaced == 0) {
            DragFromTray(slot, 6, 4);
            break;
        }
    ASSERT_TRUE(Button("ButtonCreateSetupDone")->isEnabled());
    Answers["Do you want to save this setup for use at a later time?"] = mbNo;
    Game().ComputerStarts = 0;
    Button("ButtonCreateSetupDone")->click();
    WaitForTurn();
    ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved)
        << Messages.join("|").toStdString();
    ASSERT_EQ(Game().CurrentMoveNumber, 1);
    // The game's position snapshots take every square's piece number: an emptied square has none.
    for (int column : {1, returned}) {
        EXPECT_EQ(Game().GameBoard.at(column, 1).Occupant, sdEmpty);
        EXPECT_EQ(Game().GameBoard.at(column, 1).PieceId, 0) << "column " << column;
        EXPECT_EQ(Game().GameBoard.at(column, 1).Rank, rkNone) << "column " << column;
    }

    Dialogs["FormSaveGame"] = [](QDialog* form) {
        auto* dialog = static_cast<TFormSaveGame*>(form);
        dialog->show();
        dialog->EditFileName->setText("first");
        dialog->ButtonOKClick();
        return dialog->result();
    };
    Messages.clear();
    FormMain->UpdateMenus();
    ASSERT_TRUE(FormMain->FileSave->isEnabled());
    FormMain->FileSave->trigger();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    EXPECT_TRUE(std::filesystem::exists(Folder + "Games/Blitz/first.gam"));
}

TEST_F(SetupCreation, QuitAsksOnlyForAnEditedSetup) {
    Begin(gmClassic);
    DragFromTray(1, 1, 1);
    Answers["Do you want to quit this setup?"] = mbNo;
    Button("ButtonCreateSetupQuit")->click();
    EXPECT_EQ(Game().GameStatus.State, gsCreatingSetup);
    Answers["Do you want to quit this setup?"] = mbYes;
    Button("ButtonCreateSetupQuit")->click();
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    EXPECT_EQ(Game().GameBoard.at(1, 1).Occupant, sdEmpty);
    EXPECT_TRUE(FormMain->FileNew->isEnabled());
}

class SetupPickers : public SetupCreation {};

TEST_F(SetupPickers, NoOwnFilesShowsADisabledList) {
    Begin(gmClassic);
    TFormLoadOppSetup* const picker = FormMain->Forms.LoadOppSetup;
    picker->show();
    ASSERT_EQ(picker->ListBoxSetups->count(), 1);
    EXPECT_EQ(picker->ListBoxSetups->item(0)->text(), "<no files found>");
    EXPECT_FALSE(picker->ListBoxSetups->isEnabled());
    picker->OKBtnClick();
    EXPECT_TRUE(Messages.contains("You haven't selected a file."));
    EXPECT_TRUE(picker->isVisible());
    picker->CancelBtnClick();
}

TEST_F(SetupPickers, SortOrders) {
    auto file = [&](const char* name, const char* date, const char* author) {
        std::string text = SetupText("CLASSIC", author, "", ClassicArmy);
        text.replace(text.find("3/7/2011"), 8, date);
        WriteFile(std::string("Setups/Classic/") + name + ".set", text);
    };
    file("b", "5/1/2010", "zed");
    file("_c", "1/2/2012", "Amy");
    file("a", "12/31/2009", "bob");
    Begin(gmClassic);
    TFormLoadOppSetup* const picker = FormMain->Forms.LoadOppSetup;
    picker->show();
    auto order = [picker] {
        QStringList items;
        for (int i = 0; i < picker->ListBoxSetups->count(); ++i)
            items << picker->ListBoxSetups->item(i)->text();
        return items;
    };
    const std::pair<const char*, QStringList> cases[] = {{"File name", {"a", "b", "_c"}},
                                                         {"Date (descending)", {"_c", "b", "a"}},
                                                         {"Date (ascending)", {"a", "b", "_c"}},
                                                         {"Author", {"_c", "a", "b"}}};
    for (const auto& [text, expected] : cases) {
        picker->ComboBoxSort->setCurrentText(text);
        picker->ComboBoxSortChange();
        EXPECT_EQ(order(), expected) << text;
        EXPECT_EQ(picker->ListBoxSetups->currentRow(), 0);
        EXPECT_EQ(picker->PanelDate->text(), " " + QString::fromStdString(PickerFileList[1].Date));
    }
    picker->CancelBtnClick();
}

TEST_F(SetupPickers, SaveDialogWritesAFileThatReadsBack) {
    Begin(gmClassic);
    FillByHand();
    WriteFile("Setups/Classic/taken.set", SetupText("CLASSIC", "x", "", ClassicArmy));
    Game().Setup.SetupAuthor = "tester";
    TFormSaveSetup* dialog = FormMain->Forms.SaveSetup;
    dialog->show();
    EXPECT_EQ(dialog->EditAuthor->text(), "tester");
    EXPECT_EQ(dialog->EditFileName->maxLength(), 40);

    // An invalid name and a refused overwrite keep the dialog open.
    dialog->EditFileName->setText("a/b");
    dialog->ButtonOKClick();
    EXPECT_TRUE(Messages.contains("The file name is invalid."));
    EXPECT_EQ(dialog->result(), 0);
    Answers["taken exists. Overwrite?"] = mbNo;
    dialog->EditFileName->setText("taken");
    dialog->ButtonOKClick();
    EXPECT_TRUE(Messages.contains("taken exists. Overwrite?"));
    EXPECT_TRUE(dialog->isVisible());

    dialog->EditFileName->setText("mine");
    dialog->EditAuthor->setText("");
    dialog->MemoComment->setPlainText(QString(300, 'c'));
    EXPECT_EQ(dialog->MemoComment->toPlainText().size(), 225);
    dialog->ButtonOKClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(Game().UserSetupName, "mine");
    ASSERT_EQ(Game().Setup.SetupFilePath, Folder + "Setups/Classic/mine.set");

    // The editor writes the file after the dialog; it reads back as the board.
    ASSERT_TRUE(
        WriteSetupFile(Game(), Game().Setup.SetupFilePath, Game().Setup.SetupAuthor, Game().Setup.SetupComment));
    TSetupFile read;
    ASSERT_EQ(ReadSetupFile(Game(), Game().Setup.SetupFilePath, read), TSetupFileResult::Ok);
    EXPECT_EQ(read.Author, "");
    EXPECT_EQ(read.Comment, std::string(225, 'c'));
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 10; ++column)
            EXPECT_EQ(read.Pieces[row][column], Game().GameBoard.at(column, row).Rank);

    // Saving back under the loaded file's own name asks nothing.
    Game().Setup.SetupFilePath = Folder + "Setups/Classic/taken.set";
    Game().Setup.SetupName = "taken";
    Messages.clear();
    dialog->show();
    dialog->ButtonOKClick();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The save dialog names the typed characters a setup file cannot keep and stays open for them to be
// changed, taking nothing meanwhile; a loaded author or comment longer than its field is cut with a word.
TEST_F(SetupPickers, SaveDialogTellsWhatItCannotKeepOrCuts) {
    Begin(gmClassic);
    FillByHand();
    Game().Setup.SetupAuthor = "tester";
    Game().Setup.SetupComment = "kept";
    TFormSaveSetup* dialog = FormMain->Forms.SaveSetup;
    dialog->show();
    dialog->EditFileName->setText("mine");
    const struct {
        const char* Author;
        const char* Comment;
        const char* Told;
        QWidget* Field;
    } cases[] = {
        {"\u0141ukasz \u20ac", "", "The author holds characters that a setup file cannot keep: \"\u0141\", \"\u20ac\". "
                                  "Please change them and try again.", dialog->EditAuthor},
        {"Ann", "A\u4e0aB\u010dC\u2013D end", "The comment holds characters that a setup file cannot keep: \"\u4e0a\", "
                                              "\"\u010d\", \"\u2013\". Please change them and try again.", dialog->MemoComment},
        {"Ann", "smile \U0001F600", "The comment holds a character that a setup file cannot keep: \"\U0001F600\". "
                                   "Please change it and try again.", dialog->MemoComment},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Told);
        dialog->EditAuthor->setText(QString::fromUtf8(c.Author));
        dialog->MemoComment->setPlainText(QString::fromUtf8(c.Comment));
        Messages.clear();
        dialog->ButtonOKClick();
        EXPECT_EQ(Messages, QStringList{QString::fromUtf8(c.Told)});
        EXPECT_EQ(dialog->focusWidget(), c.Field);
        EXPECT_EQ(dialog->result(), 0);
        EXPECT_EQ(Game().Setup.SetupAuthor + "|" + Game().Setup.SetupComment, "tester|kept");
    }
    dialog->hide();

    // A file written elsewhere: both texts too long for their fields, each cut told once, with the file's
    // name as it is (a name holding %1 and %2 as well).
    for (const char* file : {"long.set", "50%1 off, %2 more.set"}) {
        SCOPED_TRACE(file);
        Game().Setup.SetupFilePath = Folder + "Setups/Classic/" + file;
        Game().Setup.SetupAuthor = std::string(41, 'a');
        Game().Setup.SetupComment = std::string(300, 'c');
        Messages.clear();
        dialog->show();
        const QString path = QString::fromStdString(Game().Setup.SetupFilePath);
        EXPECT_EQ(Messages, (QStringList{"The author of " + path + " is longer than a saved setup takes; only its "
                                                                    "first 40 characters are kept.",
                                         "The comment of " + path + " is longer than a saved setup takes; only its "
                                                                    "first 225 characters are kept."}));
        EXPECT_EQ(dialog->EditAuthor->text(), QString(40, 'a'));
        EXPECT_EQ(dialog->MemoComment->toPlainText(), QString(225, 'c'));
        dialog->hide();
    }
    Game().Setup.SetupAuthor = std::string(40, 'a');
    Game().Setup.SetupComment = std::string(225, 'c');
    Messages.clear();
    dialog->show();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    dialog->hide();
}

}  // namespace
}  // namespace game
