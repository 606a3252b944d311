// dialogsavegame.cpp -- the window TFormSaveGame and the form of both save dialogs.
#include "dialogsavegame.h"

#include "game.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "global.h"
#include "messagebox.h"
#include "tavik/records.h"
#include "textutils.h"

namespace game {

namespace {

// Caps both the file name and the author typed in either save dialog; the static_assert above
// keeps both caps within what a game file stores, so anything accepted here is saved whole.
constexpr int MaxNameLength = 40;
// The comment limit is enforced twice: MemoCommentChange trims the text while it is typed, and
// CommentText trims it again when it is read.
constexpr int MaxCommentLength = 225;
// What the dialogs take, a game file keeps whole.
static_assert(MaxNameLength <= GameFileAuthorLength && MaxCommentLength <= GameFileCommentLength);

}  // namespace

// OK is the default button, so Enter also runs the virtual ButtonOKClick, and that handler alone
// decides whether the dialog accepts; Cancel rejects directly.
TSaveFileForm::TSaveFileForm(QWidget* parent) : QDialog(parent) {
    setModal(true);
    LabelFileName = new QLabel("File name:", this);
    LabelAuthor = new QLabel("Author:", this);
    LabelComment = new QLabel("Comment:", this);
    EditFileName = new QLineEdit(this);
    EditFileName->setObjectName("EditFileName");
    EditFileName->setMaxLength(MaxNameLength);
    EditAuthor = new QLineEdit(this);
    EditAuthor->setObjectName("EditAuthor");
    EditAuthor->setMaxLength(MaxNameLength);
    MemoComment = new QPlainTextEdit(this);
    MemoComment->setObjectName("MemoComment");
    // Tab moves the focus out of the comment box instead of being typed into it.
    MemoComment->setTabChangesFocus(true);
    MemoComment->setFixedHeight(72);
    ButtonOK = new QPushButton("OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");

    auto* grid = new QGridLayout(this);
    grid->addWidget(LabelFileName, 0, 0);
    grid->addWidget(EditFileName, 0, 1);
    grid->addWidget(LabelAuthor, 1, 0);
    grid->addWidget(EditAuthor, 1, 1);
    grid->addWidget(LabelComment, 2, 0, Qt::AlignTop);
    grid->addWidget(MemoComment, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 3, 0, 1, 2);
    setFixedWidth(420);

    connect(ButtonOK, &QPushButton::clicked, this, &TSaveFileForm::ButtonOKClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged fires on every edit, pastes included, so each edit passes through
    // MemoCommentChange.
    connect(MemoComment, &QPlainTextEdit::textChanged, this, &TSaveFileForm::MemoCommentChange);
}

// Every showing calls FormActivate, so each subclass refills its fields on every opening.
void TSaveFileForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

// Line breaks and tabs cannot enter the comment, and it stops at 225 characters.
void TSaveFileForm::MemoCommentChange() {
    // A paste of "a\r\nb\tc" becomes "a b c", and a 230-character text is cut to 225. When nothing
    // changed, the early return leaves the text and the cursor alone.
    const QString text = MemoComment->toPlainText();
    QString clean = text;
    clean.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (clean.size() > MaxCommentLength) clean.truncate(MaxCommentLength);
    if (clean == text) return;
    // The blocker stops setPlainText from raising textChanged and running this handler again; the
    // cursor is then put back at the end.
    const QSignalBlocker blocker(MemoComment);
    MemoComment->setPlainText(clean);
    QTextCursor cursor = MemoComment->textCursor();
    cursor.movePosition(QTextCursor::End);
    MemoComment->setTextCursor(cursor);
}

std::string TSaveFileForm::CommentText() const {
    QString text = MemoComment->toPlainText();
    text.remove(QLatin1Char('\r'));
    // Unlike MemoCommentChange, this also passes the text through OneLineText before cutting it to
    // the limit.
    return OneLineText(text).left(MaxCommentLength).toStdString();
}

void TSaveFileForm::FileNameRefused() {
    MessageDlg("The file name is invalid.", MsgKind::Error, mbOK);
    EditFileName->setFocus();
}

// The author is checked before the comment. The first text with a non-empty message is reported
// and gets the focus; an empty message means that text is kept.
bool TSaveFileForm::TextsKept(const QString& file) {
    const std::pair<QString, QWidget*> texts[] = {{OneLineText(EditAuthor->text()), EditAuthor},
                                                  {QString::fromStdString(CommentText()), MemoComment}};
    for (const auto& [text, field] : texts) {
        const QString message = UnkeptCharactersMessage(field == EditAuthor ? "author" : "comment", file, text);
        if (message.isEmpty()) continue;
        MessageDlg(message, MsgKind::Warning, mbOK);
        field->setFocus();
        return false;
    }
    return true;
}

TFormSaveGame::TFormSaveGame(QWidget* parent, TGame& game) : TSaveFileForm(parent), Game(game) {
    setObjectName("FormSaveGame");
    setWindowTitle("Save Game");
}

void TFormSaveGame::FormActivate() {
    CurrentGameFile = Game.GameFileName;
    ChosenPath.clear();
    // The author comes from the game's file only when an autoplay save was requested; otherwise it
    // is WindowsUserName.
    Author = Game.GameStatus.State == gsAutoplaySaveRequested ? Game.GameFileAuthor : WindowsUserName;
    EditFileName->clear();
    // The author a game file proposes may be longer than one typed here; it is kept whole.
    const QString author = QString::fromStdString(Author);
    // QLineEdit truncates setText to maxLength, so a 50-character author raises the limit to 50
    // rather than being cut to 40.
    EditAuthor->setMaxLength(std::max<int>(MaxNameLength, static_cast<int>(author.size())));
    EditAuthor->setText(author);
    MemoComment->clear();
    EditFileName->setFocus();
    EditFileName->selectAll();
}

// Author and Comment are stored even when the name is refused. The checks run in order: name, then
// texts, then the overwrite question.
void TFormSaveGame::ButtonOKClick() {
    // A name typed with its extension keeps it once.
    const std::string path =
        DataFolder + "Games/" + Game.ModeFolder + SavedFileName(EditFileName->text(), ".gam").toStdString();
    Author = OneLineText(EditAuthor->text()).toStdString();
    Comment = CommentText();
    if (!IsValidFileName(EditFileName->text())) {
        FileNameRefused();
        return;
    }
    if (!TextsKept("a game file")) return;
    std::error_code ec;
    // Saving back to the game's own file is not questioned. The error_code overload of exists
    // gives false instead of throwing when the path cannot be checked.
    if (path != CurrentGameFile && std::filesystem::exists(path, ec) &&
        MessageDlg(EditFileName->text() + " exists. Overwrite?", MsgKind::Confirmation, mbYes | mbNo) != mbYes)
        return;
    // ChosenPath is set only here and cleared at each activation, so an empty value after closing
    // means nothing was chosen.
    ChosenPath = path;
    accept();
}

}  // namespace game
