// dialogloadoppsetup.cpp -- the setup pickers' window and the picker of the user's setup files.
#include "dialogloadoppsetup.h"

#include "game.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "global.h"
#include "messagebox.h"
#include "setups.h"
#include "updates.h"

namespace game {

// The own-file picker's listed files, filled by ListSetupFiles in FormActivate and reordered in
// place by SortListBox; the code reads entries 1..PickerFileCount, so list row n is entry n + 1.
TTextFileList PickerFileList;
// How many entries of PickerFileList are in use; zero or less makes SortListBox show the
// placeholder and every row lookup refuse.
int PickerFileCount = 0;

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QLabel* NewInfoPanel(QWidget* parent, const char* name) {
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumWidth(160);
    return panel;
}

// SetupFileReads tells whether the picker's file at a row passes the setup-file checks.
bool SetupFileReads(const TGame& game, int row) {
    // A scratch setup: only the read's result counts, and what was read into it is dropped on
    // return.
    TSetupFile setup;
    // row is the list's 0-based row, so row 0 reads entry 1.
    return ReadSetupFile(game, PickerFileList[row + 1].Path, setup) == TSetupFileResult::Ok;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Only OK is the default button, so Enter in the dialog never triggers Cancel or Help.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TSetupPicker::TSetupPicker(QWidget* parent, TGame& game, const TBoardView* view) : QDialog(parent), Game(game) {
    Thumbnail.View = view;
    setWindowTitle("Select Setup");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    GroupBoxSelectSetups = new QGroupBox(" Select a setup from the list ", this);
    GroupBoxSelectSetups->setObjectName("GroupBoxSelectSetups");
    auto* group = new QGridLayout(GroupBoxSelectSetups);
    ListBoxSetups = new QListWidget(GroupBoxSelectSetups);
    ListBoxSetups->setObjectName("ListBoxSetups");
    ListBoxSetups->setMinimumHeight(140);
    LabelSortBy = NewLabel(GroupBoxSelectSetups, "LabelSortBy", "Sort by:");
    ComboBoxSort = new QComboBox(GroupBoxSelectSetups);
    ComboBoxSort->setObjectName("ComboBoxSort");
    PanelSetup = new QFrame(GroupBoxSelectSetups);
    PanelSetup->setObjectName("PanelSetup");
    // The thumbnail's frame is fixed at ten thumbnail squares wide plus 12 pixels, and 140 high,
    // whatever room the layout offers.
    PanelSetup->setFixedSize(10 * ThumbnailSquare + 12, 140);
    {
        // A setup that cannot be pictured leaves its room empty: the texts beside it keep their places.
        QSizePolicy policy = PanelSetup->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        PanelSetup->setSizePolicy(policy);
    }
    LabelDate = NewLabel(GroupBoxSelectSetups, "LabelDate", "Date:");
    PanelDate = NewInfoPanel(GroupBoxSelectSetups, "PanelDate");
    LabelAuthor = NewLabel(GroupBoxSelectSetups, "LabelAuthor", "Author:");
    PanelAuthor = NewInfoPanel(GroupBoxSelectSetups, "PanelAuthor");
    MemoComment = new QPlainTextEdit(GroupBoxSelectSetups);
    MemoComment->setObjectName("MemoComment");
    MemoComment->setReadOnly(true);
    MemoComment->setFixedHeight(60);
    // The list fills rows 0 to 3 of the two left columns with the sort line under it; the
    // thumbnail heads the two right columns, then date, author and the comment across rows 3 and
    // 4.
    group->addWidget(ListBoxSetups, 0, 0, 4, 2);
    group->addWidget(LabelSortBy, 4, 0);
    group->addWidget(ComboBoxSort, 4, 1);
    group->addWidget(PanelSetup, 0, 2, 1, 2);
    group->addWidget(LabelDate, 1, 2);
    group->addWidget(PanelDate, 1, 3);
    group->addWidget(LabelAuthor, 2, 2);
    group->addWidget(PanelAuthor, 2, 3);
    group->addWidget(MemoComment, 3, 2, 2, 2);
    layout->addWidget(GroupBoxSelectSetups);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = NewButton(this, "OKBtn", "OK");
    OKBtn->setDefault(true);
    CancelBtn = NewButton(this, "CancelBtn", "Cancel");
    ButtonHelp = NewButton(this, "ButtonHelp", "Help");
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(ButtonHelp);
    layout->addLayout(buttons);
    // The thumbnail draws into this frame; it is set once the frame exists and before any picker
    // shows a setup.
    Thumbnail.PanelSetup = PanelSetup;
    // Only Cancel and Help are wired here; each picker connects OK and the list to its own
    // handlers.
    connect(CancelBtn, &QPushButton::clicked, this, &TSetupPicker::CancelBtnClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TSetupPicker::ButtonHelpClick);
}

void TSetupPicker::ClearCurrentSetupInformation() {
    PanelDate->clear();
    PanelAuthor->clear();
    MemoComment->clear();
}

void TSetupPicker::DestroySetupSquares() { game::DestroySetupSquares(Thumbnail); }

void TSetupPicker::CancelBtnClick() {
    // The squares are freed before the dialog closes, as OKBtnClick also does on the accept path.
    DestroySetupSquares();
    reject();
}

void TSetupPicker::ButtonHelpClick() { OpenHelpContents(); }

TFormLoadOppSetup::TFormLoadOppSetup(QWidget* parent, TGame& game, const TBoardView* view)
    : TSetupPicker(parent, game, view) {
    setObjectName("FormLoadOppSetup");
    // activated fires only on a choice by the user, so FormActivate's refill of the sort keys does
    // not re-sort.
    connect(ComboBoxSort, &QComboBox::activated, this, &TFormLoadOppSetup::ComboBoxSortChange);
    // The arrow keys move the selection as a click does.
    connect(ListBoxSetups, &QListWidget::currentRowChanged, this, &TFormLoadOppSetup::ListBoxSetupsClick);
    // A double click runs the same checks as OK.
    connect(ListBoxSetups, &QListWidget::itemDoubleClicked, this, &TFormLoadOppSetup::OKBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TFormLoadOppSetup::OKBtnClick);
}

void TFormLoadOppSetup::showEvent(QShowEvent* event) {
    // The list is refilled before the base class shows the window, so it never appears with the
    // last visit's contents.
    FormActivate();
    QDialog::showEvent(event);
}

void TFormLoadOppSetup::FormActivate() {
    // Step 1. Squares left by a picker closed from its title bar go first.
    CreateSetupSquares(Game, Thumbnail);
    // Step 2. The list is filled and selected quietly: step 4 shows the selection once.
    const QSignalBlocker blocker(ListBoxSetups);
    // Cleared first, so a picker cancelled now leaves no path from an earlier choice.
    Game.Setup.ChosenSetupFilePath.clear();
    ListBoxSetups->clear();
    ClearCurrentSetupInformation();
    {
        // The sort keys are put back and File name chosen with the combo box's signals off,
        // matching the sort that step 3 applies.
        const QSignalBlocker sortBlocker(ComboBoxSort);
        ComboBoxSort->clear();
        ComboBoxSort->addItems({"File name", "Date (descending)", "Date (ascending)", "Author"});
        ComboBoxSort->setCurrentIndex(0);
    }
    // Step 3. The setup files listed by file name.
    ListSetupFiles(Game, PickerFileList, PickerFileCount);
    // SortListBox already selects row 0, silently, so a last choice out of range leaves the first
    // file selected.
    SortListBox(sortFileName);
    // Step 4. The last choice selected again, and the list given the focus. A last choice that the checks
    // refuse gives way to the first file they take: the picker does not open with its message, before
    // it is seen.
    if (PickerFileCount > 0 && Game.Setup.SetupFileListIndex >= 0 &&
        Game.Setup.SetupFileListIndex < ListBoxSetups->count()) {
        // Worked example: the last choice is row 3 and fails the checks, row 0 fails too and row 1
        // passes, so row 1 is selected; if no row passes, the selection is cleared (-1).
        int row = Game.Setup.SetupFileListIndex;
        if (!SetupFileReads(Game, row)) {
            row = 0;
            while (row < PickerFileCount && !SetupFileReads(Game, row)) ++row;
        }
        ListBoxSetups->setCurrentRow(row < PickerFileCount ? row : -1);
    }
    // With no files the list is disabled, so the focus goes to the sort box instead.
    if (ListBoxSetups->isEnabled())
        ListBoxSetups->setFocus();
    else
        ComboBoxSort->setFocus();
    // The selection was made with signals blocked, so the panels are filled here, once.
    UpdateCurrentSetupInformation();
    repaint();
}

void TFormLoadOppSetup::SortListBox(int sortMode) {
    // Refilling would emit currentRowChanged at each change; with it blocked, callers update the
    // panels themselves afterwards.
    const QSignalBlocker blocker(ListBoxSetups);
    ListBoxSetups->clear();
    if (PickerFileCount <= 0) {
        ListBoxSetups->addItem("<no files found>");
        ListBoxSetups->setEnabled(false);
        return;
    }
    // Sorting reorders PickerFileList itself, so after it row n of the list and entry n + 1 still
    // name the same file.
    SortTextFileInfo(PickerFileList, PickerFileCount, sortMode);
    for (int n = 1; n <= PickerFileCount; ++n)
        ListBoxSetups->addItem(QString::fromStdString(PickerFileList[n].FileName));
    ListBoxSetups->setCurrentRow(0);
    ListBoxSetups->setEnabled(true);
    ListBoxSetups->setFocus();
}

void TFormLoadOppSetup::ComboBoxSortChange() {
    const QString text = ComboBoxSort->currentText();
    // Matched by caption text; a caption not listed leaves the list as it was, though the panels
    // are still refreshed below.
    if (text == "File name")
        SortListBox(sortFileName);
    else if (text == "Date (descending)")
        SortListBox(sortDateDescending);
    else if (text == "Date (ascending)")
        SortListBox(sortDateAscending);
    else if (text == "Author")
        SortListBox(sortAuthor);
    // SortListBox blocks the list's signals, so the newly selected first row is shown here.
    UpdateCurrentSetupInformation();
}

void TFormLoadOppSetup::ListBoxSetupsClick() { UpdateCurrentSetupInformation(); }

void TFormLoadOppSetup::UpdateCurrentSetupInformation() {
    // Cleared first, so a failed or empty selection never leaves the previous file's texts on
    // show.
    ClearCurrentSetupInformation();
    const int row = ListBoxSetups->currentRow();
    // With no files the list holds only its placeholder, which names no file.
    if (PickerFileCount <= 0 || row < 0 || row >= PickerFileCount) {
        // The frame keeps its room when hidden, as set in the constructor, so the texts beside it
        // do not move.
        PanelSetup->hide();
        return;
    }
    // Row 0 is entry 1 of the 1-based list.
    const TextFileInfoRecord& entry = PickerFileList[row + 1];
    // A file the checks refuse is told, and nothing of it is shown, its header's texts neither.
    if (!ShowSetupFileThumbnail(Game, entry.Path, Thumbnail)) return;
    // Missing header texts show a placeholder in parentheses instead of an empty panel.
    PanelDate->setText(" " + (entry.Date.empty() ? QString("(no date)") : QString::fromStdString(entry.Date)));
    PanelAuthor->setText(" " + (entry.Author.empty() ? QString("(no author)") : QString::fromStdString(entry.Author)));
    MemoComment->setPlainText(entry.Comment.empty() ? QString("(no comment)") : QString::fromStdString(entry.Comment));
}

void TFormLoadOppSetup::OKBtnClick() {
    const int row = ListBoxSetups->currentRow();
    // Catches no selection (-1), the disabled placeholder row, and any row past the files.
    if (row < 0 || !ListBoxSetups->isEnabled() || row >= PickerFileCount) {
        MessageDlg("You haven't selected a file.", MsgKind::Information, mbOK);
        return;
    }
    // The saved index is only a row number; FormActivate applies it to the list as re-sorted by
    // file name.
    Game.Setup.SetupFileListIndex = row;
    // 1-based: row 0 becomes setup file number 1, the same entry whose path is stored below.
    Game.Setup.SetupFileNumber = row + 1;
    Game.Setup.ChosenSetupFilePath = PickerFileList[row + 1].Path;
    // Freed on the accept path too, so neither way out through the buttons leaves the thumbnail's
    // squares.
    DestroySetupSquares();
    accept();
}

}  // namespace game
