// Threat and protection columns: the route-mark columns, the reconciling passes, the region odds and
// the route re-search of T-M and E-T.
#include <gtest/gtest.h>

#include <cstring>

#include "boardknowledge.h"
#include "movegen.h"
#include "protection.h"
#include "searchfixture.h"
#include "squarethreats.h"
#include "threatcolumns.h"
#include "threats.h"
#include "searchcontext.h"

namespace {

// Each test starts from a fresh classic board and empty search state, with every piece analysis,
// route table and reach map zeroed, so the column passes see only the threats, protections and
// route marks that a test fills in by hand.
class ThreatColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TSearchContext& ctx = MainSearchContext();
        NewSearchBoard(gmClassic);
        ClearSearchState();
        std::memset(ctx.PieceAnalyses, 0, sizeof ctx.PieceAnalyses);
        std::memset(&ctx.RouteTables, 0, sizeof ctx.RouteTables);
        std::memset(&ctx.ReachMaps, 0, sizeof ctx.ReachMaps);
    }

    // A move from (5, 5) to (5, 4); its analysis record and the route table of its from-square.
    static TSearchMove& RouteMove(int ply = 2) {
        // The ply is opened again on each call. Ply 2 is the default, and the flag-threat test
        // asks for ply 1, where FlagThreatFound is checked.
        OpenTestPly(ply, sdAI, 5);
        TSearchMove& m = AddTestMove(30);
        m.FromX = 5;
        m.FromY = 5;
        m.ToX = 5;
        m.ToY = 4;
        m.SearchRank = rkCaptain;
        return m;
    }
    // Both helpers read the piece on (5, 5), where RouteMove starts. The analysis is indexed row
    // then column, and the route table's inner indices are likewise the row, then the column of
    // the marked square.
    static TPieceAnalysis& Analysis() {
    TSearchContext& ctx = MainSearchContext(); return ctx.PieceAnalyses[5][5]; }
    static TRouteSquare& RouteAt(int x, int y) {
    TSearchContext& ctx = MainSearchContext(); return ctx.RouteTables[5][5][y][x]; }
};

// SetThreats fills the six columns in the order TF, TB, TU, TM, FP, BP, which is also the order of
// the expected arrays below.
void SetThreats(TSearchMove& m, int32_t tf, int32_t tb, int32_t tu, int32_t tm, int32_t fp, int32_t bp) {
    m.Ratings[rcTF] = tf;
    m.Ratings[rcTB] = tb;
    m.Ratings[rcTU] = tu;
    m.Ratings[rcTM] = tm;
    m.Ratings[rcFP] = fp;
    m.Ratings[rcBP] = bp;
}

}  // namespace

