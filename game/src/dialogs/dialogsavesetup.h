// dialogsavesetup.h -- TFormSaveSetup: the name, author and comment of a new setup file. The setup
// editor writes the file itself once the dialog closes with OK.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>

namespace game {

class TGame;

// TMemo is a plain text box that holds at most MaxLength characters on one line: Enter and Tab are
// left to the dialog (OK and the next control).
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    int MaxLength = 0;  // 0 = no limit

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void KeepWithinLimit();
};

// SaveSetupInitialPath is SetupFilePath as it was when the dialog opened: saving back to it asks nothing.
extern std::string SaveSetupInitialPath;

class TFormSaveSetup : public QDialog {
    Q_OBJECT
public:
    TFormSaveSetup(QWidget* parent, TGame& game);
    // Game is the game on the main window's board.
    TGame& Game;

    void FormActivate();
    void ButtonOKClick();

    QLabel* LabelFileName;
    QLineEdit* EditFileName;
    QLabel* LabelAuthor;
    QLineEdit* EditAuthor;
    QLabel* LabelComment;
    TMemo* MemoComment;
    QPushButton* ButtonOK;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace game
