// dialogreadme.cpp -- the Read Me window and its text.
#include "dialogreadme.h"

#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "dialogbuttons.h"

namespace game {

const char* const ReadMeText = R"(Welcome to Tavik

Tavik is a game of hidden ranks for one player against the computer. Each side owns an army of
forty pieces (fewer in Blitz mode) whose ranks the other side cannot see. Pieces meet in attacks:
both ranks are revealed and the stronger piece wins. Capture the opponent's Flag, or leave the
opponent without a piece that can move, to win the game.

GETTING STARTED
  1. Choose File > New. Pick a designed or a random setup for Tavik and for yourself.
  2. Place your pieces, or let the program deal them, and press Done.
  3. Drag a piece to move it. Drop it on one of Tavik's pieces to attack.
  4. Tavik thinks, then answers with its own move. The status line shows its progress.

THE PIECES
  Marshal (1) is the strongest piece; the Spy captures it when the Spy attacks first.
  General (2) to Scout (9) follow in order of strength.
  Miners (8) defuse Bombs. Any other piece that attacks a Bomb is lost.
  Scouts (9) move any number of free squares in a line.
  Bombs and the Flag never move.

GAME MODES (Tools > Modes)
  Classic   The traditional board and army.
  Enhanced  A wider board with power squares and pieces with special moves.
  Blitz     A small army for a quick game; choose its pieces in Tools > Options.

OPTIONS
  Tools > Options sets Tavik's skill level and thinking time, the move alerts, the rules,
  the memory aids that mark known and moved pieces, the board colours and the designs of
  the pieces, board and background.

YOUR DATA
  Games, logs, setups, pictures and the statistics of your games are kept in your data
  folder. Tools > Explore Data Files opens it. Help > About Your Games shows your totals.

HELP
  Press F1 or choose Help > Tavik Help for the full help pages. Game Help and Setup Help
  show where each piece may move and what each piece does.

Enjoy the game!
)";

TFormReadMe::TFormReadMe(QWidget* parent) : QDialog(parent) {
    setObjectName("FormReadMe");
    setWindowTitle("Read Me");
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(790, 560);
    // The text fills the window inside the usual margins, the OK button centred below it.
    auto* layout = new QVBoxLayout(this);
    MemoReadMe = new QPlainTextEdit(this);
    MemoReadMe->setObjectName("MemoReadMe");
    MemoReadMe->setReadOnly(true);
    MemoReadMe->setPlainText(QString::fromUtf8(ReadMeText));
    // The keys scroll the text (Ctrl+End, Page Down, the arrows) as they do in any reader; the text stays
    // read-only.
    MemoReadMe->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The desktop's scroll bar draws a long thumb lighter than its groove, so that the groove reads as
    // the thumb: this one has a light groove and a dark thumb.
    MemoReadMe->verticalScrollBar()->setStyleSheet(
        "QScrollBar:vertical { background: #f4f4f4; width: 14px; margin: 0; border-left: 1px solid #c8c8c8; }"
        "QScrollBar::handle:vertical { background: #8c8c8c; min-height: 30px; margin: 2px; border-radius: 4px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }");
    layout->addWidget(MemoReadMe);
    ButtonOK = AddCentredOKButton(this, layout);
}

void TFormReadMe::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each showing starts at the top of the text, with the keys in the text.
    MemoReadMe->moveCursor(QTextCursor::Start);
    MemoReadMe->verticalScrollBar()->setValue(0);
    MemoReadMe->setFocus();
}

}  // namespace game
