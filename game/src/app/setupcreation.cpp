// setupcreation.cpp -- the user's setup creation (game state 1).
#include "setupcreation.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <utility>

#include "Main.h"
#include "boardmgt.h"
#include "dialogloadaisetup.h"
#include "dialogloadoppsetup.h"
#include "dialogsavesetup.h"
#include "geometry.h"
#include "global.h"
#include "implementmove.h"
#include "info.h"
#include "ini.h"
#include "movemanagement.h"
#include "piecerep.h"
#include "setupthumbs.h"
#include "textstrings.h"
#include "textutils.h"

namespace game {


namespace {

// The most pieces a Blitz army may have of each rank [1..10] and of bombs [0]: the Classic counts.
constexpr uint8_t BlitzLimits[11] = {6, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1};

void TakeFocusAway() {
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
}

bool ValidSlot(const TGame& game, int slot) { return slot >= 1 && slot <= game.PiecesPerSide && slot <= 44; }

void PutUserPiece(TGame& game, int column, int row, uint8_t rank) {
    TBoardSquare& square = game.GameBoard.at(column, row);
    square.Occupant = sdOpponent;
    square.Rank = rank;
    square.BelievedRank = rkUnknownUnmoved;
    square.PieceId = SquareIndex(game.ProgramGeometry(), column, row);
}

void TakeComputerTray(TGame& game) {
    for (int slot = 1; ValidSlot(game, slot); ++slot) game.TrayTakePiece(game.PieceList[slot].AIRank, sdAI);
}

QString FileNameWithoutExtension(const std::string& path) {
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    return name.endsWith(".set", Qt::CaseInsensitive) ? name.left(name.size() - 4) : name;
}

// BlitzCountsOfSetup takes a Blitz army from a setup file; false when it is no army the Blitz options
// can hold (one Flag, at most the Classic count of each piece, enough mobile pieces, room in four rows).
bool BlitzCountsOfSetup(const TGame& game, const TSetupFile& setup, uint8_t counts[11]) {
    int perCode[13] = {};
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= game.BoardColumns; ++column)
            if (setup.Pieces[row][column] >= 1 && setup.Pieces[row][column] <= 12) ++perCode[setup.Pieces[row][column]];
    int mobiles = 0;
    for (int rank = 1; rank <= 10; ++rank) {
        if (perCode[rank] > BlitzLimits[rank]) return false;
        counts[rank] = static_cast<uint8_t>(perCode[rank]);
        mobiles += perCode[rank];
    }
    if (perCode[rkBomb] > BlitzLimits[0] || perCode[rkFlag] != 1 || mobiles < 5) return false;
    counts[0] = static_cast<uint8_t>(perCode[rkBomb]);
    return CustomCountsFit(counts, counts[0]);
}

}  // namespace

TSetupCreation::TSetupCreation(TFormMain& window) : Window(window), View(*window.View), Game(window.Game) {}

QPushButton* TSetupCreation::Button(const char* name) const { return Window.findChild<QPushButton*>(name); }

void TSetupCreation::Enable(const char* name, bool enabled) const {
    if (QPushButton* button = Button(name)) button->setEnabled(enabled);
}

QList<QRadioButton*> TSetupCreation::DatabaseItems() const {
    QGroupBox* group = Window.findChild<QGroupBox*>("RadioGroupCreateSetupDatabase");
    return group ? group->findChildren<QRadioButton*>() : QList<QRadioButton*>();
}

int TSetupCreation::DatabaseItemIndex() const {
    const QList<QRadioButton*> items = DatabaseItems();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked()) return i;
    return 0;
}

void TSetupCreation::ShowCovers(bool shown) {
    if (shown) {
        // The radio captions carry counts now: the controls take their size again, centred on the cover.
        QWidget* controls = View.PanelSetupControls;
        for (QWidget* child : controls->findChildren<QWidget*>()) child->updateGeometry();
        for (QLayout* layout : controls->findChildren<QLayout*>()) layout->invalidate();
        controls->adjustSize();
        const QSize cover = View.PanelSetupCoverAISide->size();
        controls->move(std::max(0, (cover.width() - controls->width()) / 2),
                       std::max(0, (cover.height() - controls->height()) / 2));
    }
    for (QWidget* cover : {static_cast<QWidget*>(View.PanelSetupCoverAISide),
                           static_cast<QWidget*>(View.PanelSetupCoverAITray)}) {
        cover->setVisible(shown);
        if (shown) cover->raise();
    }
}

