// Net rating, rule filtering, classification, the sort and the selection of moves to search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harnessgame.h"
#include "netrating.h"
#include "searchfixture.h"
#include "searchcontext.h"

namespace {

// Reads the current ply's sort order, positions 1 through MoveCounts[Ply], as list indexes;
// position 1 holds the move ranked highest.
std::vector<int> SortedIndexes() {
    TSearchContext& ctx = MainSearchContext();
    std::vector<int> order;
    for (int p = 1; p <= ctx.SearchState.MoveCounts[ctx.SearchState.Ply]; ++p)
        order.push_back(ctx.SearchState.SortedMoves[ctx.SearchState.Ply][p]);
    return order;
}

class NetRatingTest : public ::testing::Test {
protected:
    void SetUp() override {
        NewSearchBoard(gmClassic);
        ClearSearchState();
    }
};

}  // namespace

TEST_F(NetRatingTest, WeighsTheColumnSumByPlyWithHalvesToEven) {
    struct Case { int sum; int ply; int net; };
    // The table pins the weighting: zero stays zero, the sign is kept (-150 at ply 1 gives -148 as
    // 150 gives 148), a sum of 50 at ply 1 or 10 at ply 3 passes unchanged, and larger sums lose
    // more, 250 at ply 7 falling to 218.
    const Case cases[] = {
        {100, 1, 99}, {-100, 1, -99}, {150, 1, 148}, {50, 1, 50}, {10, 3, 10}, {30, 3, 28}, {250, 7, 218},
        {0, 4, 0}, {-150, 1, -148},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sum << " at ply " << c.ply);
        EXPECT_EQ(NetRating(c.sum, c.ply), c.net);
    }
}

TEST_F(NetRatingTest, SumsEveryColumnButNetAndFinalAndLeavesThePassAlone) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(1, sdAI, 3);
    TSearchMove& m = AddTestMove(1);
    // Every column is set to 10 and then Net and Final are overwritten, so only the other 19
    // columns make up the 190, and a stale Net or Final would show in the sum.
    for (int c = 0; c < RatingColumnCount; ++c) m.Ratings[c] = 10;
    m.Ratings[rcNet] = 12345;
    m.Ratings[rcFinal] = 777;
    // A move with PassMark set keeps a Net of 0 even with a rating of 500.
    TSearchMove& pass = AddTestMove(0);
    pass.PassMark = 1;
    pass.Ratings[rcAtt] = 500;
    CalcNetRating(ctx);
    EXPECT_EQ(m.Net(), NetRating(190, 1));
    EXPECT_EQ(pass.Net(), 0);
}

TEST_F(NetRatingTest, QuickSortPutsHighKeysFirstAndEqualKeysInPartitionOrder) {
    TSearchContext& ctx = MainSearchContext();
    struct Case { std::vector<int> keys; std::vector<int> order; };
    // Keys are the Net given to AddTestMove; higher keys come first, and equal keys keep the order
    // the partitioning leaves, so {10, 20, 20} puts entry 3 before 2 and {10, 10, 10, 20} gives 1,
    // 3, 2 after 4.
    const Case cases[] = {
        {{10, 20, 20}, {3, 2, 1}},
        {{10, 10, 10, 20}, {4, 1, 3, 2}},
        {{5}, {1}},
        {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
        {{7, 7}, {1, 2}},
    };
    for (const Case& c : cases) {
        OpenTestPly(2, sdOpponent, 3);
        for (int key : c.keys) AddTestMove(1, key);
        SortSearchMoves(ctx);
        EXPECT_EQ(SortedIndexes(), c.order);
        for (int p = 1; p <= static_cast<int>(c.order.size()); ++p) EXPECT_EQ(ctx.SearchState.SortedMove(p).SortPosition, p);
    }
}

TEST_F(NetRatingTest, SortKeyAddsTheCategoryBonus) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(1, sdAI, 3);
    const int categories[] = {scLosing, scNormal, scSortHigh, scFlagCapture};
    // Four moves with the same Net of 7, one of each category, added from the lowest category up
    // so the sort must reverse them.
    for (int c : categories) AddTestMove(1, 7).SortCategory = static_cast<uint8_t>(c);
    SortSearchMoves(ctx);
    EXPECT_EQ(SortedIndexes(), (std::vector<int>{4, 3, 2, 1}));
    // The category bonus on the key: -5000 for losing, +5000 for sort high, +50000 for a flag
    // capture, with the normal move sorting between the losing and the sort-high ones.
    EXPECT_EQ(ctx.SearchState.ListMove(1).SortKey, 7 - 5000);
    EXPECT_EQ(ctx.SearchState.ListMove(3).SortKey, 5007);
    EXPECT_EQ(ctx.SearchState.ListMove(4).SortKey, 50007);
}

