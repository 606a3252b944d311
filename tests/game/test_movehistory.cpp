// test_movehistory.cpp -- undo, redo, start over and autoplay on real games against the real library:
// the boards of earlier turns are kept and compared byte for byte with the program's board and the
// library's after each step; damaged move files are refused with nothing changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "Main.h"
#include "animations.h"
#include "boardmgt.h"
#include "boardpainter.h"
#include "boardview.h"
#include "dialogautoplaylog.h"
#include "dialogopengame.h"
#include "dialogsavegame.h"
#include "fifowait.h"
#include "gamefile.h"
#include "gamefixture.h"
#include "gamehelp.h"
#include "harnessgame.h"
#include "global.h"
#include "ini.h"
#include "implementmove.h"
#include "menucmds.h"
#include "movehistory.h"
#include "movemanagement.h"
#include "partfilecount.h"
#include "piecerep.h"
#include "playfixture.h"
#include "playgame.h"
#include "quitsignals.h"
#include "sounds.h"
#include "tavik/tavikai.h"
#include "turn.h"
#include "twosquares.h"

namespace game {
namespace {

// TTurn is what the game looked like when the user was to make one move.
struct TTurn {
    int32_t Move = 0;
    int32_t LastMove = 0;
    TBoard Program{};
    TBoard Library{};
    TPieceSlot Slots[45]{};
};

// WithoutSealMarks: the board without the marks the computer's search leaves on the Bombs that wall its
// Flag in (FlagSealBomb). A replay, an opened game and the start over rebuild the board from the move
// file, which does not keep them (the next search sets them again), and a random setup walls its Flag
// in now and then.
TBoard WithoutSealMarks(const TBoard& board) {
    TBoard copy = board;
    for (int y = BoardLow; y <= BoardHigh; ++y)
        for (int x = BoardLow; x <= BoardHigh; ++x) copy.at(x, y).FlagSealBomb = 0;
    return copy;
}

// SameBoard: the same board field by field, the search's marks aside.
bool SameBoard(const TBoard& a, const TBoard& b) {
    const TBoard p = WithoutSealMarks(a), q = WithoutSealMarks(b);
    return std::memcmp(&p, &q, sizeof p) == 0;
}

// SamePlacement: the same pieces stand on the same squares, whatever each side believes about them.
bool SamePlacement(const TBoard& a, const TBoard& b) {
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x) {
            const TBoardSquare &p = a.at(x, y), &q = b.at(x, y);
            if (p.Occupant != q.Occupant || p.Rank != q.Rank || p.PieceId != q.PieceId) return false;
        }
    return true;
}

// Differences names the squares where two boards differ, for the failure message.
std::string Differences(const TBoard& a, const TBoard& b) {
    std::string text;
    for (int y = BoardLow; y <= BoardHigh; ++y)
        for (int x = BoardLow; x <= BoardHigh; ++x) {
            TBoardSquare p = a.at(x, y), q = b.at(x, y);
            p.FlagSealBomb = q.FlagSealBomb = 0;
            if (std::memcmp(&p, &q, sizeof p) == 0) continue;
            text += " (" + std::to_string(x) + "," + std::to_string(y) + ": occ " + std::to_string(p.Occupant) + "/" +
                    std::to_string(q.Occupant) + " rank " + std::to_string(p.Rank) + "/" + std::to_string(q.Rank) +
                    " believed " + std::to_string(p.BelievedRank) + "/" + std::to_string(q.BelievedRank) + " last " +
                    std::to_string(p.LastMove) + "/" + std::to_string(q.LastMove) + " status " +
                    std::to_string(p.Status) + "/" + std::to_string(q.Status) + ")";
        }
    return text;
}

TBoard& LibraryBoard() {
    static TBoard board;
    AIGetGamePosition(&board, nullptr, nullptr, nullptr);
    return board;
}

std::vector<TMoveFileRecord> ReadMoveFile() {
    std::vector<TMoveFileRecord> records;
    std::ifstream in(TempMoveFileName, std::ios::binary);
    TMoveFileRecord record;
    while (in.read(reinterpret_cast<char*>(&record), sizeof record)) records.push_back(record);
    return records;
}

void WriteMoveFile(const std::vector<TMoveFileRecord>& records, const std::string& tail = std::string()) {
    std::ofstream out(TempMoveFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(records.data()),
              static_cast<std::streamsize>(records.size() * sizeof(TMoveFileRecord)));
    out << tail;
}

// FileBytes is the whole content of a file; empty when there is none.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MoveHistory : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        AnswerBoxesByText();
        PauseFunction = [this](int ms) { Pauses.push_back(ms); };
        StartShownProgram();
        // Far above what a search at the lowest level takes, so that a loaded machine cannot cut one
        // short and change the computer's answers the recorded turns are compared with.
        ProgramOptions.TimeLimitOption = 30;
        Messages.clear();
    }
    void TearDown() override {
        AutoplayPassDone = nullptr;
        GameTest::TearDown();
    }

    // StartGame starts a game of the mode (Classic or Blitz) of two random setups with the given side
    // moving first.
    void StartGame(uint8_t computerStarts, int mode = gmClassic) {
        if (mode == gmBlitz) FormMain->MenuCommands->SelectBlitzMode(); else FormMain->MenuCommands->SelectClassicMode();
        Game().ResetGame();
        Game().ComputerStarts = computerStarts;
        Game().ComputerSetupRandom = 1;
        Game().UserSetupRandom = 1;
        FormMain->Turn->StartNewGame();
        WaitForTurn();
        ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
    }

    TTurn Snapshot() const {
        TTurn turn;
        turn.Move = Game().CurrentMoveNumber;
        turn.LastMove = Game().LastMoveNumber;
        turn.Program = Game().GameBoard;
        turn.Library = LibraryBoard();
        std::memcpy(turn.Slots, Game().PieceList, sizeof turn.Slots);
        return turn;
    }

    // PlayMoves makes the user's plain moves (each answered by the computer) and keeps the turn before
    // each, and the one after the last.
    void PlayMoves(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
            Turns.push_back(std::make_unique<TTurn>(Snapshot()));
            int x1, y1, x2, y2;
            ASSERT_TRUE(FindUserMove(Game(), x1, y1, x2, y2));
            const int32_t move = Game().CurrentMoveNumber;
            DragPiece(x1, y1, x2, y2);
            if (EndMayCome && Game().GameStatus.State != gsPlaying && Game().GameStatus.State != gsPlayingUnsaved) {
                Ended = true;
                return;
            }
            ASSERT_EQ(Game().CurrentMoveNumber, move + 2)
                << "the game ended early: state " << int(Game().GameStatus.State) << ", winner "
                << int(Game().GameStatus.Winner) << ", reason " << int(Game().GameStatus.EndReason) << ", move "
                << x1 << "," << y1 << " to " << x2 << "," << y2;
        }
        Turns.push_back(std::make_unique<TTurn>(Snapshot()));
    }

    // SaveBetweenMoves plays two moves, saves the game as kept.gam in the mode's games folder (path, its
    // bytes as saved in kept) and plays one move more.
    void SaveBetweenMoves(std::string& path, std::string& kept) {
        PlayMoves(2);
        if (Ended) return;
        path = Folder + "Games/" + Game().ModeFolder + "kept.gam";
        std::filesystem::create_directories(Folder + "Games/" + Game().ModeFolder);
        Game().GameFileName = path;
        FormMain->FileSave->trigger();
        ASSERT_EQ(Game().GameStatus.State, gsPlaying);
        kept = FileBytes(path);
        PlayMoves(1);
    }

    // TurnAt is the kept turn whose move number is move.
    const TTurn& TurnAt(int32_t move) const {
        for (const auto& turn : Turns)
            if (turn->Move == move) return *turn;
        ADD_FAILURE() << "no turn kept at move " << move;
        return *Turns.front();
    }

    void ExpectTurn(int32_t move) {
        const TTurn& turn = TurnAt(move);
        EXPECT_EQ(Game().CurrentMoveNumber, move);
        EXPECT_TRUE(SameBoard(Game().GameBoard, turn.Program))
            << "program board at move " << move << Differences(Game().GameBoard, turn.Program) << " "
            << Messages.join("|").toStdString();
        EXPECT_TRUE(SameBoard(LibraryBoard(), turn.Library))
            << "library board at move " << move << Differences(LibraryBoard(), turn.Library);
        EXPECT_EQ(std::memcmp(Game().PieceList, turn.Slots, sizeof turn.Slots), 0) << "trays at move " << move;
    }

    std::vector<std::unique_ptr<TTurn>> Turns;
    // With EndMayCome set, a game that ends during PlayMoves (one of random Blitz setups can, its armies
    // being small) stops the moves and sets Ended, where it would fail the test.
    bool EndMayCome = false, Ended = false;
};

