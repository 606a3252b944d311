// dialogsavelog.cpp -- the window TFormSaveLog.
#include "dialogsavelog.h"

#include "game.h"

#include "forms.h"
#include "global.h"
#include "messagebox.h"
#include "textutils.h"

namespace game {

bool (*SaveGameLogFunction)(std::string& path, std::string& author, std::string& comment) = nullptr;

bool AskForGameLog(std::string& path, std::string& author, std::string& comment) {
    if (!FormSaveLog) return false;
    FormSaveLog->setWindowTitle("Save Log");
    FormSaveLog->LogPath.clear();
    FormSaveLog->Author = author;
    FormSaveLog->Comment.clear();
    if (ShowModal(FormSaveLog) != QDialog::Accepted) return false;
    path = FormSaveLog->LogPath;
    author = FormSaveLog->Author;
    comment = FormSaveLog->Comment;
    return true;
}


TFormSaveLog::TFormSaveLog(QWidget* parent, TGame& game) : TSaveFileForm(parent), Game(game) {
    setObjectName("FormSaveLog");
    setWindowTitle("Save");
    // From now on the end of a game can ask where its log goes.
    SaveGameLogFunction = &AskForGameLog;
}

TFormSaveLog::~TFormSaveLog() {
    if (SaveGameLogFunction == &AskForGameLog) SaveGameLogFunction = nullptr;
}

void TFormSaveLog::FormActivate() {
    EditFileName->setText(QString::fromStdString(LogPath));
    EditAuthor->setText(QString::fromStdString(Author));
    MemoComment->setPlainText(QString::fromStdString(Comment));
    EditFileName->setFocus();
    EditFileName->selectAll();
}

void TFormSaveLog::ButtonOKClick() {
    Author = OneLineText(EditAuthor->text()).toStdString();
    Comment = CommentText();
    if (!IsValidFileName(EditFileName->text())) {
        FileNameRefused();
        return;
    }
    if (!TextsKept("a game log")) return;
    LogPath = DataFolder + "Logs/" + Game.ModeFolder + SavedFileName(EditFileName->text(), ".log").toStdString();
    accept();
}

}  // namespace game
