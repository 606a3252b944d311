// The debug text file: a whole search's listing in its order, the search unchanged by it, a file that
// cannot be created, and the line formats of the ply listings, the knowledge dump and the route
// listings on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "aimove.h"
#include "debuglistings.h"
#include "knowledgedump.h"
#include "protection.h"
#include "routelistings.h"
#include "searchfixture.h"
#include "threats.h"
#include "searchcontext.h"

namespace {

// The fake clock's reading in milliseconds. FakeClock reports the steady clock's epoch plus this
// value, and FakePause adds to it instead of sleeping. A search run under these hooks takes no
// real time, and every elapsed time it lists is exactly what a test sets here. SetUp resets it to
// 0.
int64_t FakeMilliseconds = 0;
std::chrono::steady_clock::time_point FakeClock() {
    return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(FakeMilliseconds);
}
void FakePause(int milliseconds) { FakeMilliseconds += milliseconds; }

// ReadListing splits the debug text file into its lines; every line must end in CR LF.
std::vector<std::string> ReadListing() {
    // Binary mode keeps CR LF bytes unchanged, so the check below sees the line ends the listing
    // really wrote.
    std::ifstream in(DebugFileName(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        // Every line, the last one included, must end in CR LF. Trailing text without one is
        // reported and dropped.
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last CR LF: " << text.substr(start, 40);
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // A bare LF inside a line would mean some line was ended by LF alone.
        EXPECT_THAT(lines.back(), testing::Not(testing::HasSubstr("\n")));
        // Steps past the two bytes of CR LF. For example, "A\r\n\r\n" gives {"A", ""}, and an
        // empty or missing file gives no lines.
        start = end + 2;
    }
    return lines;
}

// Index of the first line at or after from that starts with prefix; -1 when there is none.
int Find(const std::vector<std::string>& lines, const std::string& prefix, int from = 0) {
    // rfind(prefix, 0) == 0 tests for a prefix only, so headings must start their line. A from at
    // or past the end returns -1.
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    return -1;
}

// Zeros: the 18 columns between Att and Net, all 0.
std::string Zeros() {
    // Each column is four characters wide, so 18 zero columns make 72 characters.
    std::string z;
    for (int k = 0; k < 18; ++k) z += "   0";
    return z;
}

// Counts the lines starting with prefix, using the same test as Find.
int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

class DebugListingsTest : public ::testing::Test {
protected:
    // Each test starts from a classic board, a cleared search state and the fake clock at 0. Only
    // ply 1 is listed, routes are listed, and the bluff option is 0, which the listing shows as
    // ENABLED. The data folder is set before the old debug file is removed, because the file's
    // place follows the folder. Removing it lets each test read only what it wrote itself.
    void SetUp() override {
        NewSearchBoard(gmClassic);
        ClearSearchState();
        FakeMilliseconds = 0;
        SetSearchTiming(FakeClock, FakePause);
        const char* folder = std::getenv("TAVIK_DATA_DIR");
        Files.AIDataFolder = folder ? folder : "./";
        Files.AIUserName = "Tester";
        GameOptions.DebugRoutes = 1;
        GameOptions.DebugLastPly = 1;
        GameOptions.BluffDefenseOption = 0;
        std::filesystem::remove(DebugFileName());
    }
    // Closes any file a failed test left open, turns debugging off and clears the timing hooks, so
    // later tests do not run on the fake clock.
    void TearDown() override {
        CloseDebugFile();
        GameOptions.DebugEnabled = 0;
        SetSearchTiming(nullptr, nullptr);
    }
    // The computer's flag behind bombs, a Major and a Scout against two known enemies and the enemy's
    // flag and bombs, still unknown and unmoved.
    static void SmallGame() {
        // The computer's pieces stand on rows 9 and 10 and the opponent's on rows 1 to 3. The
        // opponent's flag and bombs are believed unknown and unmoved.
        PlaceAI(10, 10, rkFlag);
        PlaceAI(9, 10, rkBomb);
        PlaceAI(10, 9, rkBomb);
        PlaceAI(5, 9, rkMajor, 1);
        PlaceAI(1, 9, rkScout, 1);
        PlaceOpponent(5, 2, rkCaptain);
        PlaceOpponent(2, 3, rkSergeant);
        PlaceOpponent(1, 1, rkFlag, ksNone, 0).BelievedRank = rkUnknownUnmoved;
        for (const int x : {2, 3, 4}) PlaceOpponent(x, 1, rkBomb, ksNone, 0).BelievedRank = rkUnknownUnmoved;
        PlaceOpponent(1, 2, rkBomb, ksNone, 0).BelievedRank = rkUnknownUnmoved;
    }
    // The move chosen plus the positions searched and BestRatings[1]. These are the values
    // compared between a search with debugging and one without.
    struct TResult {
        uint8_t Squares[4];
        uint64_t Positions;
        int32_t Best;
    };
    // The board, the search state, the fixture and random seed 7 are rebuilt on every call. Two
    // calls with the same skill can then differ only in the debug option.
    static TResult Search(int debug, int skill) {
        TSearchContext& ctx = MainSearchContext();
        NewSearchBoard(gmClassic);
        ClearSearchState();
        SmallGame();
        SetRandomSeed(7);
        GameOptions.SkillLevel = static_cast<uint8_t>(skill);
        GameOptions.DebugEnabled = static_cast<uint8_t>(debug);
        // The from and to squares are truncated to uint8_t. That is enough for board coordinates
        // and makes the four squares comparable as a byte vector.
        TResult r{{0, 0, 0, 0}, 0, 0};
        const TBoardMove m = GetAIMove(ctx).Move;
        r.Squares[0] = static_cast<uint8_t>(m.From.X);
        r.Squares[1] = static_cast<uint8_t>(m.From.Y);
        r.Squares[2] = static_cast<uint8_t>(m.To.X);
        r.Squares[3] = static_cast<uint8_t>(m.To.Y);
        r.Positions = ctx.SearchState.PositionsSearched;
        r.Best = ctx.SearchState.BestRatings[1];
        return r;
    }
};

TEST_F(DebugListingsTest, SearchWritesDumpPlyListingsAndTotalsInOrder) {
    TSearchContext& ctx = MainSearchContext();
    Search(1, 1);
    // The search closes the file itself when it finishes, so no CloseDebugFile call is needed
    // before reading.
    EXPECT_FALSE(DebugFileIsOpen());   // closed when the search ends
    const std::vector<std::string> lines = ReadListing();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "BLUFF DEFENSE:               ENABLED");

    // The sections in the order the search writes them.
    const char* const order[] = {"AI",
                                 "OPPONENT",
                                 "AI LIKELY RANKS",
                                 "OPPONENT LIKELY RANKS",
                                 "PERCEIVED RANK",
                                 "PERCEIVED STATE",
                                 "WEAKER RANK FOR GUESS",
                                 "KNOWN OPPONENT SETUP PIECE RANKS",
                                 "AI SHIELDED SQUARES SCORES",
                                 "AI UU MOBILE RANK ODDS",
                                 "AI GUESSED PIECE MOBILE RANK ODDS",
                                 "OPPONENT SHIELDED SQUARES SCORES",
                                 "OPPONENT GUESSED PIECE MOBILE RANK ODDS",
                                 "AI UU ATTACK WINNING PERCENTAGES (FLAG EXCLUDED)",
                                 "NOMINAL UU ATTACK VALUES AGAINST AI",
                                 "NOMINAL UU ATTACK VALUES AGAINST OPPONENT",
                                 "NOMINAL UU ATTACK RESULTS AGAINST AI",
                                 "STANDARD UU ATTACK RESULTS AGAINST OPPONENT",
                                 "THREATS AGAINST OPPONENT FLAG:",
                                 "THREATS AGAINST AI FLAG:",
                                 "SORTED MOVES FOR PLY:   1",
                                 "PLY  1 BEST SEQUENCE FOR MOVE   1",
                                 "BEST FINAL SEQUENCE",
                                 "PROCESSED MOVES FOR PLY:    1",
                                 "MOBILE ROUTES FOR PLY:    ",
                                 "RECURSED MOVES FOR PLY:   ",
                                 "ROUTE SEAR FROM FOR PLY   ",
                                 "PRUNES FOR PLY:           ",
                                 "SORT HIGH WIN             ",
                                 "SORT HIGH PROTECT BOMB    ",
                                 "CONVERTED MOVE   1, PLY:    1",
                                 "FLAWED SEQUENCE  6, PLY:    3",
                                 "GRAND TOTAL PROCESSED MOVES    ",
                                 "GRAND TOTAL FLAWED SEQUENCES   ",
                                 "ELAPSED TIME                ",
                                 "RECURSIONS PER SECOND       "};
    // at moves past each heading found, so each heading must appear after the one before it. A
    // heading present only earlier in the file fails here.
    int at = 0;
    for (const char* heading : order) {
        SCOPED_TRACE(heading);
        const int next = Find(lines, heading, at);
        ASSERT_GE(next, 0);
        at = next + 1;
    }

    // Only ply 1 is listed, but the totals cover the three plies of the level.
    EXPECT_EQ(Count(lines, "SORTED MOVES FOR PLY:"), 1);
    // With DebugLastPly at 1 there is no ply 2 listing. Per-ply totals still come once for each of
    // the three plies searched at skill 1.
    EXPECT_EQ(Count(lines, "PLY  2 BEST SEQUENCE"), 0);
    EXPECT_EQ(Count(lines, "THREATS AGAINST OPPONENT FLAG:"), 1);
    EXPECT_EQ(Count(lines, "PRUNES FOR PLY:"), 3);
    EXPECT_EQ(Count(lines, "RECURSED MOVES FOR PLY:"), 3);
    EXPECT_EQ(Count(lines, "SORT HIGH UU THREAT"), 3);
    // Five rule-violation lines for each of the three plies.
    EXPECT_EQ(Count(lines, "RULE VIOLATION "), 5 * 3);

    // One sorted line per candidate of ply 1, and the processed count of ply 1 matches the best lines.
    const int sorted = Find(lines, "SORTED MOVES FOR PLY:");
    EXPECT_EQ(lines[sorted], "SORTED MOVES FOR PLY:   1" + std::string(13, ' ') +
                                 "Att T-F T-B T-U T-M F-P B-P AUU AGP Rev LPE E-T F-S Zug C-A C-D C-O C-F TER  Net  F "
                                 "T S S P");
    // The header is at sorted and the candidates take the next MoveCounts[1] lines, so the line
    // just after them must be blank.
    EXPECT_EQ(lines[sorted + 1 + ctx.SearchState.MoveCounts[1]], "");
    const int processed = ctx.SearchState.Counters.Processed[1];
    // Below the last ply every examined move is expanded: one best line each.
    const int expanded = ctx.SearchState.Counters.Recursed[1];
    EXPECT_GT(expanded, 0);
    EXPECT_EQ(Count(lines, "PLY  1 BEST SEQUENCE"), expanded);
    // Each best-sequence block ends with a rule of 38 dashes.
    EXPECT_EQ(Count(lines, std::string(38, '-')), expanded);
    // Ply 1 averages over a single node, so its average equals its processed count. With 12
    // processed moves the line ends in "12 AVERAGE:      12.0" after the width-12 count.
    EXPECT_EQ(lines[Find(lines, "PROCESSED MOVES FOR PLY:    1")],
              "PROCESSED MOVES FOR PLY:    1" + FormatInt(processed, 12) + " AVERAGE: " + FormatReal(processed, 9, 1));

    // The route searches were counted, so their per-search line is there; the fake clock stood still.
    EXPECT_GT(ctx.SearchState.Counters.TotalRouteSearches, 0);
    EXPECT_EQ(Count(lines, "ROUTE EVAL FROM PER SEARCH   "), 1);
    // No pause advanced FakeMilliseconds during the search, so the elapsed time reads 0.00 in a
    // width-13 field.
    EXPECT_EQ(lines[Find(lines, "ELAPSED TIME")], "ELAPSED TIME                " + std::string(9, ' ') + "0.00");

    // The next search replaces the listing.
    GameOptions.DebugLastPly = 2;
    Search(1, 1);
    const std::vector<std::string> again = ReadListing();
    EXPECT_EQ(Count(again, "BLUFF DEFENSE:"), 1);
    EXPECT_EQ(Count(again, "SORTED MOVES FOR PLY:   2"), ctx.SearchState.Counters.Recursed[1]);
}

// Runs both skills. Removing the file first shows that a search with debugging off creates none.
// DebugLastPly 7 lists every ply the search reaches, and it is put back to 1 afterwards.
TEST_F(DebugListingsTest, DebuggingChangesNothingInTheSearch) {
    for (int skill : {1, 2}) {
        SCOPED_TRACE(skill);
        std::filesystem::remove(DebugFileName());
        const TResult off = Search(0, skill);
        EXPECT_FALSE(std::filesystem::exists(DebugFileName()));
        GameOptions.DebugLastPly = 7;
        const TResult on = Search(1, skill);
        EXPECT_TRUE(std::filesystem::exists(DebugFileName()));
        EXPECT_EQ(std::vector<uint8_t>(off.Squares, off.Squares + 4), std::vector<uint8_t>(on.Squares, on.Squares + 4));
        EXPECT_EQ(off.Positions, on.Positions);
        EXPECT_EQ(off.Best, on.Best);
        GameOptions.DebugLastPly = 1;
    }
}

// Appending a folder that does not exist makes the file impossible to create. The search must
// still choose the same move over the same number of positions.
TEST_F(DebugListingsTest, FileThatCannotBeCreatedLosesOnlyTheListing) {
    const TResult expected = Search(0, 1);
    Files.AIDataFolder += "no such folder/";
    const TResult result = Search(1, 1);
    EXPECT_FALSE(std::filesystem::exists(DebugFileName()));
    EXPECT_EQ(std::vector<uint8_t>(expected.Squares, expected.Squares + 4),
              std::vector<uint8_t>(result.Squares, result.Squares + 4));
    EXPECT_EQ(expected.Positions, result.Positions);
}

// DeepestListed is the deepest ply whose route listings should appear. Listing stops at ply 3 even
// when DebugLastPly is 7.
TEST_F(DebugListingsTest, RouteListingsFollowDebugRoutesAndTheLastPly) {
    TSearchContext& ctx = MainSearchContext();
    // A search of five plies analyses plies 1 to 3: ply 1 once, a deeper ply once per expansion above it.
    struct Case {
        int LastPly;
        int Routes;
        int DeepestListed;   // 0: no listing
    };
    // The trace value packs a case, for example Case{7, 0, 0} traces as 70.
    for (const Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{7, 1, 3}, Case{7, 0, 0}}) {
        SCOPED_TRACE(c.LastPly * 10 + c.Routes);
        GameOptions.DebugLastPly = c.LastPly;
        GameOptions.DebugRoutes = static_cast<uint8_t>(c.Routes);
        Search(1, 2);
        int listed = 0;
        // Ply 1 is analysed once, and ply p once for each move recursed at ply p-1. For Case{2, 1,
        // 2} this expects 1 + Recursed[1] headings, and for DebugRoutes 0 it expects none.
        for (int p = 1; p <= c.DeepestListed; ++p) listed += p == 1 ? 1 : ctx.SearchState.Counters.Recursed[p - 1];
        const std::vector<std::string> lines = ReadListing();
        EXPECT_EQ(Count(lines, "THREATS AGAINST OPPONENT FLAG:"), listed);
        // The UU threat heading carries "(unused)" in the listing itself.
        EXPECT_EQ(Count(lines, "THREAT ROUTES AGAINST AI UUS: (unused)"), listed);
    }
}

