// The value scale: piece, Bomb and Flag values, class, beater odds and unknown-target averages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "boardfixture.h"
#include "global.h"
#include "mode.h"
#include "piecevalues.h"
#include "searchcontext.h"

namespace {

// Ranks are 1-based here and stored at index rank - 1, so rank 1 sets PossibleRanks[0]. Marks are
// only ever set, never cleared, so a fresh StartFullSetGame is what drops marks left by earlier
// calls.
void SetPossible(int x, int y, std::initializer_list<int> ranks) {
    TSearchContext& ctx = MainSearchContext();
    for (int r : ranks) ctx.AIBoard.at(x, y).PossibleRanks[r - 1] = 1;
}

// One table row. The prepare step runs after the game is reset, so each case starts from the same
// full Classic set plus its own changes. Side 1 and 2 are the real sides; the cases expect 0 for
// any other side.
struct ValueCase {
    const char* name;
    std::function<void()> prepare;
    int x, y, rank, side;
    int32_t expected;
};

}  // namespace

TEST(PieceValues, PieceValueByRankAndState) {
    TSearchContext& ctx = MainSearchContext();
    // The lambdas capture ctx by reference, so their changes land in the same context that
    // PieceValue reads later in the loop.
    const ValueCase cases[] = {
        {"One while the enemy Spy lives", [] {}, 0, 0, 1, 1, 700},
        {"One once the enemy Spy is gone", [&] { ctx.AIRemainingPieces.of(rkSpy, 2) = 0; }, 0, 0, 1, 1, 800},
        {"Two", [] {}, 0, 0, 2, 2, 600},
        {"Four", [] {}, 0, 0, 4, 1, 350},
        {"Five without diagonals", [] {}, 0, 0, 5, 1, 150},
        {"Five with diagonals", [] { GameOptions.DiagonalMovesOff = 0; }, 0, 0, 5, 1, 350},
        {"Six with jumps", [] { GameOptions.JumpMovesOff = 0; }, 0, 0, 6, 1, 150},
        {"Seven without crossings", [] {}, 0, 0, 7, 2, 65},
        {"Eight against no Bombs", [&] { ctx.AIRemainingPieces.of(rkBomb, 2) = 0; }, 0, 0, 8, 1, 50},
        {"AI Eight against a random setup", [] { GameOptions.SetupIsRandom[2] = 1; Picture.OpponentFlagBombedIn = 1; }, 0, 0, 8, 1, 70},
        {"opponent Eight with the AI flag open", [] {}, 0, 0, 8, 2, 70},
        {"Eight with one-time bombs", [] { GameOptions.OneTimeBombs = 1; Picture.AIFlagBombedIn = 1; }, 0, 0, 8, 2, 70},
        {"opponent Eight three moves from the sealed AI flag",
         [] { Picture.AIFlagBombedIn = 1; Picture.AIFlagSquare = {1, 7}; }, 1, 4, 8, 2, 400},
        {"opponent Eight four moves from the sealed AI flag",
         [] { Picture.AIFlagBombedIn = 1; Picture.AIFlagSquare = {1, 7}; }, 1, 3, 8, 2, 100},
        {"AI Eight by the Classic table, five left", [] {}, 0, 0, 8, 1, 100},
        {"AI Eight by the Classic table, two left", [&] { ctx.AIRemainingPieces.of(rkMiner, 1) = 2; }, 0, 0, 8, 1, 175},
        {"Eight by the Enhanced table, six left",
         [&] { GameOptions.AIGameMode = gmEnhanced; ctx.AIRemainingPieces.of(rkMiner, 1) = 6; }, 0, 0, 8, 1, 90},
        {"Eight in Blitz", [] { GameOptions.AIGameMode = gmBlitz; Picture.OpponentFlagBombedIn = 1; }, 0, 0, 8, 1, 0},
        {"Nine in Blitz", [] { GameOptions.AIGameMode = gmBlitz; }, 0, 0, 9, 1, 300},
        {"AI Nine with the enemy flag open", [] {}, 0, 0, 9, 1, 125},
        {"AI Nine while the enemy hides a Three",
         [] { Picture.OpponentFlagBombedIn = 1; Picture.SideTotals[2].StrongestUnknownMobile = 3; }, 0, 0, 9, 1, 110},
        {"AI Nine against hidden Fives at best",
         [] { Picture.OpponentFlagBombedIn = 1; Picture.SideTotals[2].StrongestUnknownMobile = 5; }, 0, 0, 9, 1, 60},
        {"Spy while the enemy One lives", [] {}, 0, 0, 10, 2, 200},
        {"Spy once the enemy One is gone", [&] { ctx.AIRemainingPieces.of(rkMarshal, 1) = 0; }, 0, 0, 10, 2, 15},
        {"Spy in Blitz once the enemy One is gone",
         [&] { GameOptions.AIGameMode = gmBlitz; ctx.AIRemainingPieces.of(rkMarshal, 1) = 0; }, 0, 0, 10, 2, 35},
        {"Flag", [] {}, 0, 0, 11, 1, 0},
        {"Bomb", [] {}, 0, 0, 12, 2, 0},
        {"a bad side", [] {}, 0, 0, 3, 0, 0},
        // The factors of 1.1, each rounded only at the end.
        {"one factor: 75 becomes 82", [] { GameOptions.BarrierMovesOff = 0; }, 4, 3, 7, 1, 82},
        {"one factor: 125 becomes 138", [] {}, 4, 3, 9, 1, 138},
        {"one factor: 15 becomes 16", [&] { ctx.AIRemainingPieces.of(rkMarshal, 2) = 0; }, 4, 3, 10, 1, 16},
        {"row 0 never counts as the other half", [] {}, 4, 0, 9, 1, 125},
        {"two factors: 600 becomes 726",
         [&] { Picture.SideTotals[1].StrongestMobile = 2; ctx.AIRemainingPieces.of(2, 2) = 0; }, 4, 3, 2, 1, 726},
        {"three factors: 600 becomes 799",
         [&] {
             // Building on the two-factor case, the side-2 ratios of 1.5 add a third factor of
             // 1.1, so 600 x 1.1 x 1.1 x 1.1 = 798.6, which rounds to 799.
             Picture.SideTotals[1].StrongestMobile = 2;
             ctx.AIRemainingPieces.of(2, 2) = 0;
             Picture.SideTotals[2].MobileRatio = Picture.SideTotals[2].MobileValueRatio = 1.5;
         },
         4, 3, 2, 1, 799},
        {"strongest but not outnumbering: no factor",
         [] { Picture.SideTotals[1].StrongestMobile = 2; }, 0, 0, 2, 1, 600},
        // A side's last mobile makes everything of it worth 5000.
        {"last mobile: a Bomb",
         [&] { for (int r = 2; r <= 10; ++r) ctx.AIRemainingPieces.of(r, 1) = 0; }, 0, 0, 12, 1, 5000},
        {"last mobile: rank 0, no factors",
         [&] { for (int r = 2; r <= 10; ++r) ctx.AIRemainingPieces.of(r, 1) = 0; }, 4, 3, 0, 1, 5000},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before prepare on every pass, so a change made by an earlier case, such
        // as Blitz mode or a zeroed piece count, never leaks into the next case.
        StartFullSetGame(gmClassic);
        c.prepare();
        EXPECT_EQ(PieceValue(ctx, c.x, c.y, c.rank, c.side), c.expected);
    }
}

