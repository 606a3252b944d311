// gamefixture.h -- the game tests' fixture: one application per process, a fresh data folder per test,
// message boxes, modal windows, pauses and halts answered by the test instead of a user.
#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "boardpainter.h"
#include "game.h"

// A failed check prints a text (and each text of a list) as the text it holds, in quotes, where GoogleTest
// would print its characters as two-byte objects one by one.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace game {

// A failed check prints what the game's flow does with input by name.
inline void PrintTo(TFlowInput input, std::ostream* out) {
    *out << (input == TFlowInput::Acts ? "Acts" : input == TFlowInput::Held ? "Held" : "Dropped");
}

class TFormMain;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // StartProgram creates every window as the program does at start; FormMain is the main window.
    void StartProgram();
    // StopProgram deletes them again.
    void StopProgram();
    // StartShownProgram starts the program with its main window shown, no sounds, the slides and the
    // calibrated sleep at their quickest (a busy machine must not make the sleep skip the pauses a test
    // counts) and the computer at the lowest level with the shortest time limit.
    void StartShownProgram();
    // AnswerBoxesByText records every box and answers it from Answers by its text, else with No where
    // the box offers it, else with OK.
    void AnswerBoxesByText();
    // WriteFile writes text to a file under the data folder, making its folder.
    void WriteFile(const std::string& relative, const std::string& text);
    std::string ReadFile(const std::string& relative) const;

    // SquareCentre is the centre of a board square of the main window, in screen coordinates.
    QPoint SquareCentre(int column, int row) const;
    // SquareWidget is the widget a mouse meets on a square: the piece's picture where the square shows
    // one, else the board's picture.
    QWidget* SquareWidget(int column, int row) const;
    // DragPiece presses on one square, moves over the other and lets go there, as a user's hand does,
    // then waits for the turn the move started (WaitForTurn).
    void DragPiece(int x1, int y1, int x2, int y2) const;
    // StartRandomGame begins a new game of random setups through the main window's turn, the user to
    // move first.
    void StartRandomGame() const;
    // WaitForTurn runs the event loop until the main window's turn is over: the computer's search
    // answered and its move carried out, or the game ended. It fails the test after a minute.
    void WaitForTurn() const;

    // FormMain is the main window StartProgram made, owned by the test until StopProgram; null before.
    TFormMain* FormMain = nullptr;
    // Game is the main window's game while FormMain exists, else the fixture's own (for the tests of
    // the model and the drawing that need no window).
    TGame& Game() const;
    TBoardPainter OwnPainter;
    std::unique_ptr<TGame> OwnGame = std::make_unique<TGame>(OwnPainter);
    std::string Folder;                 // this test's data folder, with "/"
    QStringList Messages;               // texts of the boxes shown
    QStringList ModalForms;             // object names of the windows run modally
    std::vector<int> Pauses;            // milliseconds of every pause
    int MessageAnswer = 1;              // the button every box answers with (mbOK)
    std::map<QString, int> Answers;     // with AnswerBoxesByText: the button for a box's text
};

// ImageOf is the picture a label shows, as RGB32.
QImage ImageOf(const QLabel* label);

// WaitForEvents handles the events there are and returns; when there are none it sleeps until one
// comes, ms milliseconds at the most. (processEvents with a time never sleeps: a loop of it waiting for
// the computer's move keeps a processor busy that the search and the tests beside it want.)
void WaitForEvents(int ms);

// WaitForAutoplay runs the event loop until the replay under way has ended; it fails the test after a
// minute.
void WaitForAutoplay();
// SendMouse hands target a mouse event at a screen point, as a user's hand makes it.
void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons);

}  // namespace game
