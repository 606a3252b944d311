// Rank odds of unknown unmoved and guessed pieces, the attack-win table and the return of unlikely
// setup matches to unknown.
#include <gtest/gtest.h>

#include <cstring>

#include "boardfixture.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "rankodds.h"
#include "searchcontext.h"

namespace {

// Starts each test from a fresh game of the mode with both setup-random flags, the matching option
// and debugging cleared, and with every side statistic and every weighted-odds triple zeroed, so
// only what a test sets afterwards feeds the odds.
void NewBoard(int mode) {
    TSearchContext& ctx = MainSearchContext();
    ResetGameOf(mode);
    GameOptions.SetupIsRandom[1] = GameOptions.SetupIsRandom[2] = 0;
    GameOptions.SetupMatchingOption = 0;
    GameOptions.DebugEnabled = 0;
    std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
    std::memset(Picture.UUWeightedOdds, 0, sizeof Picture.UUWeightedOdds);
}

// Piece puts a piece of the side on (x, y) with the belief and status; every rank stays possible.
TBoardSquare& Piece(int x, int y, int side, int believed, int status = ksNone) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& s = ctx.AIBoard.at(x, y);
    s.Occupant = static_cast<uint8_t>(side);
    s.BelievedRank = static_cast<uint8_t>(believed);
    s.Status = static_cast<uint8_t>(status);
    // The piece's id is its own square, so its start square is where it stands; a test that needs
    // another start square overwrites the id afterwards.
    s.PieceId = SquareIndex(x, y);
    return s;
}

// Writes only the listed ranks for the side; every other rank keeps the zero NewBoard left, so it
// counts as having no unknown pieces.
void SetUnknown(int side, std::initializer_list<std::pair<int, int>> counts) {
    TSearchContext& ctx = MainSearchContext();
    for (auto [rank, count] : counts) ctx.SideStatistics.UnknownPieces[rank][side] = static_cast<uint8_t>(count);
}

}  // namespace

TEST(RankOdds, UnknownUnmovedOddsFollowCountsWithoutPriors) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int mode;
        uint8_t random;
    };
    // The test's name expects these cases to have no setup priors: Blitz, and Classic or Enhanced
    // with SetupIsRandom[2] set.
    const Case cases[] = {{"Blitz", gmBlitz, 0}, {"random Classic", gmClassic, 1}, {"random Enhanced", gmEnhanced, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(c.mode);
        GameOptions.SetupIsRandom[2] = c.random;
        SetUnknown(sdOpponent, {{1, 1}, {2, 1}, {3, 2}});
        Piece(1, 1, sdOpponent, rkUnknownUnmoved);
        // PossibleRanks is indexed from zero, so index 2 is rank 3.
        Piece(2, 1, sdOpponent, rkUnknownUnmoved).PossibleRanks[2] = 0;   // no Three here
        TBoardSquare& none = Piece(3, 1, sdOpponent, rkUnknownUnmoved);
        std::memset(none.PossibleRanks, 0, sizeof none.PossibleRanks);
        Piece(4, 1, sdOpponent, 5, ksMatched);                            // not unknown: no odds
        // The triples are indexed by row, then column; only their third entry, 60, is split among
        // the mobile ranks here.
        for (int x = 1; x <= 4; ++x) Picture.UUWeightedOdds[1][x] = {20, 20, 60};
        UpdateWeightedRankOdds(ctx);
        const uint8_t* a = Picture.UUMobileRankOdds[1][1];
        // The 60 is split by the unknown counts 1, 1 and 2 out of 4: 60 * 1 / 4 = 15 for the One
        // and the Two, and 60 * 2 / 4 = 30 for the Three.
        EXPECT_EQ(a[1], 15);
        EXPECT_EQ(a[2], 15);
        EXPECT_EQ(a[3], 30);
        EXPECT_EQ(a[4] + a[5] + a[6] + a[7] + a[8] + a[9] + a[10], 0);
        // With the Three ruled out, only the counts 1 and 1 remain, so each of the One and the Two
        // gets 60 / 2 = 30.
        EXPECT_EQ(Picture.UUMobileRankOdds[1][2][1], 30);
        EXPECT_EQ(Picture.UUMobileRankOdds[1][2][3], 0);
        // A piece with no possible rank, and a matched piece that is not unknown, both stay at
        // zero for every rank.
        for (int r = 1; r <= 10; ++r) {
            EXPECT_EQ(Picture.UUMobileRankOdds[1][3][r], 0);
            EXPECT_EQ(Picture.UUMobileRankOdds[1][4][r], 0);
        }
    }
}