TEST_F(MoveHistory, UndoRedoAndStartOverRestoreTheEarlierBoards) {
    StartGame(0);
    PlayMoves(3);
    ASSERT_EQ(Game().CurrentMoveNumber, 7);
    EXPECT_TRUE(FormMain->GameUndo->isEnabled());
    EXPECT_FALSE(FormMain->GameRedo->isEnabled());

    // Two undos go back to the user's second turn; the plies stay recorded.
    FormMain->GameUndo->trigger();
    ExpectTurn(5);
    FormMain->GameUndo->trigger();
    ExpectTurn(3);
    EXPECT_EQ(Game().LastMoveNumber, 6);
    EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
    EXPECT_TRUE(FormMain->GameRedo->isEnabled());

    // Redo replays exactly the plies that were undone.
    FormMain->GameRedo->trigger();
    ExpectTurn(5);
    FormMain->GameRedo->trigger();
    ExpectTurn(7);
    EXPECT_FALSE(FormMain->GameRedo->isEnabled());
    EXPECT_TRUE(Messages.filter(MoveFileDamagedMessage).isEmpty());

    // Start Over, declined, changes nothing; accepted, it is the start position with nothing to redo.
    FormMain->GameStartOver->trigger();
    EXPECT_TRUE(Messages.contains("Do you want to restart this game?"));
    ExpectTurn(7);
    Answers["Do you want to restart this game?"] = mbYes;
    FormMain->GameStartOver->trigger();
    EXPECT_EQ(Game().CurrentMoveNumber, 1);
    EXPECT_EQ(Game().LastMoveNumber, 0);
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    EXPECT_TRUE(SameBoard(Game().GameBoard, TurnAt(1).Library));
    EXPECT_TRUE(SameBoard(LibraryBoard(), TurnAt(1).Library));
    EXPECT_FALSE(FormMain->GameRedo->isEnabled());
    EXPECT_FALSE(FormMain->GameUndo->isEnabled());
    for (int slot = 1; slot <= Game().PiecesPerSide; ++slot)
        EXPECT_TRUE(Game().PieceList[slot].AIPlaced == 1 && Game().PieceList[slot].UserPlaced == 1) << "slot " << slot;

    // The game goes on from there, the library recording afresh.
    PlayMoves(1);
    EXPECT_EQ(Game().CurrentMoveNumber, 3);
    EXPECT_EQ(Game().LastMoveNumber, 2);
}

// MarkedSquares lists the squares that show the computer's last-move mark, as "column,row".
QStringList MarkedSquares(const TFormMain* window) {
    QStringList marked;
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x)
            if (window->View->SquareDots[y][x]->isVisibleTo(window->View->PanelBoard))
                marked << QString("%1,%2").arg(x).arg(y);
    return marked;
}

TEST_F(MoveHistory, TheComputersLastMoveStaysMarkedOnItsTurn) {
    StartGame(0);
    // The mark each turn showed as the computer's answer left it; the game goes on until two turns
    // were marked, the last of them the one it stops at (an attack the computer lost leaves none).
    std::map<int32_t, QStringList> marks;
    for (int i = 0; i < 10; ++i) {
        PlayMoves(1);
        marks[Game().CurrentMoveNumber] = MarkedSquares(FormMain);
        if (marks[Game().CurrentMoveNumber].size() == 1 && marks[Game().CurrentMoveNumber - 2].size() == 1) break;
    }
    const int32_t turn = Game().CurrentMoveNumber;
    ASSERT_EQ(marks[turn].size(), 1) << "no turn with a marked answer";
    ASSERT_EQ(marks[turn - 2].size(), 1);

    // Laid out again as after a resize, and drawn again as after a dialog: the mark is drawn again.
    FormMain->View->RedrawBoard(true, true);
    EXPECT_EQ(MarkedSquares(FormMain), marks[turn]);
    FormMain->View->DrawAllSquares();
    EXPECT_EQ(MarkedSquares(FormMain), marks[turn]);
    // Undo arrives at the turn before with the mark it had; Redo of the same plies brings this one back.
    FormMain->GameUndo->trigger();
    ASSERT_EQ(Game().CurrentMoveNumber, turn - 2);
    EXPECT_EQ(MarkedSquares(FormMain), marks[turn - 2]);
    FormMain->GameRedo->trigger();
    ASSERT_EQ(Game().CurrentMoveNumber, turn);
    EXPECT_EQ(MarkedSquares(FormMain), marks[turn]);

    // Saved on this turn, closed and opened again: the mark is back.
    const std::string path = Folder + "Games/" + Game().ModeFolder + "marked.gam";
    std::filesystem::create_directories(Folder + "Games/" + Game().ModeFolder);
    Game().GameFileName = path;
    FormMain->FileSave->trigger();
    ASSERT_TRUE(std::filesystem::exists(path));
    FormMain->FileClose->trigger();
    EXPECT_TRUE(MarkedSquares(FormMain).isEmpty());
    ShowModalFunction = [this, path](QDialog* form) {
        ModalForms << form->objectName();
        if (form != FormMain->Forms.OpenGame) return 0;
        FormMain->Forms.OpenGame->ChosenPath = path;
        return int(QDialog::Accepted);
    };
    FormMain->FileOpen->trigger();
    ASSERT_EQ(Game().CurrentMoveNumber, turn);
    EXPECT_EQ(MarkedSquares(FormMain), marks[turn]);
    // The user's move takes it off; the computer's answer puts up its own.
    PlayMoves(1);
    EXPECT_LE(MarkedSquares(FormMain).size(), 1);
    EXPECT_EQ(MarkedSquares(FormMain).size(),
              Game().LastMoveMarked && Game().LastMoveTurn == Game().CurrentMoveNumber ? 1 : 0);
}

TEST_F(MoveHistory, AfterAnUndoANewMoveLeavesNothingToRedo) {
    StartGame(0);
    PlayMoves(2);
    FormMain->GameUndo->trigger();
    ExpectTurn(3);
    PlayMoves(1);
    EXPECT_EQ(Game().LastMoveNumber, 4);
    EXPECT_FALSE(FormMain->GameRedo->isEnabled());
    // The library cut the undone plies from its file: undo again still lands on the same turn.
    FormMain->GameUndo->trigger();
    ExpectTurn(3);
}

// PressKey hands the window a key as the user's hand presses and lets it go: to the control with the
// keyboard focus, or the window itself when none has it, the menus' shortcuts looked up first.
void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// Redo pressed again while a redo's plies are shown (the Redo item off meanwhile) is kept: each press
// redoes its two plies once the ones before have been shown.
TEST_F(MoveHistory, RedoKeysPressedWhileARedoIsShownEachRedoTheirMoves) {
    StartGame(0);
    PlayMoves(4);
    for (int undo = 0; undo < 3; ++undo) FormMain->GameUndo->trigger();
    ExpectTurn(3);
    FormMain->activateWindow();
    QApplication::processEvents();
    TBoardPainter::StepsAtOnce = false;
    PressKey(FormMain, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(FormMain->Game.Flow.StepsShown()) << "no redo under way after the first Ctrl+Y";
    EXPECT_FALSE(FormMain->GameRedo->isEnabled());
    PressKey(FormMain, Qt::Key_Y, Qt::ControlModifier);
    PressKey(FormMain, Qt::Key_Y, Qt::ControlModifier);
    QElapsedTimer clock;
    clock.start();
    while ((FormMain->Game.Flow.StepsShown() || FormMain->View->HasHeldInput()) && clock.elapsed() < 60000)
        WaitForEvents(50);
    ASSERT_FALSE(FormMain->Game.Flow.StepsShown()) << "the redos were still shown after a minute";
    ExpectTurn(9);
    EXPECT_FALSE(FormMain->GameRedo->isEnabled());
    EXPECT_TRUE(FormMain->GameUndo->isEnabled());
}

// What the board holds while steps are shown belongs to the flow it was made in. Here that flow ends and
// nothing else changes (the game in play, the user to move, the board open once the steps have been
// shown, Redo on): a held drag of a piece and a held Ctrl+Y are dropped when their turn comes, while a
// Ctrl+Y held in the flow in play redoes its moves.
TEST_F(MoveHistory, InputHeldForAFlowThatHasEndedIsDropped) {
    StartGame(0);
    PlayMoves(2);
    FormMain->GameUndo->trigger();
    ExpectTurn(3);
    ASSERT_TRUE(FormMain->GameRedo->isEnabled());
    FormMain->activateWindow();
    QApplication::processEvents();
    int x1, y1, x2, y2;
    ASSERT_TRUE(FindUserMove(Game(), x1, y1, x2, y2));
    struct TCase {
        const char* Name;
        bool Drag;     // a drag of the user's piece, else Ctrl+Y
        bool EndFlow;  // the flow ends while the steps are shown
        int32_t Move;  // the move number once the held input has had its turn
    };
    const TCase cases[] = {
        {"a drag held for a flow that has ended", true, true, 3},
        {"Ctrl+Y held for a flow that has ended", false, true, 3},
        {"Ctrl+Y held in the flow in play", false, false, 5},
    };
    TBoardPainter::StepsAtOnce = false;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Steps as a move's are shown: the menus off meanwhile, on again with the last step.
        FormMain->DisableAllMenus();
        FormMain->Painter.BeginSteps();
        FormMain->Painter.Pause(100);
        FormMain->Painter.Draws([this] { FormMain->UpdateMenus(); });
        FormMain->Painter.PlaySteps([] {});
        ASSERT_EQ(Game().Flow.Input(), TFlowInput::Held);
        if (c.Drag) {
            SendMouse(SquareWidget(x1, y1), QEvent::MouseButtonPress, SquareCentre(x1, y1), Qt::LeftButton, Qt::LeftButton);
            SendMouse(SquareWidget(x2, y2), QEvent::MouseMove, SquareCentre(x2, y2), Qt::NoButton, Qt::LeftButton);
            SendMouse(SquareWidget(x1, y1), QEvent::MouseButtonRelease, SquareCentre(x2, y2), Qt::LeftButton, Qt::NoButton);
        } else {
            PressKey(FormMain, Qt::Key_Y, Qt::ControlModifier);
        }
        ASSERT_TRUE(FormMain->View->HasHeldInput());
        if (c.EndFlow) Game().Flow.NewFlow();
        QElapsedTimer clock;
        clock.start();
        while ((Game().Flow.StepsShown() || Game().Flow.Busy() || FormMain->View->HasHeldInput()) && clock.elapsed() < 60000)
            WaitForEvents(20);
        ASSERT_FALSE(Game().Flow.StepsShown() || Game().Flow.Busy()) << "the steps were still shown after a minute";
        EXPECT_FALSE(FormMain->View->HasHeldInput());
        ExpectTurn(c.Move);
        EXPECT_EQ(Game().Flow.Input(), TFlowInput::Acts);
    }
}