void TSetupCreation::RestoreAfterSetup() {
    View.ClearTrayCursors();
    View.ResetBoardCursors();
    ShowCovers(false);
    Window.repaint();
    ProgramOptions.GameHelpOption = Game.Setup.SavedGameHelpOption;
}

// FailedSetupFile reports a refused setup file. The setup on the board, its file and names stay as they
// were, so that nothing made or loaded is lost to a file that does not open; Previous and Next follow the
// refused file's place in the list, so that the user can step over it.
void TSetupCreation::FailedSetupFile(const QString& message) {
    MessageDlg(message, MsgKind::Error, mbOK);
    Enable("ButtonCreateSetupPrevious", Game.Setup.SetupFileNumber > 1);
    Enable("ButtonCreateSetupNext", Game.Setup.SetupFileNumber < Game.Setup.SetupFileCount);
}

void TSetupCreation::BeginSetupCreation() {
    // Step 1 and 2. Game Help off meanwhile; a new setup with no file, name or comment, by the user.
    Game.Setup.SavedGameHelpOption = static_cast<uint8_t>(ProgramOptions.GameHelpOption);
    ProgramOptions.GameHelpOption = Disabled;
    Game.Setup.SetupFilePath.clear();
    Game.Setup.SetupName.clear();
    Game.Setup.SetupComment.clear();
    Game.Setup.SetupAuthor = WindowsUserName;
    EndSetup();
    // Step 3. The editor's list takes the order the picker shows first, so that a position chosen there
    // names the same file here and Previous and Next reach its neighbours in the list the user saw.
    ListSetupFiles(Game, Game.Setup.SetupFileList, Game.Setup.SetupFileCount);
    SortTextFileInfo(Game.Setup.SetupFileList, Game.Setup.SetupFileCount, sortFileName);
    // Step 4. The computer's tray lies under its cover, every piece shown as placed.
    TakeComputerTray(Game);
    // Step 5. The first file and database setup, the cursors, and the state of setup creation.
    Game.Setup.SetupFileListIndex = 0;
    Game.Setup.SetupFileNumber = 1;
    Game.Setup.DatabaseSetupIndex = 0;
    Game.Setup.DatabaseSetupNumber = 1;
    View.SetTrayCursors();
    Game.GameStatus.State = gsCreatingSetup;
    Game.Setup.PlacedPieceCount = 0;
    Enable("ButtonCreateSetupClear", false);
    Game.Setup.SetupEdited = 0;
    Game.Setup.DatabaseSetupCount = CountDatabaseSetups();
    Window.DisableAllMenus();
    // Step 6. The setups database choice with its counts.
    const QList<QRadioButton*> items = DatabaseItems();
    if (items.size() >= 2) {
        items[0]->setText(QString("Yours (%1)").arg(Game.Setup.SetupFileCount));
        const bool blitz = Game.GameMode == gmBlitz;
        items[1]->setText(QString("Tavik's (%1)").arg(blitz ? 0 : Game.Setup.DatabaseSetupCount));
        items[1]->setEnabled(!blitz);
        items[0]->setChecked(true);
    }
    // Step 7. The setup buttons and the covers shown.
    Enable("ButtonCreateSetupPrevious", false);
    Enable("ButtonCreateSetupNext", false);
    Enable("ButtonCreateSetupSelect", Game.Setup.SetupFileCount > 0);
    Enable("ButtonCreateSetupDone", false);
    ShowCovers(true);
    View.ClearInfo();
    View.UpdateSetupCursors();
}

void TSetupCreation::SetupPlaceTrayPiece(int slot, const TUserMove& move) {
    const TSquare to = move.Move.To;
    if (ValidSlot(Game, slot) && Game.PieceList[slot].UserRank == move.Rank && Game.PieceList[slot].UserPlaced == 0) {
        ++Game.Setup.PlacedPieceCount;
        Game.Setup.SetupEdited = 1;
        Game.PieceList[slot].UserPlaced = 1;
        PutUserPiece(Game, to.X, to.Y, move.Rank);
        View.DrawSquare(to.X, to.Y, false, false);
    }
    Enable("ButtonCreateSetupClear", true);
    Enable("ButtonCreateSetupDone", Game.Setup.PlacedPieceCount == Game.PiecesPerSide);
    View.UpdateSetupCursors();
}

