// Attack values and predictions: strikes on unknown, guessed and known pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "boardfixture.h"
#include "global.h"
#include "mode.h"
#include "piecevalues.h"
#include "threats.h"
#include "uuattackvalue.h"
#include "searchcontext.h"

namespace {

// A Classic game with both sides' full piece sets, an empty board, no knowledge and no special moves.
void StartClassicGame() {
    // StartFullSetGame already empties the board, counts both full piece sets and clears
    // statistics, odds, marks and options. These three lines also clear the values it leaves
    // alone. Picture is shared by every test and every case, so each case starts from the same
    // baseline and nothing an earlier case set carries over.
    StartFullSetGame(gmClassic);
    std::memset(Picture.GuessedRankOdds, 0, sizeof Picture.GuessedRankOdds);
    std::memset(Picture.UUAttackWinPercent, 0, sizeof Picture.UUAttackWinPercent);
    // 255 is the baseline. Only the lotto cases in PredictAttackResultForTheOpponent change it (to
    // 2), and they do so in their prepare step.
    Picture.StrongestLottoRank = 255;
}

// Both ratios get the same value. The cases pass side 1 when the computer is ahead and side 2 when
// the opponent is, which is the computer being behind. By the case names, 2.0 is the higher level
// and 1.5 the lower one.
void SetAheadLevel(int side, double ratio) {
    Picture.SideTotals[side].MobileRatio = ratio;
    Picture.SideTotals[side].MobileValueRatio = ratio;
}

}  // namespace

// Checks which squares AdjustedUUAttackValue will value at all, before any of the rules in the
// next test apply.
TEST(AttackValues, AdjustedUUAttackValueGates) {
    TSearchContext& ctx = MainSearchContext();
    StartClassicGame();
    // Rows 5 and beyond: the nominal value, whatever stands there.
    Picture.UUWeightedOdds[6][3] = {0, 50, 50};
    // The arguments are x, y and the striker's rank. UUWeightedOdds is indexed [y][x], so [6][3]
    // here is square (3, 6).
    EXPECT_EQ(NominalUUAttackValue(ctx, 3, 6, 4), 225);  // half the opponent's flag worth of 450
    EXPECT_EQ(AdjustedUUAttackValue(ctx, 3, 6, 4), 225);
    // Rows 1..4: nothing to strike unless an unknown unmoved piece stands there.
    Picture.UUWeightedOdds[2][3] = {0, 50, 50};
    // On row 2 the odds alone give nothing: after StartClassicGame the square is empty.
    EXPECT_EQ(AdjustedUUAttackValue(ctx, 3, 2, 4), 0);
    // The target's true rank is 5, but it is believed unknown and unmoved. With the same odds as
    // on row 6 the value doubles from 225 to 450.
    TBoardSquare& s = PutPiece(3, 2, sdOpponent, 5, rkUnknownUnmoved);
    EXPECT_EQ(AdjustedUUAttackValue(ctx, 3, 2, 4), 450);
    // Only MoveCount changes, yet the value drops to 0, so the function reads the move count and
    // not just the believed rank.
    s.MoveCount = 1;
    EXPECT_EQ(AdjustedUUAttackValue(ctx, 3, 2, 4), 0);
    s.MoveCount = 0;
    // MoveCount is back at 0. A matched status alone is now enough to bar the strike.
    s.Status = ksMatched;
    EXPECT_EQ(AdjustedUUAttackValue(ctx, 3, 2, 4), 0);
    // Column 0 is never a play square, since EmptyBoard's loops start at 1. The row-12 call is
    // expected to give 0 as well.
    EXPECT_EQ(AdjustedUUAttackValue(ctx, 0, 2, 4), 0);
    EXPECT_EQ(AdjustedUUAttackValue(ctx, 3, 12, 4), 0);
}

