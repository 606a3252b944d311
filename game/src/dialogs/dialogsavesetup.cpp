// dialogsavesetup.cpp -- the Save Setup dialog.
#include "dialogsavesetup.h"

#include "game.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <tuple>

#include "global.h"
#include "messagebox.h"
#include "setups.h"
#include "textcodec.h"
#include "textutils.h"

namespace game {

namespace {

// Both limits do two jobs. They cap what the fields take while typing, and FormActivate compares
// the texts loaded from Game.Setup against them so that a longer loaded text gets a warning.
constexpr int MaxSetupAuthorLength = 40;
constexpr int MaxSetupCommentLength = 225;

}  // namespace

// FormActivate sets this each time the dialog is shown, and Step 3 of ButtonOKClick compares the
// chosen path with it.
std::string SaveSetupInitialPath;

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // QPlainTextEdit has no length limit of its own, so every change, typed or pasted, is cut back
    // afterwards by KeepWithinLimit.
    connect(this, &QPlainTextEdit::textChanged, this, &TMemo::KeepWithinLimit);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // The comment is one line of the setup file: Enter belongs to the dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ignoring the key passes it up to the dialog, which presses ButtonOK, its default button.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) return;
    QString text = source->text();
    // Any run of CR, LF and tab becomes a single space, so "a\r\n\tb" pastes as "a b"; data
    // without text inserts nothing.
    text.replace(QRegularExpression("[\\r\\n\\t]+"), " ");
    insertPlainText(text);
}

void TMemo::KeepWithinLimit() {
    const QString text = toPlainText();
    // A MaxLength of zero or below means no limit, and a text of exactly MaxLength characters is
    // kept.
    if (MaxLength <= 0 || text.size() <= MaxLength) return;
    // The blocker keeps setPlainText from emitting textChanged and re-entering this slot. The
    // cursor then goes to the end because setPlainText puts it back at the start. For example,
    // with a limit of 225, a paste that makes 230 characters keeps the first 225.
    const QSignalBlocker blocker(this);
    setPlainText(text.left(MaxLength));
    moveCursor(QTextCursor::End);
}