// The ply listings on a hand-made line and ply.
class DebugListingsPlyTest : public DebugListingsTest {
protected:
    // The base SetUp runs first and removes the old file. The file is then opened directly,
    // without a search, so each test can call one dump function on hand-made data. MaxPly 3 bounds
    // the per-ply totals.
    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        DebugListingsTest::SetUp();
        GameOptions.DebugEnabled = 1;
        OpenDebugFile(ctx);
        ctx.SearchState.MaxPly = 3;
    }
    // Builds a move with its sort position, squares, mover rank, believed target rank and net
    // rating. Every other field stays zero.
    static TSearchMove Move(int position, int fx, int fy, int tx, int ty, int rank, int target, int net) {
        TSearchMove m{};
        m.SortPosition = static_cast<uint8_t>(position);
        m.FromX = static_cast<uint8_t>(fx);
        m.FromY = static_cast<uint8_t>(fy);
        m.ToX = static_cast<uint8_t>(tx);
        m.ToY = static_cast<uint8_t>(ty);
        m.SearchRank = static_cast<uint8_t>(rank);
        m.TargetBelievedRank = static_cast<uint8_t>(target);
        m.Net() = net;
        return m;
    }
    // Closes the file before it is read back, so everything the dump wrote is in it.
    std::vector<std::string> Close() {
        CloseDebugFile();
        return ReadListing();
    }
};