// Each case is one rule of AdjustedUUAttackValue, checked against a fresh Classic game.
TEST(AttackValues, AdjustedUUAttackValueRules) {
    TSearchContext& ctx = MainSearchContext();
    // prepare runs after the shared set-up, so a case can override anything the baseline placed or
    // cleared. rank is the striker's rank, and odds is the target square's weighted odds.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int x, y, rank;
        TOddsTriple odds;
        int32_t expected;
    };
    // Every case strikes (3, 2) except the two lane cases, which strike (1, 4). One of those puts
    // a known Four on (2, 3) as the occupied partner lane. Lambdas that write ctx capture by
    // reference; the others capture nothing.
    const Case cases[] = {
        {"AI well ahead, nothing stronger left", [] { SetAheadLevel(1, 2.0); Picture.SideTotals[2].StrongestMobile = 3; },
         3, 2, 3, {40, 30, 30}, -99},
        {"AI well ahead, a stronger piece left", [] { SetAheadLevel(1, 2.0); Picture.SideTotals[2].StrongestMobile = 1; },
         3, 2, 2, {0, 30, 70}, 270},  // the nominal 0.3 x 900
        // A Four worth 424 (two factors). Nominal: 0.3 x 900 + 0.4 x (1 - 424) = 100.8.
        // Rescaled by 4 from flag 30: flag 100, bomb 7: 900 + 0.07 x (2 - 424) = 870.46.
        {"AI flag threatened: flag odds times 4", [&] { ctx.CriticalThreat = 1; }, 3, 2, 4, {40, 30, 30}, 870},
        {"AI flag threatened, no flag odds: flag 5", [&] { ctx.CriticalThreat = 1; }, 3, 2, 4, {40, 0, 60}, 45},
        // Behind at level 2 with a class-1 piece: flag 2, bomb 0, other 98.
        {"behind: flag odds times 2", [] { SetAheadLevel(2, 2.0); }, 3, 2, 4, {40, 0, 60}, 18},
        {"behind but the AI flag is sealed for good",
         [&] { SetAheadLevel(2, 2.0); Picture.AIFlagBombedIn = 1; ctx.AIRemainingPieces.of(rkMiner, 2) = 0; }, 3, 2, 4,
         {40, 0, 60}, -169},
        {"behind at level 1: a Nine gambles", [] { SetAheadLevel(2, 1.5); }, 3, 2, 9, {0, 0, 100}, 18},
        {"behind at level 1: a Four does not", [] { SetAheadLevel(2, 1.5); }, 3, 2, 4, {0, 0, 100}, 0},
        {"lane front row beside an occupied lane", [] { PutPiece(2, 3, sdOpponent, 4, 4); }, 1, 4, 7, {0, 0, 0}, 25},
        {"lane front row, partner lane empty", [] {}, 1, 4, 7, {0, 0, 0}, 0},
        {"an Eight on 3 % flag odds", [] {}, 3, 2, 8, {0, 3, 0}, 50},
        {"an Eight on 2 % flag odds", [] {}, 3, 2, 8, {0, 2, 0}, 18},
        {"a Spy while the enemy One lives", [] {}, 3, 2, 10, {0, 50, 50}, -9},
        {"a Spy once the enemy One is gone", [&] { ctx.AIRemainingPieces.of(rkMarshal, 2) = 0; }, 3, 2, 10,
         {0, 50, 50}, 450},
        {"a Four keeps its value", [] {}, 3, 2, 4, {0, 50, 50}, 450},
    };
    // The order inside each case matters: baseline, then target, then odds, then prepare. Prepare
    // must come last, because a prepare that ran before StartClassicGame would be wiped out.
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to any failure message, since every case runs in the
        // same loop.
        SCOPED_TRACE(c.name);
        StartClassicGame();
        // The target is always an opponent of true rank 5, believed unknown and unmoved, with
        // status ksNone. Its MoveCount is 0 because EmptyBoard zeroed the square.
        PutPiece(c.x, c.y, sdOpponent, 5, rkUnknownUnmoved);
        Picture.UUWeightedOdds[c.y][c.x] = c.odds;
        c.prepare();
        // The expected values in the table come from the odds triples. The middle value is the
        // flag odds, as the case names show.
        EXPECT_EQ(AdjustedUUAttackValue(ctx, c.x, c.y, c.rank), c.expected);
    }
}

