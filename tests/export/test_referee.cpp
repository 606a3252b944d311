// Whole games through the exported functions: the library plays legal games against a random mover in
// every mode and with every move option.
#include "refereefixture.h"

// Each game is a test of its own, so that the suite shares the games out over the cores.
struct TLegalGame { const char* name; TOptions options; uint32_t seed; };
const TLegalGame LegalGames[] = {
    {"classic", {'P', false, 2, true, false, false}, 11},
    {"classic with special moves", {'P', true, 2, false, true, true}, 12},
    {"enhanced, power squares", {'Q', true, 0, true, false, false}, 13},
    {"enhanced, power moves only", {'Q', false, 1, true, false, true}, 14},
    {"blitz", {'R', true, 2, true, true, false}, 15},
};

void PrintTo(const TLegalGame& game, std::ostream* out) { *out << game.name; }

class RefereeLegalGame : public RefereeTest, public ::testing::WithParamInterface<TLegalGame> {};

TEST_P(RefereeLegalGame, LibraryPlaysLegalGamesInEveryMode) {
    const TLegalGame& c = GetParam();
    SCOPED_TRACE(c.name);
    const TEnd end = PlayGame(c.options, c.seed, 400);
    EXPECT_TRUE(end == endMoveLimit || end == endFlagTaken || end == endNoMovable || end == endResigned);
}

INSTANTIATE_TEST_SUITE_P(Games, RefereeLegalGame, ::testing::ValuesIn(LegalGames));

// The referee's own judgement of a repeated position, on made-up records: only an evading mover, a move
// the library marked as on a flag's or a bomb's threat or protection route, and the last move left may
// repeat one. The mark decides, not the rating: the balancing of the threat columns and the keeping of
// the strongest threat and protection may take a marked move's rating to 0, and a rating without a
// mark exempts nothing.
TEST(RefereeJudgement, RepeatIsAllowedOnlyForTheExemptMoves) {
    struct Case { const char* name; TRepeatRecord record; bool allowed; };
    auto with = [](int fromThreat, bool marked, int32_t tf, int32_t tb, int32_t tu, int32_t fp, int32_t bp,
                   int listed) {
        TRepeatRecord r;
        r.FromThreat = fromThreat;
        r.RouteMarked = marked;
        r.FlagThreat = tf;
        r.BombThreat = tb;
        r.UUThreat = tu;
        r.FlagProtect = fp;
        r.BombProtect = bp;
        r.ListedMoves = listed;
        return r;
    };
    const Case cases[] = {
        {"a plain move", with(0, false, 0, 0, 0, 0, 0, 12), false},
        {"an evading mover", with(2, false, 0, 0, 0, 0, 0, 12), true},
        {"a mover that is only guarded", with(1, false, 0, 0, 0, 0, 0, 12), false},
        {"a mover whose striker is not believed to beat it", with(3, false, 0, 0, 0, 0, 0, 12), false},
        {"a mover that risks a bad draw", with(4, false, 0, 0, 0, 0, 0, 12), false},
        {"on a flag threat's route", with(0, true, 30, 0, 0, 0, 0, 12), true},
        {"on a bomb guard's route", with(0, true, 0, 0, 0, 0, 5, 12), true},
        {"marked, its rating balanced away to 0", with(0, true, 0, 0, 0, 0, 0, 12), true},
        {"marked, its rating below 0", with(0, true, -12, 0, 0, 0, 0, 12), true},
        {"a positive rating without a mark", with(0, false, 30, 8, 0, 5, 5, 12), false},
        {"leaving a flag threat's route", with(0, false, -20, 0, 0, 0, 0, 12), false},
        {"threatening an unknown unmoved piece", with(0, false, 0, 0, 40, 0, 0, 12), false},
        {"the last move left", with(0, false, 0, 0, 0, 0, 0, 1), true},
        {"the last move left, leaving a route", with(0, false, -9, 0, 0, 0, 0, 1), true},
    };
    for (const Case& c : cases) EXPECT_EQ(RepeatIsAllowed(c.record), c.allowed) << c.name;
}