TEST_F(ThreatColumnsTest, FlagThreatFollowsOrLeavesTheRoute) {
    TSearchContext& ctx = MainSearchContext();
    TPieceAnalysis& a = Analysis();
    // The analysis gives the piece on (5, 5) a flag threat four steps long against piece 77 on (5,
    // 1), worth 40 on the route and -12 off it.
    a.HasFlagThreat = 1;
    a.FlagThreatDistance = 4;
    a.FlagTargetId = 77;
    a.FlagTargetX = 5;
    a.FlagTargetY = 1;
    a.FlagThreatValue = 40;
    a.FlagThreatNegative = -12;

    // On the route: the value, the mark and the details.
    RouteAt(5, 4).FlagThreatCount = 1;
    // RouteMove's to-square (5, 4) was just marked, so this move lies on the flag route.
    TSearchMove& on = RouteMove(1);
    RateColumnTF(ctx);
    EXPECT_EQ(on.Ratings[rcTF], 40);
    EXPECT_EQ(on.FlagThreatMark, 1);
    // The details copy the analysis in the order distance, target id, target column, target row.
    EXPECT_EQ(std::vector<int>(on.FlagThreatInfo, on.FlagThreatInfo + 4), (std::vector<int>{4, 77, 5, 1}));
    EXPECT_EQ(ctx.SearchState.FlagThreatFound, 1);   // 25 or more at ply 1

    // Off the route: the negative value, except for a piece that must flee or ends beside the target.
    struct Case { const char* name; int toX, toY, fromThreat, predicted; int tf; };
    // Every case moves to a square with no route mark, since only (5, 4) is marked. The square (6,
    // 1) lies beside the target on (5, 1), and the arLose case rates 0 even though it leaves the
    // route.
    const Case cases[] = {
        {"leaves the route", 6, 5, stNone, arVacant, -12},
        {"flees a lost square", 6, 5, stUnprotected, arVacant, 0},
        {"ends beside the target", 6, 1, stNone, arVacant, 0},
        {"a losing strike is not rated", 6, 5, stNone, arLose, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSearchMove& m = RouteMove();
        m.ToX = static_cast<uint8_t>(c.toX);
        m.ToY = static_cast<uint8_t>(c.toY);
        m.FromThreat = static_cast<uint8_t>(c.fromThreat);
        m.PredictedResult = static_cast<uint8_t>(c.predicted);
        RateColumnTF(ctx);
        EXPECT_EQ(m.Ratings[rcTF], c.tf);
        EXPECT_EQ(m.FlagThreatMark, 0);
    }

    // Striking the target itself on the route is rated by Att, not here.
    RouteAt(5, 1).FlagThreatCount = 1;
    // Marking (5, 1) puts the target square on the route too. The strike names the target by its
    // id 77 with a predicted win.
    TSearchMove& strike = RouteMove();
    strike.ToY = 1;
    strike.TargetId = 77;
    strike.PredictedResult = arWin;
    RateColumnTF(ctx);
    EXPECT_EQ(strike.Ratings[rcTF], 0);
    EXPECT_EQ(strike.FlagThreatMark, 0);
}

TEST_F(ThreatColumnsTest, BombAndUUThreatsForgiveTakingAnUnknownPieceOffRoute) {
    TSearchContext& ctx = MainSearchContext();
    TPieceAnalysis& a = Analysis();
    a.HasUUThreat = 1;
    a.UUTargetId = 50;
    a.UUTargetX = 9;
    a.UUTargetY = 1;
    a.UUThreatNegative = -8;
    // The UU target is piece 50 on (9, 1), and the move to (4, 5) is off every route. A win over a
    // piece believed rank 13 is forgiven and rates 0, while the same win over believed rank 7
    // costs the full -8.
    TSearchMove& m = RouteMove();
    m.ToX = 4;
    m.ToY = 5;
    m.PredictedResult = arWin;
    m.TargetBelievedRank = 13;
    RateColumnTU(ctx);
    EXPECT_EQ(m.Ratings[rcTU], 0);
    m.TargetBelievedRank = 7;
    RateColumnTU(ctx);
    EXPECT_EQ(m.Ratings[rcTU], -8);
}

TEST_F(ThreatColumnsTest, ProtectorStrikingItsAttackerIntercepts) {
    TSearchContext& ctx = MainSearchContext();
    TPieceAnalysis& a = Analysis();
    // The protector's attacker is piece 61, standing on (5, 4), which is the to-square, and that
    // square is marked on the protect route.
    a.FlagProtector = 1;
    a.FlagProtectAttackerId = 61;
    a.FlagProtectAttackerX = 5;
    a.FlagProtectAttackerY = 4;
    a.FlagProtectValue = 30;
    a.FlagProtectNegative = -9;
    RouteAt(5, 4).FlagProtectCount = 1;
    TSearchMove& strike = RouteMove();
    strike.TargetId = 61;
    strike.PredictedResult = arWin;
    TSearchMove& step = AddTestMove(30);
    // The step is a copy of the strike with the target cleared and the result vacant. So the only
    // difference is whether the attacker is struck: the strike on 61 is an intercept rated 0 here,
    // while the plain step is a protection worth 30, with details attacker id, column, row.
    step = strike;
    step.TargetId = 0;
    step.PredictedResult = arVacant;
    RateColumnFP(ctx);
    EXPECT_EQ(strike.FlagInterceptMark, 1);
    EXPECT_EQ(strike.Ratings[rcFP], 0);
    EXPECT_EQ(step.FlagInterceptMark, 0);
    EXPECT_EQ(step.FlagProtectMark, 1);
    EXPECT_EQ(step.Ratings[rcFP], 30);
    EXPECT_EQ(std::vector<int>(step.FlagProtectInfo, step.FlagProtectInfo + 3), (std::vector<int>{61, 5, 4}));
}

TEST_F(ThreatColumnsTest, BalanceHalvesTheWeakerSign) {
    TSearchContext& ctx = MainSearchContext();
    struct Case { int32_t in[6]; int32_t out[6]; };
    // The positive and the negative entries are each summed, and the side with the smaller sum is
    // halved, each entry toward zero. In the second case 30 against -31 halves 30 to 15. In the
    // third, 35 against -36 gives 15 and 2. In the fourth, 36 against -35 gives -10 and -7. Equal
    // sums, as in the first case, and all zeros change nothing.
    const Case cases[] = {
        {{30, -20, -10, 0, 0, 0}, {30, -20, -10, 0, 0, 0}},
        {{30, -20, -11, 0, 0, 0}, {15, -20, -11, 0, 0, 0}},
        {{30, -20, 0, 5, 0, -16}, {15, -20, 0, 2, 0, -16}},
        {{30, -20, 0, 6, 0, -15}, {30, -10, 0, 6, 0, -7}},
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TSearchMove& m = RouteMove();
        SetThreats(m, c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]);
        BalanceThreatColumns(ctx);
        const int32_t got[6] = {m.Ratings[rcTF], m.Ratings[rcTB], m.Ratings[rcTU], m.Ratings[rcTM], m.Ratings[rcFP],
                                m.Ratings[rcBP]};
        EXPECT_EQ(std::vector<int32_t>(got, got + 6), std::vector<int32_t>(c.out, c.out + 6));
    }
}