TEST(RankOdds, DesignedSetupsReadPriorsFromEachSidesOwnView) {
    TSearchContext& ctx = MainSearchContext();
    // The AI's back-row corner (10, 10) is, seen from its side, the same setup square as the
    // opponent's (1, 1); the AI's (1, 10) is the far corner of its setup.
    NewBoard(gmClassic);
    SetUnknown(sdOpponent, {{1, 1}, {2, 1}});
    SetUnknown(sdAI, {{1, 1}, {2, 1}});
    for (auto [x, y, side] : {std::tuple{1, 1, sdOpponent}, std::tuple{10, 10, sdAI}, std::tuple{1, 10, sdAI}}) {
        Piece(x, y, side, rkUnknownUnmoved);
        // With a 100 share for the mobile ranks and no bomb or flag share, the split rests on the
        // unknown counts and the setup prior alone.
        Picture.UUWeightedOdds[y][x] = {0, 0, 100};
    }
    UpdateWeightedRankOdds(ctx);
    // The opponent's (1, 1) and the AI's (10, 10) read the same prior entry, so they get the same
    // 50 and 50 for the One and the Two.
    EXPECT_EQ(Picture.UUMobileRankOdds[1][1][1], 50);
    EXPECT_EQ(Picture.UUMobileRankOdds[1][1][2], 50);
    EXPECT_EQ(Picture.UUMobileRankOdds[10][10][1], 50);
    EXPECT_EQ(Picture.UUMobileRankOdds[10][10][2], 50);
    EXPECT_EQ(Picture.UUMobileRankOdds[10][1][1], 54);   // table column 10: 0.082 against 0.070
    EXPECT_EQ(Picture.UUMobileRankOdds[10][1][2], 46);
}

TEST(RankOdds, GuessedOddsKeepEveryPossibleRankAlive) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(gmBlitz);
    // With the Five ruled out, the weights are 1 for the One and 250 for the Nine, 251 in all.
    SetUnknown(sdOpponent, {{1, 1}, {9, 250}, {5, 3}});
    TBoardSquare& guessed = Piece(5, 3, sdOpponent, 9, ksIgnorer);
    guessed.PieceId = SquareIndex(5, 1);
    guessed.MoveCount = 2;
    guessed.PossibleRanks[4] = 0;                          // a Five is ruled out
    Piece(6, 3, sdOpponent, 4, ksKnown);                   // known pieces get no guessed odds
    Piece(7, 3, sdOpponent, 14, ksNone);
    UpdateGuessedRankOdds(ctx);
    EXPECT_EQ(Picture.GuessedRankOdds[3][5][1], 1);                // 0.4 percent, raised to 1
    // 250 out of 251 is 99.6 percent, which rounds to 100.
    EXPECT_EQ(Picture.GuessedRankOdds[3][5][9], 100);
    EXPECT_EQ(Picture.GuessedRankOdds[3][5][5], 0);
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(Picture.GuessedRankOdds[3][6][r], 0);
        EXPECT_EQ(Picture.GuessedRankOdds[3][7][r], 0);
    }

    // A designed setup whose prior gives the piece's start square no weight: every candidate reads 1.
    NewBoard(gmClassic);
    // Only the Two and the Three are candidates; the Four has no unknown pieces, so it stays at 0.
    SetUnknown(sdAI, {{2, 1}, {3, 2}});
    TBoardSquare& ai = Piece(4, 6, sdAI, 3, ksSpeculative);
    ai.PieceId = 0;
    UpdateGuessedRankOdds(ctx);
    EXPECT_EQ(Picture.GuessedRankOdds[6][4][2], 1);
    EXPECT_EQ(Picture.GuessedRankOdds[6][4][3], 1);
    EXPECT_EQ(Picture.GuessedRankOdds[6][4][4], 0);

    // Start square on the AI's setup: the shares of the mirrored square, out of 100.
    ai.PieceId = SquareIndex(10, 10);
    // Counts of 1 and 1 on the mirror of (10, 10) give the same even split as in the corner test
    // above.
    SetUnknown(sdAI, {{1, 1}, {2, 1}, {3, 0}});
    UpdateGuessedRankOdds(ctx);
    EXPECT_EQ(Picture.GuessedRankOdds[6][4][1], 50);
    EXPECT_EQ(Picture.GuessedRankOdds[6][4][2], 50);
}

