// Recorded games replayed through the exported functions: the record format, a whole game kept in step
// with the library, and the search's view of a position from the record of a lost flag. The exported
// functions are built into this program, so that a search whose chosen move is checked runs without a
// time limit: its move then never depends on how busy the machine is.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "gamereplay.h"
#include "aimove.h"
#include "global.h"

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

// NoTimeLimit: a limit no search reaches (the exported setter takes 3 to 30 seconds), so that the search
// goes through every ply however slowly the machine runs.
constexpr int32_t NoTimeLimit = 1000000;

// SearchAt replays the record up to the computer's move and asks the library for that move at the
// skill level, without a time limit, with the debug listing of the first two plies.
TSearchAnswer SearchAt(const TRecordedGame& game, int number, uint8_t skillLevel) {
    TGameReplay replay(game);
    EXPECT_TRUE(replay.Start()) << replay.Error;
    AISetSkillLevel(1);
    AISetMoveTimeLimit(30);
    if (!replay.PlayUntil(number, sdAI)) {
        ADD_FAILURE() << replay.Error;
        return {};
    }
    AISetSkillLevel(skillLevel);
    GameOptions.MoveTimeLimit = NoTimeLimit;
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
        "host opponent-setup random\n"
        "host opponent-ranks revealed\n"
        "host computer-setup given\n"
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
    EXPECT_TRUE(game.OpponentSetupRandom);
    EXPECT_FALSE(game.OpponentRanksHandedIn);
    EXPECT_FALSE(game.ComputerSetupDesigned);
    EXPECT_EQ(game.Setup[2][7][4], 10);
    EXPECT_EQ(game.Setup[1][5][10], 11);
    ASSERT_EQ(game.Moves.size(), 2u);
    const TRecordedMove& reply = game.Moves[1];
    EXPECT_EQ(reply.Side, sdAI);
    EXPECT_EQ(reply.Result, "wins");
    EXPECT_EQ(reply.To.X, 1);
    EXPECT_EQ(reply.To.Y, 6);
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
        {"host opponent-ranks some\n", "line 1: host opponent-setup <random|designed>, opponent-ranks <all|revealed> "
                                       "or computer-setup <designed|given>"},
    };
    const std::string host = "host opponent-setup random\nhost opponent-ranks revealed\nhost computer-setup given\n";
    for (const Case& c : cases) {
        std::istringstream in(c.text + host);
        EXPECT_FALSE(ParseRecordedGame(in, game, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // A record must say how its host drove the library.
    std::istringstream silent("host opponent-setup random\n1 O 1,4 1,5 move\n");
    EXPECT_FALSE(ParseRecordedGame(silent, game, error));
    EXPECT_EQ(error, "the record does not say how its host drove the library (host opponent-setup, opponent-ranks "
                     "and computer-setup)");
}

TEST(GameReplay, WholeGameStaysInStepWithTheLibrary) {
    const TRecordedGame game = LoadFlagScoutGame();
    ASSERT_EQ(game.Moves.size(), 253u);
    TGameReplay replay(game);
    ASSERT_TRUE(replay.Start()) << replay.Error;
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
    ASSERT_TRUE(stopped.Start()) << stopped.Error;
    EXPECT_TRUE(stopped.PlayNext());
    EXPECT_FALSE(stopped.PlayNext());
    EXPECT_EQ(stopped.Error, "move 1 C: the board gives 'wins', the record 'loses'");
}

// The flag lost to a Scout: the rule that takes an opponent's capture of a flag not bombed in for the
// attacker's loss, at work in the game as it was played. Move 121 of the record: column 5 lies open
// from the unmoved opponent piece on (5,3) down to the computer's flag on (5,10), the computer's
// designed setup has no bombed-in flag, and at ply 2 the search moves that piece as a Nine onto the
// flag, rates the capture as lost and lists no flag threat for a never-moved piece; the column stays
// open, and the opponent's Scout takes the flag at the end. Against the same position with the setup
// handed over as one with a bombed-in flag (a game not played), the capture counts and the search
// shuts the column.
TEST(GameReplay, FlagLostToAScoutTheCaptureOfAnUnbombedFlagRatedAsTheAttackersLoss) {
    TRecordedGame game = LoadFlagScoutGame();
    const TSearchAnswer open = SearchAt(game, 121, 2);
    EXPECT_NE(ListingLine(open.Listing, {"SETUP WAS BOMBED:", "FALSE"}), "");
    EXPECT_NE(ListingLine(open.Listing, {"CONVERTED MOVE CODE  7 AT PLY  2 ( 5, 3) TO ( 5,10)"}), "");
    EXPECT_NE(ListingLine(open.Listing, {"( 5, 3) TO ( 5,10)  9  U LOSE    -125"}), "");
    EXPECT_NE(ListingLine(open.Listing, {"THREATS AGAINST AI FLAG:"}), "");
    EXPECT_EQ(ListingLine(open.Listing, {"TARGET: ( 5,10)"}), "");

    game.ComputerSetupDesigned = false;
    game.SetupBombed = true;
    const TSearchAnswer bombed = SearchAt(game, 121, 2);
    EXPECT_EQ(ListingLine(bombed.Listing, {"CONVERTED MOVE CODE  7 AT PLY  2 ( 5, 3)"}), "");
    EXPECT_NE(ListingLine(bombed.Listing, {"( 5, 3) TO ( 5,10)  9  U WIN"}), "");
    // The search now shuts the column between the Nine and the flag.
    EXPECT_EQ(bombed.Move.To.X, 5);
    EXPECT_GE(bombed.Move.To.Y, 4);
    EXPECT_LE(bombed.Move.To.Y, 9);
}

namespace {

// FirstPlyRow is the row of a move in the first table of sorted first-ply moves; empty when none.
std::string FirstPlyRow(const std::string& listing, const char* squares) {
    const size_t table = listing.find("SORTED MOVES FOR PLY:   1");
    if (table == std::string::npos) return {};
    const size_t end = listing.find("\r\n\r\n", table);
    std::istringstream lines(listing.substr(table, end == std::string::npos ? std::string::npos : end - table));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find(squares) == 3) return line;
    }
    return {};
}

// RowColumn reads a rating column of a sorted-move row: 0 Att, then 1 T-F, ... 7 AUU ... 18 TER.
int RowColumn(const std::string& row, int column) {
    const size_t at = column == 0 ? 36 : 41 + 4 * (column - 1);
    const size_t width = column == 0 ? 5 : 4;
    return row.size() >= at + width ? std::atoi(row.substr(at, width).c_str()) : -99999;
}

// SpyOdds is the percent the knowledge dump gives for the opponent's unknown unmoved piece on (x, y)
// (rows 1..4) to be the Spy; -1 when the dump has no such entry.
int SpyOdds(const std::string& listing, int x, int y) {
    const size_t map = listing.find("OPPONENT UU MOBILE RANK ODDS");
    const size_t table = map == std::string::npos ? map : listing.find("RANK: 10 ", map);
    if (table == std::string::npos) return -1;
    std::istringstream lines(listing.substr(table));
    std::string line;
    std::getline(lines, line);
    for (int row = 4; row >= 1 && std::getline(lines, line); --row) {
        if (row != y) continue;
        std::istringstream values(line);
        int value = -1;
        for (int column = 1; column <= x; ++column) values >> value;
        return value;
    }
    return -1;
}

struct TSpyPosition {
    TSearchAnswer Answer;
    TBoardSquare SpySquare{};
};

// SpyPositionAt replays a record of a Marshal taken by an unmoved Spy up to the computer's capture and
// asks the library at Expert, without a time limit, with the listing of the first two plies.
TSpyPosition SpyPositionAt(const char* record, int number, int spyX, int spyY) {
    TRecordedGame game;
    std::string error;
    EXPECT_TRUE(LoadRecordedGame(std::string(TAVIK_FIXTURES_DIR) + "/games/" + record, game, error)) << error;
    TGameReplay replay(game);
    EXPECT_TRUE(replay.Start()) << replay.Error;
    AISetSkillLevel(1);
    AISetMoveTimeLimit(30);
    TSpyPosition position;
    if (!replay.PlayUntil(number, sdAI)) {
        ADD_FAILURE() << replay.Error;
        return position;
    }
    EXPECT_EQ(replay.Pieces[spyX][spyY].Rank, 10);
    auto board = std::make_unique<TBoard>();
    AIGetGamePosition(board.get(), nullptr, nullptr, nullptr);
    position.SpySquare = board->at(spyX, spyY);
    AISetSkillLevel(3);
    GameOptions.MoveTimeLimit = NoTimeLimit;
    position.Answer = replay.Ask(2);
    EXPECT_FALSE(position.Answer.NoMove);
    return position;
}

}  // namespace