void TSetupCreation::SetupMovePiece(const TBoardMove& move) {
    const TSquare from = move.From, to = move.To;
    PutUserPiece(Game, to.X, to.Y, Game.GameBoard.at(from.X, from.Y).Rank);
    Game.EmptyBoardSquare(from.X, from.Y);
    View.DrawSquare(to.X, to.Y, false, false);
    View.DrawSquare(from.X, from.Y, false, false);
    Game.Setup.SetupEdited = 1;
    View.UpdateSetupCursors();
}

void TSetupCreation::SetupReturnPieceToTray(TSquare at) {
    if (!InSetupArea(Game, at)) return;
    const int column = at.X, row = at.Y;
    TBoardSquare& square = Game.GameBoard.at(column, row);
    if (square.Occupant != sdOpponent) return;
    const uint8_t rank = square.Rank;
    // A loaded file may hold more pieces of a rank than the tray has slots: such a piece just goes.
    for (int slot = 1; ValidSlot(Game, slot); ++slot)
        if (Game.PieceList[slot].UserRank == rank && Game.PieceList[slot].UserPlaced != 0) {
            Game.PieceList[slot].UserPlaced = 0;
            View.DrawTraySlot(slot, rank, sdOpponent, true);
            break;
        }
    if (Game.Setup.PlacedPieceCount > 0) --Game.Setup.PlacedPieceCount;
    Game.Setup.SetupEdited = 1;
    Game.EmptyBoardSquare(column, row);
    View.DrawSquare(column, row, false, false);
    Enable("ButtonCreateSetupClear", Game.Setup.PlacedPieceCount > 0);
    Enable("ButtonCreateSetupDone", false);
    View.UpdateSetupCursors();
}

void TSetupCreation::ClearUserSetupArea() {
    for (int row = 4; row >= 1; --row)
        for (int column = 1; column <= Game.BoardColumns && column <= 11; ++column) {
            if (Game.GameBoard.at(column, row).Occupant == sdNone) continue;
            Game.EmptyBoardSquare(column, row);
            View.DrawSquare(column, row, false, false);
        }
    for (int slot = 1; ValidSlot(Game, slot); ++slot) {
        Game.PieceList[slot].UserPlaced = 0;
        View.DrawTraySlot(slot, Game.PieceList[slot].UserRank, sdOpponent, true);
    }
    Game.Setup.SetupEdited = 0;
    Game.Setup.PlacedPieceCount = 0;
    View.UpdateSetupCursors();
}

void TSetupCreation::SetupClear() {
    ClearUserSetupArea();
    Enable("ButtonCreateSetupClear", false);
    Enable("ButtonCreateSetupDone", false);
}

void TSetupCreation::SetupDatabaseChanged() {
    ClearUserSetupArea();
    if (DatabaseItemIndex() == 0)
        Enable("ButtonCreateSetupSelect", Game.Setup.SetupFileCount > 0);
    else
        Enable("ButtonCreateSetupSelect", Game.Setup.DatabaseSetupNumber < Game.Setup.DatabaseSetupCount);
    for (const char* name : {"ButtonCreateSetupPrevious", "ButtonCreateSetupNext", "ButtonCreateSetupClear",
                             "ButtonCreateSetupDone"})
        Enable(name, false);
}

void TSetupCreation::ShowNeighbour(int step) {
    if (DatabaseItemIndex() == 0) {
        const int number = Game.Setup.SetupFileNumber + step;
        if (number < 1 || number > Game.Setup.SetupFileCount) return;
        Game.Setup.SetupFileNumber = number;
        Game.Setup.SetupFileListIndex = number - 1;
        Game.Setup.ChosenSetupFilePath = Game.Setup.SetupFileList[Game.Setup.SetupFileNumber].Path;
        if (LoadSetupForEditing()) ShowSetupName(Game.Setup.SetupFileList[Game.Setup.SetupFileNumber].FileName);
    } else {
        const int number = Game.Setup.DatabaseSetupNumber + step;
        if (number < 1 || number > Game.Setup.DatabaseSetupCount) return;
        Game.Setup.DatabaseSetupNumber = number;
        Game.Setup.DatabaseSetupIndex = number - 1;
        LoadDatabaseSetup();
        ShowSetupName(std::to_string(Game.Setup.DatabaseSetupIndex + 1));
    }
}