TEST_F(DebugListingsPlyTest, MoveSequenceEndsAtTheLastRankedEntry) {
    TSearchContext& ctx = MainSearchContext();
    TSearchLine line{};
    // The Major lists as rank 4 in the MOVE column. Ratings not set print as 0.
    line[1] = Move(2, 5, 9, 5, 8, rkMajor, 0, 40);
    line[1].Ratings[rcAtt] = 7;
    line[1].Ratings[rcTF] = -3;
    line[1].Ratings[rcTER] = 12;
    line[1].CandidateMark = 1;
    line[1].SortCategory = scSortHigh;
    line[1].SearchStatus = ssExpand;
    // Entry 2 is an opponent pass (rank 0) in the middle of the line; entry 3 a computer move.
    line[3] = Move(1, 1, 9, 1, 4, rkScout, rkSergeant, 15);
    line[3].SearchStatus = ssLeaf;
    // The final rating alternates signs along the line: entries 1 and 3 add and entry 2 subtracts.
    // Here that is 40 - 0 + 15 = 55, and the shorter line gives just 40.
    DumpMoveSequence(ctx, line);
    // A line whose last entry is a pass stops before it.
    TSearchLine shorter{};
    shorter[1] = line[1];
    DumpMoveSequence(ctx, shorter);
    const std::vector<std::string> lines = Close();
    // Five lines for the three-entry line (header, three entries, final rating) and three for the
    // one-entry line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0],
              std::string(39, ' ') +
                  "Att T-F T-B T-U T-M F-P B-P AUU AGP Rev LPT E-T F-S Zug C-A C-D C-O C-F TER  Net     S S P");
    // rcTF is the first column after Att and rcTER the last of the 18. The 16 columns between them
    // are zero.
    std::string columns = "  -3";
    for (int k = 0; k < 16; ++k) columns += "   0";
    columns += "  12";
    EXPECT_EQ(lines[1], " 1*  2 ( 5, 9) TO ( 5, 8) MOVE:  4  0    7" + columns + "   40     T H R");
    EXPECT_EQ(lines[2], " 2   0 ( 0, 0) TO ( 0, 0) MOVE:  0  0    0" + Zeros() + "    0       W N");
    EXPECT_EQ(lines[3], " 3*  1 ( 1, 9) TO ( 1, 4) MOVE:  9  7    0" + Zeros() + "   15       W T");
    EXPECT_EQ(lines[4], std::string(107, ' ') + "Final rating:   55");
    EXPECT_EQ(lines[5], lines[0]);
    EXPECT_EQ(lines[6], lines[1]);
    EXPECT_EQ(lines[7], std::string(107, ' ') + "Final rating:   40");
}