TEST_F(ThreatColumnsTest, KeepStrongestThreatAndProtection) {
    TSearchContext& ctx = MainSearchContext();
    struct Case { int32_t tf, tb, tu, fp, bp; int32_t otf, otb, otu, ofp, obp; };
    // Among TF, TB and TU only one entry survives: the largest positive one if any is positive,
    // otherwise the most negative. A tie goes to the earlier column, so 40, 40 keeps TF and -30,
    // -30 keeps TB. FP and BP follow the same rule, and TM is set to 0 throughout.
    const Case cases[] = {
        {40, 40, 0, 0, 0, 40, 0, 0, 0, 0},
        {-10, 0, 5, 0, 0, 0, 0, 5, 0, 0},
        {-10, -30, -30, 0, 0, 0, -30, 0, 0, 0},
        {0, 0, 0, 20, 20, 0, 0, 0, 20, 0},
        {0, 0, 0, -5, 7, 0, 0, 0, 0, 7},
        {0, 0, 0, -5, -7, 0, 0, 0, 0, -7},
    };
    for (const Case& c : cases) {
        TSearchMove& m = RouteMove();
        m.PredictedResult = arLose;   // these two passes visit every move
        SetThreats(m, c.tf, c.tb, c.tu, 0, c.fp, c.bp);
        KeepStrongestThreat(ctx);
        KeepStrongestProtection(ctx);
        const std::vector<int32_t> got{m.Ratings[rcTF], m.Ratings[rcTB], m.Ratings[rcTU], m.Ratings[rcFP],
                                       m.Ratings[rcBP]};
        EXPECT_EQ(got, (std::vector<int32_t>{c.otf, c.otb, c.otu, c.ofp, c.obp}));
    }
}

TEST_F(ThreatColumnsTest, RegionOddsCountOtherTargetsNearTheTarget) {
    TMobileThreat entries[4]{};
    // The fourth and fifth fields of each entry are its square: (5, 5) for the target, then (6,
    // 5), (5, 8) and (9, 5). For the first product only the two entries inside the box multiply,
    // 1.4 times 1.2 giving 1.68, and (9, 5) adds nothing.
    entries[0] = {2, 10, rkMajor, 5, 5, 100, ksKnown};     // the target itself
    entries[1] = {3, 11, rkScout, 6, 5, 50, ksKnown};      // one step away
    entries[2] = {3, 12, rkScout, 5, 8, 50, ksKnown};      // three steps, inside the box
    entries[3] = {3, 13, rkScout, 9, 5, 50, ksKnown};      // outside the box
    // A Major: 1.4 for one step, 1.2 for three.
    EXPECT_DOUBLE_EQ(RegionOddsProduct(1, 1, 5, entries, 4, 10, rkMajor, 5), 1.4 * 1.2);
    // From a destination inside the box below the target, only the part toward it counts.
    EXPECT_DOUBLE_EQ(RegionOddsProduct(5, 7, 5, entries, 4, 10, rkMajor, 5), 1.4);
    // The inverse uses a box of two and no cap.
    EXPECT_DOUBLE_EQ(RegionOddsInverse(1, 1, 5, entries, 4, 10, rkMajor, 5), 1.0 / 1.4);
    // The product is capped at 2.
    entries[2] = {3, 12, rkScout, 4, 5, 50, ksKnown};
    // Moved to (4, 5) and (5, 6), three entries now stand one step from the target, and the
    // Marshal's product is held at the cap.
    entries[3] = {3, 13, rkScout, 5, 6, 50, ksKnown};
    EXPECT_DOUBLE_EQ(RegionOddsProduct(1, 1, 5, entries, 4, 10, rkMarshal, 5), 2.0);
}