// A square dance of one computer piece while an opponent piece shuttles: from move 12 a move back into
// an earlier position is a repeat unless it reverses the side's previous move, and only in Classic with
// five computer mobiles.
TEST(RefereeJudgement, RepeatedPositionsAreFoundAsTheRuleCountsThem) {
    auto play = [](char mode, int mobiles, int moves) {
        TReferee referee({mode, false, 2, true, false, false});
        referee.At[1][7] = {1, 6, referee.Id(1, 7)};
        for (int k = 1; k < mobiles; ++k) referee.At[5 + k][10] = {1, 1 + k, referee.Id(5 + k, 10)};
        referee.At[10][10] = {1, 11, referee.Id(10, 10)};
        referee.At[1][2] = {2, 4, referee.Id(1, 2)};
        const TMove square[4] = {{1, 7, 1, 6}, {1, 6, 2, 6}, {2, 6, 2, 7}, {2, 7, 1, 7}};
        for (int n = 1; n <= moves; ++n)
            referee.Play(n % 2 == 1 ? (n % 4 == 1 ? TMove{1, 2, 1, 3} : TMove{1, 3, 1, 2}) : square[(n / 2 - 1) % 4]);
        return referee;
    };
    struct Case { const char* name; char mode; int mobiles, played; TMove move; bool repeats; };
    const Case cases[] = {
        {"back into the position after move 4", 'P', 5, 11, {1, 6, 2, 6}, true},
        {"the exact reversal of the side's previous move", 'P', 5, 11, {1, 6, 1, 7}, false},
        {"a new position", 'P', 5, 11, {1, 6, 1, 5}, false},
        {"before move 12", 'P', 5, 9, {1, 7, 1, 6}, false},
        {"with four computer mobiles", 'P', 4, 11, {1, 6, 2, 6}, false},
        {"in Enhanced", 'Q', 5, 11, {1, 6, 2, 6}, false},
    };
    for (const Case& c : cases) {
        const TReferee referee = play(c.mode, c.mobiles, c.played);
        EXPECT_EQ(referee.PositionRepeats(c.played + 1, c.move), c.repeats) << c.name;
    }
}

// A chase round a square of four: the computer's Three steps beside the opponent's Six, which flees each
// time to the square diagonal to it, so that after four chase steps the two stand as they did after
// the first. The chaser may not bring that position back (More Squares), may not go on after five
// steps except to attack (Continuous Chase), and once it has waited a move may not step back beside the
// Six unless a Nine it believes in stands in line with its destination (Resumed Chase).
TEST(RefereeJudgement, ChaseRulesJudgeAChaseRoundASquare) {
    const TMove moves[] = {
        {4, 8, 4, 7}, {6, 7, 6, 6}, {4, 7, 5, 7}, {6, 6, 5, 6},   // the opponent's Nine comes up; the chase begins
        {5, 5, 6, 5}, {5, 6, 5, 5}, {6, 5, 6, 6}, {5, 5, 6, 5},   // the Six flees and the Three follows round
        {6, 6, 5, 6}, {6, 5, 6, 6}, {5, 6, 5, 5}, {6, 6, 5, 6},   // move 12 brings back the position of move 4
        {5, 5, 6, 5}, {10, 7, 10, 6}, {1, 1, 1, 2},               // the Six flees, the computer waits a move
    };
    auto play = [&](int played, int nineBelieved) {
        TReferee referee({'P', false, 2, true, false, false});
        referee.At[6][7] = {1, 3, referee.Id(6, 7)};
        referee.At[10][7] = {1, 4, referee.Id(10, 7)};
        referee.At[10][10] = {1, 11, referee.Id(10, 10)};
        referee.At[5][5] = {2, 6, referee.Id(5, 5)};
        referee.At[4][8] = {2, 9, referee.Id(4, 8)};
        referee.At[1][1] = {2, 5, referee.Id(1, 1)};
        for (int n = 1; n <= played; ++n) referee.Play(moves[n - 1]);
        for (int y = 1; y <= 10; ++y)
            for (int x = 1; x <= 10; ++x) referee.Believed[x][y] = referee.At[x][y].Side == 2 ? 14 : 0;
        if (referee.At[5][7].Side == 2) referee.Believed[5][7] = nineBelieved;
        return referee;
    };
    enum TRule { moreSquares, continuousChase, resumedChase };
    struct Case { const char* name; TRule rule; int played, nineBelieved; TMove move; bool broken; };
    const Case cases[] = {
        {"back into the position after the first chase step", moreSquares, 11, 14, {6, 6, 5, 6}, true},
        {"out of the chase to a new position", moreSquares, 11, 14, {6, 6, 6, 7}, false},
        {"four chase steps", continuousChase, 11, 14, {6, 6, 5, 6}, false},
        {"a sixth step after five", continuousChase, 13, 14, {5, 6, 5, 5}, true},
        {"an attack after five", continuousChase, 13, 14, {5, 6, 5, 7}, false},
        {"back beside the chased piece after a wait", resumedChase, 15, 14, {5, 6, 5, 5}, true},
        {"the same with a Nine believed in line", resumedChase, 15, 9, {5, 6, 5, 5}, false},
        {"the chase not paused", resumedChase, 13, 14, {5, 6, 5, 5}, false},
    };
    for (const Case& c : cases) {
        const TReferee referee = play(c.played, c.nineBelieved);
        const int n = c.played + 1;
        const bool broken = c.rule == moreSquares       ? referee.MoreSquaresBroken(n, c.move)
                            : c.rule == continuousChase ? referee.ContinuousChaseBroken(n, c.move)
                                                        : referee.ResumedChaseBroken(n, c.move);
        EXPECT_EQ(broken, c.broken) << c.name;
    }
}