TEST_F(DebugListingsPlyTest, SortedMovesShowTheToThreatOnlyWhereTheMoverStands) {
    TSearchContext& ctx = MainSearchContext();
    ctx.SearchState.Ply = 1;
    GameOptions.DebugLastPly = 1;
    ctx.SearchState.MoveCounts[1] = 2;
    TSearchMove& win = ctx.SearchState.MoveLists[1][1];
    win = Move(0, 5, 9, 5, 8, rkMajor, rkCaptain, 120);
    win.PredictedResult = arWin;
    win.FromThreat = 1;
    // Putting 128 above 3 shows that only the low seven bits choose the letter.
    win.ToThreat = 128 + 3;   // the letter is taken modulo 128
    win.SortCategory = scFlagCapture;
    TSearchMove& lose = ctx.SearchState.MoveLists[1][2];
    lose = Move(0, 1, 9, 1, 8, rkScout, rkMarshal, -80);
    lose.PredictedResult = arLose;
    lose.ToThreat = 5;
    lose.SortCategory = scLosing;
    lose.SearchStatus = ssSkipped;
    // SortedMoves[1][k] is the MoveLists index of the k-th listed move. The position column shows
    // k, not the list index.
    ctx.SearchState.SortedMoves[1][1] = 2;   // sorted order: the losing move first
    ctx.SearchState.SortedMoves[1][2] = 1;
    DumpSortedMoves(ctx);
    // The base SetUp left DebugLastPly at 1, so the ply 2 call adds no lines. That leaves five
    // lines: blank, header, two moves and blank.
    ctx.SearchState.Ply = 2;   // beyond DebugLastPly: nothing
    DumpSortedMoves(ctx);
    const std::vector<std::string> lines = Close();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");
    // The numbers after the squares are the mover's rank and the target's believed rank: Scout 9
    // against Marshal 1 here, Major 4 against Captain 5 on the next line.
    EXPECT_EQ(lines[2], "  1 ( 1, 9) TO ( 1, 8)  9  1 LOSE       0" + Zeros() + "  -80  N     L I");
    EXPECT_EQ(lines[3], "  2 ( 5, 9) TO ( 5, 8)  4  5 WIN        0" + Zeros() + "  120  P G   W N");
    EXPECT_EQ(lines[4], "");
}