// The expected values here are 50 for a random setup or one-time bombs. An AI Bomb two moves from
// its flag at (1,10) is worth 500, and one three moves away is worth 10. A marked Bomb is worth
// 250, and 125 is expected beside an unknown unmoved opponent piece. With one AI Eight left, an
// unmarked Bomb drops to 0.
TEST(PieceValues, BombAttackValueByOwnerAndMarks) {
    TSearchContext& ctx = MainSearchContext();
    const ValueCase cases[] = {
        {"random opponent setup", [] { GameOptions.SetupIsRandom[2] = 1; }, 3, 3, 0, 1, 50},
        {"one-time bombs", [] { GameOptions.OneTimeBombs = 1; }, 3, 3, 0, 1, 50},
        {"AI Bomb two moves from its flag", [] { Picture.AIFlagSquare = {1, 10}; }, 1, 8, 0, 2, 500},
        {"AI Bomb three moves from its flag", [] { Picture.AIFlagSquare = {1, 10}; }, 1, 7, 0, 2, 10},
        {"last AI Eight, unmarked Bomb", [&] { ctx.AIRemainingPieces.of(rkMiner, 1) = 1; }, 3, 3, 0, 1, 0},
        {"last AI Eight, marked Bomb",
         [&] { ctx.AIRemainingPieces.of(rkMiner, 1) = 1; Picture.BombNeighbourMarks[3][3].Mark = 1; }, 3, 3, 0, 1, 250},
        {"marked Bomb", [] { Picture.BombNeighbourMarks[3][3].Mark = 1; }, 3, 3, 0, 1, 250},
        {"unknown unmoved neighbour", [] { PutPiece(3, 2, sdOpponent, 7, rkUnknownUnmoved); }, 3, 3, 0, 1, 125},
        {"moved neighbour only", [] { PutPiece(3, 2, sdOpponent, 7, rkUnknownMoved); }, 3, 3, 0, 1, 10},
        {"bad side", [] {}, 3, 3, 0, 3, 0},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartFullSetGame(gmClassic);
        c.prepare();
        EXPECT_EQ(BombAttackValue(ctx, c.x, c.y, c.side), c.expected);
    }
}