// The library's record of a move is read from the last listing of its first ply: the threat letter of
// the mover's square and the number of moves the list kept.
TEST(RefereeJudgement, ReadsTheMoveFromTheLastFirstPlyListing) {
    const std::string listing =
        "\r\nSORTED MOVES FOR PLY:   1             Att T-F ...  Net  F T S S P\r\n"
        "  1 ( 2, 7) TO ( 2, 6)  4  . VACANT     0   0  12  N N T W E\r\n"
        "  2 ( 5, 7) TO ( 5, 6)  9  . VACANT     0   0   4  N N T W E\r\n"
        "\r\n"
        "SORTED MOVES FOR PLY:   2             Att T-F ...  Net  F T S S P\r\n"
        "  1 ( 5, 4) TO ( 5, 5)  U  . VACANT     0   0  12  N N T W E\r\n"
        "\r\n"
        "SORTED MOVES FOR PLY:   1             Att T-F ...  Net  F T S S P\r\n"
        "  1 ( 5, 7) TO ( 5, 6)  9  . VACANT     0   0   4  U P T W E\r\n"
        "  2 ( 2, 7) TO ( 2, 6)  4  . VACANT     0   0  12  P N T W E\r\n"
        "  3 (10, 7) TO (10, 6)  4  . VACANT     0   0  12  N N   W S\r\n"
        "\r\n";
    struct Case { TMove move; bool found; int fromThreat; };
    const Case cases[] = {
        {{5, 7, 5, 6}, true, 2},
        {{2, 7, 2, 6}, true, 1},
        {{10, 7, 10, 6}, true, 0},
        {{5, 4, 5, 5}, false, 0},
    };
    for (const Case& c : cases) {
        TRepeatRecord record;
        EXPECT_EQ(ReadFirstPlyListing(listing, c.move, record), c.found) << c.move.From.X << "," << c.move.From.Y;
        if (!c.found) continue;
        EXPECT_EQ(record.FromThreat, c.fromThreat) << c.move.From.X << "," << c.move.From.Y;
        EXPECT_EQ(record.ListedMoves, 3);
    }
}

// Seeded games from the referee's sweeps, with the computer setups they were dealt: Classic games in
// which the computer recreated a position (each repeat must carry one of the exemptions), long games of
// the other option sets, and short Classic games against an opponent that flees or chases, in each of
// which a library that left one of the rules off would make a move the referee refuses (the rule is
// named beside it); the chased computer of seed 3000 evades into earlier positions, as it may. A test
// each, as above; every game is played without a time limit, so that it ends as it did in the sweep
// however busy the machine.
struct TSeededGame {
    TOptions options;
    uint32_t seed;
    const char* setup;
    size_t repeats;   // moves that broke a rule under an exemption
    TEnd end;
    TOpponent opponent = opRandom;
    int moveLimit = 400;
};
constexpr TOptions SeededClassic{'P', false, 2, true, false, false}, SeededSpecial{'P', true, 2, false, true, true};
constexpr TOptions SeededEnhanced{'Q', true, 0, true, false, false}, SeededPowerMoves{'Q', false, 1, true, false, true};
constexpr TOptions SeededBlitz{'R', true, 2, true, true, false};
const TSeededGame SeededGames[] = {
    {SeededClassic, 1327, "96789BB673/B41992B648/35B95SB789/97F8569845", 1, endFlagTaken},      // on a route
    {SeededClassic, 2194, "41B97B8974/9694597856/988B65385S/F9BB27936B", 1, endFlagTaken},      // evading
    {SeededSpecial, 11112, "3B4B69SB82/5B64877F55/9997819498/986BB73596", 1, endNoMovable},     // on a route
    {SeededSpecial, 11416, "846968533B/779BB815B8/974B879F9B/9562S65949", 1, endFlagTaken},     // evading
    {SeededEnhanced, 21000, "B4589BBB7B4/58F46B98891/53S96727B87/99957938666", 0, endMoveLimit},
    {SeededPowerMoves, 31002, "91S256898B9/96337749687/B7B5988F5B5/4997BB686B4", 0, endMoveLimit},
    {SeededBlitz, 41127, "6264B0300F/0905819500/007900B090/S078000000", 0, endNoMovable},
    {SeededClassic, 1080, "4987593144/55S672B968/9B59B88673/9B9BFB8679", 0, endMoveLimit, opFlees, 120},  // More Squares
    {SeededClassic, 1009, "8866934S5B/9586657919/739958924B/BB9B4787FB", 0, endMoveLimit, opFlees, 120},  // Continuous Chase
    {SeededClassic, 1001, "519B46454B/9B9B37F785/6866892B78/B995783S99", 0, endMoveLimit, opFlees, 120},  // Resumed Chase
    {SeededClassic, 3020, "3B7B49886B/369F85S717/66B8B5B554/9294798999", 0, endMoveLimit, opChases, 120}, // Position Repetition
    {SeededClassic, 3000, "BB45825638/53S6BB7476/991B799F89/994859678B", 5, endMoveLimit, opChases, 120}, // evading
};