TEST_F(NetRatingTest, ClassifiesByTheFirstRuleThatHolds) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int ply;
        void (*prepare)(TSearchMove&);
        int category;
    };
    // Each case prepares one fresh move and checks its category, and the pairs show the rule
    // order: a flag capture beats a losing attack; a square of threat 2 is losing unless the mover
    // flees a known attacker to one only guessed; a win sorts high below the last ply but stays
    // normal on it; a flag threat needs Net to reach its TF rating; an evasion rating of 10 stays
    // normal and 11 sorts high; and at the last ply the lost square beats the flag capture.
    const Case cases[] = {
        {"flag capture", 1, [](TSearchMove& m) { m.FlagCaptureMark = 1; m.PredictedResult = arLose; }, scFlagCapture},
        {"losing attack", 1, [](TSearchMove& m) { m.PredictedResult = arLose; }, scLosing},
        {"onto a lost square", 1, [](TSearchMove& m) { m.ToThreat = 2; }, scLosing},
        {"fleeing a known attacker to a guessed one", 1,
         [](TSearchMove& m) {
             m.ToThreat = 2; m.FromThreat = 2; m.FromAttackerStatus = ksKnown; m.ToAttackerStatus = ksOneMove;
         },
         scSortHigh},
        {"fleeing towards a known attacker", 1,
         [](TSearchMove& m) {
             m.ToThreat = 2; m.FromThreat = 2; m.FromAttackerStatus = ksKnown; m.ToAttackerStatus = ksMatched;
         },
         scLosing},
        {"win", 3, [](TSearchMove& m) { m.PredictedResult = arWin; }, scSortHigh},
        {"flag threat below threshold at ply 3", 3,
         [](TSearchMove& m) { m.FlagThreatMark = 1; m.Ratings[rcTF] = 10; m.Net() = 9; }, scNormal},
        {"flag threat at threshold at ply 3", 3,
         [](TSearchMove& m) { m.FlagThreatMark = 1; m.Ratings[rcTF] = 10; m.Net() = 10; }, scSortHigh},
        {"evasion equal to threshold", 3, [](TSearchMove& m) { m.Ratings[rcET] = 10; }, scNormal},
        {"evasion above threshold", 3, [](TSearchMove& m) { m.Ratings[rcET] = 11; }, scSortHigh},
        {"UU threat at ply 2 needs 99", 2,
         [](TSearchMove& m) { m.UUThreatMark = 1; m.Ratings[rcTU] = 98; m.Net() = 500; }, scNormal},
        {"last ply keeps a win normal", 3, [](TSearchMove& m) { m.PredictedResult = arWin; }, scNormal},
        {"last ply marks a lost square", 3, [](TSearchMove& m) { m.ToThreat = 2; m.FlagCaptureMark = 1; }, scLosing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases run at the last ply (3 of 3); the others below it.
        const bool last = std::string(c.name).rfind("last ply", 0) == 0;
        // Odd plies are the computer's and even ones the opponent's; the last-ply cases search 3
        // deep, so their ply 3 is the last.
        OpenTestPly(c.ply, c.ply % 2 ? sdAI : sdOpponent, last ? 3 : 5);
        TSearchMove& m = AddTestMove(1);
        c.prepare(m);
        ClassifySearchMoves(ctx);
        EXPECT_EQ(m.SortCategory, c.category);
    }
}

