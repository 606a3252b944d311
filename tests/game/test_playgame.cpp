// test_playgame.cpp -- whole games on the real main window against the real library: a scripted user
// drags pieces with synthetic mouse events and answers the boxes; the pauses are recorded, not waited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QWindow>

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <filesystem>
#include <map>

#include "Main.h"
#include "animations.h"
#include "dialogaboutyourgames.h"
#include "dialognewgame.h"
#include "fifowait.h"
#include "gamefixture.h"
#include "gamefileformat.h"
#include "geometry.h"
#include "global.h"
#include "info.h"
#include "ini.h"
#include "movemanagement.h"
#include "boardpainter.h"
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

class PlayGame : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        AnswerBoxesByText();
        // Every pause records what the banner and the status line show at that moment.
        PauseFunction = [this](int ms) {
            Pauses.push_back(ms);
            const QLabel* left = FormMain ? FormMain->View->LabelLeftBarrierMessage : nullptr;
            if (left && !left->isHidden())
                Banners << left->text() + " " + FormMain->View->LabelRightBarrierMessage->text();
            if (FormMain && !FormMain->View->PanelStatusCenter->text().isEmpty())
                Statuses << FormMain->View->PanelStatusCenter->text();
        };
        // The answer to a move against the repetition rules stands until the test lets it go; its wait is
        // recorded as a pause.
        DefaultAnswerWait = AnswerWaitFunction;
        AnswerWaitFunction = [this](int ms, std::function<void()> done) {
            PauseFunction(ms);
            HeldAnswer = std::move(done);
        };
        // File > New: the New Game window is answered with random setups for both sides.
        ShowModalFunction = [this](QDialog* form) {
            ModalForms << form->objectName();
            if (form->objectName() != "FormNewGame") return 0;
            Game().ComputerSetupRandom = 1;
            Game().UserSetupRandom = 1;
            return int(QDialog::Accepted);
        };
        StartShownProgram();
        Messages.clear();
    }

    void TearDown() override {
        AnswerWaitFunction = DefaultAnswerWait;
        GameTest::TearDown();
    }

    void Drag(int x1, int y1, int x2, int y2) { DragPiece(x1, y1, x2, y2); }

    // LetAnswerGo ends the wait of a standing answer, as its timer does.
    void LetAnswerGo() {
        ASSERT_TRUE(HeldAnswer);
        auto done = std::move(HeldAnswer);
        HeldAnswer = nullptr;
        done();
    }

    // PlayShortGame starts a game of the mode from the menu, makes a few moves and resigns.
    // A computer that starts can take a Flag that its random setup left on the user's front row with its
    // first move (a Scout's run down an open column); such a game gives way to another.
    void PlayShortGame(QAction* modeItem) {
        ASSERT_TRUE(modeItem->isEnabled() || modeItem->isChecked());
        modeItem->trigger();
        for (int attempt = 0; attempt < 8; ++attempt) {
            ASSERT_TRUE(FormMain->FileNew->isEnabled());
            Banners.clear();
            Messages.clear();
            FormMain->FileNew->trigger();
            WaitForTurn();
            if (Game().GameStatus.State != gsIdle) break;
            ASSERT_TRUE(Banners.contains("Gotcha! Gotcha!")) << "the game ended before the user's first move: "
                                                             << Banners.join("|").toStdString();
        }
        ASSERT_NE(Game().GameStatus.State, gsIdle) << "every game ended with the computer's first move";
        ASSERT_TRUE(Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
        // Both setups stand on the board; a computer that started may already have traded one piece each
        // (a Scout's run onto the user's front row).
        int userPieces = 0, computerPieces = 0;
        for (int r = 1; r <= Game().BoardRows; ++r)
            for (int c = 1; c <= Game().BoardColumns; ++c) {
                userPieces += Game().GameBoard.at(c, r).Occupant == sdOpponent;
                computerPieces += Game().GameBoard.at(c, r).Occupant == sdAI;
            }
        const int traded = Game().ComputerStarts == 1 ? 1 : 0;
        EXPECT_GE(userPieces, Game().PiecesPerSide - traded);
        EXPECT_GE(computerPieces, Game().PiecesPerSide - traded);
        EXPECT_LE(userPieces, Game().PiecesPerSide);
        EXPECT_LE(computerPieces, Game().PiecesPerSide);
        int movesMade = 0;
        for (int turn = 0;
             turn < 3 && (Game().GameStatus.State == gsPlaying || Game().GameStatus.State == gsPlayingUnsaved);
             ++turn) {
            int x1, y1, x2, y2;
            ASSERT_TRUE(FindUserMove(Game(), x1, y1, x2, y2));
            const int move = Game().CurrentMoveNumber;
            const uint8_t id = Game().GameBoard.at(x1, y1).PieceId;
            Drag(x1, y1, x2, y2);
            ++movesMade;
            if (Game().GameStatus.State == gsIdle) break;  // the computer resigned or the game ended
            EXPECT_EQ(Game().GameMoveHistory[move].MoverSide, sdOpponent);
            EXPECT_EQ(Game().GameMoveHistory[move].MoverId, id);
            EXPECT_EQ(Game().GameMoveHistory[move].ToX, x2);
            EXPECT_EQ(Game().GameMoveHistory[move].ToY, y2);
            EXPECT_EQ(Game().CurrentMoveNumber, move + 2);
            EXPECT_EQ(Game().GameMoveHistory[move + 1].MoverSide, sdAI);
            EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
            EXPECT_TRUE(Banners.contains("Tavik's Move"));
        }
        EXPECT_GE(movesMade, 1);
        if (Game().GameStatus.State == gsIdle) return;
        Answers["Do you want to resign this game?"] = mbYes;
        ASSERT_TRUE(FormMain->GameResign->isEnabled());
        FormMain->GameResign->trigger();
        EXPECT_EQ(Game().GameStatus.State, gsIdle);
        EXPECT_FALSE(Messages.contains("Do you want to save the game to a log to replay later?"));
    }

    // BeginFixtureGame hands a hand-made Classic position to the library and gives the user the turn.
    void BeginFixtureGame(std::initializer_list<TPiece> pieces, int moveNumber = 1) {
        EmptyBoard(Game(), gmClassic);
        PutAll(Game(), pieces);
        Game().CurrentMoveNumber = moveNumber;
        Game().ComputerStarts = 0;
        SendOptionsToAI(Game());
        AIInitializeNewGame();
        AISetGamePosition(&Game().GameBoard, Game().GameMoveHistory.data(), Game().GamePositionHistory.data(),
                          &Game().RemainingPieces, Game().CurrentMoveNumber, 255);
        FormMain->View->DrawAllSquares();
        FormMain->Turn->BeginPlay(0, 0, 0);
        Pauses.clear();
        Banners.clear();
        Statuses.clear();
        Messages.clear();
    }

    QStringList Banners;
    QStringList Statuses;
    std::function<void()> HeldAnswer;
    std::function<void(int, std::function<void()>)> DefaultAnswerWait;
};

TEST_F(PlayGame, ClassicShortGame) { PlayShortGame(FormMain->ToolsModesClassic); }
TEST_F(PlayGame, EnhancedShortGame) { PlayShortGame(FormMain->ToolsModesEnhanced); }
TEST_F(PlayGame, BlitzShortGame) { PlayShortGame(FormMain->ToolsModesBlitz); }