// GuessedAttackOutcome values a strike by a Four on a guessed piece, given the striker's value as
// the last argument.
TEST(AttackValues, GuessedAttackOutcome) {
    TSearchContext& ctx = MainSearchContext();
    StartClassicGame();
    // A confident guess: a fifth of the difference, truncated.
    TBoardSquare& s = PutPiece(3, 3, sdOpponent, 9, 9, ksRoutePersist);
    EXPECT_EQ(GuessedAttackOutcome(ctx, 3, 3, 4, 132), -1);  // (125 - 132) / 5
    // Otherwise the ranks still open, weighted by their unknown counts: a Three beats the Four
    // ((500 - 350) / 10 = 15), two Fives lose to it (150 each), the Nine has none left.
    s.Status = ksSpeculative;
    // Switching to a speculative status moves the function onto the weighted path. The believed
    // rank 5 no longer decides the result alone.
    s.BelievedRank = 5;
    // PossibleRanks is indexed by rank minus one, so this marks Three, Five and Nine as still
    // possible.
    for (int r : {3, 5, 9}) s.PossibleRanks[r - 1] = 1;
    // UnknownPieces is indexed [rank][side]. Side 2 is the opponent here: one Three and two Fives
    // are unknown, and no Nine.
    ctx.SideStatistics.UnknownPieces[3][2] = 1;
    ctx.SideStatistics.UnknownPieces[5][2] = 2;
    // The weights sum to 1 + 2 + 0 = 3. The Nine has weight 0 and adds nothing, although it is
    // marked possible.
    EXPECT_EQ(GuessedAttackOutcome(ctx, 3, 3, 4, 350), 105);  // (15 + 300) / 3
    ctx.SideStatistics.UnknownPieces[3][2] = 0;
    ctx.SideStatistics.UnknownPieces[5][2] = 0;
    // With every weight at zero the test expects 0, not a division by a zero total.
    EXPECT_EQ(GuessedAttackOutcome(ctx, 3, 3, 4, 350), 0);
}

// AttackOutcomeValue nets an exchange between striker and target. The cases show which conditions
// raise, halve or cancel the plain difference.
TEST(AttackValues, AttackOutcomeValueRules) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int rank, side, targetStatus, fromThreat, toThreat;
        int32_t attacker, target, expected;
    };
    const Case cases[] = {
        {"plain exchange", [] {}, 4, 1, ksKnown, 0, 0, 75, 75, 0},
        {"plain gain", [] {}, 4, 1, ksKnown, 0, 0, 50, 75, 25},
        {"ignorable lesser piece: half the target", [] { Picture.SideTotals[2].StrongestUnknownMobile = 4; }, 7, 1,
         ksSpeculative, 0, 0, 75, 75, 38},
        {"an Eight near the AI flag", [] { Picture.AIFlagSquare = {1, 7}; }, 8, 1, ksSpeculative, 0, 0, 70, 95, 9},
        {"an Eight near the AI flag whose target's flag threat is well covered",
         [&] {
             // The AI flag on (1, 7) is three rows from the target on (1, 4). That is the "near"
             // case, against (1, 10) in the "far" cases.
             Picture.AIFlagSquare = {1, 7};
             // The list is read as entries 1..count for the side, so a count of 2 makes entry 2
             // visible.
             ctx.MobileCounts[2] = 2;
             ctx.MobileList[2][2] = TMobileEntry{};
             // Id 44 is the PieceId the loop gives the target, so the lookup finds this entry.
             ctx.MobileList[2][2].PieceId = 44;
             ctx.MobileList[2][2].X = 1;
             ctx.MobileList[2][2].Y = 4;
             // PieceAnalyses is indexed [y][x], so [4][1] is the target's square (1, 4), taken
             // from the entry's X and Y.
             ctx.PieceAnalyses[4][1].HasFlagThreat = 1;
             // Two interceptors count as cover; one does not, as the next test shows. The value
             // then rises from 9 to the plain gain, 95 - 70 = 25.
             ctx.PieceAnalyses[4][1].FlagInterceptorCount = 2;
         },
         8, 1, ksSpeculative, 0, 0, 70, 95, 25},
        {"an Eight far from the AI flag", [] { Picture.AIFlagSquare = {1, 10}; }, 8, 1, ksSpeculative, 0, 0, 70, 95, -9},
        {"an Eight striking a known piece", [] { Picture.AIFlagSquare = {1, 10}; }, 8, 1, ksKnown, 0, 0, 70, 95, 25},
        {"the striker is itself threatened", [] {}, 4, 1, ksKnown, 2, 0, 500, 95, 9},
        {"an ignorer while a stronger unknown lives", [] { Picture.SideTotals[2].StrongestUnknownMobile = 2; }, 4, 1,
         ksIgnorer, 0, 0, 75, 95, -9},
        {"a guess on a threatened square", [] {}, 4, 1, ksSpeculative, 0, 2, 75, 95, -9},
        {"the opponent on a threatened square", [] {}, 4, 2, ksSpeculative, 0, 2, 75, 95, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartClassicGame();
        // The target on (1, 4) is a Five, believed a Five, with the case's status. PieceId 44
        // links it to the mobile list in the flag-threat case.
        PutPiece(1, 4, sdOpponent, 5, 5, static_cast<uint8_t>(c.targetStatus)).PieceId = 44;
        // StartFullSetGame does not touch MobileCounts or PieceAnalyses, and one case fills them.
        // Both are therefore cleared in every case before prepare runs.
        std::memset(ctx.MobileCounts, 0, sizeof ctx.MobileCounts);
        std::memset(ctx.PieceAnalyses, 0, sizeof ctx.PieceAnalyses);
        c.prepare();
        // AttackerStatus is ksNone throughout, so only the target's status varies. In the
        // ignorable case, half of 75 is 37.5, and the expected 38 shows it rounds up.
        EXPECT_EQ(AttackOutcomeValue(ctx, {.Target = {1, 4},
                                           .Rank = c.rank,
                                           .Side = c.side,
                                           .AttackerValue = c.attacker,
                                           .TargetValue = c.target,
                                           .AttackerStatus = ksNone,
                                           .TargetStatus = c.targetStatus,
                                           .FromThreat = c.fromThreat,
                                           .ToThreat = c.toThreat}),
                  c.expected);
    }
}