TEST_F(MoveHistory, WhenTheComputerStartedStartOverLetsItMoveAgain) {
    StartGame(1);
    ASSERT_EQ(Game().CurrentMoveNumber, 2);
    EXPECT_FALSE(FormMain->GameUndo->isEnabled());  // not before the user's second turn
    PlayMoves(2);
    ASSERT_TRUE(FormMain->GameUndo->isEnabled());
    FormMain->GameUndo->trigger();
    ExpectTurn(4);
    Answers["Do you want to restart this game?"] = mbYes;
    FormMain->GameStartOver->trigger();
    WaitForTurn();
    EXPECT_EQ(Game().CurrentMoveNumber, 2);
    EXPECT_EQ(Game().LastMoveNumber, 1);
    EXPECT_EQ(Game().GameMoveHistory[1].MoverSide, sdAI);
    EXPECT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
}

// Each case damages the file of a game at move 5 (plies 1..4 recorded) in one way.
struct TDamage {
    const char* Name;
    std::function<void(const TGame& game, std::vector<TMoveFileRecord>&, std::string& tail, int32_t ply)> Apply;
};

const TDamage Damages[] = {
    {"missing", nullptr},
    {"a part of a record at the end",
     [](const TGame&, auto&, std::string& tail, int32_t) { tail = std::string(100, '\x7f'); }},
    {"only the start block", [](const TGame&, auto& records, std::string&,
                                int32_t) { std::erase_if(records, [](auto& r) { return r.ChangeMove != 0; }); }},
    {"a square off the board",
     [](const TGame&, auto& records, std::string&, int32_t ply) {
         for (auto& r : records)
             if (r.ChangeMove == ply) r.X = 200;
     }},
    {"an unknown occupant",
     [](const TGame&, auto& records, std::string&, int32_t ply) {
         for (auto& r : records)
             if (r.ChangeMove == ply) r.SquareBefore.Occupant = r.SquareAfter.Occupant = 9;
     }},
    {"a rank beyond the Bomb",
     [](const TGame&, auto& records, std::string&, int32_t ply) {
         for (auto& r : records)
             if (r.ChangeMove == ply) r.SquareBefore.Rank = r.SquareAfter.Rank = 200;
     }},
    {"the plies out of order",
     [](const TGame&, auto& records, std::string&, int32_t ply) {
         auto first = std::find_if(records.begin(), records.end(), [&](auto& r) { return r.ChangeMove == ply - 1; });
         auto last = std::find_if(records.rbegin(), records.rend(), [&](auto& r) { return r.ChangeMove == ply; });
         std::swap(first->ChangeMove, last->ChangeMove);
     }},
    {"a start square whose after-occupant is 99",
     [](const TGame&, auto& records, std::string&, int32_t) { records[0].SquareAfter.Occupant = 99; }},
    {"a start square other after than before",
     [](const TGame&, auto& records, std::string&, int32_t) { records[0].SquareAfter.PieceId ^= 1; }},
    {"an earlier ply that does not find its squares as they were",
     [](const TGame&, auto& records, std::string&, int32_t ply) {
         for (auto& r : records)
             if (r.ChangeMove == ply - 3) r.SquareBefore.MoveCount += 1;
     }},
    {"a piece of the computer that turns into another rank",
     [](const TGame&, auto& records, std::string&, int32_t ply) {
         TBoardSquare now[12][12] = {};
         for (const auto& r : records) now[r.X % 12][r.Y % 12] = r.SquareAfter;
         for (int y = 1; y <= 10; ++y)
             for (int x = 1; x <= 10; ++x) {
                 const TBoardSquare& square = now[x][y];
                 if (square.Occupant != sdAI || square.Rank < rkMarshal || square.Rank > rkSpy) continue;
                 TMoveFileRecord turns{};
                 turns.X = static_cast<uint8_t>(x);
                 turns.Y = static_cast<uint8_t>(y);
                 turns.ChangeMove = ply;
                 turns.SquareBefore = turns.SquareAfter = square;
                 turns.SquareAfter.Rank = square.Rank == rkMarshal ? rkGeneral : rkMarshal;
                 records.push_back(turns);
                 return;
             }
     }},
    {"the to-square of the user's ply lost",
     [](const TGame& game, auto& records, std::string&, int32_t ply) {
         const TMoveRecord& move = game.GameMoveHistory[ply - 1];
         std::erase_if(records, [&](auto& r) { return r.ChangeMove == ply - 1 && r.X == move.ToX && r.Y == move.ToY; });
     }},
};

TEST_F(MoveHistory, ADamagedMoveFileIsRefusedWithTheGameUntouched) {
    StartGame(0);
    PlayMoves(2);
    const std::vector<TMoveFileRecord> sound = ReadMoveFile();
    for (const TDamage& damage : Damages) {
        SCOPED_TRACE(damage.Name);
        std::vector<TMoveFileRecord> records = sound;
        std::string tail;
        if (damage.Apply) {
            damage.Apply(Game(), records, tail, 4);
            WriteMoveFile(records, tail);
        } else {
            std::filesystem::remove(TempMoveFileName);
        }
        Messages.clear();
        FormMain->GameUndo->trigger();
        EXPECT_TRUE(Messages.contains(MoveFileDamagedMessage));
        ExpectTurn(5);
        EXPECT_EQ(Game().LastMoveNumber, 4);
        EXPECT_TRUE(FormMain->GameUndo->isEnabled());  // the user's turn goes on
    }
    WriteMoveFile(sound);
    FormMain->GameUndo->trigger();
    ExpectTurn(3);
}

// A fifo at the move file's name, with no writer, is a move file that cannot be read: Undo, Redo and
// Start Over each say so at once and leave the game as it was, and the fifo stays.
TEST_F(MoveHistory, AFifoAtTheMoveFileIsRefusedWithoutAWait) {
    StartGame(0);
    PlayMoves(2);
    FormMain->GameUndo->trigger();
    ExpectTurn(3);
    std::filesystem::remove(TempMoveFileName);
    TUnwrittenFifo fifo(TempMoveFileName);
    ASSERT_TRUE(fifo.Made());
    Answers["Do you want to restart this game?"] = mbYes;
    for (QAction* command : {FormMain->GameUndo, FormMain->GameRedo, FormMain->GameStartOver}) {
        SCOPED_TRACE(command->objectName().toStdString());
        Messages.clear();
        ExpectNoWaitOn({&fifo}, "the move file's reader", [&] { command->trigger(); }, TCallOn::Caller);
        EXPECT_TRUE(Messages.contains(MoveFileDamagedMessage)) << Messages.join("|").toStdString();
        ExpectTurn(3);
        EXPECT_EQ(Game().LastMoveNumber, 4);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(TempMoveFileName)));
}

