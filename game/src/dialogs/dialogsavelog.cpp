// dialogsavelog.cpp -- the window TFormSaveLog.
#include "dialogsavelog.h"

#include "Main.h"
#include "gamefile.h"
#include "global.h"
#include "playgame.h"
#include "textutils.h"

namespace game {

TFormSaveLog::TFormSaveLog(QWidget* parent) : TSaveFileForm(parent) {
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
    const std::string name = EditFileName->text().toStdString();
    Author = OneLineText(EditAuthor->text()).toStdString();
    Comment = CommentText();
    if (!IsValidFileName(EditFileName->text())) {
        FileNameRefused();
        return;
    }
    LogPath = DataFolder + "Logs/" + ModeFolder + name + ".log";
    accept();
}

}  // namespace game