void TSetupCreation::SetupShowPrevious() { ShowNeighbour(-1); }

void TSetupCreation::SetupShowNext() { ShowNeighbour(1); }

void TSetupCreation::SetupSelectFromList() {
    if (DatabaseItemIndex() == 0) {
        if (!Window.Forms.LoadOppSetup) return;
        Window.Forms.LoadOppSetup->setWindowTitle(SelectYourSetupCaption);
        if (ShowModal(Window.Forms.LoadOppSetup) != QDialog::Accepted) return;
        // The picker may have been sorted otherwise: the chosen file's place in the editor's list counts.
        const std::string chosen = FileNameWithoutExtension(Game.Setup.ChosenSetupFilePath).toStdString();
        for (int n = 1; n <= Game.Setup.SetupFileCount; ++n)
            if (Game.Setup.SetupFileList[n].Path == Game.Setup.ChosenSetupFilePath) {
                Game.Setup.SetupFileNumber = n;
                Game.Setup.SetupFileListIndex = n - 1;
                break;
            }
        if (LoadSetupForEditing()) ShowSetupName(chosen);
    } else {
        if (!Window.Forms.LoadAISetup) return;
        Window.Forms.LoadAISetup->setWindowTitle(SelectTavikSetupCaption);
        if (ShowModal(Window.Forms.LoadAISetup) != QDialog::Accepted) return;
        LoadDatabaseSetup();
        ShowSetupName(std::to_string(Game.Setup.DatabaseSetupIndex + 1));
    }
}

void TSetupCreation::ShowSetupHelp(int rank) {
    if (ProgramOptions.SetupHelpOption != Enabled || rank < 1 || rank > 12 || Game.GameMode > gmBlitz) return;
    View.ShowStatus(RankDescriptions[3 * (rank - 1) + Game.GameMode]);
}

void TSetupCreation::ShowSetupName(const std::string& name) {
    // The name stands for a second on the painter's timers; the board takes no piece meanwhile, and a
    // setup control pressed then acts once the name has gone (InstallSetupControls).
    View.Painter.BeginSteps();
    View.Painter.Draws([this, text = "Setup: " + QString::fromStdString(name)] { View.ShowStatus(text); });
    View.Painter.Pause(1000);
    View.Painter.Draws([this] { View.ShowStatus(QString()); });
    View.Painter.PlaySteps([] {});
}