// FlagThreatCovered takes a piece id and a side. It finds the id in that side's mobile list, then
// reads the analysis at the entry's square.
TEST(AttackValues, FlagThreatCoveredFindsTheListedPiece) {
    TSearchContext& ctx = MainSearchContext();
    StartClassicGame();
    std::memset(ctx.MobileCounts, 0, sizeof ctx.MobileCounts);
    std::memset(ctx.PieceAnalyses, 0, sizeof ctx.PieceAnalyses);
    // With both tables cleared, no id is listed, so nothing is covered.
    EXPECT_FALSE(FlagThreatCovered(ctx, 44, 2));
    // MobileList is indexed [entry][side]. Entries 1 and 2 of side 2 are filled below.
    ctx.MobileCounts[2] = 2;
    ctx.MobileList[1][2] = TMobileEntry{};
    ctx.MobileList[1][2].PieceId = 12;
    ctx.MobileList[1][2].X = 2;
    ctx.MobileList[1][2].Y = 2;
    ctx.MobileList[2][2] = TMobileEntry{};
    ctx.MobileList[2][2].PieceId = 44;
    ctx.MobileList[2][2].X = 4;
    ctx.MobileList[2][2].Y = 3;
    // [3][4] is square (4, 3), the one listed for id 44. The analysis is found through the entry's
    // coordinates, not through the id.
    ctx.PieceAnalyses[3][4].HasFlagThreat = 1;
    ctx.PieceAnalyses[3][4].FlagInterceptorCount = 1;
    EXPECT_FALSE(FlagThreatCovered(ctx, 44, 2));  // one interceptor is not cover
    ctx.PieceAnalyses[3][4].FlagInterceptorCount = 2;
    EXPECT_TRUE(FlagThreatCovered(ctx, 44, 2));
    // Side 1's count is still 0 after the clear, so id 44 is not found for it.
    EXPECT_FALSE(FlagThreatCovered(ctx, 44, 1));  // listed for the other side only
    EXPECT_FALSE(FlagThreatCovered(ctx, 12, 2));  // no flag threat
    EXPECT_FALSE(FlagThreatCovered(ctx, 44, 3));
    // Lowering the count hides entry 2, even though its data stay in the list.
    ctx.MobileCounts[2] = 1;                     // beyond the listed count
    EXPECT_FALSE(FlagThreatCovered(ctx, 44, 2));
}

