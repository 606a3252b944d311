// test_animation.cpp -- sliding pieces and the setups' appearance, on the real main window with the
// pauses recorded instead of waited for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

#include "Main.h"
#include "boardpainter.h"
#include "animations.h"
#include "gamefixture.h"
#include "global.h"
#include "piecerep.h"
#include "playfixture.h"

namespace game {
namespace {

class Animation : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        StartProgram();
        // A busy machine must not make the calibrated sleep skip the pauses the tests count.
        MinimumSleepMs = 1;
        SlideMsPerPixel = 0;
        EmptyBoard(Game(), gmClassic);
        PutAll(Game(), {{2, 2, 2, 5}, {5, 5, 1, 3}});
        FormMain->View->DrawAllSquares();
        Pauses.clear();
    }
    QPoint SquarePosition(int column, int row) { return FormMain->View->SquarePanels[row][column]->pos(); }
};

TEST_F(Animation, FastestSpeedShowsNoSlide) {
    Game().AutoplaySpeed = 5;
    FormMain->View->AnimateMove(2, 2, 2, 3, false);
    EXPECT_TRUE(Pauses.empty());
    EXPECT_FALSE(FormMain->View->SquarePanels[2][2]->isHidden());
    EXPECT_TRUE(FormMain->View->PanelAnimatedPiece->isHidden());
}

TEST_F(Animation, AttackSlidesThereAndBack) {
    Game().AutoplaySpeed = 2;
    FormMain->View->AnimateMove(2, 2, 2, 3, true);
    EXPECT_EQ(Pauses, (std::vector<int>{250, 250}));
    EXPECT_FALSE(FormMain->View->PanelAnimatedPiece->isHidden());
    EXPECT_EQ(FormMain->View->PanelAnimatedPiece->pos(), SquarePosition(2, 2));
    EXPECT_TRUE(FormMain->View->SquarePanels[2][2]->isHidden());
    FormMain->View->HideAnimatedPiece();
    EXPECT_TRUE(FormMain->View->PanelAnimatedPiece->isHidden());
}

TEST_F(Animation, SlidesEndOnTheTargetWhateverTheirDirection) {
    Game().AutoplaySpeed = 3;
    FormMain->View->AnimateMove(2, 2, 3, 3, false);
    EXPECT_EQ(Pauses, std::vector<int>{125});
    EXPECT_EQ(FormMain->View->PanelAnimatedPiece->pos(), SquarePosition(3, 3));
    // A move along neither a line nor a diagonal still ends.
    FormMain->View->AnimateMove(2, 2, 3, 5, false);
    EXPECT_EQ(FormMain->View->PanelAnimatedPiece->pos(), SquarePosition(3, 5));
}

TEST_F(Animation, SlidesArePacedThroughTheOnePause) {
    Game().AutoplaySpeed = 4;
    SlideMsPerPixel = 2;
    FormMain->View->AnimateMove(2, 2, 2, 6, false);
    const int pixels = std::abs(SquarePosition(2, 6).y() - SquarePosition(2, 2).y());
    int paced = 0;
    for (size_t i = 0; i + 1 < Pauses.size(); ++i) {
        EXPECT_GE(Pauses[i], SlidePauseChunkMs);
        paced += Pauses[i];
    }
    EXPECT_GT(paced, 2 * pixels - SlidePauseChunkMs);
    EXPECT_LE(paced, 2 * pixels);
    EXPECT_EQ(Pauses.back(), 50);
}

// A move's steps played on the window's timers: nothing waits in a sleep, each square is drawn as it was
// when its step was reported, and done comes once, after the last step.
TEST_F(Animation, StepsPlayOnTheWindowsTimersAsTheyWereReported) {
    TBoardPainter::StepsAtOnce = false;
    Game().AutoplaySpeed = 2;
    SlideMsPerPixel = 1;
    TBoardPainter& painter = FormMain->View->Painter;
    const QLabel* banner = FormMain->View->LabelLeftBarrierMessage;
    FormMain->View->HideBanner();
    painter.BeginSteps();
    PutAll(Game(), {{3, 3, 1, 4}});
    painter.SquareChanged(3, 3, false, false);
    painter.PieceSlides(2, 2, 2, 3, true);
    painter.SlideEnded();
    painter.Banner("Attack!", "Attack!");
    painter.Pause(40);
    painter.BannerHidden();
    // The game goes on before the steps are shown: the square's later state must not leak into them.
    Game().GameBoard.at(3, 3).Occupant = sdEmpty;
    int done = 0;
    bool bannerSeen = false;
    painter.PlaySteps([&done] { ++done; });
    EXPECT_TRUE(Game().Flow.StepsShown());
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(banner->isHidden());  // the slide comes first
    EXPECT_FALSE(FormMain->View->PanelAnimatedPiece->isHidden());
    QElapsedTimer clock;
    clock.start();
    while (done == 0 && clock.elapsed() < 60000) {
        WaitForEvents(5);
        bannerSeen = bannerSeen || !banner->isHidden();
    }
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Game().Flow.StepsShown());
    EXPECT_TRUE(bannerSeen);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_TRUE(FormMain->View->PanelAnimatedPiece->isHidden());
    EXPECT_EQ(FormMain->View->PanelAnimatedPiece->pos(), SquarePosition(2, 2));
    EXPECT_FALSE(FormMain->View->SquarePanels[3][3]->isHidden());
    EXPECT_NE(FormMain->View->SquareImages[3][3]->property("PieceCode").toInt(), 0);
    EXPECT_TRUE(Pauses.empty());
    // The slide there and back with its two pauses of 250 ms, and the banner's 40 ms, were waited for.
    EXPECT_GE(clock.elapsed(), 2 * 250 + 40);
}