TEST_F(NetRatingTest, CountsTheSortHighReason) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(1, sdAI, 3);
    AddTestMove(1).PredictedResult = arDraw;
    AddTestMove(2).MobileAdjacentMark = 1;
    ClassifySearchMoves(ctx);
    EXPECT_EQ(ctx.SearchState.Counters.SortHigh[1][shDraw], 1);
    EXPECT_EQ(ctx.SearchState.Counters.SortHigh[1][shMobileAdjacent], 1);
}

TEST_F(NetRatingTest, PrefersTheBestCandidateThenTheBestMoveThenTheFirst) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(3, sdAI, 5);
    // Net 90 but onto a square of threat 2: not a candidate, so the preferred move comes from the
    // rest.
    TSearchMove& risky = AddTestMove(1, 90);
    risky.ToThreat = 2;
    TSearchMove& quiet = AddTestMove(2, 40);
    TSearchMove& equal = AddTestMove(3, 40);
    MarkPreferredMoves(ctx);
    EXPECT_EQ(risky.CandidateMark, 0);
    EXPECT_EQ(quiet.PreferredMark, 1);
    EXPECT_EQ(quiet.CandidateMark + equal.CandidateMark, 2);
    EXPECT_EQ(equal.PreferredMark, 0);

    OpenTestPly(3, sdAI, 5);
    AddTestMove(1, 10).PredictedResult = arLose;
    TSearchMove& best = AddTestMove(2, 20);
    // With a negative AUU rating the move is no candidate, yet it still becomes the preferred one.
    best.Ratings[rcAUU] = -5;
    TSearchMove& equalBest = AddTestMove(3, 20);
    equalBest.ToThreat = 2;
    MarkPreferredMoves(ctx);
    EXPECT_EQ(best.PreferredMark, 1);
    EXPECT_EQ(best.CandidateMark, 0);
    EXPECT_EQ(equalBest.PreferredMark, 0);   // the first of equal moves stays the best

    OpenTestPly(4, sdOpponent, 5);
    AddTestMove(0).PassMark = 1;
    TSearchMove& hopeless = AddTestMove(2, -6000);
    hopeless.PredictedResult = arLose;
    MarkPreferredMoves(ctx);
    EXPECT_EQ(ctx.SearchState.ListMove(1).PreferredMark, 0);
    EXPECT_EQ(hopeless.PreferredMark, 0);   // the first move is the pass candidate: nothing preferred
}

TEST_F(NetRatingTest, FirstChoiceMoveIsTheOnlyPreferredLeaf) {
    TSearchContext& ctx = MainSearchContext();
    // Ply 3 of 3 is the last ply; two moves carry the first-choice mark and the Net-900 move
    // carries none.
    OpenTestPly(3, sdAI, 3);
    AddTestMove(1, 900);
    TSearchMove& first = AddTestMove(2, 5);
    first.FirstChoiceMark = 1;
    AddTestMove(3, 10).FirstChoiceMark = 1;
    MarkPreferredMoves(ctx);
    ClassifySearchMoves(ctx);
    SortSearchMoves(ctx);
    SelectMovesToExpand(ctx);
    int leaves = 0;
    for (int m = 1; m <= 3; ++m) leaves += ctx.SearchState.ListMove(m).SearchStatus == ssLeaf;
    EXPECT_EQ(leaves, 1);
    // Only the first marked move, entry 2 with Net 5, becomes a leaf; neither the later marked
    // move nor the Net-900 move does.
    EXPECT_EQ(first.SearchStatus, ssLeaf);
}