// PredictAttackResult's arguments are target square, striker rank, side, two values, the
// from-threat and the line start. UUAttackWinPercent is indexed [y][x][rank].
TEST(AttackValues, PredictAttackResultForTheAI) {
    TSearchContext& ctx = MainSearchContext();
    StartClassicGame();
    PutPiece(3, 2, sdOpponent, 5, rkUnknownUnmoved);
    Picture.UUAttackWinPercent[2][3][4] = 50;
    // The results fit a product threshold on the win percent and the fifth argument. 50 × 100 and
    // 100 × 50 give arWin, while 49 × 100 and 50 × 99 give arUseful.
    EXPECT_EQ(PredictAttackResult(ctx, {3, 2}, 4, 1, 100, 10, 0, 0), arWin);
    // With the sixth argument at 0, the same 50 percent is a loss.
    EXPECT_EQ(PredictAttackResult(ctx, {3, 2}, 4, 1, 100, 0, 0, 0), arLose);
    EXPECT_EQ(PredictAttackResult(ctx, {3, 2}, 4, 1, 99, 10, 0, 0), arUseful);
    Picture.UUAttackWinPercent[2][3][4] = 49;
    EXPECT_EQ(PredictAttackResult(ctx, {3, 2}, 4, 1, 100, 10, 0, 0), arUseful);
    Picture.UUAttackWinPercent[2][3][4] = 100;
    EXPECT_EQ(PredictAttackResult(ctx, {3, 2}, 4, 1, 50, 10, 0, 0), arWin);
    Picture.UUAttackWinPercent[2][3][4] = 0;
    // CriticalThreat is set in this test and not reset. Later tests clear it through
    // StartClassicGame, because StartFullSetGame zeroes it.
    ctx.CriticalThreat = 1;  // the AI flag is threatened: strike
    EXPECT_EQ(PredictAttackResult(ctx, {3, 2}, 4, 1, 0, 10, 0, 0), arWin);
    // Side 3 and the out-of-board square are expected to fail as losses, not as errors.
    EXPECT_EQ(PredictAttackResult(ctx, {3, 2}, 4, 3, 100, 10, 0, 0), arLose);
    EXPECT_EQ(PredictAttackResult(ctx, {0, 2}, 4, 1, 100, 10, 0, 0), arLose);
    EXPECT_EQ(PredictAttackResult(ctx, {3, 2}, 11, 1, 100, 10, 0, 0), arLose);
}

// Here the opponent (side 2) strikes the computer's hidden piece. The result comes from ranks,
// odds and counts, not from the win percent.
TEST(AttackValues, PredictAttackResultForTheOpponent) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int striker, aiRank, fromThreat, lineStart;
        TOddsTriple odds;
        uint8_t expected;
    };
    // Unless a case says otherwise the AI still hides Bombs, so every strike risks one.
    const Case cases[] = {
        {"equal ranks", [] {}, 4, 4, 0, 0, {}, arDraw},
        {"equal ranks with Aggression", [] { GameOptions.Aggression = 1; }, 4, 4, 0, 0, {}, arLose},
        {"a weaker striker", [] {}, 5, 4, 0, 0, {}, arLose},
        {"a Six", [] {}, 6, 7, 0, 0, {}, arWin},
        {"an Eight", [] {}, 8, 12, 0, 0, {}, arWin},
        {"a Three risking a Bomb", [] {}, 3, 5, 0, 0, {30, 0, 70}, arLose},
        {"a lotto Three at the start of its line", [] { Picture.StrongestLottoRank = 2; }, 3, 5, 0, 1, {20, 0, 80}, arWin},
        {"a lotto Three on likely Bomb odds", [] { Picture.StrongestLottoRank = 2; }, 3, 5, 0, 1, {30, 0, 70}, arLose},
        {"a lotto Three on a Nine", [] { Picture.StrongestLottoRank = 2; }, 3, 9, 0, 1, {20, 0, 80}, arLose},
        {"a Three on a likely Flag", [] {}, 3, 11, 0, 0, {0, 25, 0}, arWin},
        {"a Three with nothing to fear", [&] { ctx.SideStatistics.UnknownPieces[12][1] = 0; }, 3, 5, 0, 0, {}, arWin},
        {"a Three on 20 % flag odds", [] {}, 3, 5, 0, 0, {0, 20, 80}, arWin},
        {"a Three on 10 % flag odds", [] {}, 3, 5, 0, 0, {0, 10, 90}, arLose},
        {"a Three on 10 % flag odds, no AI Bomb hidden",
         [&] { ctx.SideStatistics.UnknownPieces[12][1] = 0; Picture.SideTotals[1].StrongestUnknownMobile = 1; }, 3, 5, 0, 0,
         {0, 10, 90}, arWin},
        {"a Five threatened where it stands", [] {}, 5, 6, 2, 0, {}, arWin},
        {"a Five on some flag odds", [] {}, 5, 6, 0, 0, {0, 10, 90}, arWin},
        {"a Five on nothing", [] {}, 5, 6, 0, 0, {}, arLose},
        {"a Spy on the One with flag odds", [] {}, 10, 1, 0, 0, {0, 20, 80}, arWin},
        {"a Spy on the One without", [] {}, 10, 1, 0, 0, {0, 10, 90}, arLose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartClassicGame();
        // This is set before prepare runs, so a case can zero it again to remove the Bomb risk.
        ctx.SideStatistics.UnknownPieces[12][1] = 6;
        // The computer piece is believed unknown and unmoved. Only its true rank differs between
        // cases.
        PutPiece(5, 8, sdAI, static_cast<uint8_t>(c.aiRank), rkUnknownUnmoved);
        Picture.UUWeightedOdds[8][5] = c.odds;
        c.prepare();
        // The fifth and sixth arguments are fixed at 100 and 0. Those gave arLose for the
        // computer, yet several cases here expect arWin.
        EXPECT_EQ(PredictAttackResult(ctx, {5, 8}, c.striker, 2, 100, 0, c.fromThreat, c.lineStart), c.expected);
    }
}

