// dialogsavelog.cpp -- the window TFormSaveLog.
#include "dialogsavelog.h"

#include "game.h"

#include "global.h"
#include "messagebox.h"
#include "textutils.h"

namespace game {

// Stays null until a TFormSaveLog is constructed, so callers must test it before calling.
bool (*SaveGameLogFunction)(std::string& path, std::string& author, std::string& comment) = nullptr;

namespace {

// Asking is the log dialog that set SaveGameLogFunction to AskForGameLog, while it exists.
TFormSaveLog* Asking = nullptr;

}  // namespace

// Without a live dialog it refuses without asking. Setting the fields before ShowModal works
// because showEvent runs FormActivate, which loads them into the controls; the outputs are written
// only on Accepted.
bool AskForGameLog(std::string& path, std::string& author, std::string& comment) {
    if (!Asking) return false;
    Asking->setWindowTitle("Save Log");
    Asking->LogPath.clear();
    Asking->Author = author;
    Asking->Comment.clear();
    if (ShowModal(Asking) != QDialog::Accepted) return false;
    path = Asking->LogPath;
    author = Asking->Author;
    comment = Asking->Comment;
    return true;
}

TFormSaveLog::TFormSaveLog(QWidget* parent, TGame& game) : TSaveFileForm(parent), Game(game) {
    setObjectName("FormSaveLog");
    setWindowTitle("Save");
    // From now on the end of a game can ask where its log goes.
    SaveGameLogFunction = &AskForGameLog;
    // The dialog constructed last takes over the asking.
    Asking = this;
}

TFormSaveLog::~TFormSaveLog() {
    // Each is cleared only while it still points here, so a dialog made later keeps its
    // registration.
    if (Asking == this) Asking = nullptr;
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
    // LogPath is set only after both checks pass, so a refused name leaves its earlier value.
    LogPath = DataFolder + "Logs/" + Game.ModeFolder + SavedFileName(EditFileName->text(), ".log").toStdString();
    accept();
}

}  // namespace game