void PrintTo(const TSeededGame& game, std::ostream* out) { *out << "seed " << game.seed; }

class RefereeSeededGame : public RefereeTest, public ::testing::WithParamInterface<TSeededGame> {};

TEST_P(RefereeSeededGame, SeededGamesRepeatPositionsOnlyAsTheRulesAllow) {
    const TSeededGame& c = GetParam();
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    Repeats.clear();
    Opponent = c.opponent;
    // The game ends as it did in the sweep: the setup and the seed replay it.
    EXPECT_EQ(PlayGame(c.options, c.seed, c.moveLimit, c.setup), c.end);
    EXPECT_EQ(Repeats.size(), c.repeats);
}

INSTANTIATE_TEST_SUITE_P(Games, RefereeSeededGame, ::testing::ValuesIn(SeededGames));


// The computer never reads a rank the rules hide. The game program hands the library the opponent's
// true ranks at the setup and with every move, for the game's records; a host of hidden ranks hands it
// only those combat reveals; and wrong ranks, handed in the same way, must change nothing either. The
// same seeded game, with the same computer setup, is played the three ways and the computer must choose
// the same move at every turn.
struct THiddenRanksGame { const char* name; TOptions options; uint32_t seed; int level; int moves; };
const THiddenRanksGame HiddenRanksGames[] = {
    {"classic, level 1, seed 31", {'P', false, 2, true, false, false}, 31, 1, 100},
    {"classic, level 2, seed 33", {'P', false, 2, true, false, false}, 33, 2, 60},
    {"enhanced, level 1, seed 37", {'Q', false, 0, true, false, false}, 37, 1, 80},
    {"blitz, level 1, seed 34", {'R', false, 2, true, false, false}, 34, 1, 80},
    {"blitz, level 2, seed 36", {'R', false, 2, true, false, false}, 36, 2, 40},
};

void PrintTo(const THiddenRanksGame& game, std::ostream* out) { *out << game.name; }

class RefereeHiddenRanks : public RefereeTest, public ::testing::WithParamInterface<THiddenRanksGame> {};

TEST_P(RefereeHiddenRanks, TheComputerChoosesAsIfTheOpponentsRanksWereWithheld) {
    const THiddenRanksGame& c = GetParam();
    Level = c.level;
    const char* const names[] = {"the opponent's true ranks handed in", "the ranks withheld", "wrong ranks handed in"};
    std::vector<TMove> played[3];   // [TOpponentRanks]
    for (const TOpponentRanks ranks : {ranksTrue, ranksWithheld, ranksWrong}) {
        SCOPED_TRACE(names[ranks]);
        OpponentRanks = ranks;
        SetRandomSeed(c.seed);   // the library deals the same computer setup every time
        PlayGame(c.options, c.seed, c.moves);
        ASSERT_FALSE(HasFailure());
        played[ranks] = ComputerMoves;
    }
    auto text = [](const TMove& m) {
        return std::to_string(m.From.X) + "," + std::to_string(m.From.Y) + " -> " + std::to_string(m.To.X) + "," +
               std::to_string(m.To.Y);
    };
    for (const TOpponentRanks ranks : {ranksWithheld, ranksWrong}) {
        const std::vector<TMove>& truth = played[ranksTrue];
        const std::vector<TMove>& other = played[ranks];
        const size_t common = std::min(truth.size(), other.size());
        size_t k = 0;
        while (k < common && truth[k] == other[k]) ++k;
        if (k < common)
            ADD_FAILURE() << "computer move " << k + 1 << " of " << common << " (game move " << 2 * (k + 1)
                          << "): with " << names[ranksTrue] << " " << text(truth[k]) << ", with " << names[ranks]
                          << " " << text(other[k]);
        EXPECT_EQ(truth.size(), other.size()) << "computer moves with " << names[ranksTrue] << " and with "
                                              << names[ranks];
    }
}

INSTANTIATE_TEST_SUITE_P(Games, RefereeHiddenRanks, ::testing::ValuesIn(HiddenRanksGames));