// PredictBluffedAttack judges a strike from believed ranks. The cases are grouped by striker side
// and by the target's believed rank.
TEST(AttackValues, PredictBluffedAttack) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int side, rank, target;
        int32_t targetMoves, moverValue, targetValue;
        int fromStatus, toStatus;
        bool threatened, lost, flagDefence, hadOption;
        uint8_t expected;
    };
    // This shared no-op prepare is for cases that need only the baseline.
    const auto none = [] {};
    const Case cases[] = {
        // The computer strikes a believed One.
        {"Spy on a known One", none, 1, 10, 1, 1, 200, 700, 0, ksKnown, false, false, false, false, arWin},
        {"Spy on a guessed One", [&] { ctx.SideStatistics.UnknownPieces[3][2] = 1; Picture.SideTotals[2].UnknownMobiles = 2; },
         1, 10, 1, 1, 200, 700, 0, ksSpeculative, false, false, false, false, arLose},
        {"Spy when only Ones and Spies are unknown",
         [&] { ctx.SideStatistics.UnknownPieces[1][2] = 1; ctx.SideStatistics.UnknownPieces[10][2] = 1;
              // Two unknown mobiles, equal to the unknown One and Spy, leave the guessed One only
              // those two ranks to be.
              Picture.SideTotals[2].UnknownMobiles = 2; },
         1, 10, 1, 1, 200, 700, 0, ksSpeculative, false, false, false, false, arWin},
        {"One on an unmoved guessed One with Bomb odds", [] { Picture.UUWeightedOdds[3][3].Bomb = 5; }, 1, 1, 1, 0, 700,
         700, 0, ksSpeculative, false, false, false, false, arLose},
        {"One on a guessed One, then lost", none, 1, 1, 1, 1, 700, 700, 0, ksSpeculative, false, true, false,
         false, arLose},
        {"One on a known One", none, 1, 1, 1, 0, 700, 700, 0, ksKnown, false, true, false, false, arDraw},
        {"ignorable Seven on a believed One", [] { Picture.SideTotals[2].StrongestUnknownMobile = 4; }, 1, 7, 1, 1, 75,
         700, 0, ksSpeculative, false, false, false, false, arUseful},
        {"the same after the One had its chance", [] { Picture.SideTotals[2].StrongestUnknownMobile = 4; }, 1, 7, 1, 1,
         75, 700, 0, ksSpeculative, false, false, false, true, arLose},
        // The computer strikes a believed 2..9.
        {"defending the flag", none, 1, 6, 3, 0, 150, 500, 0, ksSpeculative, false, false, true, false, arWin},
        {"a strong piece on an unmoved guess", none, 1, 3, 5, 0, 500, 150, 0, ksSpeculative, false, false, false,
         false, arLose},
        {"the same while the opponent threatens the flag", [&] { ctx.CriticalThreat = 1; }, 1, 3, 5, 0, 500, 150, 0,
         ksSpeculative, false, false, false, false, arWin},
        {"an Eight in the enemy half facing a stronger unknown",
         [] { Picture.SideTotals[2].StrongestUnknownMobile = 5; }, 1, 8, 9, 1, 100, 125, 0, ksSpeculative, false, false,
         false, false, arLose},
        {"the same Eight when threatened elsewhere", [] { Picture.SideTotals[2].StrongestUnknownMobile = 5; }, 1, 8, 9, 1,
         100, 125, 0, ksSpeculative, true, false, false, false, arWin},
        {"an Eight on a guessed Eight far from the AI flag", [] { Picture.AIFlagSquare = {1, 10}; }, 1, 8, 8, 1, 100, 100,
         0, ksSpeculative, false, false, false, false, arLose},
        {"a One on a guessed piece", none, 1, 1, 9, 1, 700, 100, 0, ksSpeculative, false, false, false, false,
         arWin},
        {"a Two whose guessed odds say it loses",
         [] { Picture.SideTotals[2].StrongestUnknownMobile = 1; Picture.GuessedRankOdds[3][3][1] = 60; Picture.GuessedRankOdds[3][3][3] = 40; },
         1, 2, 3, 1, 660, 500, 0, ksSpeculative, false, false, false, false, arLose},
        {"a Two whose guessed odds say it wins",
         [] { Picture.SideTotals[2].StrongestUnknownMobile = 1; Picture.GuessedRankOdds[3][3][1] = 10; Picture.GuessedRankOdds[3][3][3] = 90; },
         1, 2, 3, 1, 660, 500, 0, ksSpeculative, false, false, false, false, arWin},
        {"a Three facing mostly stronger unknowns",
         [&] { ctx.SideStatistics.UnknownPieces[1][2] = 1; ctx.SideStatistics.UnknownPieces[2][2] = 1;
              // Three stronger unknowns (a One, a Two and a Four) outweigh the Five the target is
              // guessed to be.
              ctx.SideStatistics.UnknownPieces[4][2] = 1; },
         1, 3, 5, 1, 500, 150, 0, ksSpeculative, false, false, false, false, arLose},
        {"a Four on a guessed Four with a stronger unknown", [] { Picture.SideTotals[2].StrongestUnknownMobile = 2; }, 1, 4,
         4, 1, 350, 350, 0, ksSpeculative, false, false, false, false, arLose},
        {"equal ranks, known", none, 1, 4, 4, 1, 350, 350, 0, ksKnown, false, false, false, false, arDraw},
        {"weaker striker, ignorable", [] { Picture.SideTotals[2].StrongestUnknownMobile = 6; }, 1, 9, 5, 1, 60, 150, 0,
         ksSpeculative, false, false, false, false, arUseful},
        {"weaker striker", none, 1, 9, 5, 1, 60, 150, 0, ksSpeculative, false, false, false, false, arLose},
        {"stronger striker on a worthless target", none, 1, 4, 5, 1, 350, 0, 0, ksKnown, false, false, false, false,
         arLose},
        // The computer strikes a believed Spy.
        {"Spy on Spy, mover value not 200", none, 1, 10, 10, 0, 15, 15, 0, ksSpeculative, false, true, false, false,
         arDraw},
        {"Spy on a guessed Spy", none, 1, 10, 10, 0, 200, 200, 0, ksSpeculative, false, false, false, false,
         arLose},
        {"Spy on a matched Spy", none, 1, 10, 10, 0, 200, 200, 0, ksMatched, false, true, false, false, arDraw},
        {"Spy on a known Spy of another value, then lost", none, 1, 10, 10, 0, 200, 15, 0, ksKnown, false, true,
         false, false, arLose},
        {"One on an unmoved guessed Spy", none, 1, 1, 10, 0, 700, 200, 0, ksSpeculative, false, false, false,
         false, arLose},
        {"One on a known Spy", none, 1, 1, 10, 0, 700, 200, 0, ksKnown, false, true, false, false, arWin},
        {"Six on a Spy", none, 1, 6, 10, 0, 150, 200, 0, ksSpeculative, false, false, false, false, arWin},
        {"Five on a guessed Spy that may be the One",
         [&] { ctx.SideStatistics.UnknownPieces[1][2] = 1; ctx.AIBoard.at(3, 3).PossibleRanks[0] = 1; }, 1, 5, 10, 1, 150,
         200, 0, ksSpeculative, false, false, false, false, arLose},
        {"Three on an unmoved guessed Spy", none, 1, 3, 10, 0, 500, 200, 0, ksSpeculative, false, false, false,
         false, arLose},
        {"Three on a moved guessed Spy", none, 1, 3, 10, 1, 500, 200, 0, ksSpeculative, false, false, false,
         false, arWin},
        // The opponent strikes.
        {"opponent Spy on a One", none, 2, 10, 1, 0, 200, 700, 0, ksKnown, false, false, false, false, arWin},
        {"opponent guessed One on a One while its Spy hides", [&] { ctx.SideStatistics.UnknownPieces[10][2] = 1; }, 2, 1,
         1, 0, 700, 700, ksSpeculative, ksKnown, false, false, false, false, arWin},
        {"opponent One on a One", none, 2, 1, 1, 0, 700, 700, ksKnown, ksKnown, false, false, false, false, arDraw},
        {"opponent Three on a One", none, 2, 3, 1, 0, 500, 700, 0, ksKnown, false, false, false, false, arLose},
        {"opponent on a weaker piece", none, 2, 3, 5, 0, 500, 150, 0, ksKnown, false, false, false, false, arWin},
        {"opponent on an equal piece", [] { GameOptions.Aggression = 1; }, 2, 5, 5, 0, 150, 150, 0, ksKnown, false, false,
         false, false, arWin},
        {"opponent on a stronger piece", none, 2, 5, 3, 0, 150, 500, 0, ksKnown, false, false, false, false,
         arLose},
        {"opponent Five on a Spy that may be the One",
         [&] { ctx.SideStatistics.UnknownPieces[1][1] = 1; ctx.AIBoard.at(3, 3).PossibleRanks[0] = 1; }, 2, 5, 10, 1, 150,
         200, 0, ksSpeculative, false, false, false, false, arWin},
        // Outside the rules.
        {"a bad side", none, 3, 4, 5, 0, 350, 150, 0, ksKnown, false, false, false, false, arLose},
        {"a Bomb as target", none, 1, 8, 12, 0, 100, 0, 0, ksKnown, false, false, false, false, arLose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartClassicGame();
        // The target stands on the striker's other side. Its true and believed rank are both the
        // case's target rank, and its status is the case's ToStatus.
        PutPiece(3, 3, c.side == 1 ? sdOpponent : sdAI, static_cast<uint8_t>(c.target), static_cast<uint8_t>(c.target),
              static_cast<uint8_t>(c.toStatus));
        // Prepare runs after the piece is placed, so cases can set PossibleRanks on (3, 3)
        // directly.
        c.prepare();
        // MoverClass comes from PieceClass, so each case uses the library's own class for the
        // striker's rank.
        EXPECT_EQ(PredictBluffedAttack(ctx, {.Target = {3, 3},
                                             .Rank = c.rank,
                                             .TargetRank = c.target,
                                             .Side = c.side,
                                             .TargetMoveCount = c.targetMoves,
                                             .MoverValue = c.moverValue,
                                             .TargetValue = c.targetValue,
                                             .FromStatus = c.fromStatus,
                                             .ToStatus = c.toStatus,
                                             .MoverClass = PieceClass(c.rank),
                                             .ThreatenedElsewhere = c.threatened,
                                             .AttackerLost = c.lost,
                                             .FlagDefence = c.flagDefence,
                                             .HadAttackOption = c.hadOption}),
                  c.expected);
    }
}

// AnyPossibleRankBeats reads PossibleRanks indexed by rank minus one and asks whether any marked
// rank beats the given rank.
TEST(AttackValues, AnyPossibleRankBeats) {
    StartClassicGame();
    uint8_t possible[10] = {};
    EXPECT_FALSE(AnyPossibleRankBeats(possible, 5));
    // Index 9 is rank 10, the Spy. It beats only the One.
    possible[9] = 1;  // a Spy
    EXPECT_TRUE(AnyPossibleRankBeats(possible, 1));
    EXPECT_FALSE(AnyPossibleRankBeats(possible, 2));
    possible[9] = 0;
    possible[0] = 1;  // a One
    // An equal rank does not beat by default.
    EXPECT_FALSE(AnyPossibleRankBeats(possible, 1));
    // This is the same check as EXPECT_FALSE: a possible One is not expected to beat rank 12.
    EXPECT_TRUE(AnyPossibleRankBeats(possible, 12) == false);
    // With Aggression on, the equal rank counts as beating. The option stays set until the next
    // StartClassicGame resets it to 0.
    GameOptions.Aggression = 1;
    EXPECT_TRUE(AnyPossibleRankBeats(possible, 1));
}