TEST_F(NetRatingTest, FullWidthPliesExpandEveryMoveNotSkipped) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(1, sdAI, 5);
    // Forty moves with Net 1 to 40, every tenth already skipped; at ply 1 each other move must
    // come out ssExpand whatever its place in the sort.
    for (int i = 1; i <= 40; ++i) AddTestMove(i, i).SearchStatus = i % 10 == 0 ? ssSkipped : ssNotExamined;
    MarkPreferredMoves(ctx);
    ClassifySearchMoves(ctx);
    SortSearchMoves(ctx);
    SelectMovesToExpand(ctx);
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(ctx.SearchState.ListMove(i).SearchStatus, i % 10 == 0 ? ssSkipped : ssExpand);
}

TEST_F(NetRatingTest, DeeperPliesExpandSortHighCandidatesPiecesAndFiveInAll) {
    TSearchContext& ctx = MainSearchContext();
    // Ply 3 of 5, computer: ten moves of two pieces, none a candidate except the last two.
    OpenTestPly(3, sdAI, 5);
    for (int i = 1; i <= 10; ++i) {
        // Entries 1 to 5 move piece 1 and entries 6 to 10 piece 2, with Net 99 down to 90.
        TSearchMove& m = AddTestMove(i <= 5 ? 1 : 2, 100 - i);
        m.ToThreat = 5;   // not a candidate square
    }
    // Entries 9 and 10 are the only moves onto candidate squares.
    ctx.SearchState.ListMove(9).ToThreat = 0;
    ctx.SearchState.ListMove(10).ToThreat = 0;
    ctx.SearchState.ListMove(7).MobileAdjacentMark = 1;   // sort high
    MarkPreferredMoves(ctx);
    ClassifySearchMoves(ctx);
    SortSearchMoves(ctx);
    SelectMovesToExpand(ctx);
    // Sorted: 7 (sort high), then 1..6, 8, 9, 10 by Net. Expanded: 7 (high), 1 (new piece, E 2),
    // 2, 3, 4 (E < 5), then 9 and 10 as candidates; 9 is also the preferred move.
    const int expected[11] = {0, 2, 2, 2, 2, 0, 0, 2, 0, 2, 2};
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ctx.SearchState.ListMove(i).SearchStatus, expected[i]);
    }
    EXPECT_EQ(ctx.SearchState.ListMove(9).PreferredMark, 1);
}

TEST_F(NetRatingTest, OpponentPlyExpandsThePassAndAllMovesWithoutUnknowns) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(4, sdOpponent, 5);
    // Eight opponent moves, each of a different piece, all Net 0 and none onto a candidate square,
    // then the pass as entry 9.
    for (int i = 1; i <= 8; ++i) AddTestMove(i, 0).ToThreat = 5;
    AddTestMove(0).PassMark = 1;
    Picture.SideTotals[sdOpponent].UnknownMobiles = 3;
    SortSearchMoves(ctx);
    SelectMovesToExpand(ctx);
    int expanded = 0;
    for (int i = 1; i <= 9; ++i) expanded += ctx.SearchState.ListMove(i).SearchStatus == ssExpand;
    EXPECT_EQ(ctx.SearchState.ListMove(9).SearchStatus, ssExpand);
    EXPECT_EQ(expanded, 4);   // the pass and three pieces

    // The statuses are reset so the selection runs again on the same sort; with no unknown mobiles
    // left each move, the pass included, is expanded.
    for (int i = 1; i <= 9; ++i) ctx.SearchState.ListMove(i).SearchStatus = ssNotExamined;
    Picture.SideTotals[sdOpponent].UnknownMobiles = 0;
    SelectMovesToExpand(ctx);
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(ctx.SearchState.ListMove(i).SearchStatus, ssExpand);
}