bool TSetupCreation::LoadSetupForEditing() {
    // Step 1. The file read and checked whole before anything of the setup on the board changes.
    const std::string name = FileNameWithoutExtension(Game.Setup.ChosenSetupFilePath).toStdString();
    TSetupFile setup;
    const TSetupFileResult result = ReadSetupFile(Game, Game.Setup.ChosenSetupFilePath, setup);
    if (result == TSetupFileResult::WrongMode) {
        FailedSetupFile("This setup is the wrong mode.");
        return false;
    }
    uint8_t counts[11] = {};
    if (result != TSetupFileResult::Ok || (Game.GameMode == gmBlitz && !BlitzCountsOfSetup(Game, setup, counts))) {
        FailedSetupFile("Invalid file: " + QString::fromStdString(name));
        return false;
    }
    // Step 2. An empty setup area, named after the file.
    ClearUserSetupArea();
    Game.Setup.SetupFilePath = Game.Setup.ChosenSetupFilePath;
    Game.Setup.SetupName = name;
    Game.Setup.SetupAuthor = setup.Author;
    Game.Setup.SetupComment = setup.Comment;
    // Step 3 and 5. A Blitz file brings its own army: the counts, piece list and trays follow it.
    if (Game.GameMode == gmBlitz) {
        std::copy(counts, counts + 11, ProgramOptions.BlitzCounts);
        View.SetGameMode(gmBlitz);
        // Switching the mode reads the option file back, which would bring Game Help back meanwhile.
        ProgramOptions.GameHelpOption = Disabled;
        TakeComputerTray(Game);
    }
    // Step 4. The file's pieces on rows 1..4.
    for (int row = 4; row >= 1; --row)
        for (int column = 1; column <= Game.BoardColumns && column <= 11; ++column) {
            const uint8_t code = setup.Pieces[row][column];
            if (code >= rkMarshal && code <= rkBomb && Game.GameBoard.at(column, row).Occupant != sdNone)
                PutUserPiece(Game, column, row, code);
        }
    // Step 6. The placed pieces taken from the user's tray, and drawn.
    for (int slot = 1; ValidSlot(Game, slot); ++slot) Game.TrayTakePiece(Game.PieceList[slot].UserRank, sdOpponent);
    for (int row = 4; row >= 1; --row)
        for (int column = 1; column <= Game.BoardColumns && column <= 11; ++column)
            if (Game.GameBoard.at(column, row).Occupant == sdOpponent) View.DrawSquare(column, row, false, false);
    View.SetTrayCursors();
    // Step 7. The setup as loaded, unedited and complete.
    Game.Setup.SetupEdited = 0;
    Game.UserSetupName = Game.Setup.SetupName;
    Game.Setup.PlacedPieceCount = static_cast<uint8_t>(Game.PiecesPerSide);
    Enable("ButtonCreateSetupClear", true);
    Enable("ButtonCreateSetupDone", true);
    Enable("ButtonCreateSetupPrevious", Game.Setup.SetupFileNumber > 1);
    Enable("ButtonCreateSetupNext", Game.Setup.SetupFileNumber < Game.Setup.SetupFileCount);
    ShowCovers(true);
    View.UpdateSetupCursors();
    return true;
}

void TSetupCreation::LoadDatabaseSetup() {
    // Step 1 to 3. An empty setup area, and the designed setup read.
    ClearUserSetupArea();
    if (Game.GameMode == gmBlitz) return;
    uint8_t codes[12][5];
    uint8_t bombed = 0;
    if (!ReadDatabaseSetup(Game, Game.Setup.DatabaseSetupNumber, codes, bombed)) {
        Enable("ButtonCreateSetupClear", false);
        Enable("ButtonCreateSetupDone", false);
        return;
    }
    // Step 4. The setup's pieces on rows 1..4.
    for (int row = 4; row >= 1; --row)
        for (int column = 1; column <= Game.BoardColumns && column <= 11; ++column) {
            if (codes[column][row] == 0 || Game.GameBoard.at(column, row).Occupant == sdNone) continue;
            PutUserPiece(Game, column, row, codes[column][row]);
            Game.TrayTakePiece(codes[column][row], sdOpponent);
            View.DrawSquare(column, row, false, false);
        }
    View.SetTrayCursors();
    // Step 5. A complete setup of no file of its own.
    Game.Setup.SetupEdited = 1;
    Game.Setup.PlacedPieceCount = static_cast<uint8_t>(Game.PiecesPerSide);
    Game.Setup.SetupFilePath.clear();
    Game.Setup.SetupName.clear();
    Game.Setup.SetupComment.clear();
    Game.Setup.SetupAuthor = WindowsUserName;
    Game.UserSetupName = "Tavik setup #" + std::to_string(Game.Setup.DatabaseSetupNumber);
    Enable("ButtonCreateSetupClear", true);
    Enable("ButtonCreateSetupDone", true);
    Enable("ButtonCreateSetupPrevious", Game.Setup.DatabaseSetupNumber > 1);
    Enable("ButtonCreateSetupNext", Game.Setup.DatabaseSetupNumber < Game.Setup.DatabaseSetupCount);
    View.UpdateSetupCursors();
}

