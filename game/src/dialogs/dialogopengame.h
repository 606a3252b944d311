// dialogopengame.h -- the window TFormOpenGame, which picks a saved game of the current mode, and the
// picker form it shares with TFormAutoplayLog: the folder's files with their header lines, sortable by
// name, date or author.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <string>

#include "setups.h"

namespace game {

class TGame;

// ListGameFiles lists DataFolder + "Games/" + the game's ModeFolder; ListLogFiles DataFolder + "Logs/" +
// ModeFolder.
void ListGameFiles(const TGame& game, TTextFileList& list, int& count);
void ListLogFiles(const TGame& game, TTextFileList& list, int& count);

class TTextFilePickerForm : public QDialog {
    Q_OBJECT
public:
    // folder is "Games/" or "Logs/", extension ".gam" or ".log"; list fills the file list of the
    // game's mode.
    TTextFilePickerForm(QWidget* parent, TGame& game, std::string folder, std::string extension,
                        void (*list)(const TGame&, TTextFileList&, int&));

    // Game is the game on the main window's board.
    TGame& Game;

    void FormActivate();
    void OKBtnClick();
    void ListBoxTextFilesClick();
    void ComboBoxSortChange();
    void SortListBox(int key);
    void UpdateCurrentTextFileInformation();
    void ClearCurrentTextFileInformation();
    void ButtonHelpClick();

    // The chosen file's full path, read by the command after the dialog closed.
    std::string ChosenPath;
    // The listed files, [1..FileCount].
    std::unique_ptr<TTextFileList> FileList;
    int FileCount = 0;

    QGroupBox* GroupBoxFiles;
    QListWidget* ListBoxTextFiles;
    QLabel* LabelDate;
    QLabel* LabelAuthor;
    QLabel* LabelComment;
    QLabel* LabelSortBy;
    QLabel* PanelDate;
    QLabel* PanelAuthor;
    QPlainTextEdit* MemoComment;
    QComboBox* ComboBoxSort;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* ButtonHelp;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string Folder;
    std::string Extension;
    void (*ListFiles)(const TGame&, TTextFileList&, int&);
};

class TFormOpenGame : public TTextFilePickerForm {
    Q_OBJECT
public:
    TFormOpenGame(QWidget* parent, TGame& game);
};

}  // namespace game
