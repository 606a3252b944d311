// dialogloadaisetup.cpp -- the picker of the designed setups.
#include "dialogloadaisetup.h"

#include "game.h"
#include "messagebox.h"
#include "setups.h"

namespace game {

// The shared setup picker is reused as it stands. Here only the list's row change, its
// double-click and the OK button are wired, and sorting is switched off.
TFormLoadAISetup::TFormLoadAISetup(QWidget* parent, TGame& game, const TBoardView* view)
    : TSetupPicker(parent, game, view) {
    setObjectName("FormLoadAISetup");
    // The designed setups have one order only.
    LabelSortBy->setEnabled(false);
    ComboBoxSort->setEnabled(false);
    connect(ListBoxSetups, &QListWidget::currentRowChanged, this, &TFormLoadAISetup::ListBoxSetupsClick);
    connect(ListBoxSetups, &QListWidget::itemDoubleClicked, this, &TFormLoadAISetup::OKBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TFormLoadAISetup::OKBtnClick);
}

void TFormLoadAISetup::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}

void TFormLoadAISetup::FormActivate() {
    // The thumbnail's squares are rebuilt on each showing and destroyed only when OK accepts.
    CreateSetupSquares(Game, Thumbnail);
    // Signals are blocked so that clearing and refilling the list does not run ListBoxSetupsClick
    // on a half-built list. Row n shows the label n + 1.
    const QSignalBlocker blocker(ListBoxSetups);
    ListBoxSetups->clear();
    const int count = CountDatabaseSetups();
    for (int n = 1; n <= count; ++n) ListBoxSetups->addItem(QString::number(n));
    ListBoxSetups->setEnabled(true);
    ClearCurrentSetupInformation();
    // Only a stored index inside the list is selected. Otherwise no row is current, and
    // UpdateCurrentSetupInformation hides the panel.
    if (Game.Setup.DatabaseSetupIndex >= 0 && Game.Setup.DatabaseSetupIndex < ListBoxSetups->count())
        ListBoxSetups->setCurrentRow(Game.Setup.DatabaseSetupIndex);
    ListBoxSetups->setFocus();
    UpdateCurrentSetupInformation();
    repaint();
}

void TFormLoadAISetup::ListBoxSetupsClick() { UpdateCurrentSetupInformation(); }

void TFormLoadAISetup::UpdateCurrentSetupInformation() {
    ClearCurrentSetupInformation();
    const int row = ListBoxSetups->currentRow();
    if (row < 0) {
        PanelSetup->hide();
        return;
    }
    uint8_t bombed = 0;
    // Row 0 is database setup 1. When the thumbnail cannot be shown, the cleared information
    // stays.
    if (!ShowDatabaseSetupThumbnail(Game, row + 1, Thumbnail, bombed)) return;
    // The date and author are fixed text, the same for every designed setup.
    PanelDate->setText(" " + QString("3/15/2009"));
    PanelAuthor->setText(" " + QString("Kolbrunn"));
    MemoComment->setPlainText(bombed ? "Bombed Flag" : "Open Flag");
}

void TFormLoadAISetup::OKBtnClick() {
    const int row = ListBoxSetups->currentRow();
    if (row < 0) {
        MessageDlg("You haven't selected a file.", MsgKind::Information, mbOK);
        return;
    }
    // Both the zero-based index and the one-based number are stored, so row 4 stores index 4 and
    // number 5.
    Game.Setup.DatabaseSetupIndex = row;
    Game.Setup.DatabaseSetupNumber = row + 1;
    DestroySetupSquares();
    accept();
}

}  // namespace game
