// dialogsavegame.h -- the window TFormSaveGame, which names a game file, and the form both save dialogs
// share: a bare file name, an author and a one-line comment.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <string>

namespace game {

class TGame;

// TSaveFileForm holds the controls of the save dialogs; ButtonOK closes it only through the handler.
class TSaveFileForm : public QDialog {
    Q_OBJECT
public:
    explicit TSaveFileForm(QWidget* parent);

    virtual void FormActivate() = 0;
    virtual void ButtonOKClick() = 0;

    QLabel* LabelFileName;
    QLabel* LabelAuthor;
    QLabel* LabelComment;
    QLineEdit* EditFileName;
    QLineEdit* EditAuthor;
    QPlainTextEdit* MemoComment;
    QPushButton* ButtonOK;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
    // CommentText is the comment as it will be stored: one line, at most 225 characters.
    std::string CommentText() const;
    // FileNameRefused says "The file name is invalid." and puts the focus back on the name.
    void FileNameRefused();
    // TextsKept tells whether file (such as "a game file") keeps the author and the comment as typed;
    // when not, it names the characters it cannot keep, puts the focus on that text and gives false.
    bool TextsKept(const QString& file);

private:
    void MemoCommentChange();
};

class TFormSaveGame : public TSaveFileForm {
    Q_OBJECT
public:
    TFormSaveGame(QWidget* parent, TGame& game);
    // Game is the game on the main window's board.
    TGame& Game;

    void FormActivate() override;
    void ButtonOKClick() override;

    // What the dialog chose, read by the command after it closed: the full path with ".gam".
    std::string ChosenPath;
    std::string Author;
    std::string Comment;
    // The game's own file when the dialog opened; saving to it again is not questioned.
    std::string CurrentGameFile;
};

}  // namespace game
