// dialogloadoppsetup.h -- the setup pickers' shared window and TFormLoadOppSetup, the picker of the
// user's own setup files: a sortable list, a thumbnail of the selected setup, its date, author and comment.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "setups.h"
#include "setupthumbs.h"

namespace game {

class TGame;

// TSetupPicker holds the controls and thumbnail that both setup pickers show.
class TSetupPicker : public QDialog {
    Q_OBJECT
public:
    // view is the board view whose piece pictures the thumbnail shows, of the game's mode.
    TSetupPicker(QWidget* parent, TGame& game, const TBoardView* view);

    // Game is the game on the main window's board.
    TGame& Game;

    // ClearCurrentSetupInformation empties the date, author and comment.
    void ClearCurrentSetupInformation();
    // DestroySetupSquares frees the thumbnail's squares.
    void DestroySetupSquares();
    void CancelBtnClick();
    void ButtonHelpClick();

    QGroupBox* GroupBoxSelectSetups;
    QListWidget* ListBoxSetups;
    QLabel* LabelSortBy;
    QComboBox* ComboBoxSort;
    QFrame* PanelSetup;
    QLabel* LabelDate;
    QLabel* PanelDate;
    QLabel* LabelAuthor;
    QLabel* PanelAuthor;
    QPlainTextEdit* MemoComment;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* ButtonHelp;
    TThumbnail Thumbnail;
};

// The own-file picker's list, sorted apart from the setup editor's.
extern TTextFileList PickerFileList;
extern int PickerFileCount;

class TFormLoadOppSetup : public TSetupPicker {
    Q_OBJECT
public:
    TFormLoadOppSetup(QWidget* parent, TGame& game, const TBoardView* view = nullptr);

    void FormActivate();
    // SortListBox sorts the list by a TextFileInfo sort mode and shows it, item 0 selected.
    void SortListBox(int sortMode);
    void ComboBoxSortChange();
    void ListBoxSetupsClick();
    void UpdateCurrentSetupInformation();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace game