TEST_F(PlayGame, RefusedMovesGoBackWithTheirMessages) {
    // The user's Four shuttled between rows 2 and 3 three times already.
    BeginFixtureGame({{2, 3, 2, 4}, {3, 1, 2, 5}, {1, 10, 1, 11}, {9, 10, 1, 5}}, 10);
    Game().GameStatus.State = gsPlayingUnsaved;
    ProgramOptions.TwoSquaresOption = 0;
    auto record = [this](int n, int x1, int y1, int x2, int y2) {
        TMoveRecord& r = Game().GameMoveHistory[n];
        r.FromX = uint8_t(x1), r.FromY = uint8_t(y1), r.ToX = uint8_t(x2), r.ToY = uint8_t(y2);
    };
    record(4, 2, 2, 2, 3);
    record(6, 2, 3, 2, 2);
    record(8, 2, 2, 2, 3);
    FormMain->Turn->BeginUserTurn();
    Pauses.clear();
    const TBoard before = Game().GameBoard;
    Drag(2, 3, 2, 2);
    EXPECT_TRUE(Statuses.contains(TwoSquaresMessage));
    EXPECT_TRUE(Banners.contains("ERROR! ERROR!"));
    EXPECT_EQ(Pauses, std::vector<int>{3000});
    // While the answer stands the window goes on, but the board takes no drag and the menus are off;
    // the piece stays where it was let go.
    ASSERT_TRUE(HeldAnswer);
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "ERROR!");
    EXPECT_FALSE(FormMain->View->SquarePanels[2][2]->isHidden());
    EXPECT_FALSE(FormMain->GameResign->isEnabled());
    Drag(2, 3, 2, 4);
    EXPECT_FALSE(FormMain->View->Drag().Active);
    EXPECT_EQ(std::memcmp(&before, &Game().GameBoard, sizeof before), 0);
    EXPECT_EQ(Game().CurrentMoveNumber, 10);
    LetAnswerGo();
    EXPECT_TRUE(FormMain->GameResign->isEnabled());
    EXPECT_EQ(std::memcmp(&before, &Game().GameBoard, sizeof before), 0);
    EXPECT_EQ(Game().CurrentMoveNumber, 10);
    EXPECT_FALSE(FormMain->View->SquarePanels[3][2]->isHidden());
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "Your");

    // A move the piece cannot make goes back; the status line says so, without a box or a pause.
    Pauses.clear();
    Statuses.clear();
    Drag(2, 3, 2, 5);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    EXPECT_EQ(FormMain->View->PanelStatusCenter->text(), RefusedMoveMessage);
    EXPECT_TRUE(Pauses.empty());
    EXPECT_EQ(Game().GameBoard.at(2, 3).Occupant, sdOpponent);
    EXPECT_FALSE(FormMain->View->SquarePanels[3][2]->isHidden());
    EXPECT_EQ(FormMain->View->Drag().Active, false);

    // A computer square holding no valid piece is reported and left as it is; the library is not told.
    Game().GameBoard.at(2, 4).Occupant = sdAI;
    Game().GameBoard.at(2, 4).Rank = 13;
    const TBoard corrupt = Game().GameBoard;
    Drag(2, 3, 2, 4);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("not a valid piece"));
    EXPECT_EQ(std::memcmp(&corrupt, &Game().GameBoard, sizeof corrupt), 0);
    EXPECT_EQ(Game().CurrentMoveNumber, 10);
}

TEST_F(PlayGame, ChasingIntoAPreviousPositionIsRefused) {
    BeginFixtureGame({{2, 2, 2, 4}, {7, 7, 1, 3}, {1, 10, 1, 11}}, 12);
    Game().GameStatus.State = gsPlayingUnsaved;
    ProgramOptions.TwoSquaresOption = 2;
    ProgramOptions.MoreSquaresOption = Enabled;
    auto record = [this](int n, int x1, int y1, int x2, int y2) {
        TMoveRecord& r = Game().GameMoveHistory[n];
        r.FromX = uint8_t(x1), r.FromY = uint8_t(y1), r.ToX = uint8_t(x2), r.ToY = uint8_t(y2);
    };
    record(8, 10, 3, 10, 4);
    record(9, 10, 5, 10, 7);
    record(10, 1, 3, 1, 4);
    record(11, 1, 5, 1, 7);
    TPositionSnapshot& earlier = Game().GamePositionHistory[10];
    std::memset(&earlier, 0, sizeof earlier);
    earlier.at(2, 3) = Game().GameBoard.at(2, 2).PieceId;
    earlier.at(7, 7) = Game().GameBoard.at(7, 7).PieceId;
    earlier.at(1, 10) = Game().GameBoard.at(1, 10).PieceId;
    FormMain->Turn->BeginUserTurn();
    Pauses.clear();
    Drag(2, 2, 2, 3);
    EXPECT_TRUE(Statuses.contains(MoreSquaresMessage));
    EXPECT_TRUE(Banners.contains("ERROR! ERROR!"));
    LetAnswerGo();
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "Your");
    EXPECT_EQ(Game().GameBoard.at(2, 2).Occupant, sdOpponent);
    EXPECT_EQ(Game().CurrentMoveNumber, 12);
}

TEST_F(PlayGame, AttacksOfEachOutcome) {
    struct Case {
        const char* Name;
        TPiece Attacker, Defender;
        uint8_t Outcome;
    };
    const Case cases[] = {
        {"attacker wins", {5, 4, 2, 2}, {5, 5, 1, 6}, mrAttackerWon},
        {"defender wins", {5, 4, 2, 6}, {5, 5, 1, 2}, mrDefenderWon},
        {"both removed", {5, 4, 2, 4}, {5, 5, 1, 4}, mrBothRemoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Spare pieces far apart keep the game going after the attack.
        BeginFixtureGame({c.Attacker, c.Defender, {1, 1, 2, 11}, {10, 1, 2, 3}, {1, 10, 1, 11}, {10, 10, 1, 3}});
        Drag(5, 4, 5, 5);
        EXPECT_TRUE(Banners.contains("Attack! Attack!"));
        EXPECT_EQ(Game().GameMoveHistory[1].Outcome, c.Outcome);
        EXPECT_EQ(Game().GameMoveHistory[1].TargetRank, c.Defender.Rank);
        EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
        EXPECT_EQ(Game().CurrentMoveNumber, 3);
        Game().ResetGame();
    }
}

TEST_F(PlayGame, TakingTheFlagWinsWithoutTheFlagQuestion) {
    BeginFixtureGame({{5, 4, 2, 8}, {5, 5, 1, 11}, {1, 1, 2, 11}, {10, 10, 1, 3}});
    Drag(5, 4, 5, 5);
    EXPECT_TRUE(Banners.contains("You Win!"));
    EXPECT_FALSE(Messages.contains("Do you want to see where Tavik's Flag is?"));
    EXPECT_TRUE(Messages.contains("Do you want to save the game to a log to replay later?"));
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    EXPECT_EQ(Game().GameBoard.at(5, 5).Occupant, sdEmpty);  // the game was reset
}

// On the window's timers the result stands its three seconds while the window goes on, the turn not yet
// over and the board closed, and the game is closed only after it.
TEST_F(PlayGame, TheResultStandsOnTheWindowsTimersWhileTheTurnWaits) {
    BeginFixtureGame({{5, 4, 2, 8}, {5, 5, 1, 11}, {1, 1, 2, 11}, {10, 10, 1, 3}});
    TBoardPainter::StepsAtOnce = false;
    Game().AutoplaySpeed = 5;
    bool resultSeen = false, closedMeanwhile = true, askedMeanwhile = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (FormMain->View->LabelLeftBarrierMessage->isHidden() || FormMain->View->LabelLeftBarrierMessage->text() != "You")
            return;
        resultSeen = true;
        closedMeanwhile = closedMeanwhile && FormMain->Game.Flow.Busy() && (FormMain->Game.Flow.Input() != TFlowInput::Acts);
        askedMeanwhile = askedMeanwhile || !Messages.isEmpty();
    });
    look.start(10);
    QElapsedTimer clock;
    clock.start();
    Drag(5, 4, 5, 5);
    EXPECT_GE(clock.elapsed(), 3000);
    EXPECT_TRUE(resultSeen);
    EXPECT_TRUE(closedMeanwhile);
    EXPECT_FALSE(askedMeanwhile);
    EXPECT_TRUE(Messages.contains("Do you want to save the game to a log to replay later?"));
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    EXPECT_TRUE(Pauses.empty());
}