TEST_F(DebugListingsPlyTest, CodeLinesAndCountsByPly) {
    TSearchContext& ctx = MainSearchContext();
    ctx.SearchState.Ply = 1;
    // The arguments are the code, then the from square, then the to square: code 3 moving from (2,
    // 3) to (2, 4).
    LogRuleViolation(ctx, 3, 2, 3, 2, 4);
    LogFlawedSequence(ctx, 6);
    WriteCodeLine(ctx, dcConverted, 9, 10, 1, 9, 1);
    WriteCodeLine(ctx, dcFlawedMove, 8, 1, 2, 3, 4);
    // DebugLastPly 1 keeps the ply 2 violation out of the file. It is still counted under its ply
    // and code, and in the total for code 1.
    ctx.SearchState.Ply = 2;   // counted, not listed
    LogRuleViolation(ctx, 1, 1, 1, 1, 2);
    const std::vector<std::string> lines = Close();
    // The converted and flawed move labels differ in length, and padding after the shorter one
    // keeps the code numbers aligned.
    EXPECT_EQ(lines, (std::vector<std::string>{"RULE VIOLATION CODE  3 AT PLY  1 ( 2, 3) TO ( 2, 4)",
                                               "FLAWED SEQUENCE CODE  6 AT PLY  1",
                                               "CONVERTED MOVE CODE  9 AT PLY  1 (10, 1) TO ( 9, 1)",
                                               "FLAWED MOVE CODE     8 AT PLY  1 ( 1, 2) TO ( 3, 4)"}));
    EXPECT_EQ(ctx.SearchState.Counters.RuleViolations[2][1], 1);
    EXPECT_EQ(ctx.SearchState.Counters.TotalRuleViolations[1], 1);
}