TFormSaveSetup::TFormSaveSetup(QWidget* parent, TGame& game) : QDialog(parent), Game(game) {
    setObjectName("FormSaveSetup");
    setWindowTitle("Save");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(name);
        return l;
    };
    LabelFileName = label("LabelFileName", "File name:");
    EditFileName = new QLineEdit(this);
    EditFileName->setObjectName("EditFileName");
    // The file name field takes 40 characters, while Game.UserSetupName below is truncated to 47.
    EditFileName->setMaxLength(40);
    LabelAuthor = label("LabelAuthor", "Author:");
    EditAuthor = new QLineEdit(this);
    EditAuthor->setObjectName("EditAuthor");
    EditAuthor->setMaxLength(MaxSetupAuthorLength);
    LabelComment = label("LabelComment", "Comment:");
    MemoComment = new TMemo(this);
    MemoComment->setObjectName("MemoComment");
    MemoComment->setFixedHeight(70);
    fields->addWidget(LabelFileName, 0, 0);
    fields->addWidget(EditFileName, 0, 1);
    fields->addWidget(LabelAuthor, 1, 0);
    fields->addWidget(EditAuthor, 1, 1);
    fields->addWidget(LabelComment, 2, 0, Qt::AlignTop);
    fields->addWidget(MemoComment, 2, 1);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonOK = new QPushButton("OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    CancelBtn = new QPushButton("Cancel", this);
    CancelBtn->setObjectName("CancelBtn");
    // Without autoDefault, Cancel never becomes the default button when it has focus, so Enter
    // always means OK.
    CancelBtn->setAutoDefault(false);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormSaveSetup::ButtonOKClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSaveSetup::showEvent(QShowEvent* event) {
    // FormActivate runs before the base showEvent on every showing, so the fields reload from
    // Game.Setup each time the dialog opens, not just the first time.
    FormActivate();
    QDialog::showEvent(event);
}

void TFormSaveSetup::FormActivate() {
    SaveSetupInitialPath = Game.Setup.SetupFilePath;
    EditFileName->setText(QString::fromStdString(Game.Setup.SetupName));
    // The name is selected so that typing replaces it.
    EditFileName->selectAll();
    EditFileName->setFocus();
    const QString author = QString::fromStdString(Game.Setup.SetupAuthor),
                  comment = QString::fromStdString(Game.Setup.SetupComment);
    EditAuthor->setText(author);
    // The limit is set before the text, so setPlainText already triggers KeepWithinLimit. A
    // 300-character comment shows as its first 225, and the check below still sees the full 300.
    MemoComment->MaxLength = MaxSetupCommentLength;
    MemoComment->setPlainText(comment);
    // A setup file written elsewhere may hold longer texts than the fields take: the save would cut them
    // unseen.
    const QString setup =
        QString::fromStdString(Game.Setup.SetupFilePath.empty() ? Game.Setup.SetupName : Game.Setup.SetupFilePath);
    // Each text is checked on its own, so both the author and the comment can raise a warning.
    // QLineEdit::setText has already cut an over-long author to the field's maximum length.
    for (const auto& [text, what, length] : {std::tuple{author, "author", MaxSetupAuthorLength},
                                             std::tuple{comment, "comment", MaxSetupCommentLength}})
        if (text.size() > length)
            MessageDlg(QString::fromStdString(CutTextMessage(what, setup.toStdString(), "a saved setup takes", length)),
                       MsgKind::Warning, mbOK);
}

void TFormSaveSetup::ButtonOKClick() {
    // Step 1. The path, author and comment from the fields.
    const QString name = EditFileName->text();
    // The path is built from DataFolder, "Setups/", Game.ModeFolder and SavedFileName's result,
    // with nothing placed between ModeFolder and the file name.
    Game.Setup.SetupFilePath = DataFolder + "Setups/" + Game.ModeFolder + SavedFileName(name, ".set").toStdString();
    // Both are single lines of the setup file, which holds one byte per character: a text it cannot keep
    // as typed goes back to the player to change, before it is taken.
    const QString author = OneLineText(EditAuthor->text()), comment = OneLineText(MemoComment->toPlainText());
    // The first field whose text gets a message takes the focus and ends the click, and the author
    // is checked before the comment. Game.Setup's author and comment change only after both pass.
    for (const auto& [text, what, field] : {std::tuple<QString, const char*, QWidget*>{author, "author", EditAuthor},
                                            std::tuple<QString, const char*, QWidget*>{comment, "comment", MemoComment}}) {
        const QString message = UnkeptCharactersMessage(what, "a setup file", text);
        if (message.isEmpty()) continue;
        MessageDlg(message, MsgKind::Warning, mbOK);
        field->setFocus();
        return;
    }
    Game.Setup.SetupAuthor = author.toStdString();
    Game.Setup.SetupComment = comment.toStdString();
    // Step 2. The file name checked.
    if (!IsValidFileName(name)) {
        MessageDlg("The file name is invalid.", MsgKind::Error, mbOK);
        EditFileName->setFocus();
        return;
    }
    // Step 3. An existing file overwritten only when the user agrees.
    if (Game.Setup.SetupFilePath != SaveSetupInitialPath &&
        QFileInfo::exists(QString::fromStdString(Game.Setup.SetupFilePath)) &&
        MessageDlg(name + " exists. Overwrite?", MsgKind::Confirmation, mbYes | mbNo) != mbYes)
        return;
    // Step 4. Closed, with the name the setup is known by.
    accept();
    // The name is passed through TruncateString with 47.
    Game.UserSetupName = TruncateString(SavedBaseName(name, ".set").toStdString(), 47);
}

}  // namespace game
