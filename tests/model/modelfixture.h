// modelfixture.h -- the model tests' fixture: no application object and no window, a fresh data folder
// per test, the options at their defaults, a game of its own, and the pauses counted instead of waited for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game.h"

namespace game {

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override;

    std::string Folder;                 // this test's data folder, with "/"
    std::vector<int> Pauses;            // milliseconds of every pause
    TBoardEvents NoWindow;              // the game's reports, ignored but for the pauses
    TGame Game{NoWindow};               // the game the test plays
};

}  // namespace game
