// Recorded games replayed through the exported functions: the record format, a whole game kept in step
// with the library, and the search's view of a position from the record of a lost flag.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "gamereplay.h"

using namespace gamereplay;

namespace {

const std::string FlagScoutGame = std::string(TAVIK_FIXTURES_DIR) + "/games/flag-scout-game.txt";

TRecordedGame LoadFlagScoutGame() {
    TRecordedGame game;
    std::string error;
    EXPECT_TRUE(LoadRecordedGame(FlagScoutGame, game, error)) << error;
    return game;
}

// ListingLine is the first line of the listing that contains every one of the texts; empty when none.
std::string ListingLine(const std::string& listing, std::initializer_list<const char*> texts) {
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        bool all = true;
        for (const char* text : texts) all = all && line.find(text) != std::string::npos;
        if (all) return line;
    }
    return {};
}

// SearchAt replays the record up to the computer's move and asks the library for that move at the
// skill level, with the debug listing of the first two plies.
TSearchAnswer SearchAt(const TRecordedGame& game, int number, uint8_t skillLevel) {
    TGameReplay replay(game);
    replay.Start();
    AISetSkillLevel(1);
    AISetMoveTimeLimit(30);
    if (!replay.PlayUntil(number, 'C')) {
        ADD_FAILURE() << replay.Error;
        return {};
    }
    AISetSkillLevel(skillLevel);
    const TSearchAnswer answer = replay.Ask(2);
    EXPECT_FALSE(answer.NoMove);
    return answer;
}

}  // namespace

TEST(GameRecord, ReadsTheFormatAndNamesTheFaultyLine) {
    std::istringstream good(
        "# a comment\n"
        "option range-attacks off\r\n"
        "option setup-bombed on\n"
        "setup opponent\n"
        "  row 4: 9 9 7 1 5 9 10 4 9 9\n"
        "setup computer\n"
        "  row 10: 8 4 9 6 11 12 7 8 12 6\n"
        "\n"
        "1 O 1,4 1,6 move\n"
        "1 C 1,7 1,6 wins 5 9\n");
    TRecordedGame game;
    std::string error;
    ASSERT_TRUE(ParseRecordedGame(good, game, error)) << error;
    EXPECT_FALSE(game.RangeAttacks);
    EXPECT_TRUE(game.SetupBombed);
    EXPECT_EQ(game.Setup[2][7][4], 10);
    EXPECT_EQ(game.Setup[1][5][10], 11);
    ASSERT_EQ(game.Moves.size(), 2u);
    const TRecordedMove& reply = game.Moves[1];
    EXPECT_EQ(reply.Side, 'C');
    EXPECT_EQ(reply.Result, "wins");
    EXPECT_EQ(reply.ToX, 1);
    EXPECT_EQ(reply.ToY, 6);
    EXPECT_EQ(reply.AttackerRank, 5);
    EXPECT_EQ(reply.DefenderRank, 9);

    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"option fog on\n", "line 1: unknown option fog"},
        {"option jump maybe\n", "line 1: option <name> <on|off>"},
        {"row 4: 1 2 3\n", "line 1: a setup row outside a setup"},
        {"setup opponent\nrow 7: 1 1 1 1 1 1 1 1 1 1\n", "line 2: a setup row outside the side's rows"},
        {"setup computer\nrow 7: 1 1 1 1 1\n", "line 2: ten ranks 0..12 a row"},
        {"1 X 1,4 1,5 move\n", "line 1: <move> <O|C> <x,y> <x,y> <result>"},
        {"1 O 1,4 11,5 move\n", "line 1: a square off the board"},
        {"1 O 1,4 1,5 swaps\n", "line 1: unknown result swaps"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        EXPECT_FALSE(ParseRecordedGame(in, game, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(GameReplay, WholeGameStaysInStepWithTheLibrary) {
    const TRecordedGame game = LoadFlagScoutGame();
    ASSERT_EQ(game.Moves.size(), 253u);
    TGameReplay replay(game);
    replay.Start();
    AISetSkillLevel(1);
    AISetMoveTimeLimit(3);
    while (replay.Next < game.Moves.size()) ASSERT_TRUE(replay.PlayNext()) << replay.Error;
    EXPECT_EQ(game.Moves.back().Result, "flag");
    EXPECT_EQ(replay.Pieces[5][10].Side, 2);
    EXPECT_FALSE(replay.PlayNext());

    // A record that does not fit the board stops the replay at that move.
    TRecordedGame wrong = game;
    wrong.Moves[1].Result = "loses";
    TGameReplay stopped(wrong);
    stopped.Start();
    EXPECT_TRUE(stopped.PlayNext());
    EXPECT_FALSE(stopped.PlayNext());
    EXPECT_EQ(stopped.Error, "move 1 C: the board gives 'wins', the record 'loses'");
}

// Move 121 of the record: column 5 lies open from the unmoved opponent piece on (5,3) down to the
// computer's flag on (5,10). At ply 2 the search moves that piece as a Nine onto the flag, but an
// opponent capture of the flag counts in the search only when the computer's setup has a bombed-in
// flag; otherwise the capture is rated as lost, and no flag threat is listed for a never-moved piece.
TEST(GameReplay, OpenColumnToTheFlagCountsOnlyForABombedFlagSetup) {
    TRecordedGame game = LoadFlagScoutGame();
    const TSearchAnswer open = SearchAt(game, 121, 2);
    EXPECT_NE(ListingLine(open.Listing, {"SETUP WAS BOMBED:", "FALSE"}), "");
    EXPECT_NE(ListingLine(open.Listing, {"CONVERTED MOVE CODE  7 AT PLY  2 ( 5, 3) TO ( 5,10)"}), "");
    EXPECT_NE(ListingLine(open.Listing, {"( 5, 3) TO ( 5,10)  9  U LOSE    -125"}), "");
    EXPECT_NE(ListingLine(open.Listing, {"THREATS AGAINST AI FLAG:"}), "");
    EXPECT_EQ(ListingLine(open.Listing, {"TARGET: ( 5,10)"}), "");

    game.SetupBombed = true;
    const TSearchAnswer bombed = SearchAt(game, 121, 2);
    EXPECT_EQ(ListingLine(bombed.Listing, {"CONVERTED MOVE CODE  7 AT PLY  2 ( 5, 3)"}), "");
    EXPECT_NE(ListingLine(bombed.Listing, {"( 5, 3) TO ( 5,10)  9  U WIN"}), "");
    // The search now shuts the column between the Nine and the flag.
    EXPECT_EQ(bombed.ToX, 5);
    EXPECT_GE(bombed.ToY, 4);
    EXPECT_LE(bombed.ToY, 9);
}