TEST(RankOdds, AttackWinTableCountsBombsOnlyForEights) {
    TSearchContext& ctx = MainSearchContext();
    NewBoard(gmClassic);
    Piece(3, 2, sdOpponent, rkUnknownUnmoved);
    Picture.UUWeightedOdds[2][3] = {30, 20, 50};
    Piece(4, 2, sdOpponent, 6, ksMatched);
    Picture.UUWeightedOdds[2][4] = {30, 20, 50};
    Piece(3, 8, sdAI, rkUnknownUnmoved);
    Picture.UUWeightedOdds[8][3] = {30, 20, 50};
    // Each rank beats an unknown piece 45 percent of the time, except the One at 90.
    for (int r = 1; r <= 10; ++r) ctx.SideStatistics.UnknownIBeatPercent[r][sdAI] = 45;
    ctx.SideStatistics.UnknownIBeatPercent[1][sdAI] = 90;
    UpdateAttackWinTable(ctx);
    // Each entry is the mobile share times the beat percent: for the One, 50 * 90 / 100 = 45; for
    // the Five, 50 * 45 / 100 = 22.5.
    EXPECT_EQ(Picture.UUAttackWinPercent[2][3][1], 45);
    EXPECT_EQ(Picture.UUAttackWinPercent[2][3][5], 22);            // 22.5, halves to even
    EXPECT_EQ(Picture.UUAttackWinPercent[2][3][8], 52);            // 30 + 22.5; the flag's 20 never counts
    int elsewhere = 0;
    // The matched opponent piece and the AI's own unknown piece get no attack-win entries.
    for (int r = 1; r <= 10; ++r) elsewhere += Picture.UUAttackWinPercent[2][4][r] + Picture.UUAttackWinPercent[8][3][r];
    EXPECT_EQ(elsewhere, 0);
}

TEST(RankOdds, UnlikelyMatchesReturnToUnknown) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int mode;
        uint8_t matchingOption;
        int status;
        TOddsTriple odds;
        bool converted;
    };
    // A flag or bomb share of 25 converts on its own; 24 and 24 does not, so the two shares are
    // not added together. Turning matching off, the Enhanced mode or a status other than ksMatched
    // leaves the piece as it was.
    const Case cases[] = {
        {"flag odds 25", gmClassic, 0, ksMatched, {0, 25, 75}, true},
        {"bomb odds 25", gmClassic, 0, ksMatched, {25, 0, 75}, true},
        {"both 24", gmClassic, 0, ksMatched, {24, 24, 52}, false},
        {"matching off", gmClassic, 1, ksMatched, {50, 0, 50}, false},
        {"Enhanced", gmEnhanced, 0, ksMatched, {50, 0, 50}, false},
        {"a guess, not a match", gmClassic, 0, ksProtector, {50, 0, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBoard(c.mode);
        GameOptions.SetupMatchingOption = c.matchingOption;
        TBoardSquare& s = Piece(2, 3, sdOpponent, 4, c.status);
        // A nonzero guess bound shows that the conversion clears it to 0 and a kept match leaves
        // it untouched.
        s.GuessBound = 4;
        Picture.UUWeightedOdds[3][2] = c.odds;
        ConvertUnlikelyMatches(ctx);
        EXPECT_EQ(s.BelievedRank, c.converted ? rkUnknownUnmoved : 4);
        EXPECT_EQ(s.Status, c.converted ? ksNone : c.status);
        EXPECT_EQ(s.GuessBound, c.converted ? 0 : 4);
    }
}