TEST(PieceValues, FlagValueGrowsAsTheOpponentLosesMobiles) {
    TSearchContext& ctx = MainSearchContext();
    StartFullSetGame(gmClassic);
    EXPECT_EQ(FlagValue(ctx, 0, 0, 1), 900);
    EXPECT_EQ(FlagValue(ctx, 0, 0, 2), 450);  // all of side 2's mobiles alive
    EXPECT_EQ(FlagValue(ctx, 0, 0, 0), 0);
    // After memset only the rank-9 counts are nonzero, so side 2 has 33 mobiles left out of 40.
    // The results fit 450 x (1 + (40 - left) / 40): 33 left gives 528.75, and 20 left gives 675.
    AIMode.Counts.AIMobilesPerSide = 40;
    std::memset(&ctx.AIRemainingPieces, 0, sizeof ctx.AIRemainingPieces);
    ctx.AIRemainingPieces.of(9, 2) = 33;
    ctx.AIRemainingPieces.of(9, 1) = 5;
    EXPECT_EQ(FlagValue(ctx, 0, 0, 2), 529);  // 528.75
    ctx.AIRemainingPieces.of(9, 2) = 20;
    EXPECT_EQ(FlagValue(ctx, 0, 0, 2), 675);
    // With zero mobiles per side, the flag value falls back to the base of 450 for side 2.
    AIMode.Counts.AIMobilesPerSide = 0;  // no mode: no division by zero
    EXPECT_EQ(FlagValue(ctx, 0, 0, 2), 450);
}

TEST(PieceValues, PieceClassGroupsRanks) {
    // The classes by rank index are: ranks 1 to 4 give class 1, 5 gives 2, 6, 7 and 9 give 3, 8
    // gives 4 and 10 gives 5. Rank 0, the Flag (11), the Bomb (12) and higher ranks give 0, as
    // does the far out-of-range 255 below.
    const int expected[16] = {0, 1, 1, 1, 1, 2, 3, 3, 4, 3, 5, 0, 0, 0, 0, 0};
    for (int r = 0; r < 16; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(PieceClass(r), expected[r]);
    }
    EXPECT_EQ(PieceClass(255), 0);
}

// The arguments are the attacker's rank (a Five), the square, the side, the 350 the attacker loses
// to a stronger piece, and a default of -7. The average weights each possible rank by its count of
// unknown pieces.
TEST(PieceValues, AverageUnknownGainOverPossibleRanks) {
    TSearchContext& ctx = MainSearchContext();
    StartFullSetGame(gmClassic);
    // No possible rank, or no unknown piece of a possible rank: the default.
    EXPECT_EQ(AverageUnknownGain(ctx, 5, 3, 3, 2, 350, -7), -7);
    SetPossible(3, 3, {2, 5, 9});
    // Possible ranks alone are not enough. While every one of them has an unknown count of zero,
    // the default comes back unchanged.
    EXPECT_EQ(AverageUnknownGain(ctx, 5, 3, 3, 2, 350, -7), -7);
    ctx.SideStatistics.UnknownPieces[2][2] = 1;
    ctx.SideStatistics.UnknownPieces[5][2] = 2;
    ctx.SideStatistics.UnknownPieces[9][2] = 4;
    ctx.SideStatistics.UnknownPieces[7][2] = 3;  // not possible here: ignored
    // (-350 x 1 + 0 x 2 + 125 x 4) / 7 = 21.4
    EXPECT_EQ(AverageUnknownGain(ctx, 5, 3, 3, 2, 350, -7), 21);
    GameOptions.Aggression = 1;  // the tie becomes a win worth 150 each: 450 / 7
    EXPECT_EQ(AverageUnknownGain(ctx, 5, 3, 3, 2, 350, -7), 64);
    // A Spy striking a possible One wins it.
    GameOptions.Aggression = 0;
    SetPossible(4, 4, {1});
    ctx.SideStatistics.UnknownPieces[1][2] = 1;
    // Only rank 1 is possible at (4,4), with one unknown piece, so the average is simply the One's
    // value of 700 while the enemy Spy lives.
    EXPECT_EQ(AverageUnknownGain(ctx, 10, 4, 4, 2, 200, 0), 700);
}

