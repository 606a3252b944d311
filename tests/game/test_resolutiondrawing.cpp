// test_resolutiondrawing.cpp -- what a move carried out on the program's board shows in the main window:
// the alert's flashes, the slide and the marked square.
#include <gtest/gtest.h>

#include <vector>

#include "Main.h"
#include "animations.h"
#include "gamefixture.h"
#include "global.h"
#include "implementmove.h"
#include "ini.h"
#include "piecerep.h"
#include "playfixture.h"

namespace game {
namespace {

class PlayGameResolution : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        EmptyBoard(Game(), gmClassic);
        Game().GameStatus.State = gsPlayingUnsaved;
        Game().AutoplaySpeed = 2;
        // A busy machine must not make the calibrated sleep skip the pauses the tests count.
        MinimumSleepMs = 1;
        SlideMsPerPixel = 0;
    }
};

TEST_F(PlayGameResolution, ComputerMoveFlashesSlidesAndMarksItsSquare) {
    StartProgram();
    MinimumSleepMs = 1;
    EmptyBoard(Game(), gmClassic);
    Game().GameStatus.State = gsPlayingUnsaved;
    PutAll(Game(), {{1, 7, 1, 5}, {1, 2, 2, 5}});
    FormMain->View->DrawAllSquares();
    ProgramOptions.MoveAlertsOption = 0;
    ProgramOptions.FlashDelayOption = 250;
    Pauses.clear();
    uint8_t result = 99;
    Game().ImplementPlainMove(1, 7, 1, 6, 0, sdAI, result);
    EXPECT_EQ(result, mrNoAttack);
    EXPECT_EQ(Pauses, (std::vector<int>{250, 250, 250}));
    EXPECT_EQ(Game().LastMoveMarked, 1);
    EXPECT_EQ(Game().LastMoveX, 1);
    EXPECT_EQ(Game().LastMoveY, 6);
    EXPECT_FALSE(FormMain->View->SquareDots[6][1]->isHidden());
    EXPECT_TRUE(FormMain->View->PanelAnimatedPiece->isHidden());
    EXPECT_EQ(Game().GameBoard.at(1, 6).Occupant, sdAI);
    // A hand-edited huge delay cannot freeze the program.
    ProgramOptions.FlashDelayOption = 100000000;
    Pauses.clear();
    Game().ImplementPlainMove(1, 6, 1, 5, 0, sdAI, result);
    EXPECT_EQ(Pauses[0], MaxFlashDelayMs);
}

}  // namespace
}  // namespace game
