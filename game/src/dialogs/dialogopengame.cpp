// dialogopengame.cpp -- the window TFormOpenGame, the picker form of games and logs, and the game and
// log file lists.
#include "dialogopengame.h"

#include "game.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include <filesystem>

#include "global.h"
#include "messagebox.h"
#include "updates.h"

namespace game {

void ListGameFiles(const TGame& game, TTextFileList& list, int& count) {
    // Fills list and count from the current mode's games folder with files ending ".gam"; the
    // count may come back zero.
    ListTextFiles(DataFolder + "Games/" + game.ModeFolder, ".gam", 3, list, count);
}

void ListLogFiles(const TGame& game, TTextFileList& list, int& count) {
    ListTextFiles(DataFolder + "Logs/" + game.ModeFolder, ".log", 3, list, count);
}

// The lister, folder and extension are kept so FormActivate can relist and OKBtnClick can build a
// path for an entry that has none.
TTextFilePickerForm::TTextFilePickerForm(QWidget* parent, TGame& game, std::string folder, std::string extension,
                                         void (*list)(const TGame&, TTextFileList&, int&))
    : QDialog(parent), Game(game), FileList(std::make_unique<TTextFileList>()), Folder(std::move(folder)),
      Extension(std::move(extension)), ListFiles(list) {
    setModal(true);
    setWindowTitle("Open");
    GroupBoxFiles = new QGroupBox(" Select a file from the list ", this);
    ListBoxTextFiles = new QListWidget(GroupBoxFiles);
    ListBoxTextFiles->setObjectName("ListBoxTextFiles");
    // One file at a time: UpdateCurrentTextFileInformation and OKBtnClick read only the first
    // selected item.
    ListBoxTextFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    LabelDate = new QLabel("Date:", GroupBoxFiles);
    LabelAuthor = new QLabel("Author:", GroupBoxFiles);
    LabelComment = new QLabel("Comment:", GroupBoxFiles);
    LabelSortBy = new QLabel("Sort by:", GroupBoxFiles);
    PanelDate = new QLabel(GroupBoxFiles);
    PanelDate->setObjectName("PanelDate");
    PanelDate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelAuthor = new QLabel(GroupBoxFiles);
    PanelAuthor->setObjectName("PanelAuthor");
    PanelAuthor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    MemoComment = new QPlainTextEdit(GroupBoxFiles);
    MemoComment->setObjectName("MemoComment");
    MemoComment->setReadOnly(true);
    MemoComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ComboBoxSort = new QComboBox(GroupBoxFiles);
    ComboBoxSort->setObjectName("ComboBoxSort");
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    ButtonHelp = new QPushButton("Help", this);
    ButtonHelp->setObjectName("ButtonHelp");

    // The file facts never widen the window: a long author or date is cut at the panel's edge, so the
    // buttons stay on the screen whatever file is selected.
    for (QLabel* panel : {PanelDate, PanelAuthor}) {
        panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        panel->setMinimumWidth(180);
    }
    MemoComment->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* grid = new QGridLayout(GroupBoxFiles);
    grid->addWidget(ListBoxTextFiles, 0, 0, 5, 1);
    grid->addWidget(LabelDate, 0, 1);
    grid->addWidget(PanelDate, 0, 2);
    grid->addWidget(LabelAuthor, 1, 1);
    grid->addWidget(PanelAuthor, 1, 2);
    grid->addWidget(LabelComment, 2, 1, Qt::AlignTop);
    grid->addWidget(MemoComment, 2, 2);
    grid->addWidget(LabelSortBy, 3, 1);
    grid->addWidget(ComboBoxSort, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(ButtonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBoxFiles);
    layout->addLayout(buttons);
    // Only the starting size; the window stays resizable up to the screen limit set in showEvent.
    resize(560, 360);

    connect(OKBtn, &QPushButton::clicked, this, &TTextFilePickerForm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, &TTextFilePickerForm::ButtonHelpClick);
    // itemSelectionChanged also fires on a selection made in code, so SortListBox's choice of row
    // 0 fills the panels.
    connect(ListBoxTextFiles, &QListWidget::itemSelectionChanged, this, &TTextFilePickerForm::ListBoxTextFilesClick);
    // A double click goes through the same checks as OK.
    connect(ListBoxTextFiles, &QListWidget::itemDoubleClicked, this, [this] { OKBtnClick(); });
    connect(ComboBoxSort, &QComboBox::activated, this, &TTextFilePickerForm::ComboBoxSortChange);
}

void TTextFilePickerForm::showEvent(QShowEvent* event) {
    // The limit comes from the parent window's screen, or the primary screen without a parent, and
    // caps the window at that screen's available area.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        setMaximumSize(screen->availableGeometry().size());
    QDialog::showEvent(event);
    // Unlike the setup pickers, this form fills its list after the base class has shown the
    // window.
    FormActivate();
}

void TTextFilePickerForm::FormActivate() {
    // Cleared so a dialog cancelled after an earlier OK leaves no stale path.
    ChosenPath.clear();
    ListBoxTextFiles->clear();
    ClearCurrentTextFileInformation();
    ComboBoxSort->clear();
    ComboBoxSort->addItems({"File name", "Date (descending)", "Date (ascending)", "Author"});
    ComboBoxSort->setCurrentIndex(0);
    // The lister decides the folder; FileCount can come back zero, which SortListBox handles with
    // its placeholder.
    ListFiles(Game, *FileList, FileCount);
    SortListBox(sortFileName);
    // With no files the list is disabled and cannot take the focus, so the sort box gets it.
    if (ListBoxTextFiles->isEnabled())
        ListBoxTextFiles->setFocus();
    else
        ComboBoxSort->setFocus();
    repaint();
}

void TTextFilePickerForm::SortListBox(int key) {
    // Signals are not blocked here: clearing and reselecting reach the panels through
    // ListBoxTextFilesClick.
    ListBoxTextFiles->clear();
    if (FileCount >= 1) {
        // Sorts FileList in place, so list row i keeps naming entry i + 1 after every sort.
        SortTextFileInfo(*FileList, FileCount, key);
        for (int i = 1; i <= FileCount; ++i) ListBoxTextFiles->addItem(QString::fromStdString((*FileList)[i].FileName));
        ListBoxTextFiles->setEnabled(true);
        // The first file stands selected, so OK opens it at once and the arrow keys move on from it.
        ListBoxTextFiles->setCurrentRow(0);
    } else {
        ListBoxTextFiles->addItem("<no files found>");
        ListBoxTextFiles->setEnabled(false);
        // The placeholder row is never selected, so the panels and OK see no file.
        ListBoxTextFiles->clearSelection();
    }
}

void TTextFilePickerForm::ComboBoxSortChange() {
    const QString text = ComboBoxSort->currentText();
    // Separate tests, but the captions all differ, so at most one sort runs.
    if (text == "File name") SortListBox(sortFileName);
    if (text == "Date (descending)") SortListBox(sortDateDescending);
    if (text == "Date (ascending)") SortListBox(sortDateAscending);
    if (text == "Author") SortListBox(sortAuthor);
    // The panels show the file now selected, the first in the new order.
    UpdateCurrentTextFileInformation();
}

void TTextFilePickerForm::ListBoxTextFilesClick() { UpdateCurrentTextFileInformation(); }

void TTextFilePickerForm::UpdateCurrentTextFileInformation() {
    const QList<QListWidgetItem*> selected = ListBoxTextFiles->selectedItems();
    // 1-based: the first row gives index 1, and no selection gives -1, which the check below
    // refuses.
    const int index = selected.isEmpty() ? -1 : ListBoxTextFiles->row(selected.front()) + 1;
    // Refuses an empty list, no selection and any row past the files, such as the placeholder when
    // FileCount is 0.
    if (FileCount < 1 || index < 1 || index > FileCount) {
        ClearCurrentTextFileInformation();
        return;
    }
    const TextFileInfoRecord& entry = (*FileList)[index];
    PanelDate->setText(QString::fromStdString(entry.Date));
    PanelAuthor->setText(QString::fromStdString(entry.Author));
    MemoComment->setPlainText(QString::fromStdString(entry.Comment));
}

void TTextFilePickerForm::ClearCurrentTextFileInformation() {
    PanelDate->clear();
    PanelAuthor->clear();
    MemoComment->clear();
}

void TTextFilePickerForm::OKBtnClick() {
    const QList<QListWidgetItem*> selected = ListBoxTextFiles->selectedItems();
    const int index = selected.isEmpty() ? -1 : ListBoxTextFiles->row(selected.front()) + 1;
    if (FileCount < 1 || index < 1 || index > FileCount) {
        MessageDlg("You haven't selected a file.", MsgKind::Information, mbOK);
        return;
    }
    const std::string name = (*FileList)[index].FileName;
    const std::string& listed = (*FileList)[index].Path;
    // An entry without a stored path is found by name: with Folder "Games/", name "Match" and
    // Extension ".gam" the path is DataFolder + "Games/" + ModeFolder + "Match.gam".
    const std::string path = listed.empty() ? DataFolder + Folder + Game.ModeFolder + name + Extension : listed;
    // The error_code overload never throws; a path that cannot be checked counts as not a regular
    // file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // The dialog stays open so another file can be chosen.
        MessageDlg("File not found: " + QString::fromStdString(name), MsgKind::Error, mbOK);
        return;
    }
    // Read by the caller after the dialog closes with Accepted.
    ChosenPath = path;
    accept();
}

void TTextFilePickerForm::ButtonHelpClick() { OpenHelpContents(); }

TFormOpenGame::TFormOpenGame(QWidget* parent, TGame& game)
    : TTextFilePickerForm(parent, game, "Games/", ".gam", &ListGameFiles) {
    setObjectName("FormOpenGame");
}

}  // namespace game