TEST_F(ThreatColumnsTest, RouteReSearchRatesThreatsAndRestoresEverything) {
    TSearchContext& ctx = MainSearchContext();
    // The computer's Major three steps below a known enemy Lieutenant; a Scout of its own.
    PlaceAI(10, 10, rkFlag);
    // The flag and its two bombs give the computer's own flag its setting, and the Lieutenant
    // three squares up column 5 is the Major's target.
    PlaceAI(9, 10, rkBomb);
    PlaceAI(10, 9, rkBomb);
    PlaceAI(5, 6, rkMajor, 1);
    PlaceAI(1, 9, rkScout, 1);
    PlaceOpponent(5, 3, rkLieutenant);
    PlaceOpponent(8, 2, rkMiner);
    PlaceOpponent(1, 1, rkFlag, ksNone, 0).BelievedRank = 13;
    // Board knowledge is updated, then the ply's passes run in turn: threats and protection, move
    // generation, square threats, target values and predicted outcomes. This rates the moves as in
    // a ply before the route re-search.
    UpdateBoardKnowledge(ctx);
    OpenTestPly(1, sdAI, 5);
    CalcThreatsAndProtection(ctx, 1, sdAI);
    GenerateMoves(ctx);
    RateSquareThreats(ctx);
    RateTargetValues(ctx);
    PredictAttackOutcomes(ctx);
    const uint8_t major = ctx.AIBoard.at(5, 6).PieceId;
    // The Major must be a listed maker of a mobile threat; otherwise it has no route to re-search
    // and the checks below would prove nothing.
    ASSERT_EQ(ctx.MobileThreatMakers[major], 1);

    // The copies are static, which keeps these large tables out of the test's stack frame.
    static TBoard board;
    static TRouteTableMap routes;
    static TReachMapMap reach;
    static TPieceAnalysis analyses[12][12];
    board = ctx.AIBoard;
    routes = ctx.RouteTables;
    reach = ctx.ReachMaps;
    std::memcpy(analyses, ctx.PieceAnalyses, sizeof analyses);
    // Around RateRouteThreats, the board, routes, reach maps and analyses must all match their
    // copies byte for byte.
    RateRouteThreats(ctx);
    EXPECT_EQ(std::memcmp(&board, &ctx.AIBoard, sizeof board), 0);
    EXPECT_EQ(std::memcmp(&routes, &ctx.RouteTables, sizeof routes), 0);
    EXPECT_EQ(std::memcmp(&reach, &ctx.ReachMaps, sizeof reach), 0);
    EXPECT_EQ(std::memcmp(analyses, ctx.PieceAnalyses, sizeof analyses), 0);

    // The Major's analysis on (5, 6) holds its route distance to the Lieutenant. That distance
    // must be over 1, so that a step nearer still leaves a distance to check.
    const uint8_t lieutenant = ctx.AIBoard.at(5, 3).PieceId;
    int distance = 0;
    for (int k = 0; k < ctx.PieceAnalyses[6][5].MobileThreatCount; ++k)
        if (ctx.PieceAnalyses[6][5].MobileThreats[k].TargetId == lieutenant) distance = ctx.PieceAnalyses[6][5].MobileThreats[k].Distance;
    ASSERT_GT(distance, 1);
    // Moves of the ply are read with 1-based indices, up to the ply's move count.
    for (int i = 1; i <= ctx.SearchState.MoveCounts[1]; ++i) {
        const TSearchMove& m = ctx.SearchState.ListMove(i);
        SCOPED_TRACE(testing::Message() << int(m.FromX) << "," << int(m.FromY) << "->" << int(m.ToX) << "," << int(m.ToY));
        if (m.MoverId != major) {
            EXPECT_EQ(m.Ratings[rcTM], 0);   // Scouts are never re-routed
            continue;
        }
        // Every Major move still threatens the Lieutenant; the step along the route is a step nearer.
        EXPECT_GT(m.Ratings[rcTM], 0);
        EXPECT_EQ(m.MobileThreatMark, 1);
        int32_t sum = 0;
        int found = -1;
        for (int k = 0; k < m.ThreatenedTargetCount; ++k) {
            sum += m.ThreatTargetValues[k];
            if (m.ThreatTargetIds[k] == lieutenant) found = k;
        }
        // The TM rating is the sum of the values of every target the move still threatens.
        EXPECT_EQ(sum, m.Ratings[rcTM]);
        ASSERT_GE(found, 0);
        // Only the step to (5, 5), up the column toward the Lieutenant, is one step nearer; every
        // other Major move keeps the analysed distance.
        EXPECT_EQ(m.ThreatTargetSteps[found], m.ToY == 5 ? distance - 1 : distance);
    }
}