TEST_F(DebugListingsPlyTest, BestSequenceJoinsTheCurrentLineAndTheReply) {
    TSearchContext& ctx = MainSearchContext();
    ctx.SearchState.Ply = 1;
    ctx.SearchState.CurrentLine[1] = Move(4, 5, 9, 5, 8, rkMajor, 0, 30);
    // The evaluations shown are the recursions since the root move began: 25 - 20 = 5.
    ctx.SearchState.Counters.TotalRecursed = 25;
    ctx.SearchState.Counters.RecursedAtRootMove = 20;
    TSearchLine child{};
    // DumpBestSequence takes entry 1 from CurrentLine at the ply, so this Marshal move and its 999
    // net never reach the listing.
    child[1] = Move(9, 1, 1, 1, 1, rkMarshal, 0, 999);   // overwritten by the current line
    child[2] = Move(2, 5, 2, 5, 3, rkCaptain, 0, 10);
    DumpBestSequence(ctx, child);
    const std::vector<std::string> lines = Close();
    // The seven lines are the heading, the column header, two entries, the final rating of 30 - 10
    // = 20, a blank line and the dash rule.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "PLY  1 BEST SEQUENCE FOR MOVE   4 EVALUATIONS       5");
    EXPECT_EQ(lines[2].substr(0, 10), " 1*  4 ( 5");
    EXPECT_EQ(lines[3].substr(0, 10), " 2   2 ( 5");
    EXPECT_EQ(lines[4], std::string(107, ' ') + "Final rating:   20");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], std::string(38, '-'));
}

TEST_F(DebugListingsPlyTest, TotalsAverageOverThePlyBeforeAndSkipEmptyRatios) {
    TSearchContext& ctx = MainSearchContext();
    TSearchCounters& c = ctx.SearchState.Counters;
    c.Processed[1] = 4;
    c.Processed[2] = 0;
    c.Recursed[1] = 4;
    c.Recursed[2] = 6;
    // Each ply averages its recursions over the moves processed at the ply before, and ply 1 over
    // one node. That gives 4 / 1 = 4.0 and 6 / 4 = 1.5. Ply 3 shows 0.0 because Processed[2] is 0
    // and nothing is divided by it.
    c.Recursed[3] = 9;   // the ply before processed nothing
    c.TotalRecursed = 19;
    c.SortHigh[1][shDraw] = 2;
    c.SortHigh[3][shDraw] = 5;
    // Sort counts are summed over plies 1 to MaxPly only, so the draw total is 2 + 5 = 7.
    c.SortHigh[4][shDraw] = 100;   // beyond MaxPly: not summed
    FakeMilliseconds = 2000;      // two seconds since the search started at 0
    // Recursion time is elapsed time less route time, 2.0 - 0.5 = 1.5 seconds. Recursions per
    // second divide by the elapsed time, 19 / 2.0 = 9.5.
    ctx.SearchState.RouteMilliseconds = 500;
    DumpSearchTotals(ctx);
    const std::vector<std::string> lines = Close();
    auto line = [&](const std::string& prefix) {
        const int at = Find(lines, prefix);
        return at < 0 ? std::string("(missing)") : lines[at];
    };
    EXPECT_EQ(line("RECURSED MOVES FOR PLY:     1"), "RECURSED MOVES FOR PLY:     1           4 AVERAGE:       4.0");
    EXPECT_EQ(line("RECURSED MOVES FOR PLY:     2"), "RECURSED MOVES FOR PLY:     2           6 AVERAGE:       1.5");
    EXPECT_EQ(line("RECURSED MOVES FOR PLY:     3"), "RECURSED MOVES FOR PLY:     3           9 AVERAGE:       0.0");
    EXPECT_EQ(Count(lines, "RECURSED MOVES FOR PLY:"), 3);
    EXPECT_EQ(line("GRAND TOTAL SORT DRAW"), "GRAND TOTAL SORT DRAW          " + FormatInt(7, 10));
    // ClearSearchState left no route searches counted, so neither per-search route line is
    // written.
    EXPECT_EQ(Count(lines, "ROUTE EVAL FROM PER SEARCH"), 0);
    EXPECT_EQ(Count(lines, "ROUTE EVAL TO PER SEARCH"), 0);
    EXPECT_EQ(line("ELAPSED TIME"), "ELAPSED TIME                " + FormatReal(2.0, 13, 2));
    EXPECT_EQ(line("RECURSION TIME"), "RECURSION TIME              " + FormatReal(1.5, 13, 2));
    EXPECT_EQ(line("RECURSIONS PER SECOND"), "RECURSIONS PER SECOND       " + FormatReal(9.5, 13, 2));
    EXPECT_EQ(lines.back(), "");
}