TEST_F(MoveHistory, ADamagedMoveFileRefusesRedoAndStartOver) {
    StartGame(0);
    PlayMoves(2);
    FormMain->GameUndo->trigger();
    ExpectTurn(3);
    const std::vector<TMoveFileRecord> sound = ReadMoveFile();

    // Redo: the squares of ply 4 off the board; the replay of ply 3 must not stay half done.
    std::vector<TMoveFileRecord> records = sound;
    for (auto& r : records)
        if (r.ChangeMove == 4) r.Y = 0;
    WriteMoveFile(records);
    Messages.clear();
    FormMain->GameRedo->trigger();
    EXPECT_TRUE(Messages.contains(MoveFileDamagedMessage));
    ExpectTurn(3);
    EXPECT_EQ(Game().LastMoveNumber, 4);

    // Redo: a history record that does not fit the board is put back after its first ply moved.
    WriteMoveFile(sound);
    const TMoveRecord kept = Game().GameMoveHistory[4];
    Game().GameMoveHistory[4].MoverSide = sdOpponent;
    Game().GameMoveHistory[4].OtherSide = sdAI;
    Messages.clear();
    FormMain->GameRedo->trigger();
    EXPECT_TRUE(Messages.contains(MoveFileDamagedMessage));
    ExpectTurn(3);
    Game().GameMoveHistory[4] = kept;

    // Start Over: a start block with a square twice and one missing.
    records = sound;
    records[1].X = records[0].X;
    records[1].Y = records[0].Y;
    WriteMoveFile(records);
    Answers["Do you want to restart this game?"] = mbYes;
    Messages.clear();
    FormMain->GameStartOver->trigger();
    EXPECT_TRUE(Messages.contains(MoveFileDamagedMessage));
    ExpectTurn(3);
    EXPECT_EQ(Game().LastMoveNumber, 4);

    // Start Over: a start block in which a piece of the computer is a second Marshal, as before as after.
    records = sound;
    for (auto& r : records)
        if (r.ChangeMove == 0 && r.SquareBefore.Occupant == sdAI && r.SquareBefore.Rank != rkMarshal) {
            r.SquareBefore.Rank = r.SquareAfter.Rank = rkMarshal;
            break;
        }
    WriteMoveFile(records);
    Messages.clear();
    FormMain->GameStartOver->trigger();
    EXPECT_TRUE(Messages.contains(MoveFileDamagedMessage));
    ExpectTurn(3);

    // With the file sound again everything works.
    WriteMoveFile(sound);
    FormMain->GameRedo->trigger();
    ExpectTurn(5);
}

TEST_F(MoveHistory, APositionTheLibraryRefusesIsTakenBack) {
    // An impossible strongest lotto rank makes the library refuse whatever board comes with it.
    StartGame(0);
    PlayMoves(2);
    Game().LoadedLottoRank = 200;
    FormMain->GameUndo->trigger();
    EXPECT_TRUE(Messages.contains(PositionRefusedMessage));
    ExpectTurn(5);
    EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
    Game().LoadedLottoRank = 255;
    FormMain->GameUndo->trigger();
    ExpectTurn(3);
    // Redo has slid both plies on the board before it hands the position over: all of it goes back.
    Game().LoadedLottoRank = 200;
    Messages.clear();
    FormMain->GameRedo->trigger();
    EXPECT_TRUE(Messages.contains(PositionRefusedMessage));
    ExpectTurn(3);
    EXPECT_EQ(Game().LastMoveNumber, 4);
    Game().LoadedLottoRank = 255;
    FormMain->GameRedo->trigger();
    ExpectTurn(5);
}