TEST_F(PlayGame, ComputerWithoutMovesResigns) {
    BeginFixtureGame({{5, 2, 2, 5}, {1, 1, 2, 11}, {5, 10, 1, 11}, {4, 10, 1, 12}, {6, 10, 1, 12}, {5, 9, 1, 12}});
    uint8_t winner = 0, reason = 0;
    MessageDlgFunction = [&](const QString& text, MsgKind, int) {
        Messages << text;
        if (text == "Do you want to see where Tavik's Flag is?") {
            winner = Game().GameStatus.Winner;
            reason = Game().GameStatus.EndReason;
            return int(mbYes);
        }
        return int(mbNo);
    };
    Drag(5, 2, 5, 3);
    EXPECT_TRUE(Banners.contains("You Win!"));
    EXPECT_TRUE(Statuses.contains("Tavik resigns."));
    EXPECT_EQ(winner, grOpponentWins);
    EXPECT_EQ(reason, erAIResigned);
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
}

TEST_F(PlayGame, DrawOfferFollowsTheComputersLastAnswer) {
    BeginFixtureGame({{5, 2, 2, 5}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    Game().GameStatus.State = gsPlayingUnsaved;
    FormMain->UpdateMenus();
    ASSERT_TRUE(FormMain->GameOfferDraw->isEnabled());
    Game().AIWillAcceptDraw = 0;
    FormMain->GameOfferDraw->trigger();
    EXPECT_TRUE(Messages.contains("Tavik declines your offer to draw the game."));
    EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "Your");
    Game().AIWillAcceptDraw = 1;
    FormMain->GameOfferDraw->trigger();
    EXPECT_TRUE(Messages.contains("Tavik accepts your offer to draw the game."));
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    EXPECT_FALSE(FormMain->GameOfferDraw->isEnabled());
}

TEST_F(PlayGame, ResignationAsksAndEndsWithoutALog) {
    BeginFixtureGame({{5, 2, 2, 5}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    Game().GameStatus.State = gsPlayingUnsaved;
    FormMain->UpdateMenus();
    Answers["Do you want to resign this game?"] = mbNo;
    FormMain->GameResign->trigger();
    EXPECT_EQ(Game().GameStatus.State, gsPlayingUnsaved);
    Answers["Do you want to resign this game?"] = mbYes;
    FormMain->GameResign->trigger();
    EXPECT_EQ(Game().GameStatus.State, gsIdle);
    EXPECT_EQ(Messages.count("Do you want to resign this game?"), 2);
    EXPECT_FALSE(Messages.contains("Do you want to save the game to a log to replay later?"));
    EXPECT_TRUE(Banners.isEmpty());
}

TEST_F(PlayGame, ClicksDuringTheSearchAreDropped) {
    BeginFixtureGame({{5, 2, 2, 5}, {2, 2, 2, 6}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    // A press queued while the computer thinks must not start a drag afterwards.
    QWidget* other = SquareWidget(2, 2);
    const QPoint at = SquareCentre(2, 2);
    QApplication::postEvent(other, new QMouseEvent(QEvent::MouseButtonPress, other->mapFromGlobal(QPointF(at)),
                                                   QPointF(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    Drag(5, 2, 5, 3);
    QApplication::processEvents();
    EXPECT_EQ(FormMain->View->Drag().Active, false);
    EXPECT_FALSE(Game().Flow.Searching());
}

// A move the user makes with the board while the move alert sounds is not lost: nothing happens during
// the tone, while the window goes on with its event loop, and the move is made once the computer's move
// has been shown, as the user made it.
TEST_F(PlayGame, AMoveMadeDuringTheAlertToneComesAfterIt) {
    BeginFixtureGame({{5, 2, 2, 5}, {2, 2, 2, 6}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    WriteFile("Sounds/Move Alert.wav", "RIFF");
    ProgramOptions.MoveAlertsOption = 1;
    TBoardPainter::StepsAtOnce = false;
    const uint8_t id = Game().GameBoard.at(2, 2).PieceId;
    int tones = 0;
    bool busyDuringTone = false, searchDuringTone = true, dragDuringTone = true, movedDuringTone = true;
    SoundPlayFunction = [&](const std::string&, std::function<void()> done) {
        if (++tones > 1) {
            done();
            return;
        }
        // The tone sounds for a while, and the user drags one of his pieces a square forward meanwhile.
        QTimer::singleShot(20, FormMain, [&, done] {
            SendMouse(SquareWidget(2, 2), QEvent::MouseButtonPress, SquareCentre(2, 2), Qt::LeftButton, Qt::LeftButton);
            SendMouse(SquareWidget(2, 3), QEvent::MouseMove, SquareCentre(2, 3), Qt::NoButton, Qt::LeftButton);
            QApplication::processEvents();
            dragDuringTone = FormMain->View->Drag().Active;
            SendMouse(SquareWidget(2, 2), QEvent::MouseButtonRelease, SquareCentre(2, 3), Qt::LeftButton, Qt::NoButton);
            QApplication::processEvents();
            busyDuringTone = FormMain->Game.Flow.Busy();
            searchDuringTone = Game().Flow.Searching();
            movedDuringTone = Game().GameBoard.at(2, 3).PieceId == id;
            QTimer::singleShot(20, FormMain, done);
        });
    };
    Drag(5, 2, 5, 3);
    EXPECT_TRUE(busyDuringTone);
    EXPECT_FALSE(searchDuringTone);
    EXPECT_FALSE(dragDuringTone);
    EXPECT_FALSE(movedDuringTone);
    // Once the computer's move is shown, the user's move comes as the third ply, and the computer answers.
    QElapsedTimer clock;
    clock.start();
    while (Game().GameBoard.at(2, 3).PieceId != id && clock.elapsed() < 10000)
        WaitForEvents(20);
    EXPECT_EQ(Game().GameBoard.at(2, 3).PieceId, id);
    WaitForTurn();
    EXPECT_EQ(tones, 2);
    EXPECT_EQ(Game().CurrentMoveNumber, 5);
    EXPECT_EQ(Game().GameMoveHistory[3].MoverSide, sdOpponent);
    EXPECT_FALSE(FormMain->View->HasHeldInput());
}

// What the panels showed while the library searched, seen through the program's own callbacks, which
// draw on SearchView (the library's callbacks carry no context: the test sets it). The library calls
// them on the search's thread: like the program's, they draw on the window's thread, through the turn's
// window queue, ahead of the search's answer.
QStringList SeenDuringSearch;
TBoardView* SearchView = nullptr;
void SeeBestMove(uint8_t show, uint8_t best, uint8_t examined) {
    PostToWindow([=] {
        SearchView->ShowBestMove(show, best, examined);
        SeenDuringSearch << SearchView->PanelBestMove->text();
    });
}
void SeeMoveTimer(uint8_t show) {
    PostToWindow([=] {
        SearchView->ShowMoveTimer(show);
        SeenDuringSearch << "timer " + QString(SearchView->Game.Flow.Searching() ? "in search" : "outside");
    });
}

TEST_F(PlayGame, TheSearchIsShownInThePanels) {
    BeginFixtureGame({{5, 2, 2, 5}, {1, 1, 2, 11}, {5, 9, 1, 5}, {6, 9, 1, 4}, {1, 10, 1, 11}});
    SearchView = FormMain->View;
    AIDLLSetBestMoveCallBack(SeeBestMove);
    AIDLLSetMoveTimerCallBack(SeeMoveTimer);
    Drag(5, 2, 5, 3);
    EXPECT_EQ(Game().CurrentMoveNumber, 3);
    EXPECT_TRUE(SeenDuringSearch.contains("timer in search"));
    EXPECT_TRUE(std::any_of(SeenDuringSearch.begin(), SeenDuringSearch.end(),
                            [](const QString& t) { return t.startsWith(" Best: "); }))
        << SeenDuringSearch.join("|").toStdString();
    // After the move the user's turn shows a clean status line.
    EXPECT_EQ(FormMain->View->PanelBestMove->text(), "");
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "Your");
}

// TEventCounter counts the events of one type its object receives.
class TEventCounter : public QObject {
public:
    TEventCounter(QEvent::Type type, int& count) : Type(type), Count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == Type) ++Count;
        return false;
    }

private:
    QEvent::Type Type;
    int& Count;
};

// HeldSearch keeps the library's search from going on past its first report until the test lets it go,
// so that the test sees the window while the search certainly runs. It gives up after half a minute.
// Joined is set when a thread asks to wait for the end of the held search's thread (Handle), and Ended
// once that thread has ended.
struct THeldSearch {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Reached = false, Released = false;
    std::thread::id Thread;
    pthread_t Handle{};
    bool Joined = false, Ended = false;
} HeldSearch;

// TThreadEnd marks the end of the held search's thread: its thread-local copy goes when the thread ends.
struct TThreadEnd {
    ~TThreadEnd() {
        std::lock_guard lock(HeldSearch.Lock);
        HeldSearch.Ended = true;
        HeldSearch.Changed.notify_all();
    }
};

void HoldSearch(uint8_t) {
    std::unique_lock lock(HeldSearch.Lock);
    if (HeldSearch.Reached) return;
    static thread_local TThreadEnd end;
    (void)&end;
    HeldSearch.Reached = true;
    HeldSearch.Thread = std::this_thread::get_id();
    HeldSearch.Handle = pthread_self();
    HeldSearch.Changed.notify_all();
    HeldSearch.Changed.wait_for(lock, std::chrono::seconds(30), [] { return HeldSearch.Released; });
}

class PlayGameDuringTheSearch : public PlayGame {
protected:
    void SetUp() override {
        PlayGame::SetUp();
        HeldSearch.Reached = HeldSearch.Released = HeldSearch.Joined = HeldSearch.Ended = false;
        AIDLLSetMoveTimerCallBack(HoldSearch);
        // A game of random setups begun by the user, whose move file a save can take.
        StartRandomGame();
        ASSERT_TRUE(FindUserMove(Game(), X1, Y1, X2, Y2));
        Messages.clear();
    }
    void TearDown() override {
        LetSearchGo();
        PlayGame::TearDown();
    }
    // MoveAndLetGo makes the user's move and returns once the search holds at its first report.
    void MoveAndLetGo() {
        QWidget* source = SquareWidget(X1, Y1);
        SendMouse(source, QEvent::MouseButtonPress, SquareCentre(X1, Y1), Qt::LeftButton, Qt::LeftButton);
        SendMouse(SquareWidget(X2, Y2), QEvent::MouseMove, SquareCentre(X2, Y2), Qt::NoButton, Qt::LeftButton);
        SendMouse(source, QEvent::MouseButtonRelease, SquareCentre(X2, Y2), Qt::LeftButton, Qt::NoButton);
        std::unique_lock lock(HeldSearch.Lock);
        HeldSearch.Changed.wait_for(lock, std::chrono::seconds(30), [] { return HeldSearch.Reached; });
    }
    static void LetSearchGo() {
        std::lock_guard lock(HeldSearch.Lock);
        HeldSearch.Released = true;
        HeldSearch.Changed.notify_all();
    }
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The release returns while the computer thinks; the window repaints and takes a new size meanwhile, the
// board drops a drag and the menus the rules switch off stay off until the computer's move is in.
TEST_F(PlayGameDuringTheSearch, TheWindowGoesOnWhileTheComputerThinks) {
    MoveAndLetGo();
    ASSERT_TRUE(HeldSearch.Reached) << "the search did not start";
    EXPECT_NE(HeldSearch.Thread, std::this_thread::get_id());
    ASSERT_TRUE(FormMain->Game.Flow.Busy());
    EXPECT_EQ(Game().CurrentMoveNumber, 2);
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "Tavik's");
    // A paint and a resize are handled now, not after the search.
    int paints = 0, resizes = 0;
    TEventCounter paintCounter(QEvent::Paint, paints), resizeCounter(QEvent::Resize, resizes);
    FormMain->View->PanelBoard->installEventFilter(&paintCounter);
    FormMain->installEventFilter(&resizeCounter);
    FormMain->View->PanelBoard->update();
    FormMain->resize(FormMain->width() - 20, FormMain->height() - 20);
    for (int i = 0; i < 20 && (paints == 0 || resizes == 0); ++i) WaitForEvents(20);
    EXPECT_GT(paints, 0);
    EXPECT_GT(resizes, 0);
    EXPECT_TRUE(FormMain->Game.Flow.Busy());
    // The board and the menus are closed: a user's piece on row 1 is not lifted.
    int column = 1;
    while (column < Game().BoardColumns && Game().GameBoard.at(column, 1).Occupant != sdOpponent) ++column;
    const TBoardSquare other = Game().GameBoard.at(column, 1);
    SendMouse(SquareWidget(column, 1), QEvent::MouseButtonPress, SquareCentre(column, 1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(FormMain->View->Drag().Active);
    SendMouse(SquareWidget(column, 1), QEvent::MouseButtonRelease, SquareCentre(column, 1), Qt::LeftButton, Qt::NoButton);
    for (QAction* item : {FormMain->FileNew, FormMain->FileSave, FormMain->GameResign, FormMain->ToolsOptions,
                          FormMain->DebugConfiguration})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    LetSearchGo();
    WaitForTurn();
    EXPECT_EQ(Game().CurrentMoveNumber, 3);
    EXPECT_EQ(Game().GameMoveHistory[2].MoverSide, sdAI);
    EXPECT_EQ(Game().GameBoard.at(column, 1).PieceId, other.PieceId);
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "Your");
    EXPECT_TRUE(FormMain->GameResign->isEnabled());
    EXPECT_TRUE(FormMain->DebugConfiguration->isEnabled());
}

// While the computer thinks the board is disabled, and looks just as it does enabled: the pieces, the
// banner and the computer's mark in their own colours, not greyed.
TEST_F(PlayGameDuringTheSearch, TheBoardIsDisabledWithoutLookingIt) {
    MoveAndLetGo();
    ASSERT_TRUE(HeldSearch.Reached) << "the search did not start";
    QWidget* board = FormMain->View->PanelBoard;
    EXPECT_FALSE(board->isEnabled());
    const QImage closed = board->grab().toImage();
    board->setEnabled(true);
    const QImage open = board->grab().toImage();
    board->setEnabled(false);
    ASSERT_EQ(closed.size(), open.size());
    int differing = 0;
    for (int y = 0; y < open.height(); ++y)
        for (int x = 0; x < open.width(); ++x) differing += closed.pixel(x, y) != open.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the board drawn otherwise while it is disabled";
    LetSearchGo();
    WaitForTurn();
    EXPECT_TRUE(board->isEnabled());
}

// Closing the window while the computer thinks waits for its move, then leaves as File > Exit does: the
// game saved holds the computer's move.
TEST_F(PlayGameDuringTheSearch, ClosingWhileTheComputerThinksKeepsItsMove) {
    Game().GameFileName = Folder + "Games/Classic/closed.gam";
    std::filesystem::create_directories(Folder + "Games/Classic");
    Answers["Do you want to save closed.gam before exiting?"] = mbYes;
    MoveAndLetGo();
    ASSERT_TRUE(FormMain->Game.Flow.Busy());
    EXPECT_FALSE(FormMain->close());
    EXPECT_TRUE(FormMain->isVisible());
    EXPECT_FALSE(Messages.contains("Do you want to save closed.gam before exiting?"));
    LetSearchGo();
    QElapsedTimer clock;
    clock.start();
    while (FormMain->isVisible() && clock.elapsed() < 60000) WaitForEvents(50);
    EXPECT_FALSE(FormMain->isVisible());
    EXPECT_TRUE(Messages.contains("Do you want to save closed.gam before exiting?")) << Messages.join("|").toStdString();
    auto game = std::make_unique<TLoadedGame>();
    ASSERT_EQ(Game().ReadGame(Game().GameFileName, *game), LoadFailure::None);
    EXPECT_EQ(game->Last, 2);
    EXPECT_EQ(game->History[1].MoverSide, sdOpponent);
    EXPECT_EQ(game->History[2].MoverSide, sdAI);
}

// The ways out while the computer thinks, each asked for while its search certainly runs: the window's
// close (its button and Alt+F4), File > Exit from the menu and by the menu's keys (Alt+F, then X), a quit
// from outside (a logout's signal). Each is told on the status line at once, and on the progress bar
// that covers it during the search; the window stays while the search runs, and the save question comes
// once the computer's move is in the game: Yes saves the game with it, No leaves without a save, and the
// quit asks nothing.
struct TWayOut {
    const char* Name;
    void (*Ask)(TFormMain& window);
    int Answer;  // the save question's answer; 0: no question is asked
};

void PressFileExitKeys(TFormMain& window) {
    window.activateWindow();
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_EQ(menu, window.MainFile) << "Alt+F did not open the File menu";
    QTest::keyClick(menu, Qt::Key_X);
}

void PrintTo(const TWayOut& way, std::ostream* out) { *out << way.Name; }

const TWayOut WaysOut[] = {
    {"CloseButtonYes", [](TFormMain& window) { window.close(); }, mbYes},
    {"FileExitYes", [](TFormMain& window) { window.FileExit->trigger(); }, mbYes},
    {"FileExitKeysYes", PressFileExitKeys, mbYes},
    {"FileExitKeysNo", PressFileExitKeys, mbNo},
    {"QuitSignal", [](TFormMain&) { QuitWithoutQuestions(); }, 0},
};

class WayOutDuringTheSearch : public PlayGameDuringTheSearch, public ::testing::WithParamInterface<TWayOut> {};

TEST_P(WayOutDuringTheSearch, WaitsForTheComputersMoveAndSaysSo) {
    const TWayOut& way = GetParam();
    const QString question = "Do you want to save way.gam before exiting?";
    Game().GameFileName = Folder + "Games/Classic/way.gam";
    std::filesystem::create_directories(Folder + "Games/Classic");
    Answers[question] = way.Answer;
    MoveAndLetGo();
    ASSERT_TRUE(HeldSearch.Reached) << "the search did not start";
    way.Ask(*FormMain);
    QApplication::processEvents();
    // The menu's hint goes once the menu has closed (on X11 after the command has run).
    QStatusTipEvent hintGone{QString()};
    QApplication::sendEvent(FormMain, &hintGone);
    const std::string closing = "Closing after Tavik's move...";
    EXPECT_EQ(FormMain->View->PanelStatusCenter->text().toStdString(), closing);
    const QProgressBar* bar = FormMain->View->ProgressBarMoveProgress;
    EXPECT_TRUE(bar->isTextVisible());
    EXPECT_EQ(bar->format().toStdString(), closing);
    // Nothing is asked and nothing goes while the search runs.
    EXPECT_TRUE(Messages.isEmpty()) << "asked during the search: " << Messages.join("|").toStdString();
    EXPECT_TRUE(FormMain->isVisible()) << "the window went while its search still ran";
    EXPECT_FALSE(std::filesystem::exists(Game().GameFileName)) << "the game was saved during the search";
    LetSearchGo();
    QElapsedTimer clock;
    clock.start();
    while (FormMain->isVisible() && clock.elapsed() < 60000) WaitForEvents(50);
    ForgetQuit();
    EXPECT_FALSE(FormMain->isVisible()) << "the window stayed after the computer's move";
    EXPECT_EQ(Messages, way.Answer ? QStringList{question} : QStringList{});
    if (way.Answer != mbYes) {
        EXPECT_FALSE(std::filesystem::exists(Game().GameFileName));
        return;
    }
    auto game = std::make_unique<TLoadedGame>();
    ASSERT_EQ(Game().ReadGame(Game().GameFileName, *game), LoadFailure::None);
    EXPECT_EQ(game->Last, 2);
    EXPECT_EQ(game->History[1].MoverSide, sdOpponent);
    EXPECT_EQ(game->History[2].MoverSide, sdAI);
}

INSTANTIATE_TEST_SUITE_P(Ways, WayOutDuringTheSearch, ::testing::ValuesIn(WaysOut),
                         [](const ::testing::TestParamInfo<TWayOut>& way) { return std::string(way.param.Name); });

// A close asked for during the search holds its notice on the status line until the turn ends, over
// every ordinary text written meanwhile: a menu's hint and its end, the search's progress bar taken away
// (what the library's progress callback draws at the search's end), the computer's own clearing. A close
// cancelled at the save question gives the status line back.
TEST_F(PlayGameDuringTheSearch, TheClosingNoticeStandsOverEveryOrdinaryText) {
    ProgramOptions.ProgressBarOption = Enabled;
    Answers["Do you want to save this game before exiting?"] = mbCancel;
    MoveAndLetGo();
    ASSERT_TRUE(HeldSearch.Reached) << "the search did not start";
    EXPECT_FALSE(FormMain->close());
    const QString closing = "Closing after Tavik's move...";
    const QLabel* status = FormMain->View->PanelStatusCenter;
    const QProgressBar* bar = FormMain->View->ProgressBarMoveProgress;
    ASSERT_EQ(status->text(), closing);
    struct TWrite {
        const char* Name;
        std::function<void(TFormMain&)> Write;
    };
    const TWrite writes[] = {
        {"a menu's hint", [](TFormMain& window) {
             QStatusTipEvent hint(" Exit Tavik");
             QApplication::sendEvent(&window, &hint);
         }},
        {"the hint's end", [](TFormMain& window) {
             QStatusTipEvent hint{QString()};
             QApplication::sendEvent(&window, &hint);
         }},
        {"the progress bar's end", [](TFormMain& window) {
             window.View->ShowMoveProgress(1, 0, 10, 4);
             window.View->ShowMoveProgress(0, 0, 0, 0);
         }},
        {"a result's text", [](TFormMain& window) { window.View->ShowStatus("Tavik resigns."); }},
    };
    for (const TWrite& write : writes) {
        SCOPED_TRACE(write.Name);
        write.Write(*FormMain);
        EXPECT_EQ(status->text(), closing);
        EXPECT_TRUE(bar->isTextVisible());
        EXPECT_EQ(bar->format(), closing);
    }
    LetSearchGo();
    QElapsedTimer clock;
    clock.start();
    while (!Messages.contains("Do you want to save this game before exiting?") && clock.elapsed() < 60000)
        WaitForEvents(50);
    ASSERT_TRUE(Messages.contains("Do you want to save this game before exiting?")) << Messages.join("|").toStdString();
    EXPECT_TRUE(FormMain->isVisible());
    EXPECT_FALSE(Game().Flow.Busy());
    EXPECT_EQ(status->text(), QString());
    EXPECT_FALSE(bar->isTextVisible());
}

// A window destroyed while its search runs waits for the search's end: the search's last reports and its
// answer go to a turn that is still there. The search is let go from another thread once the window's
// end waits for its thread, or else once the window is gone.
TEST_F(PlayGameDuringTheSearch, AWindowDestroyedDuringTheSearchWaitsForIt) {
    MoveAndLetGo();
    ASSERT_TRUE(HeldSearch.Reached) << "the search did not start";
    bool gone = false;
    std::thread releaser([&gone] {
        std::unique_lock lock(HeldSearch.Lock);
        HeldSearch.Changed.wait(lock, [&gone] { return HeldSearch.Joined || gone; });
        HeldSearch.Released = true;
        HeldSearch.Changed.notify_all();
    });
    StopProgram();
    bool ended = false;
    {
        std::lock_guard lock(HeldSearch.Lock);
        ended = HeldSearch.Ended;
    }
    EXPECT_TRUE(ended) << "the window was destroyed while its search still ran";
    {
        std::lock_guard lock(HeldSearch.Lock);
        gone = true;
        HeldSearch.Changed.notify_all();
    }
    releaser.join();
}

TEST_F(PlayGame, DebugSaveKeepsThePositionBeforeTheMove) {
    BeginFixtureGame({{5, 2, 2, 5}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    ProgramOptions.DebugSaveOption = Enabled;
    Drag(5, 2, 5, 3);
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder + "Games/Classic/DEBUG.gam"));
}

TEST_F(PlayGame, ARefusedDropKeepsTheComputersMarkUntilAMoveIsMade) {
    // The computer's Five came to (5, 4) last and is marked; the user's Four stands two squares below it.
    // Every drag passes over the marked square.
    BeginFixtureGame({{5, 2, 2, 4}, {5, 4, 1, 5}, {2, 2, 2, 11}, {1, 10, 1, 11}}, 3);
    Game().LastMoveMarked = 1;
    Game().LastMoveX = 5;
    Game().LastMoveY = 4;
    Game().LastMoveTurn = 3;  // the user's turn after that move
    FormMain->View->DrawSquare(5, 4, false, true);
    auto marked = [this] { return !FormMain->View->SquareDots[4][5]->isHidden(); };
    ASSERT_TRUE(marked());
    struct Case {
        const char* What;
        int ToX, ToY;
        const char* Status;
    };
    const Case cases[] = {
        {"two squares up, onto the marked piece", 5, 4, "That piece can't move there."},
        {"two squares sideways", 7, 2, "That piece can't move there."},
        {"onto its own Flag", 2, 2, "That piece can't move there."},
        {"back onto its own square", 5, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        FormMain->View->ShowStatus(QString());
        QWidget* source = SquareWidget(5, 2);
        SendMouse(source, QEvent::MouseButtonPress, SquareCentre(5, 2), Qt::LeftButton, Qt::LeftButton);
        SendMouse(SquareWidget(5, 3), QEvent::MouseMove, SquareCentre(5, 3), Qt::NoButton, Qt::LeftButton);
        SendMouse(SquareWidget(5, 4), QEvent::MouseMove, SquareCentre(5, 4), Qt::NoButton, Qt::LeftButton);
        SendMouse(SquareWidget(c.ToX, c.ToY), QEvent::MouseMove, SquareCentre(c.ToX, c.ToY), Qt::NoButton, Qt::LeftButton);
        SendMouse(SquareWidget(c.ToX, c.ToY), QEvent::MouseButtonRelease, SquareCentre(c.ToX, c.ToY), Qt::LeftButton,
                  Qt::NoButton);
        EXPECT_EQ(FormMain->View->PanelStatusCenter->text(), c.Status);
        EXPECT_EQ(Game().CurrentMoveNumber, 3);
        EXPECT_EQ(Game().LastMoveMarked, 1);
        EXPECT_TRUE(marked());
        EXPECT_EQ(Game().GameBoard.at(5, 2).Occupant, sdOpponent);
    }
    // The refusal's answer stays when the mouse leaves the square; Game Help's text would go.
    Drag(5, 2, 7, 2);
    FormMain->BoardSharedMouseLeave({7, 2});
    EXPECT_EQ(FormMain->View->PanelStatusCenter->text(), RefusedMoveMessage);
    // A move made takes the mark away.
    Drag(5, 2, 6, 2);
    EXPECT_GT(Game().CurrentMoveNumber, 3);
    EXPECT_FALSE(Game().LastMoveMarked == 1 && Game().LastMoveX == 5 && Game().LastMoveY == 4);
}

TEST_F(PlayGame, ADragWhoseReleaseWentElsewhereDoesNotSwallowTheNext) {
    BeginFixtureGame({{5, 2, 2, 5}, {6, 2, 2, 5}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    // Pressed and dragged, the release seen by another window only.
    SendMouse(SquareWidget(5, 2), QEvent::MouseButtonPress, SquareCentre(5, 2), Qt::LeftButton, Qt::LeftButton);
    SendMouse(SquareWidget(5, 2), QEvent::MouseMove, SquareCentre(5, 2) + QPoint(0, 3), Qt::NoButton, Qt::LeftButton);
    // The next drag starts afresh: the first ends where it was (on its own square, no move), this one moves.
    Drag(6, 2, 6, 3);
    EXPECT_EQ(Game().GameMoveHistory[1].FromX, 6);
    EXPECT_EQ(Game().GameMoveHistory[1].ToY, 3);
    EXPECT_EQ(Game().GameBoard.at(5, 2).Occupant, sdOpponent);
    EXPECT_EQ(FormMain->View->Drag().Active, false);
}

TEST_F(PlayGame, TheMoveGoesToTheLastSquareDraggedOver) {
    BeginFixtureGame({{5, 2, 2, 5}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    QWidget* source = SquareWidget(5, 2);
    SendMouse(source, QEvent::MouseButtonPress, SquareCentre(5, 2), Qt::LeftButton, Qt::LeftButton);
    SendMouse(SquareWidget(6, 2), QEvent::MouseMove, SquareCentre(6, 2), Qt::NoButton, Qt::LeftButton);
    SendMouse(SquareWidget(5, 3), QEvent::MouseMove, SquareCentre(5, 3), Qt::NoButton, Qt::LeftButton);
    // Let go somewhere else: the piece still goes where it was last dragged over.
    SendMouse(source, QEvent::MouseButtonRelease, SquareCentre(6, 2), Qt::LeftButton, Qt::NoButton);
    WaitForTurn();
    EXPECT_EQ(Game().GameMoveHistory[1].ToX, 5);
    EXPECT_EQ(Game().GameMoveHistory[1].ToY, 3);
    EXPECT_EQ(Game().CurrentMoveNumber, 3);
}

TEST_F(PlayGame, DroppedOnALakeThePieceGoesBack) {
    BeginFixtureGame({{3, 4, 2, 5}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    Drag(3, 4, 3, 5);
    EXPECT_EQ(Game().GameBoard.at(3, 4).Occupant, sdOpponent);
    EXPECT_FALSE(FormMain->View->SquarePanels[4][3]->isHidden());
    EXPECT_EQ(Game().CurrentMoveNumber, 1);
}

TEST_F(PlayGame, GameHelpShowsWhereAPieceCanGo) {
    BeginFixtureGame({{5, 2, 2, 9}, {5, 1, 2, 4}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    ProgramOptions.GameHelpOption = Enabled;
    SendMouse(SquareWidget(5, 2), QEvent::MouseMove, SquareCentre(5, 2), Qt::NoButton, Qt::NoButton);
    // Up the column to the Five (an attack), and along row 2 both ways.
    EXPECT_EQ(FormMain->View->PanelStatusCenter->text(),
              "This Scout has 16 moves, including one attack. Click and drag to move the piece.");
    EXPECT_EQ(Game().GameHelpShown, 1);
    EXPECT_FALSE(FormMain->View->SquareHighlights[3][5]->isHidden());
    EXPECT_TRUE(FormMain->View->SquareHighlights[9][5]->isHidden());
    SendMouse(SquareWidget(8, 3), QEvent::MouseMove, SquareCentre(8, 3), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Game().GameHelpShown, 0);
    EXPECT_TRUE(FormMain->View->SquareHighlights[3][5]->isHidden());
}

TEST_F(PlayGame, SwitchingGameHelpOffTakesTheMarkersAway) {
    BeginFixtureGame({{5, 2, 2, 9}, {5, 1, 2, 4}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    ProgramOptions.GameHelpOption = Enabled;
    SendMouse(SquareWidget(5, 2), QEvent::MouseMove, SquareCentre(5, 2), Qt::NoButton, Qt::NoButton);
    ASSERT_FALSE(FormMain->View->SquareHighlights[3][5]->isHidden());
    // The menu item (or its key) while the mouse stays on the Scout.
    FormMain->HelpGameHelp->trigger();
    EXPECT_EQ(ProgramOptions.GameHelpOption, Disabled);
    EXPECT_EQ(Game().GameHelpShown, 0);
    EXPECT_TRUE(FormMain->View->SquareHighlights[3][5]->isHidden());
    EXPECT_TRUE(FormMain->View->PanelStatusCenter->text().isEmpty());
}

TEST_F(PlayGame, CancelInFileNewKeepsTheGamesSetupChoices) {
    BeginFixtureGame({{5, 2, 2, 9}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    Game().ComputerSetupRandom = 0;
    Game().UserSetupRandom = 0;
    // The real New Game window, left with Cancel after both sides were switched to Random.
    ShowModalFunction = [this](QDialog* form) {
        ModalForms << form->objectName();
        if (form->objectName() != "FormNewGame") return 0;
        FormMain->Forms.NewGame->show();
        FormMain->Forms.NewGame->RadioGroupTaviksSetup->SetItemIndex(1);
        FormMain->Forms.NewGame->RadioGroupYourSetup->SetItemIndex(1);
        FormMain->Forms.NewGame->CancelBtn->click();
        return FormMain->Forms.NewGame->result();
    };
    FormMain->FileNew->trigger();
    ASSERT_TRUE(ModalForms.contains("FormNewGame"));
    EXPECT_EQ(Game().ComputerSetupRandom, 0);
    EXPECT_EQ(Game().UserSetupRandom, 0);
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    FormMain->Forms.AboutYourGames->FormActivate();
    EXPECT_EQ(FormMain->Forms.AboutYourGames->LabelTaviksSetupName->text(), "Designed setup");
}

TEST_F(PlayGame, MenusFollowTheGameState) {
    Game().ResetGame();
    FormMain->UpdateMenus();
    EXPECT_TRUE(FormMain->FileNew->isEnabled());
    EXPECT_TRUE(FormMain->ToolsModes->isEnabled());
    EXPECT_TRUE(FormMain->FileOpen->isEnabled());
    EXPECT_TRUE(FormMain->ToolsOptions->isEnabled());
    for (QAction* item : {FormMain->GameOfferDraw, FormMain->GameResign, FormMain->FileClose, FormMain->FileSave,
                          FormMain->GameUndo, FormMain->GameRedo})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    BeginFixtureGame({{5, 2, 2, 5}, {1, 1, 2, 11}, {5, 9, 1, 5}, {1, 10, 1, 11}});
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    EXPECT_FALSE(FormMain->GameResign->isEnabled());
    EXPECT_TRUE(FormMain->FileClose->isEnabled());
    Drag(5, 2, 5, 3);
    EXPECT_TRUE(FormMain->GameOfferDraw->isEnabled());
    EXPECT_TRUE(FormMain->GameResign->isEnabled());
    EXPECT_FALSE(FormMain->ToolsModes->isEnabled());
    // A game with moves can be saved; Undo needs the user's second turn.
    EXPECT_TRUE(FormMain->FileSave->isEnabled());
    EXPECT_EQ(FormMain->GameUndo->isEnabled(), Game().CurrentMoveNumber >= (Game().ComputerStarts ? 4 : 3));
    EXPECT_EQ(FormMain->GameStartOver->isEnabled(), FormMain->GameUndo->isEnabled());
}

// Setup files: a Classic file, the four rows under the header, piece characters at every other place.
class PlayGameSetupFile : public PlayGame {
protected:
    static std::string ClassicFile(const std::string& modeLine, std::vector<std::string> rows) {
        std::string text = "TAVIK STRATEGIC SETUP\r\nDATE 1/2/2020\r\nAUTHOR me\r\nCOMMENT none\r\n" + modeLine + "\r\n";
        for (const std::string& row : rows) text += row + "\r\n";
        return text;
    }
    static std::vector<std::string> ClassicRows() {
        return {"9 9 9 9 9 9 9 9 S 8", "8 8 8 8 7 7 7 7 6 6", "6 6 5 5 5 5 4 4 4 3", "3 2 1 B B B B B B F"};
    }
};

TEST_F(PlayGameSetupFile, BadFilesAreRefusedByName) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"another mode", ClassicFile("MODE ENHANCED", ClassicRows())},
        {"a short line", ClassicFile("MODE CLASSIC", {"9 9 9 9 9 9 9 9 S", "8 8 8 8 7 7 7 7 6 6",
                                                      "6 6 5 5 5 5 4 4 4 3", "3 2 1 B B B B B B F"})},
        {"an unknown piece", ClassicFile("MODE CLASSIC", {"9 9 9 9 9 9 9 9 S X", "8 8 8 8 7 7 7 7 6 6",
                                                          "6 6 5 5 5 5 4 4 4 3", "3 2 1 B B B B B B F"})},
        {"two Flags", ClassicFile("MODE CLASSIC", {"9 9 9 9 9 9 9 9 S F", "8 8 8 8 7 7 7 7 6 6",
                                                   "6 6 5 5 5 5 4 4 4 3", "3 2 1 B B B B B B F"})},
        {"a wrong header", "TAVIK SETUP\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        Game().ResetGame();
        Messages.clear();
        WriteFile("Setups/Classic/x.set", text);
        Game().UserSetupFile = Folder + "Setups/Classic/x.set";
        Game().UserSetupRandom = 0;
        FormMain->Turn->StartNewGame();
        EXPECT_EQ(Messages, QStringList{"Invalid file: x.set"});
        EXPECT_EQ(Game().GameStatus.State, gsIdle);
        EXPECT_EQ(Game().GameBoard.at(1, 1).Occupant, sdEmpty);
    }
    Game().UserSetupFile = Folder + "Setups/Classic/missing.set";
    Messages.clear();
    FormMain->Turn->StartNewGame();
    EXPECT_EQ(Messages, QStringList{"Invalid file: missing.set"});
}

// A fifo, with no writer, at the user's setup file or at Temp.set (a setup made by hand) is a file that
// cannot be read: the new game is refused by the file's name at once, and the fifo stays.
TEST_F(PlayGameSetupFile, AFifoAtTheSetupFileIsRefusedWithoutAWait) {
    for (const std::string& path : {Folder + "Setups/Classic/fifo.set", TempSetupFilePath()}) {
        SCOPED_TRACE(path);
        Game().ResetGame();
        Messages.clear();
        std::filesystem::remove(path);
        TUnwrittenFifo fifo(path);
        ASSERT_TRUE(fifo.Made());
        Game().UserSetupFile = path;
        Game().UserSetupRandom = 0;
        ExpectNoWaitOn({&fifo}, "the new game's setup reader", [&] { FormMain->Turn->StartNewGame(); },
                       TCallOn::Caller);
        const QString name = QString::fromStdString(std::filesystem::path(path).filename().string());
        EXPECT_EQ(Messages, QStringList{"Invalid file: " + name});
        EXPECT_EQ(Game().GameStatus.State, gsIdle);
        EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(path)));
        std::filesystem::remove(path);
    }
}

TEST_F(PlayGameSetupFile, ABlitzFileBringsItsOwnPieceSet) {
    FormMain->ToolsModesBlitz->trigger();
    const std::string text =
        "TAVIK STRATEGIC SETUP\nDATE\nAUTHOR\nCOMMENT\nMODE BLITZ\n- - - - - - - - - -\n- - - - - - - - - -\n"
        "- - 9 9 - - 8 - - -\n5 - 1 B - - - F - S\n";
    WriteFile("Setups/Blitz/small.set", text);
    const std::string iniBefore = ReadFile("Tavik.ini");
    Game().ResetGame();
    Game().UserSetupFile = Folder + "Setups/Blitz/small.set";
    uint8_t error = 9;
    FormMain->Turn->LoadUserSetupFile(error);
    ASSERT_EQ(error, 0);
    const uint8_t expected[11] = {1, 1, 0, 0, 0, 1, 0, 0, 1, 2, 1};  // Bombs, One .. Nine, Spy
    EXPECT_EQ(std::memcmp(ProgramOptions.BlitzCounts, expected, sizeof expected), 0);
    EXPECT_EQ(Game().PiecesPerSide, 8);
    EXPECT_EQ(Game().GameBoard.at(3, 2).Rank, 9);
    EXPECT_EQ(Game().GameBoard.at(2, 1).Occupant, sdEmpty);
    EXPECT_EQ(ReadFile("Tavik.ini"), iniBefore);
}

TEST_F(PlayGameSetupFile, AGoodFileStartsTheGame) {
    WriteFile("Setups/Classic/mine.set", ClassicFile("MODE CLASSIC", ClassicRows()));
    Game().ResetGame();
    Game().ComputerStarts = 0;
    Game().UserSetupFile = Folder + "Setups/Classic/mine.set";
    Game().UserSetupRandom = 0;
    FormMain->Turn->StartNewGame();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("|").toStdString();
    EXPECT_EQ(Game().GameStatus.State, gsPlaying);
    EXPECT_EQ(Game().GameBoard.at(10, 1).Rank, rkFlag);
    EXPECT_EQ(Game().GameBoard.at(9, 4).Rank, rkSpy);
    EXPECT_EQ(Game().GameBoard.at(1, 4).Rank, 9);
    EXPECT_EQ(Game().GameBoard.at(1, 4).PieceId, 31);
    EXPECT_EQ(FormMain->View->LabelLeftBarrierMessage->text(), "Your");
}

}  // namespace
}  // namespace game

// The test program's pthread_join, ahead of the C library's: a wait for the held search's thread is
// told to the test before it begins.
extern "C" __attribute__((visibility("default"))) int pthread_join(pthread_t thread, void** result) {
    using TJoin = int (*)(pthread_t, void**);
    static const auto next = reinterpret_cast<TJoin>(dlsym(RTLD_NEXT, "pthread_join"));
    {
        std::lock_guard lock(game::HeldSearch.Lock);
        if (game::HeldSearch.Reached && pthread_equal(thread, game::HeldSearch.Handle)) {
            game::HeldSearch.Joined = true;
            game::HeldSearch.Changed.notify_all();
        }
    }
    return next(thread, result);
}