// Pauses that come outside a move's BeginSteps and PlaySteps: each case starts one and returns before it
// is over, the window's timers are served while it lasts, the board takes no input meanwhile, and what
// follows the pause stands once its time has passed. Nothing is held through the pause hook.
TEST_F(Animation, PausesOutsideAMovesStepsLeaveTheEventLoopRunning) {
    struct TCase {
        const char* Name;
        int LeastMs;
        std::function<void(TBoardView&)> Start;
        std::function<bool(TBoardView&)> Meanwhile;  // what shows while the pause lasts
        std::function<bool(TBoardView&)> After;      // what stands once it is over
    };
    auto digit = [](TBoardView& view, int column, int row) { return view.SquarePanels[row][column]->text(); };
    auto bannerUp = [](TBoardView& view) { return !view.LabelLeftBarrierMessage->isHidden(); };
    auto slideShown = [](TBoardView& view) { return !view.PanelAnimatedPiece->isHidden(); };
    auto placed = [](TBoardView& view) {
        int count = 0;
        for (int slot = 1; slot <= 44; ++slot) count += view.Game.PieceList[slot].UserPlaced;
        return count;
    };
    const TCase cases[] = {
        {"a debug digit, the next a quarter second later", 2 * 250,
         [](TBoardView& view) {
             view.WriteDebugDigit(3, 4, 7);
             view.WriteDebugDigit(4, 4, 8);
         },
         [&](TBoardView& view) { return digit(view, 3, 4) == "7" && digit(view, 4, 4) != "8"; },
         [&](TBoardView& view) { return digit(view, 3, 4) == "7" && digit(view, 4, 4) == "8"; }},
        {"a pause the game reports, then its banner", 40,
         [](TBoardView& view) {
             view.HideBanner();
             view.Painter.Pause(40);
             view.Painter.Banner("Attack!", "Attack!");
         },
         [&](TBoardView& view) { return !bannerUp(view); }, [&](TBoardView& view) { return bannerUp(view); }},
        {"a slide the game reports, there and back", 2 * 250,
         [](TBoardView& view) {
             view.Painter.PieceSlides(2, 2, 2, 3, true);
             view.Painter.SlideEnded();
         },
         [&](TBoardView& view) { return slideShown(view); },
         [&](TBoardView& view) {
             return !slideShown(view) && view.PanelAnimatedPiece->pos() == view.SquarePanels[2][2]->pos();
         }},
        {"the user's pieces placed one by one, then the half second", 20 + 500,
         [](TBoardView& view) {
             for (int slot = 1; slot <= 44; ++slot) view.Game.PieceList[slot].UserPlaced = 0;
             view.AnimateUserPlacement();
         },
         [&](TBoardView& view) { return placed(view) == 1; }, [&](TBoardView& view) { return placed(view) == 1; }},
    };
    TBoardPainter::StepsAtOnce = false;
    Game().AutoplaySpeed = 2;
    SlideMsPerPixel = 1;
    FormMain->show();
    TBoardView& view = *FormMain->View;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Pauses.clear();
        QElapsedTimer clock;
        clock.start();
        c.Start(view);
        // The start returns with its steps still to be shown, however long it took on a busy machine.
        EXPECT_TRUE(view.Game.Flow.StepsShown());
        EXPECT_TRUE(view.Game.Flow.Input() != TFlowInput::Acts);
        EXPECT_TRUE(c.Meanwhile(view));
        // A timer and a posted event, both served while the pause still holds what follows it.
        bool timerServed = false, postedServed = false;
        QTimer::singleShot(10, FormMain, [&] { timerServed = view.Game.Flow.StepsShown(); });
        QMetaObject::invokeMethod(FormMain, [&] { postedServed = view.Game.Flow.StepsShown(); }, Qt::QueuedConnection);
        while (view.Game.Flow.StepsShown() && clock.elapsed() < 60000)
            WaitForEvents(5);
        EXPECT_FALSE(view.Game.Flow.StepsShown());
        EXPECT_TRUE(timerServed);
        EXPECT_TRUE(postedServed);
        EXPECT_TRUE(c.After(view));
        EXPECT_GE(clock.elapsed(), c.LeastMs);
        EXPECT_TRUE(Pauses.empty());
    }
}

TEST_F(Animation, PlacementsFillTheBoardAndGreyTheTrays) {
    EmptyBoard(Game(), gmBlitz);
    // Blitz: a few pieces of each side, the computer's in its four rows.
    PutAll(Game(), {{1, 1, 2, 11}, {2, 1, 2, 12}, {3, 4, 2, 9}, {1, 10, 1, 11}, {4, 9, 1, 12}, {6, 7, 1, 9}});
    for (int slot = 1; slot <= 44; ++slot) Game().PieceList[slot].AIPlaced = Game().PieceList[slot].UserPlaced = 0;
    FormMain->View->AnimateUserPlacement();
    EXPECT_EQ(Pauses, (std::vector<int>{20, 20, 20, 500}));
    Pauses.clear();
    FormMain->View->AnimateComputerPlacement();
    EXPECT_EQ(Pauses, (std::vector<int>{20, 20, 20}));
    int placed[3] = {};
    for (int slot = 1; slot <= Game().PiecesPerSide; ++slot) {
        placed[1] += Game().PieceList[slot].AIPlaced;
        placed[2] += Game().PieceList[slot].UserPlaced;
    }
    EXPECT_EQ(placed[1], 3);
    EXPECT_EQ(placed[2], 3);
    EXPECT_FALSE(FormMain->View->SquarePanels[9][4]->isHidden());
}

}  // namespace
}  // namespace game