TEST(PieceValues, BeaterOddsSumsStrongerRanks) {
    StartFullSetGame(gmClassic);
    // The call reads this odds row, indexed by rank. A beater of rank r is any rank stronger than
    // r, plus the Spy against a One.
    uint8_t* odds = Picture.UUMobileRankOdds[2][3];
    odds[1] = 3;
    odds[2] = 5;
    odds[3] = 7;
    odds[4] = 2;
    odds[10] = 11;
    // For rank 4 the stronger ranks 1 to 3 sum to 3 + 5 + 7 = 15.
    EXPECT_EQ(BeaterOdds(3, 2, 1), 11);  // only the Spy beats a One
    EXPECT_EQ(BeaterOdds(3, 2, 4), 15);
    GameOptions.Aggression = 1;
    // With aggression on, the equal rank is counted too: 11 + 3 = 14 for a One, and 15 + 2 = 17
    // for a Four.
    EXPECT_EQ(BeaterOdds(3, 2, 1), 14);
    EXPECT_EQ(BeaterOdds(3, 2, 4), 17);
    // A first argument of 0 and the Flag rank 11 both give no odds.
    EXPECT_EQ(BeaterOdds(0, 2, 4), 0);
    EXPECT_EQ(BeaterOdds(3, 2, 11), 0);
}

TEST(PieceValues, UUAttackEvaluationWeighsFlagBombAndMobile) {
    TSearchContext& ctx = MainSearchContext();
    StartFullSetGame(gmClassic);
    // No unknown unmoved mobile left: the flag and bomb terms only. A Four on row 2 is worth 385;
    // the Bomb is worth 10 to strike: round(10 x 80 / 500) - 385 = -383.
    // 0.1 x 900 + 0.2 x -383 = 13.4
    EXPECT_EQ(UUAttackEvaluation(ctx, 4, 1, 2, 2, TOddsTriple{20, 10, 70}), 13);
    // An Eight keeps the Bomb's worth: 0.1 x 900 + 0.2 x 10 = 92.
    EXPECT_EQ(UUAttackEvaluation(ctx, 8, 1, 2, 2, TOddsTriple{20, 10, 70}), 92);
    // With one-time bombs the striker is spent but the Bomb's worth (50) is kept: 90 + 0.2 x (50 - 385).
    GameOptions.OneTimeBombs = 1;
    // The calculation is 90 + 0.2 x (50 - 385) = 90 - 67 = 23.
    EXPECT_EQ(UUAttackEvaluation(ctx, 4, 1, 2, 2, TOddsTriple{20, 10, 70}), 23);
    GameOptions.OneTimeBombs = 0;

    // The mobile outcome for a Five (165 on row 2) against a possible Three, Five or Nine:
    // Three (20 %): -165 x 0.2 + round(500 x 0.5 x 0.2) = 17; Five (30 %): (150 - 165) x 0.3 = -4.5;
    // Nine (50 %): 125 x 0.5 x 0.667 = 41.6875; round(54.1875) = 54.
    Picture.SideTotals[2].UnknownUnmovedMobiles = 5;
    SetPossible(2, 2, {3, 5, 9});
    Picture.UUMobileRankOdds[2][2][3] = 20;
    Picture.UUMobileRankOdds[2][2][5] = 30;
    Picture.UUMobileRankOdds[2][2][9] = 50;
    EXPECT_EQ(UUAttackEvaluation(ctx, 5, 1, 2, 2, TOddsTriple{0, 0, 100}), 54);
    // A One gains nothing from a possible Spy.
    StartFullSetGame(gmClassic);
    Picture.SideTotals[2].UnknownUnmovedMobiles = 5;
    SetPossible(2, 2, {10});
    Picture.UUMobileRankOdds[2][2][10] = 100;
    // The One gets 0 from a possible Spy. The Two on the next line gains 200 x 0.667 = 133.4,
    // which rounds to 133.
    EXPECT_EQ(UUAttackEvaluation(ctx, 1, 1, 2, 2, TOddsTriple{0, 0, 100}), 0);
    EXPECT_EQ(UUAttackEvaluation(ctx, 2, 1, 2, 2, TOddsTriple{0, 0, 100}), 133);  // 200 x 0.667
}