// The knowledge dump's maps and lines on a prepared state (no knowledge refresh).
TEST_F(DebugListingsTest, KnowledgeDumpMapsAndLines) {
    TSearchContext& ctx = MainSearchContext();
    // The enhanced board has 11 rows and 11 columns. Every map line is 11 fields of five
    // characters, 55 in all.
    NewSearchBoard(gmEnhanced);
    ASSERT_EQ(AIBoardRows, 11);
    PlaceAI(3, 11, rkMajor).BelievedRank = rkMajor;   // known to the opponent
    ctx.AIBoard.at(3, 11).Status = ksKnown;
    // PossibleRanks is indexed by rank minus one, so index 3 is the Major's rank 4.
    ctx.AIBoard.at(3, 11).PossibleRanks[4 - 1] = 1;
    PlaceAI(4, 11, rkMajor).PossibleRanks[4 - 1] = 1;
    Picture.AIFlagBombedIn = 1;
    Picture.OpponentFlagBombedIn = 0;
    GameOptions.BluffDefenseOption = 1;
    // Every odds entry is cleared first, so the totals hold only the three values set below.
    std::memset(Picture.UUMobileRankOdds, 0, sizeof Picture.UUMobileRankOdds);
    for (int x = 1; x <= 3; ++x) Picture.UUMobileRankOdds[11][x][1] = 100;   // adds up to 300
    GameOptions.DebugEnabled = 1;
    OpenDebugFile(ctx);
    WriteDebugData(ctx);
    CloseDebugFile();
    const std::vector<std::string> lines = ReadListing();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "BLUFF DEFENSE:              DISABLED");
    // The two flag lines differ because the computer's flag is marked bombed in and the opponent's
    // is not. Each appears exactly once.
    EXPECT_EQ(Count(lines, "  FLAG IS BOMBED:              " + std::string(" TRUE")), 1);
    EXPECT_EQ(Count(lines, "  FLAG LIKELY BOMBED:          " + std::string("FALSE")), 1);
    EXPECT_EQ(Count(lines, "  MOBILES:                  " + std::string("   4   2")), 1);

    // AI LIKELY RANKS, rank 4: the known Major shows nothing, the other one "Y"; 11 board lines.
    const int rank4 = Find(lines, "RANK: 4", Find(lines, "AI LIKELY RANKS"));
    ASSERT_GE(rank4, 0);
    // The known Major at column 3 prints "-" like an empty square. The unknown Major at column 4
    // prints "Y".
    EXPECT_EQ(lines[rank4 + 1].substr(0, 20), "    -    -    -    Y");
    EXPECT_EQ(lines[rank4 + 1].size(), 55u);
    // Eleven row lines follow the rank heading, then a blank line.
    EXPECT_EQ(lines[rank4 + 12], "");

    // Computer maps run from row 11 down to row 8.
    const int shielded = Find(lines, "AI SHIELDED SQUARES SCORES");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(lines[shielded + k].size(), 55u);
    EXPECT_EQ(lines[shielded + 5], "");

    // A rank-odds total is the full sum, and the maps of the ranks follow without empty lines.
    const int odds = Find(lines, "AI UU MOBILE RANK ODDS");
    // The total is the sum over the whole map, 3 × 100 = 300, and it follows the rank on the
    // heading line.
    EXPECT_EQ(lines[odds + 1], "RANK: 1 TOTAL: 300");
    EXPECT_EQ(lines[odds + 2].substr(0, 20), "  100  100  100    0");
    // Rank 1's four row lines take odds+2 to odds+5, so rank 2's heading follows at once with no
    // blank line.
    EXPECT_EQ(lines[odds + 6], "RANK: 2 TOTAL:   0");

    // Both value tables side by side, four opponent rows a rank.
    const int values = Find(lines, "NOMINAL UU ATTACK VALUES AGAINST OPPONENT");
    EXPECT_EQ(lines[values], "NOMINAL UU ATTACK VALUES AGAINST OPPONENT" + std::string(13, ' ') +
                                 "ADJUSTED UU ATTACK VALUES AGAINST OPPONENT");
    // The second table starts after a "  |" separator at column 55, just past the first table's 55
    // characters.
    EXPECT_EQ(lines[values + 2].substr(55, 3), "  |");
    EXPECT_EQ(lines[values + 6], "RANK: 2");

    // Off, nothing is written and nothing fails.
    GameOptions.DebugEnabled = 0;
    // With debugging off the call writes nothing. It runs after the file was closed, and the test
    // only requires that it does not fail.
    WriteDebugData(ctx);
}

