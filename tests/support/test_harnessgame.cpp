// The harnesses' own rules: the order of the legal-move list (a seeded harness game picks its moves by
// their place in it) and the combat rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harnessgame.h"

namespace {

std::string Listed(const std::vector<harness::TMove>& moves) {
    std::string text;
    for (const harness::TMove& m : moves)
        text += std::to_string(m.From.X) + std::to_string(m.From.Y) + "-" + std::to_string(m.To.X) +
                std::to_string(m.To.Y) + " ";
    return text;
}

// A 5 by 5 board: a Nine on (2, 3) with a clear run up, an enemy Three two squares to its right and the
// lake (2, 1) below the square under it; a Five on (4, 4) above the Three; its own Flag on (1, 1).
harness::TTrueBoard SmallBoard() {
    harness::TTrueBoard board;
    board.Size = 5;
    board.At[2][3] = {sdAI, 9, 1, false};
    board.At[4][3] = {sdOpponent, 3, 2, false};
    board.At[2][1].Lake = true;
    board.At[4][4] = {sdAI, 5, 3, false};
    board.At[1][1] = {sdAI, 11, 4, false};
    return board;
}

TEST(HarnessGame, LegalMovesKeepTheirOrder) {
    const harness::TTrueBoard board = SmallBoard();
    harness::TMoveRules noRange;
    noRange.RangeAttacks = false;
    harness::TMoveRules clockwise;
    clockwise.StepsRoundClockwise = true;
    harness::TMoveRules specials = clockwise;
    specials.Specials = true;
    struct Case {
        const char* Name;
        harness::TMoveRules Rules;
        const char* Moves;
    };
    const Case cases[] = {
        {"up, right, left, down", {}, "23-24 23-25 23-33 23-43 23-13 23-22 44-45 44-54 44-34 44-43 "},
        {"a Nine's run stops short of a piece without range attacks", noRange,
         "23-24 23-25 23-33 23-13 23-22 44-45 44-54 44-34 44-43 "},
        {"single steps", harness::SingleSteps, "23-24 23-33 23-13 23-22 44-45 44-54 44-34 44-43 "},
        {"up, right, down, left", clockwise, "23-24 23-25 23-33 23-43 23-22 23-13 44-45 44-54 44-43 44-34 "},
        {"a Five's diagonals after its steps", specials,
         "23-24 23-25 23-33 23-43 23-22 23-13 44-45 44-54 44-43 44-34 44-33 44-35 44-53 44-55 "},
    };
    for (const Case& c : cases) EXPECT_EQ(Listed(board.LegalMoves(sdAI, c.Rules)), c.Moves) << c.Name;
}

TEST(HarnessGame, CombatRule) {
    using harness::TCombat;
    struct Case {
        int Mover, Defender;
        bool Aggression, OneTimeBombs;
        TCombat Result;
    };
    const Case cases[] = {
        {3, 5, false, false, TCombat::MoverWins},     {5, 3, false, false, TCombat::DefenderWins},
        {4, 4, false, false, TCombat::BothRemoved},   {4, 4, true, false, TCombat::MoverWins},
        {10, 1, false, false, TCombat::MoverWins},    {1, 10, false, false, TCombat::MoverWins},
        {10, 2, false, false, TCombat::DefenderWins}, {9, 11, false, false, TCombat::MoverWins},
        {8, 12, false, false, TCombat::MoverWins},    {7, 12, false, false, TCombat::DefenderWins},
        {7, 12, false, true, TCombat::BothRemoved},   {1, 12, true, false, TCombat::DefenderWins},
    };
    for (const Case& c : cases)
        EXPECT_EQ(harness::Combat(c.Mover, c.Defender, c.Aggression, c.OneTimeBombs), c.Result)
            << c.Mover << " on " << c.Defender << (c.Aggression ? ", aggression" : "")
            << (c.OneTimeBombs ? ", one-time bombs" : "");
}

}  // namespace