TEST_F(NetRatingTest, DecisiveMoveBecomesALeafAndEndsTheSelection) {
    TSearchContext& ctx = MainSearchContext();
    OpenTestPly(3, sdAI, 5);
    AddTestMove(1, 50).PredictedResult = arWin;   // sort high, still behind the flag capture
    TSearchMove& flag = AddTestMove(2, 10);
    flag.FlagCaptureMark = 1;
    AddTestMove(3, 40);
    ClassifySearchMoves(ctx);
    SortSearchMoves(ctx);
    SelectMovesToExpand(ctx);
    // The flag capture sorts first by its 50000 bonus, becomes a leaf, and the selection ends
    // there, so the win and the plain move stay not examined.
    EXPECT_EQ(flag.SearchStatus, ssLeaf);
    EXPECT_EQ(ctx.SearchState.ListMove(1).SearchStatus, ssNotExamined);
    EXPECT_EQ(ctx.SearchState.ListMove(3).SearchStatus, ssNotExamined);
}

namespace {

// SnapshotAfter: the position snapshot of the board with the piece on (x1, y1) moved to (x2, y2).
TPositionSnapshot SnapshotAfter(int x1, int y1, int x2, int y2) {
    TSearchContext& ctx = MainSearchContext();
    TPositionSnapshot snapshot{};
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) snapshot.at(x, y) = ctx.AIBoard.at(x, y).PieceId;
    // The piece is copied onto the target before its square is cleared; in the other order the
    // target would receive 0.
    snapshot.at(x2, y2) = snapshot.at(x1, y1);
    snapshot.at(x1, y1) = 0;
    return snapshot;
}

}  // namespace

TEST_F(NetRatingTest, RuleRemovalKeepsOneMoveAndNeverDropsAThreatRoute) {
    TSearchContext& ctx = MainSearchContext();
    GameOptions.PositionRepetitionOff = 0;
    for (int x = 1; x <= 5; ++x) PlaceAI(x, 8, rkScout);
    ctx.AIMoveNumber = 20;
    // Each of the three one-square moves recreates a position stored in history slots 5 to 7, so
    // all three fall under the repetition rule.
    const harness::TMove moves[3] = {{1, 8, 1, 7}, {2, 8, 2, 7}, {3, 8, 3, 7}};
    for (int k = 0; k < 3; ++k)
        GameRecord.AIPositionHistory[5 + k] = SnapshotAfter(moves[k].From.X, moves[k].From.Y, moves[k].To.X, moves[k].To.Y);

    for (int withRoute = 0; withRoute <= 1; ++withRoute) {
        SCOPED_TRACE(withRoute);
        OpenTestPly(1, sdAI, 3);
        for (const harness::TMove& mv : moves) {
            TSearchMove& m = AddTestMove(ctx.AIBoard.at(mv.From.X, mv.From.Y).PieceId);
            m.FromX = static_cast<uint8_t>(mv.From.X);
            m.FromY = static_cast<uint8_t>(mv.From.Y);
            m.ToX = static_cast<uint8_t>(mv.To.X);
            m.ToY = static_cast<uint8_t>(mv.To.Y);
        }
        // Entry 2 is the move from (2, 8); its bomb-threat mark makes it the one kept.
        if (withRoute) ctx.SearchState.ListMove(2).BombThreatMark = 1;
        RemoveRuleViolations(ctx);
        ASSERT_EQ(ctx.SearchState.MoveCounts[1], 1);
        // Without the mark the kept move is the last, from (3, 8), now the list's only entry.
        EXPECT_EQ(ctx.SearchState.ListMove(1).FromX, withRoute ? 2 : 3);
        EXPECT_EQ(ctx.SearchState.ListMove(2).MoverId, 0);   // freed entries are zeroed
    }

    // A threatened mover is never held back by the rule.
    OpenTestPly(1, sdAI, 3);
    // The same repeating moves again, but each mover stands on a square of threat 2, so both
    // remain.
    for (int k = 0; k < 2; ++k) {
        TSearchMove& m = AddTestMove(ctx.AIBoard.at(moves[k].From.X, moves[k].From.Y).PieceId);
        m.FromX = static_cast<uint8_t>(moves[k].From.X);
        m.FromY = 8;
        m.ToX = m.FromX;
        m.ToY = 7;
        m.FromThreat = 2;
    }
    RemoveRuleViolations(ctx);
    EXPECT_EQ(ctx.SearchState.MoveCounts[1], 2);
}