// The Marshal that has just taken a piece beside an unmoved opponent piece is struck by it, the Spy.
// To the search that piece is unknown and unmoved: it makes no moves, so no reply of the second ply
// strikes the Marshal, and nothing on the destination threatens it (no piece there is believed a
// Spy). The one account of the risk is the destination's unknown unmoved neighbours: for the Marshal
// their Spy odds times four of its value, -Round(770 x 3 / 100 x 4) = -92 here, from the picture the
// library had in the game (the opponent's setup random, none of its ranks handed in). Move 92: the
// Marshal on (3,4) takes a Scout believed a 5 on (4,4), the Spy waiting on (4,3), and the search
// chooses that capture, as it did in the game.
TEST(GameReplay, MarshalBesideAnUnmovedSpyWeighsOnlyItsSpyOdds) {
    const TSpyPosition p = SpyPositionAt("spy-marshal-1.txt", 92, 4, 3);
    const std::string& listing = p.Answer.Listing;
    EXPECT_EQ(p.SpySquare.BelievedRank, rkUnknownUnmoved);
    EXPECT_EQ(p.SpySquare.Status, ksNone);
    EXPECT_EQ(p.SpySquare.PossibleRanks[10 - 1], 1);
    EXPECT_EQ(SpyOdds(listing, 4, 3), 3);

    const std::string capture = FirstPlyRow(listing, " ( 3, 4) TO ( 4, 4)  1  5 WIN ");
    ASSERT_NE(capture, "") << listing.substr(0, 200);
    EXPECT_EQ(RowColumn(capture, 0), 125);   // Att
    EXPECT_EQ(RowColumn(capture, 7), -92);   // AUU
    EXPECT_EQ(capture.substr(capture.size() - 9, 3), "N N");
    EXPECT_EQ(ListingLine(listing, {"( 4, 3) TO ( 4, 4)"}), "");
    EXPECT_NE(ListingLine(listing, {"( 5, 4) TO ( 4, 4)  8  1 LOSE"}), "");
    EXPECT_TRUE((p.Answer.Move == TBoardMove{{3, 4}, {4, 4}}));
}