// A save from a damaged move file is refused with a message, the earlier file stays byte for byte and
// the game stays unsaved, whatever was tried on the file before; sound again, the game saves and opens
// to the board it had.
TEST_F(MoveHistory, ASaveFromADamagedMoveFileIsRefusedAndTheEarlierFileStays) {
    struct Case {
        const char* Name;
        int Mode;
        std::function<void(std::vector<TMoveFileRecord>&)> Damage;
    };
    const Case cases[] = {
        {"a start square whose after-occupant is 99", gmClassic,
         [](auto& records) { records[2].SquareAfter.Occupant = 99; }},
        // The start block gives (9, 10) one piece number before and another after.
        {"Blitz, another piece number on (9, 10) before than after", gmBlitz,
         [](auto& records) {
             for (auto& r : records)
                 if (r.ChangeMove == 0 && r.X == 9 && r.Y == 10)
                     r.SquareBefore.PieceId = r.SquareBefore.PieceId == 98 ? 97 : 98;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string path, kept;
        // A game of random setups that ends within its first moves gives way to another.
        EndMayCome = true;
        for (int attempt = 0; attempt < 8; ++attempt) {
            Ended = false;
            StartGame(0, c.Mode);
            Turns.clear();
            ASSERT_NO_FATAL_FAILURE(SaveBetweenMoves(path, kept));
            if (!Ended) break;
        }
        EndMayCome = false;
        ASSERT_FALSE(Ended) << "every game ended within its first moves";
        FormMain->GameUndo->trigger();
        ExpectTurn(5);
        ASSERT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
        const std::vector<TMoveFileRecord> sound = ReadMoveFile();

        std::vector<TMoveFileRecord> damaged = sound;
        c.Damage(damaged);
        WriteMoveFile(damaged);
        Messages.clear();
        FormMain->GameRedo->trigger();
        Answers["Do you want to restart this game?"] = mbYes;
        FormMain->GameStartOver->trigger();
        EXPECT_EQ(Messages.filter(MoveFileDamagedMessage).size(), 2) << Messages.join("|").toStdString();
        ExpectTurn(5);
        Messages.clear();
        FormMain->FileSave->trigger();
        ASSERT_EQ(Messages.size(), 1);
        EXPECT_TRUE(Messages[0].startsWith(QString::fromStdString("The game could not be saved to " + path)));
        EXPECT_EQ(FileBytes(path), kept);
        EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
        EXPECT_EQ(PartFilesBeside(path), 0);

        // The sound file saves, and the game opens again to the board it had.
        WriteMoveFile(sound);
        Messages.clear();
        FormMain->FileSave->trigger();
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
        EXPECT_EQ(Game().GameStatus.State, gsPlaying);
        EXPECT_NE(FileBytes(path), kept);
        const TBoard board = Game().GameBoard;
        Game().ResetGame();
        uint8_t error = 9;
        FormMain->GameFiles->LoadGameFile(path, 1, error);
        ASSERT_EQ(error, 0);
        EXPECT_TRUE(SameBoard(Game().GameBoard, board)) << Differences(Game().GameBoard, board);
        EXPECT_EQ(Game().CurrentMoveNumber, 5);
        EXPECT_EQ(Game().LastMoveNumber, 6);
    }
}

// The program reads every file it saves back as File > Open would: a file that does not give the board
// shown (here the board has drifted from the library's record of the game) is taken back, the earlier
// file returns byte for byte, a new name is left without a file, and the game stays unsaved.
TEST_F(MoveHistory, ASaveThatDoesNotReadBackToTheBoardIsTakenBack) {
    StartGame(0);
    std::string path, kept;
    ASSERT_NO_FATAL_FAILURE(SaveBetweenMoves(path, kept));

    // Two pieces of the computer's back row trade their numbers on the program's board only.
    TBoardSquare& a = Game().GameBoard.at(1, 10);
    TBoardSquare& b = Game().GameBoard.at(2, 10);
    ASSERT_TRUE(a.PieceId != 0 && b.PieceId != 0);
    std::swap(a.PieceId, b.PieceId);
    const QString drifted = "the file written opens to a different position from the one on the board.";
    Messages.clear();
    FormMain->FileSave->trigger();
    EXPECT_EQ(Messages, QStringList{QString::fromStdString("The game could not be saved to " + path + ": ") + drifted});
    EXPECT_EQ(FileBytes(path), kept);
    EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
    EXPECT_EQ(PartFilesBeside(path), 0);

    // Under a new name nothing is left behind.
    const std::string fresh = Folder + "Games/" + Game().ModeFolder + "fresh.gam";
    Messages.clear();
    EXPECT_FALSE(SaveGameToFile(Game(), fresh, "Ann", ""));
    EXPECT_EQ(Messages.size(), 1);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    EXPECT_EQ(Game().GameFileName, path);

    // The board as the library has it saves.
    std::swap(a.PieceId, b.PieceId);
    Messages.clear();
    FormMain->FileSave->trigger();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    EXPECT_NE(FileBytes(path), kept);
}

TEST_F(MoveHistory, RedoSetsTheAttackOptionsThatGiveTheRecordedOutcome) {
    // A user Nine attacks a computer Nine: with Draw both go, and Redo must reproduce that even after
    // the option was turned to Win.
    EmptyBoard(Game(), gmClassic);
    const std::initializer_list<TPiece> pieces = {{5, 2, 2, 9}, {1, 1, 2, 11}, {2, 1, 2, 4},
                                                  {5, 3, 1, 9}, {1, 10, 1, 11}, {9, 10, 1, 4}};
    PutAll(Game(), pieces);
    for (const TPiece& piece : pieces) Game().TrayTakePiece(piece.Rank, piece.Side);
    Game().ComputerStarts = 0;
    ProgramOptions.AttackOnEqualOption = 0;
    SendOptionsToAI(Game());
    AIInitializeNewGame();
    AISetGamePosition(&Game().GameBoard, Game().GameMoveHistory.data(), Game().GamePositionHistory.data(),
                      &Game().RemainingPieces, 1, 255);
    FormMain->Turn->BeginPlay(1, 0, 0);
    Turns.push_back(std::make_unique<TTurn>(Snapshot()));
    DragPiece(5, 2, 5, 3);
    ASSERT_EQ(Game().GameMoveHistory[1].Outcome, mrBothRemoved);
    ASSERT_EQ(Game().CurrentMoveNumber, 3);
    Turns.push_back(std::make_unique<TTurn>(Snapshot()));
    FormMain->GameUndo->trigger();
    ExpectTurn(1);
    ProgramOptions.AttackOnEqualOption = 1;
    FormMain->GameRedo->trigger();
    EXPECT_EQ(ProgramOptions.AttackOnEqualOption, 0);
    EXPECT_EQ(Game().GameBoard.at(5, 3).Occupant, sdEmpty);
    ExpectTurn(3);
}

// Game Help describes the piece under the mouse; the board: the user's Flag walled in by two Bombs, a
// Marshal boxed in by its own pieces, a Captain with three steps, one of them onto a computer piece.
TEST_F(MoveHistory, GameHelpTellsWhatAPieceCanDo) {
    EmptyBoard(Game(), gmClassic);
    PutAll(Game(), {{1, 1, 2, 11}, {2, 1, 2, 12}, {1, 2, 2, 12}, {3, 1, 2, 1}, {4, 1, 2, 6}, {3, 2, 2, 5},
            {3, 3, 1, 7}, {10, 10, 1, 11}});
    struct Case {
        int X, Y;
        const char* Text;
        int Markers;
    };
    const Case cases[] = {
        {1, 1, "The Flag can't move.", 0},
        {2, 1, "Bombs can't move.", 0},
        {3, 1, "The Marshal has no moves.", 0},
        {4, 1, "This Lieutenant has 2 moves. Click and drag to move the piece.", 2},
        {3, 2, "This Captain has 3 moves, including one attack. Click and drag to move the piece.", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        FormMain->View->ShowPieceMoves(c.X, c.Y);
        EXPECT_EQ(FormMain->View->PanelStatusCenter->text(), c.Text);
        EXPECT_EQ(Game().GameHelpShown, 1);
        int shown = 0;
        for (int y = 1; y <= 10; ++y)
            for (int x = 1; x <= 10; ++x) shown += !FormMain->View->SquareHighlights[y][x]->isHidden();
        EXPECT_EQ(shown, c.Markers);  // an attack's square carries no marker
        FormMain->View->HidePieceMoves();
        EXPECT_EQ(Game().GameHelpShown, 0);
    }
    CalcMovablePieces(Game());
    for (const Case& c : cases)
        EXPECT_EQ(Game().MovablePieces[GridIndex(c.X, c.Y)], c.Markers > 0 ? 1 : 0) << c.Text;
}

// A signal from outside (SIGTERM at logout, SIGHUP, SIGINT) closes a game in play as File > Exit does,
// without the save question: the temporary move file and setup go and the window closes; a search under
// way is let finish first. Tavik.ini keeps what the options last wrote.
TEST_F(MoveHistory, AQuitFromOutsideClosesWithoutAQuestion) {
    StartGame(0);
    PlayMoves(1);
    ASSERT_TRUE(std::filesystem::exists(TempMoveFileName));
    WriteFile("Temp.set", "setup");
    const std::string options = FileBytes(IniFileName());
    ASSERT_FALSE(options.empty());
    Messages.clear();

    Game().Flow.BeginSearch();
    QuitWithoutQuestions();
    EXPECT_FALSE(QuitUnderWay());
    EXPECT_TRUE(std::filesystem::exists(TempMoveFileName));
    Game().Flow.EndSearch();
    Game().Flow.EndTurn();
    for (int i = 0; i < 2000 && !QuitUnderWay(); ++i) {
        WaitForEvents(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(QuitUnderWay());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    EXPECT_FALSE(std::filesystem::exists(TempMoveFileName));
    EXPECT_FALSE(std::filesystem::exists(Folder + "Temp.set"));
    EXPECT_FALSE(FormMain->isVisible());
    EXPECT_EQ(FileBytes(IniFileName()), options);
    // A second signal while the program unwinds changes nothing.
    QuitWithoutQuestions();
    EXPECT_TRUE(Messages.isEmpty());
    ForgetQuit();
}

class Autoplay : public MoveHistory {
protected:
    // PlayLog plays a game of userMoves moves and leaves its record on the board as a loaded log leaves
    // it: the start position from the move file, the plies 1..LastMoveNumber.
    void PlayLog(uint8_t computerStarts, int userMoves) {
        StartGame(computerStarts);
        PlayMoves(userMoves);
        Final = LibraryBoard();
        Game().StartingBoard = TurnAt(computerStarts == 1 ? 2 : 1).Library;
        if (computerStarts == 1) {
            // The start block is the board before the computer's first ply.
            for (const TMoveFileRecord& r : ReadMoveFile())
                if (r.ChangeMove == 0) Game().StartingBoard.at(r.X, r.Y) = r.SquareBefore;
        }
    }
    // Passes lists the move number and speed at each pass of the loop; Act may press a control there.
    void RunLoop(std::function<void(int pass)> act = nullptr) {
        AutoplayPassDone = [this, act] {
            Passes.push_back({Game().CurrentMoveNumber, Game().AutoplaySpeed, Game().GameStatus.State});
            if (act) act(static_cast<int>(Passes.size()));
        };
        FormMain->MoveHistory->PrepareAutoplay();
        Game().GameStatus.State = gsAutoplayRunning;
        FormMain->MoveHistory->AutoplayLoop();
        WaitForAutoplay();
    }
    struct TPass {
        int32_t Move;
        int Speed;
        uint8_t State;
    };
    std::vector<TPass> Passes;
    TBoard Final{};
};

TEST_F(Autoplay, StepsThroughTheLogAndSlowsDownForTheLastPlies) {
    PlayLog(0, 5);
    ASSERT_EQ(Game().LastMoveNumber, 10);
    Game().AutoplaySpeed = 5;
    // The fastest step's 10 ms pause is made only above the timer's measured granularity, which a
    // loaded machine can push past it.
    MinimumSleepMs = 1;
    Pauses.clear();
    RunLoop();
    // One pass per two plies; the step that starts at ply 5 is the first at speed 3.
    ASSERT_EQ(Passes.size(), 5u);
    EXPECT_EQ(Passes[0].Move, 3);
    EXPECT_EQ(Passes[1].Move, 5);
    EXPECT_EQ(Passes[1].Speed, 5);
    EXPECT_EQ(Passes[2].Speed, 3);
    EXPECT_NE(std::find(Pauses.begin(), Pauses.end(), StepDelayMs[5]), Pauses.end());
    EXPECT_EQ(Pauses.back(), StepDelayMs[3]);
    EXPECT_EQ(Passes.back().State, gsIdle);
    EXPECT_EQ(Game().CurrentMoveNumber, 11);
    EXPECT_TRUE(SameBoard(Game().GameBoard, Final));
    EXPECT_TRUE(SameBoard(LibraryBoard(), Final));
    EXPECT_EQ(FormMain->MainFile->title(), "&File");
    EXPECT_TRUE(Messages.filter(MoveFileDamagedMessage).isEmpty());
}

TEST_F(Autoplay, TheComputersFirstPlyIsShownBeforeTheFirstStep) {
    PlayLog(1, 2);
    ASSERT_EQ(Game().LastMoveNumber, 5);
    FormMain->MoveHistory->PrepareAutoplay();
    EXPECT_EQ(Game().CurrentMoveNumber, 2);
    EXPECT_EQ(FormMain->View->PanelMoveTimer->text(), " 5 moves");
    const TMoveRecord& first = Game().GameMoveHistory[1];
    EXPECT_EQ(Game().GameBoard.at(first.FromX, first.FromY).Occupant, sdEmpty);
    RunLoop();
    EXPECT_EQ(Passes.front().Move, 4);
    EXPECT_EQ(Game().CurrentMoveNumber, 6);
    // Ply 1 is shown by the program alone, so only the pieces' places are the game's for sure.
    EXPECT_TRUE(SamePlacement(Game().GameBoard, Final)) << Differences(Game().GameBoard, Final);
}

TEST_F(Autoplay, PauseSaveAndStopActBetweenSteps) {
    PlayLog(0, 4);
    Game().AutoplaySpeed = 2;
    const std::string saved = Folder + "Paused.gam";
    ShowModalFunction = [this, saved](QDialog* form) {
        ModalForms << form->objectName();
        if (form != FormMain->Forms.SaveGame) return 0;
        FormMain->Forms.SaveGame->ChosenPath = saved;
        FormMain->Forms.SaveGame->Author = "Tester";
        return int(QDialog::Accepted);
    };
    RunLoop([this](int pass) {
        if (pass == 1) FormMain->MediaPlayerAutoplayGameClick(1);  // Pause
        if (pass == 3) FormMain->ButtonAutoplaySaveClick();       // Save
        if (pass == 5) FormMain->MediaPlayerAutoplayGameClick(2);  // Stop
    });
    ASSERT_EQ(Passes.size(), 5u);
    // Paused: no step is made; the save leaves the replay paused; Stop ends it where it stands.
    EXPECT_EQ(Passes[1].Move, 3);
    EXPECT_EQ(Passes[1].State, gsAutoplayPaused);
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "Paused");
    EXPECT_EQ(Passes[3].State, gsAutoplayPaused);
    EXPECT_TRUE(ModalForms.contains("FormSaveGame"));
    EXPECT_EQ(Passes[4].Move, 3);
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    // The saved game resumes at the replay position.
    Game().ResetGame();
    uint8_t error = 1;
    FormMain->GameFiles->LoadGameFile(saved, 1, error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(Game().CurrentMoveNumber, 3);
    EXPECT_EQ(Game().LastMoveNumber, 8);
}

TEST_F(Autoplay, ALogIsPlayedBackFromTheMenuAndTheProgramReset) {
    PlayLog(0, 2);
    const std::string log = Folder + "Replay.log";
    AISaveInProgressGame(QString::fromStdString(log).toStdU16String().c_str(), u"Tester", u"", u"", u"", 1,
                         Game().LastMoveNumber);
    ASSERT_TRUE(std::filesystem::exists(log));
    Game().ResetGame();
    FormMain->UpdateMenus();
    // The six options the replay sets or a replayed attack changes: each comes back as the user had it,
    // whatever the replay left in it.
    const struct {
        const char* Name;
        int* Option;
        int User, Replay;
    } options[] = {
        {"Tavik's piece ranks", &ProgramOptions.TavikPieceRanksOption, 1, 3},
        {"Tavik's moved pieces", &ProgramOptions.TavikMovedPiecesOption, 1, 0},
        {"your piece ranks", &ProgramOptions.YourPieceRanksOption, 0, 1},
        {"your moved pieces", &ProgramOptions.YourMovedPiecesOption, 1, 0},
        {"attack on equal", &ProgramOptions.AttackOnEqualOption, 0, 1},
        {"bombs persist", &ProgramOptions.BombsPersistOption, Enabled, Disabled},
    };
    for (const auto& o : options) *o.Option = o.User;
    Game().GameLogPath = log;
    // The menu bar's items during the replay: none is left on the bar, not even a blank one.
    auto itemsShown = [this] {
        int shown = 0;
        for (const QAction* item : FormMain->menuBar()->actions()) shown += item->isVisible() ? 1 : 0;
        return shown;
    };
    const int items = itemsShown();
    int itemsDuringReplay = -1;
    AutoplayPassDone = [this, &itemsShown, &itemsDuringReplay, &options] {
        Passes.push_back({Game().CurrentMoveNumber, Game().AutoplaySpeed, Game().GameStatus.State});
        itemsDuringReplay = std::max(itemsDuringReplay, itemsShown());
        for (const auto& o : options) *o.Option = o.Replay;
    };
    FormMain->MoveHistory->AutoplayGameLog();
    WaitForAutoplay();
    EXPECT_EQ(itemsDuringReplay, 0);
    EXPECT_EQ(itemsShown(), items);
    EXPECT_EQ(FormMain->MainDebug->isVisible(), ProgramOptions.DebugMenuOption == Enabled);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    ASSERT_FALSE(Passes.empty());
    EXPECT_EQ(Game().CurrentMoveNumber, 5);
    EXPECT_TRUE(SameBoard(Game().GameBoard, Final));
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    for (const auto& o : options) EXPECT_EQ(*o.Option, o.User) << o.Name;
    EXPECT_EQ(Game().AutoplaySpeed, 2);
    EXPECT_TRUE(FormMain->View->PanelAutoplayGameControls->isHidden());
    EXPECT_EQ(FormMain->MainTools->title(), "&Tools");
    EXPECT_TRUE(FormMain->FileNew->isEnabled());

    // A log that cannot be read is not replayed.
    Passes.clear();
    Game().GameLogPath = Folder + "Missing.log";
    FormMain->MoveHistory->AutoplayGameLog();
    WaitForAutoplay();
    EXPECT_TRUE(Passes.empty());
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    EXPECT_EQ(FormMain->MainFile->title(), "&File");
}

// A replay shows the computer's ranks whatever the mode: the Blitz counts a Blitz log brings, taken in as
// the mode's options, leave them shown too; afterwards the user's choice is back.
TEST_F(Autoplay, TheReplayShowsTheComputersRanksInEveryMode) {
    for (int mode : {gmClassic, gmBlitz}) {
        SCOPED_TRACE(mode == gmBlitz ? "Blitz" : "Classic");
        // A Blitz game that ends within its first moves gives way to another.
        EndMayCome = true;
        do {
            Ended = false;
            Turns.clear();
            StartGame(0, mode);
            PlayMoves(1);
        } while (Ended);
        const std::string log = Folder + "Ranks.log";
        AISaveInProgressGame(QString::fromStdString(log).toStdU16String().c_str(), u"Tester", u"", u"", u"", 1,
                             Game().LastMoveNumber);
        Game().ResetGame();
        FormMain->UpdateMenus();
        ProgramOptions.TavikPieceRanksOption = 0;  // Reveal and Hide, as stored
        Game().GameLogPath = log;
        Messages.clear();
        // At the first step: every piece of the computer's on the board drawn by its rank.
        int looked = 0, hidden = -1;
        AutoplayPassDone = [this, &looked, &hidden] {
            if (hidden >= 0) return;
            hidden = 0;
            for (int row = 1; row <= Game().BoardRows; ++row)
                for (int column = 1; column <= Game().BoardColumns; ++column) {
                    const TBoardSquare& square = Game().GameBoard.at(column, row);
                    if (square.Occupant != sdAI) continue;
                    ++looked;
                    const int drawn = FormMain->View->SquareImages[row][column]->property("PieceCode").toInt();
                    if (drawn != square.Rank) ++hidden;
                }
        };
        FormMain->MoveHistory->AutoplayGameLog();
        WaitForAutoplay();
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
        EXPECT_GT(looked, 0);
        EXPECT_EQ(hidden, 0) << "of " << looked << " pieces of the computer's, drawn without their rank";
        EXPECT_EQ(ProgramOptions.TavikPieceRanksOption, 0);
        AutoplayPassDone = nullptr;
    }
}

// The pieces of a replay are placed on the window's timers, the controls already shown: a Pause pressed
// meanwhile holds the replay at its next step, as pressed just after the start.
TEST_F(Autoplay, APausePressedWhileThePiecesArePlacedHoldsTheReplay) {
    PlayLog(0, 2);
    const std::string log = Folder + "Replay.log";
    AISaveInProgressGame(QString::fromStdString(log).toStdU16String().c_str(), u"Tester", u"", u"", u"", 1,
                         Game().LastMoveNumber);
    Game().ResetGame();
    FormMain->UpdateMenus();
    Game().GameLogPath = log;
    TBoardPainter::StepsAtOnce = false;
    AutoplayPassDone = [this] {
        Passes.push_back({Game().CurrentMoveNumber, Game().AutoplaySpeed, Game().GameStatus.State});
    };
    FormMain->MoveHistory->AutoplayGameLog();
    for (int i = 0; i < 500 && !FormMain->Game.Flow.StepsShown(); ++i)
        WaitForEvents(10);
    ASSERT_TRUE(FormMain->Game.Flow.StepsShown());
    FormMain->MediaPlayerAutoplayGameClick(1);
    QElapsedTimer clock;
    clock.start();
    while (Passes.empty() && clock.elapsed() < 20000)
        WaitForEvents(10);
    ASSERT_FALSE(Passes.empty());
    EXPECT_EQ(Passes.front().State, gsAutoplayPaused);
    EXPECT_EQ(Passes.front().Move, 3);
    // The banner comes with the pass that finds the replay paused: the first pass itself when the press
    // came during the placement, the next one when a slow machine had already begun the first plies.
    QLabel* banner = FormMain->View->LabelLeftBarrierMessage;
    while ((banner->isHidden() || banner->text() != "Paused") && clock.elapsed() < 20000)
        WaitForEvents(10);
    EXPECT_EQ(banner->text(), "Paused");
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(Game().CurrentMoveNumber, 3);
    FormMain->MediaPlayerAutoplayGameClick(2);
    WaitForAutoplay();
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
}

// A log picked from the Tools menu plays from the event loop: the command returns with the replay under
// way, and the program is reset once the replay has ended, not before.
TEST_F(Autoplay, TheMenusReplayResetsTheProgramWhenItEnds) {
    PlayLog(0, 2);
    const std::string log = Folder + "Logs/Classic/Menu.log";
    std::filesystem::create_directories(Folder + "Logs/Classic");
    AISaveInProgressGame(QString::fromStdString(log).toStdU16String().c_str(), u"Tester", u"", u"", u"", 1,
                         Game().LastMoveNumber);
    Game().ResetGame();
    FormMain->UpdateMenus();
    ShowModalFunction = [this, log](QDialog* form) {
        if (form != FormMain->Forms.AutoplayLog) return 0;
        FormMain->Forms.AutoplayLog->ChosenPath = log;
        return int(QDialog::Accepted);
    };
    int32_t moveAtTheEnd = 0;
    AutoplayPassDone = [this, &moveAtTheEnd] { moveAtTheEnd = Game().CurrentMoveNumber; };
    ASSERT_TRUE(FormMain->ToolsAutoplayGameLog->isEnabled());
    FormMain->ToolsAutoplayGameLog->trigger();
    EXPECT_TRUE(AutoplayUnderWay());
    EXPECT_FALSE(FormMain->View->PanelAutoplayGameControls->isHidden());
    WaitForAutoplay();
    EXPECT_EQ(moveAtTheEnd, 5);
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    EXPECT_EQ(Game().CurrentMoveNumber, 1);
    int pieces = 0;
    for (int r = 1; r <= Game().BoardRows; ++r)
        for (int c = 1; c <= Game().BoardColumns; ++c)
            pieces += Game().GameBoard.at(c, r).Occupant == sdAI || Game().GameBoard.at(c, r).Occupant == sdOpponent;
    EXPECT_EQ(pieces, 0);
    EXPECT_TRUE(FormMain->View->PanelAutoplayGameControls->isHidden());
    EXPECT_TRUE(FormMain->FileNew->isEnabled());
}

// TrayFaults names, for each side, every rank whose slots marked placed differ in number from its pieces
// on the board, and every slot the window draws otherwise than its mark says (lit while placed, or
// grey while lost); "" when the trays match the board.
std::string TrayFaults(TFormMain* window) {
    std::string faults;
    // The window as it is painted, for the pixels of each slot: a lit piece is drawn in its colours, a
    // greyed one in greys.
    QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    const auto coloured = [&picture, window](const QLabel* image) {
        const QRect area(image->mapTo(window, QPoint(0, 0)), image->size());
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = picture.pixel(x, y);
                count += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 30;
            }
        return count > area.width() * area.height() / 8;
    };
    for (int side : {sdAI, sdOpponent}) {
        const char* name = side == sdAI ? "Tavik" : "user";
        int onBoard[13] = {}, placed[13] = {};
        for (int y = 1; y <= window->Game.BoardRows; ++y)
            for (int x = 1; x <= window->Game.BoardColumns; ++x) {
                const TBoardSquare& square = window->Game.GameBoard.at(x, y);
                if (square.Occupant == side && square.Rank >= rkMarshal && square.Rank <= rkBomb) ++onBoard[square.Rank];
            }
        for (int slot = 1; slot <= window->Game.PiecesPerSide; ++slot) {
            const TPieceSlot& entry = window->Game.PieceList[slot];
            const int rank = side == sdAI ? entry.AIRank : entry.UserRank;
            const bool isPlaced = (side == sdAI ? entry.AIPlaced : entry.UserPlaced) != 0;
            placed[rank] += isPlaced;
            const QLabel* image = window->View->TrayImages[slot][side];
            if (image->property("Greyed").toBool() != isPlaced)
                faults += std::string(" ") + name + " slot " + std::to_string(slot) + " drawn " +
                          (isPlaced ? "lit" : "grey");
            else if (image->isVisible() && coloured(image) == isPlaced)
                faults += std::string(" ") + name + " slot " + std::to_string(slot) + " painted " +
                          (isPlaced ? "in colour" : "grey");
        }
        for (int rank = rkMarshal; rank <= rkBomb; ++rank)
            if (onBoard[rank] != placed[rank])
                faults += std::string(" ") + name + " rank " + std::to_string(rank) + ": " +
                          std::to_string(onBoard[rank]) + " on the board, " + std::to_string(placed[rank]) +
                          " placed in the tray";
    }
    return faults;
}

// The trays after every kind of move that ends in an attack, by either side: in play, after Undo and
// Redo, and in the replay of the game's log.
class TrayBookkeeping : public Autoplay {
protected:
    // InSetupRows: every piece stands where a game's start has it, so that a replay can start there.
    bool InSetupRows(const std::vector<TPiece>& pieces) {
        return std::all_of(pieces.begin(), pieces.end(), [this](const TPiece& p) {
            return p.Side == sdOpponent ? p.Y <= 4 : p.Y > Game().BoardRows - 4;
        });
    }

    // PlacePieces puts the pieces on the board and takes them from their trays.
    void PlacePieces(const std::vector<TPiece>& pieces) {
        for (const TPiece& piece : pieces) {
            Put(Game(), piece);
            Game().TrayTakePiece(piece.Rank, piece.Side);
        }
    }

    // BeginFromBoard hands the board to the library as a game's start with the user to move and draws
    // it; the trays must match it.
    void BeginFromBoard() {
        Game().ComputerStarts = 0;
        SendOptionsToAI(Game());
        AIInitializeNewGame();
        AISetGamePosition(&Game().GameBoard, Game().GameMoveHistory.data(), Game().GamePositionHistory.data(),
                          &Game().RemainingPieces, 1, 255);
        FormMain->View->DrawAllSquares();
        FormMain->View->DrawAllTrays();
        FormMain->Turn->BeginPlay(1, 0, 0);
        ASSERT_EQ(TrayFaults(FormMain), "");
    }

    // UndoAndRedo takes the two plies back and plays them again: the board played comes back, and the
    // trays match the board at each step.
    void UndoAndRedo(const TBoard& played) {
        ASSERT_TRUE(FormMain->GameUndo->isEnabled());
        FormMain->GameUndo->trigger();
        ASSERT_EQ(Game().CurrentMoveNumber, 1) << Messages.join("|").toStdString();
        EXPECT_EQ(TrayFaults(FormMain), "") << "after Undo";
        FormMain->GameRedo->trigger();
        ASSERT_EQ(Game().CurrentMoveNumber, 3) << Messages.join("|").toStdString();
        EXPECT_TRUE(SamePlacement(Game().GameBoard, played));
        EXPECT_EQ(TrayFaults(FormMain), "") << "after Redo";
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    }

    // Replay plays the game back from its start: it ends on the board played, the trays matching.
    void Replay(const TBoard& played) {
        FormMain->MoveHistory->PrepareAutoplay();
        EXPECT_EQ(TrayFaults(FormMain), "") << "at the replay's start";
        Game().GameStatus.State = gsAutoplayRunning;
        FormMain->MoveHistory->AutoplayLoop();
        WaitForAutoplay();
        EXPECT_TRUE(SamePlacement(Game().GameBoard, played));
        EXPECT_EQ(TrayFaults(FormMain), "") << "after the replay";
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    }
};

TEST_F(TrayBookkeeping, TraysMatchTheBoardAfterEveryKindOfAttack) {
    using TPly = harness::TMove;
    struct TCase {
        const char* Name;
        int Mode;
        int Five, Six, Seven, Nine, Power, OnEqual, Persist;  // the options of the rules
        std::vector<TPiece> Pieces;                          // besides each side's Flag and spare Four
        TPly User, Computer;                                 // plies 1 and 2
        int AttackPly;
        uint8_t Kind, Outcome;
    };
    const int On = Enabled, Off = Disabled;
    // The Flags stand in the right-hand corners; each side's spare Four steps forward when its ply is
    // not the attack.
    const TPly userStep{9, 1, 9, 2}, computerStep{9, 10, 9, 9};
    const std::vector<TCase> cases = {
        {"Tavik's last Scout runs the length of its column and loses (Blitz)", gmBlitz, Off, Off, Off, On, 2, 0,
         On, {{1, 10, 1, 9}, {1, 2, 2, 7}}, userStep, {1, 10, 1, 2}, 2, smMultiSquare, mrDefenderWon},
        {"Tavik's Scout runs and takes the Spy (Blitz)", gmBlitz, Off, Off, Off, On, 2, 0, On,
         {{1, 10, 1, 9}, {1, 3, 2, 10}}, userStep, {1, 10, 1, 3}, 2, smMultiSquare, mrAttackerWon},
        {"Tavik's Scout next to a Seven loses", gmBlitz, Off, Off, Off, On, 2, 0, On, {{1, 6, 1, 9}, {1, 5, 2, 7}},
         userStep, {1, 6, 1, 5}, 2, smNone, mrDefenderWon},
        {"the user's Scout runs onto a Scout, both go", gmBlitz, Off, Off, Off, On, 2, 0, On,
         {{1, 1, 2, 9}, {1, 9, 1, 9}}, {1, 1, 1, 9}, computerStep, 1, smMultiSquare, mrBothRemoved},
        {"the user's Scout runs onto a Six and loses", gmClassic, Off, Off, Off, On, 2, 0, On,
         {{2, 1, 2, 9}, {2, 8, 1, 6}}, {2, 1, 2, 8}, computerStep, 1, smMultiSquare, mrDefenderWon},
        {"the user's Captain takes diagonally", gmClassic, On, Off, Off, On, 2, 0, On, {{5, 4, 2, 5}, {6, 5, 1, 6}},
         {5, 4, 6, 5}, computerStep, 1, smDiagonal, mrAttackerWon},
        {"Tavik's Captain loses diagonally", gmClassic, On, Off, Off, On, 2, 0, On, {{5, 7, 1, 5}, {6, 6, 2, 4}},
         userStep, {5, 7, 6, 6}, 2, smDiagonal, mrDefenderWon},
        {"Tavik's Lieutenant jumps and takes", gmClassic, Off, On, Off, On, 2, 0, On,
         {{5, 8, 1, 6}, {5, 7, 1, 8}, {5, 6, 2, 7}}, userStep, {5, 8, 5, 6}, 2, smJump, mrAttackerWon},
        {"the user's Lieutenant jumps onto a Bomb", gmClassic, Off, On, Off, On, 2, 0, On,
         {{2, 4, 2, 6}, {2, 5, 2, 8}, {2, 6, 1, 12}}, {2, 4, 2, 6}, computerStep, 1, smJump, mrDefenderWon},
        {"the user's Sergeant crosses the lake and takes (Blitz)", gmBlitz, Off, Off, On, On, 2, 0, On,
         {{3, 4, 2, 7}, {3, 7, 1, 8}}, {3, 4, 3, 7}, computerStep, 1, smBarrier, mrAttackerWon},
        {"Tavik's Sergeant crosses onto a Sergeant, both go (Blitz)", gmBlitz, Off, Off, On, On, 2, 0, On,
         {{7, 7, 1, 7}, {7, 4, 2, 7}}, userStep, {7, 7, 7, 4}, 2, smBarrier, mrBothRemoved},
        {"Tavik's Colonel crosses the power squares and loses (Enhanced)", gmEnhanced, On, On, On, Off, 0, 0, On,
         {{1, 6, 1, 3}, {11, 6, 2, 2}}, {10, 1, 10, 2}, {1, 6, 11, 6}, 2, smPowerTransfer, mrDefenderWon},
        {"the user's Miner crosses the power squares onto a Bomb (Enhanced)", gmEnhanced, On, On, On, Off, 0, 0, On,
         {{6, 6, 2, 8}, {1, 6, 1, 12}}, {6, 6, 1, 6}, {10, 11, 10, 10}, 1, smPowerTransfer, mrAttackerWon},
        {"the user's Five meets a one-time Bomb", gmClassic, Off, Off, Off, On, 2, 0, Off,
         {{1, 6, 2, 5}, {1, 7, 1, 12}}, {1, 6, 1, 7}, computerStep, 1, smNone, mrBothRemoved},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The mode as the Tools menu sets it, which lays the board and the trays out for it.
        if (c.Mode == gmEnhanced)
            FormMain->MenuCommands->SelectEnhancedMode();
        else if (c.Mode == gmBlitz)
            FormMain->MenuCommands->SelectBlitzMode();
        else
            FormMain->MenuCommands->SelectClassicMode();
        ProgramOptions.FiveMovesOption = c.Five;
        ProgramOptions.SixMovesOption = c.Six;
        ProgramOptions.SevenMovesOption = c.Seven;
        ProgramOptions.NineAttacksOption = c.Nine;
        ProgramOptions.PowerSquaresOption = c.Power;
        ProgramOptions.AttackOnEqualOption = c.OnEqual;
        ProgramOptions.BombsPersistOption = c.Persist;
        Game().ResetGame();
        EmptyBoard(Game(), c.Mode);
        const int right = Game().BoardColumns, top = Game().BoardRows;
        std::vector<TPiece> pieces = {{right, 1, 2, 11}, {right - 1, 1, 2, 4}, {right, top, 1, 11},
                                      {right - 1, top, 1, 4}};
        pieces.insert(pieces.end(), c.Pieces.begin(), c.Pieces.end());
        PlacePieces(pieces);
        ASSERT_NO_FATAL_FAILURE(BeginFromBoard());

        // In play, each ply as the turn loop carries it out.
        const TPly plies[2] = {c.User, c.Computer};
        for (int ply = 1; ply <= 2; ++ply) {
            const TPly& m = plies[ply - 1];
            if (ply == c.AttackPly) {
                ASSERT_EQ(Game().EnabledSpecialMoveKind(m.From.X, m.From.Y, m.To.X, m.To.Y), c.Kind);
            }
            const TPlayedMove done = Game().PlayMoveOnBoards(uint8_t(m.From.X), uint8_t(m.From.Y), uint8_t(m.To.X),
                                                             uint8_t(m.To.Y), uint8_t(ply == 1 ? sdOpponent : sdAI));
            // What the move answers is what the history keeps of it, with the steps of its attack.
            EXPECT_EQ(std::memcmp(&done.Record, &Game().GameMoveHistory[Game().CurrentMoveNumber],
                                  offsetof(TMoveRecord, Reserved1)), 0);
            EXPECT_EQ(done.Steps.empty(), ply != c.AttackPly);
            ASSERT_NE(Game().GameStatus.State, gsGameOver);
            ++Game().CurrentMoveNumber;
            Game().GameStatus.State = gsPlayingUnsaved;
        }
        FormMain->Turn->BeginUserTurn();
        ASSERT_EQ(Game().GameMoveHistory[c.AttackPly].Outcome, c.Outcome);
        EXPECT_EQ(TrayFaults(FormMain), "") << "in play";
        const TBoard played = Game().GameBoard;

        ASSERT_NO_FATAL_FAILURE(UndoAndRedo(played));

        // The replay of the game from its start. It sets out the pieces of the setup rows, shuffling the
        // computer's over its four full rows except in Blitz: only a Blitz start can be this sparse.
        if (c.Mode != gmBlitz || !InSetupRows(pieces)) continue;
        Replay(played);
    }
}

// The computer's own move in play: the search's answer carried out by the turn loop, with the slide
// and the move alert of a long move, and the trays checked as the window draws them.
TEST_F(TrayBookkeeping, TheComputersLongAttackThatLosesLightsItsTraySlot) {
    struct TCase {
        const char* Name;
        int Level, Alerts, TavikRanks;
        bool ScoutKnown;  // the Scout has run before, so the user knows it
    };
    const std::vector<TCase> cases = {
        {"Beginner, flashed alert", 1, 0, 1, false},
        {"Expert, alert tone, Tavik's ranks not shown", 3, 1, 2, false},
        {"Expert, a known Scout, ranks revealed", 3, 0, 3, true},
        {"Intermediate, a known Scout, no alert", 2, 2, 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FormMain->MenuCommands->SelectBlitzMode();
        ProgramOptions.FiveMovesOption = ProgramOptions.SixMovesOption = ProgramOptions.SevenMovesOption = Disabled;
        ProgramOptions.NineAttacksOption = Enabled;
        ProgramOptions.LevelOption = c.Level;
        ProgramOptions.MoveAlertsOption = c.Alerts;
        ProgramOptions.TavikPieceRanksOption = c.TavikRanks;
        Game().ResetGame();
        EmptyBoard(Game(), gmBlitz);
        // Tavik's Four is shut in by its Flag and a Bomb, and a Bomb stops its Scout's row: the Scout's
        // column is its only way, and the user's Seven waits at the column's far end. It is Tavik's last
        // Scout: the slots of the other three are lit from the start.
        const std::vector<TPiece> pieces = {{1, 10, 1, 9},  {2, 10, 1, 12}, {9, 10, 1, 11}, {10, 10, 1, 4},
                                            {10, 9, 1, 12}, {10, 1, 2, 11}, {9, 1, 2, 4},   {1, 2, 2, 7}};
        PlacePieces(pieces);
        // The user's Flag looks moved, so that the Seven, his only piece still unmoved, must be the
        // Flag to the computer: its Scout goes for it.
        TBoardSquare& flag = Game().GameBoard.at(10, 1);
        flag.MoveCount = 1;
        flag.BelievedRank = rkUnknownMoved;
        if (c.ScoutKnown) {
            TBoardSquare& scout = Game().GameBoard.at(1, 10);
            scout.MoveCount = 2;
            scout.BelievedRank = rkScout;
            scout.Status = ksKnown;
        }
        ASSERT_NO_FATAL_FAILURE(BeginFromBoard());

        // The user's step, answered by the computer through the turn loop.
        DragPiece(9, 1, 9, 2);
        ASSERT_EQ(Game().CurrentMoveNumber, 3) << Messages.join("|").toStdString();
        const TMoveRecord& reply = Game().GameMoveHistory[2];
        ASSERT_EQ(std::vector<int>({reply.FromX, reply.FromY, reply.ToX, reply.ToY}), std::vector<int>({1, 10, 1, 2}));
        ASSERT_EQ(reply.Outcome, mrDefenderWon);
        ASSERT_EQ(Game().GameBoard.at(1, 10).Occupant, sdEmpty);
        EXPECT_EQ(TrayFaults(FormMain), "") << "in play";
        const TBoard played = Game().GameBoard;
        ASSERT_NO_FATAL_FAILURE(UndoAndRedo(played));
        // The replay of the game's log.
        Replay(played);
    }
}

}  // namespace
}  // namespace game