void TSetupCreation::SetupDone() {
    // Step 1 and 2. An edited setup offered for saving and written.
    if (Game.Setup.SetupEdited == 1) {
        const int answer = MessageDlg("Do you want to save this setup for use at a later time?",
                                      MsgKind::Confirmation, mbYes | mbNo | mbCancel);
        if (answer == mbCancel) return;
        if (answer == mbYes) {
            if (Window.Forms.SaveSetup) Window.Forms.SaveSetup->setWindowTitle(SaveSetupCaption);
            if (!Window.Forms.SaveSetup || ShowModal(Window.Forms.SaveSetup) != QDialog::Accepted)
                Game.Setup.SetupFilePath = TempSetupFilePath();
        } else {
            Game.Setup.SetupFilePath = TempSetupFilePath();
        }
        if (!WriteSetupFile(Game, Game.Setup.SetupFilePath, Game.Setup.SetupAuthor, Game.Setup.SetupComment)) {
            // The game reads the setup from this file: without it there is no game to start.
            MessageDlg(
                "The setup cannot be written to " + WholePath(QString::fromStdString(Game.Setup.SetupFilePath)) + ".",
                MsgKind::Error, mbOK);
            return;
        }
    }
    // Step 3. Setup creation closed, and the game started on the setup.
    EndSetup();
    RestoreAfterSetup();
    Window.UpdateMenus();
    Game.UserSetupFile = Game.Setup.SetupFilePath;
    for (int slot = 1; ValidSlot(Game, slot); ++slot) Game.TrayReturnPiece(Game.PieceList[slot].AIRank, sdAI);
    if (StartGame) StartGame();
}

void TSetupCreation::SetupQuit() {
    if (Game.Setup.SetupEdited == 1 &&
        MessageDlg("Do you want to quit this setup?", MsgKind::Confirmation, mbYes | mbNo) != mbYes)
        return;
    EndSetup();
    View.ClearTrayCursors();
    View.ResetBoardCursors();
    Game.ResetGame();
    Game.GameStatus.State = gsIdle;
    ShowCovers(false);
    ProgramOptions.GameHelpOption = Game.Setup.SavedGameHelpOption;
    Window.UpdateMenus();
}

void TSetupCreation::EndSetup() { Game.Flow.NewFlow(); }

void TSetupCreation::Held(void (TSetupCreation::*handler)()) {
    // A control pressed while the steps under way are shown (the setup's name) acts after them, on the
    // setup it was pressed for: a press behind Done or Quit, or left from a setup that has ended, belongs
    // to a flow that has ended, and the painter drops it.
    View.Painter.WhenShown([this, handler] {
        (this->*handler)();
        TakeFocusAway();
    });
}

void TSetupCreation::InstallSetupControls(std::function<void()> startGame) {
    StartGame = std::move(startGame);
    struct Binding {
        const char* Name;
        void (TSetupCreation::*Handler)();
    };
    static constexpr Binding Bindings[] = {
        {"ButtonCreateSetupClear", &TSetupCreation::SetupClear},
        {"ButtonCreateSetupDone", &TSetupCreation::SetupDone},
        {"ButtonCreateSetupQuit", &TSetupCreation::SetupQuit},
        {"ButtonCreateSetupPrevious", &TSetupCreation::SetupShowPrevious},
        {"ButtonCreateSetupSelect", &TSetupCreation::SetupSelectFromList},
        {"ButtonCreateSetupNext", &TSetupCreation::SetupShowNext}};
    for (const Binding& b : Bindings)
        if (QPushButton* button = Button(b.Name)) {
            button->setFocusPolicy(Qt::NoFocus);
            QObject::connect(button, &QPushButton::clicked, &Window, [this, handler = b.Handler] { Held(handler); });
        }
    for (QRadioButton* item : DatabaseItems())
        QObject::connect(item, &QRadioButton::clicked, &Window, [this] { Held(&TSetupCreation::SetupDatabaseChanged); });
    // The board's drags end here as the pieces they place, move or take back.
    QObject::connect(&View, &TBoardView::SetupPiecePlaced, &Window,
                     [this](int slot, const TUserMove& move) { SetupPlaceTrayPiece(slot, move); });
    QObject::connect(&View, &TBoardView::SetupPieceMoved, &Window,
                     [this](const TBoardMove& move) { SetupMovePiece(move); });
    QObject::connect(&View, &TBoardView::SetupPieceReturned, &Window,
                     [this](TSquare at) { SetupReturnPieceToTray(at); });
    QObject::connect(&View, &TBoardView::TraySlotEntered, &Window,
                     [this](int slot) { ShowSetupHelp(Game.PieceList[slot].UserRank); });
}

}  // namespace game