// Move 83: the Marshal on (3,4) takes the known General on (3,3). Of its unknown unmoved neighbours
// (4,3), the Spy, has Spy odds of 3 and (3,2) of 4, while (2,3) cannot be the Spy: -Round(770 x 7 /
// 100 x 4) = -216 against the General's 600, and the capture is the computer's move, as in the game.
TEST(GameReplay, MarshalTakesTheGeneralBesideAnUnmovedSpy) {
    const TSpyPosition p = SpyPositionAt("spy-marshal-2.txt", 83, 4, 3);
    const std::string& listing = p.Answer.Listing;
    EXPECT_EQ(p.SpySquare.BelievedRank, rkUnknownUnmoved);
    EXPECT_EQ(p.SpySquare.PossibleRanks[10 - 1], 1);
    EXPECT_EQ(SpyOdds(listing, 4, 3), 3);
    EXPECT_EQ(SpyOdds(listing, 3, 2), 4);
    EXPECT_EQ(SpyOdds(listing, 2, 3), 0);

    const std::string capture = FirstPlyRow(listing, " ( 3, 4) TO ( 3, 3)  1  2 WIN ");
    ASSERT_NE(capture, "");
    EXPECT_EQ(RowColumn(capture, 0), 600);
    EXPECT_EQ(RowColumn(capture, 7), -216);
    EXPECT_EQ(capture.substr(capture.size() - 9, 3), "N N");
    EXPECT_EQ(ListingLine(listing, {"( 4, 3) TO ( 3, 3)"}), "");
    EXPECT_EQ(p.Answer.Move.From, (TSquare{3, 4}));
    EXPECT_EQ(p.Answer.Move.To, (TSquare{3, 3}));
}

namespace {

struct TReplayedGame {
    const char* file;
    int computerMoves;
    int asked;          // at Expert: every ExpertEvery-th computer move from the first
    int chosenAgain;    // of those, the moves the library chooses again
    int firstOther;     // the number of the first it chooses otherwise; 0 when none
};

void PrintTo(const TReplayedGame& game, std::ostream* out) { *out << game.file; }

// Each game's searches at Expert from its opening through its middle game to its end, every fifth
// computer move, under the sanitizers; the test command replays every computer move of each game at
// Expert in the release build (tavikreplay --as-played, whose figures stand in the README's replay table).
constexpr int ExpertEvery = 5;

}  // namespace

// Every recorded game replayed as its host drove the library, the library asked before each of its
// moves without a time limit, at the level the games were played (Expert) before every fifth and at
// skill 1 before the others: the moves it chooses again at Expert. A game it no longer replays move for
// move shows a search changed since the game; the figures stand here so that any further change is seen.
class GameReplayAsPlayed : public ::testing::TestWithParam<TReplayedGame> {};

TEST_P(GameReplayAsPlayed, TheLibraryChoosesTheRecordedComputerMovesAgain) {
    const TReplayedGame& c = GetParam();
    TRecordedGame game;
    std::string error;
    ASSERT_TRUE(LoadRecordedGame(std::string(TAVIK_FIXTURES_DIR) + "/games/" + c.file, game, error)) << error;
    const TAsPlayed seen = ReplayAsPlayed(game, ExpertEvery);
    ASSERT_EQ(seen.Error, "");
    EXPECT_EQ(seen.ComputerMoves, c.computerMoves);
    EXPECT_EQ(seen.Asked, c.asked);
    EXPECT_EQ(seen.ChosenAgain, c.chosenAgain);
    EXPECT_EQ(seen.FirstOther, c.firstOther);
}

const TReplayedGame ReplayedGames[] = {
    {"flag-scout-game.txt", 126, 26, 26, 0},
    {"spy-marshal-1.txt", 203, 41, 33, 21},
    {"spy-marshal-2.txt", 232, 47, 47, 0},
};

INSTANTIATE_TEST_SUITE_P(Games, GameReplayAsPlayed, ::testing::ValuesIn(ReplayedGames));
