// test_animation.cpp -- sliding pieces and the setups' appearance, on the real main window with the
// pauses recorded instead of waited for.
#include <gtest/gtest.h>

#include "Main.h"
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