TEST_F(DebugListingsTest, RouteListingLines) {
    TSearchContext& ctx = MainSearchContext();
    // All list counts are cleared, so only the entries set below are listed and every other
    // section is a heading and a blank line.
    std::memset(ctx.FlagThreatCounts, 0, sizeof ctx.FlagThreatCounts);
    std::memset(ctx.FlagProtectionCounts, 0, sizeof ctx.FlagProtectionCounts);
    std::memset(ctx.MobileCounts, 0, sizeof ctx.MobileCounts);
    std::memset(ctx.BombThreatCounts, 0, sizeof ctx.BombThreatCounts);
    std::memset(ctx.BombProtectionCounts, 0, sizeof ctx.BombProtectionCounts);
    ctx.FlagThreatCounts[sdAI] = 1;
    // The threat lists are indexed from 1, matching their counts.
    TThreat& t = ctx.FlagThreats[sdAI][1];
    t = TThreat{};
    t.AttackerRank = 8;
    t.AttackerX = 3;
    t.AttackerY = 7;
    t.TargetX = 4;
    t.TargetY = 1;
    t.Distance = 6;
    t.Value = 123;
    t.FlagOdds = 40;
    t.Interceptors = 2;
    t.SlackInterceptors = 11;
    t.StrongerSlackInterceptors = 0;
    t.InterceptValue = -45;
    // A released entry (no longer active) is still listed.
    ctx.FlagProtectionCounts[sdOpponent] = 1;
    TProtection& p = ctx.FlagProtections[sdOpponent][1];
    p = TProtection{};
    p.DefenderRank = 5;
    p.DefenderX = 4;
    p.DefenderY = 2;
    p.AttackerX = 3;
    p.AttackerY = 7;
    p.InterceptX = 3;
    p.InterceptY = 4;
    p.InterceptDistance = 3;
    p.Slack = 1;
    ctx.MobileCounts[sdAI] = 1;
    ctx.MobileList[1][sdAI] = TMobileEntry{};
    ctx.MobileList[1][sdAI].Rank = 8;
    ctx.MobileList[1][sdAI].X = 3;
    ctx.MobileList[1][sdAI].Y = 7;
    // The analysis is indexed [y][x], so it belongs to the mobile listed at (3, 7). The threat
    // route lines, with their NEG and INTERCEPTED fields, come from this analysis and not from
    // FlagThreats.
    TPieceAnalysis& a = ctx.PieceAnalyses[7][3];
    a = TPieceAnalysis{};
    a.HasFlagThreat = 1;
    a.FlagTargetX = 4;
    a.FlagTargetY = 1;
    a.FlagThreatDistance = 6;
    a.FlagThreatValue = 123;
    a.FlagThreatNegative = -9;
    a.FlagThreatIntercepted = 1;
    a.FlagInterceptorCount = 2;
    a.MobileThreatCount = 1;
    a.MobileThreats[0] = TMobileThreat{4, 0, 5, 4, 2, 0, 0};

    GameOptions.DebugEnabled = 1;
    OpenDebugFile(ctx);
    // Writes the computer side's listings only, whose headings all name the opponent's targets.
    WriteSideRouteListings(ctx, sdAI);
    CloseDebugFile();
    const std::vector<std::string> lines = ReadListing();
    const std::vector<std::string> expected = {
        "THREATS AGAINST OPPONENT FLAG:",
        " 8 AT ( 3, 7) TARGET: ( 4, 1) DISTANCE:  6 VALUE:  123 WEIGHTED ODDS: 40 INTERCEPTORS:  2 SLACK "
        "INTERCEPTORS: 11 STRONGER SLACK INTERCEPTORS: 0 INTERCEPT VALUE:  -45",
        "",
        "PROTECTION FOR OPPONENT FLAG:",
        " 5 AT ( 4, 2) INTERCEPTING: ( 3, 7) AT ( 3, 4) DISTANCE FROM FLAG WHERE INTERCEPTED: 3 SLACK:  1",
        "",
        "PROTECTION ROUTES FOR OPPONENT FLAG:",
        "",
        "THREAT ROUTES AGAINST OPPONENT FLAG:",
        " 8 AT ( 3, 7) TARGET: ( 4, 1) DISTANCE:  6 VALUE:  123 NEG:   -9 INTERCEPTED:  TRUE INTERCEPTORS:  2",
        "",
        "THREATS AGAINST OPPONENT BOMBS:",
        "",
        "PROTECTION FOR OPPONENT BOMBS:",
        "",
        "PROTECTION ROUTES FOR OPPONENT BOMBS:",
        "",
        "THREAT ROUTES AGAINST OPPONENT BOMBS:",
        "",
        "THREAT ROUTES AGAINST OPPONENT MOBILES:",
        " 8 AT ( 3, 7) TARGET RANK: 5 AT ( 4, 2), DISTANCE:  4",
        "",
        "THREAT ROUTES AGAINST OPPONENT UUS:",
        ""};
    EXPECT_EQ(lines, expected);
}

}  // namespace
