// Combat rule and position facts.
#include <gtest/gtest.h>

#include <cstring>

#include "boardfixture.h"
#include "global.h"
#include "mode.h"
#include "positioninfo.h"
#include "searchcontext.h"

namespace {

// StartGame clears the board for the mode and zeroes the side statistics, picture totals and
// remaining-piece counts of the shared main context, with Aggression and one-time Bombs off, so
// each case starts from nothing an earlier case set.
void StartGame(uint8_t mode) {
    TSearchContext& ctx = MainSearchContext();
    ClearBoardOf(mode);
    std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
    std::memset(Picture.SideTotals, 0, sizeof Picture.SideTotals);
    std::memset(&ctx.AIRemainingPieces, 0, sizeof ctx.AIRemainingPieces);
    GameOptions.Aggression = 0;
    GameOptions.OneTimeBombs = 0;
}

}  // namespace

TEST(PositionInfo, AttackBeatsAndRemovesDefender) {
    struct Case {
        int attacker, defender;
        bool beats, beatsAggressive;     // AttackBeats without and with Aggression
        bool removes, removesOneTime;    // AttackRemovesDefender without and with one-time bombs
    };
    // Rank-0 and rank-13 pieces never beat and are never beaten in these cases, yet a rank-0
    // attack on the Flag still removes it.
    const Case cases[] = {
        {10, 1, true, true, true, true},       // the Spy takes the One when it attacks
        {1, 10, true, true, true, true},       // a One attacking the Spy wins by rank
        {1, 1, false, true, true, true},
        {10, 10, false, true, true, true},
        {3, 3, false, true, true, true},       // equal ranks leave together without Aggression
        {2, 3, true, true, true, true},
        {4, 3, false, false, false, false},
        {9, 10, true, true, true, true},
        {2, 1, false, false, false, false},
        {8, 12, true, true, true, true},       // only the Eight defuses a Bomb
        {7, 12, false, false, false, true},
        {5, 12, false, false, false, true},
        {5, 11, true, true, true, true},       // the Flag always falls
        {0, 11, false, false, true, true},     // no mobile attacker, no win
        {11, 5, false, false, false, false},
        {12, 3, false, false, false, false},
        {13, 5, false, false, false, false},
        {3, 13, false, false, false, false},
        {3, 0, false, false, false, false},
    };
    // Each case runs three times, with both options reset on each pass: plain, with Aggression,
    // and with one-time Bombs. Aggression is expected to change only AttackBeats, and one-time
    // Bombs only AttackRemovesDefender.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.attacker << " on " << c.defender);
        GameOptions.Aggression = 0;
        GameOptions.OneTimeBombs = 0;
        EXPECT_EQ(AttackBeats(c.attacker, c.defender), c.beats);
        EXPECT_EQ(AttackRemovesDefender(c.attacker, c.defender), c.removes);
        // Aggression turns equal ranks into wins for the attacker, so (1,1), (10,10) and (3,3) all
        // become true.
        GameOptions.Aggression = 1;
        EXPECT_EQ(AttackBeats(c.attacker, c.defender), c.beatsAggressive);
        EXPECT_EQ(AttackRemovesDefender(c.attacker, c.defender), c.removes);
        GameOptions.Aggression = 0;
        // With one-time Bombs, an attack on a Bomb by a rank other than the Eight, such as 7 or 5,
        // still removes the Bomb though the attacker does not beat it.
        GameOptions.OneTimeBombs = 1;
        EXPECT_EQ(AttackBeats(c.attacker, c.defender), c.beats);
        EXPECT_EQ(AttackRemovesDefender(c.attacker, c.defender), c.removesOneTime);
    }
}

TEST(PositionInfo, CountsAndHalfWeights) {
    TSearchContext& ctx = MainSearchContext();
    StartGame(gmClassic);
    ctx.AIRemainingPieces.of(1, 1) = 1;
    ctx.AIRemainingPieces.of(9, 1) = 8;
    ctx.AIRemainingPieces.of(10, 1) = 1;
    ctx.AIRemainingPieces.of(11, 1) = 1;
    ctx.AIRemainingPieces.of(12, 1) = 6;
    ctx.AIRemainingPieces.of(3, 2) = 2;
    // Side 1 holds a One, eight Nines, the Spy, the Flag and six Bombs. MobileCount gives 1 + 8 +
    // 1 = 10, leaving out the Flag and Bombs, and side 0 counts nothing.
    EXPECT_EQ(MobileCount(ctx, 1), 10);
    EXPECT_EQ(MobileCount(ctx, 2), 2);
    EXPECT_EQ(MobileCount(ctx, 0), 0);
    DecrementRemaining(ctx, 9, 1);
    EXPECT_EQ(ctx.AIRemainingPieces.of(9, 1), 7);
    // A count already at 0 stays 0 rather than wrapping below it.
    DecrementRemaining(ctx, 4, 2);       // already 0
    EXPECT_EQ(ctx.AIRemainingPieces.of(4, 2), 0);
    // Rank 0, rank 13 and side 3 are out of range; comparing bytes against a copy shows these
    // calls change no count.
    const TPieceCounts before = ctx.AIRemainingPieces;
    DecrementRemaining(ctx, 0, 1);
    DecrementRemaining(ctx, 13, 1);
    DecrementRemaining(ctx, 3, 3);
    EXPECT_EQ(std::memcmp(&before, &ctx.AIRemainingPieces, sizeof before), 0);

    // HalfWeightedValue is value x weight / 200, rounded half to even. 5 x 100 gives 2.5 -> 2, 3 x
    // 100 gives 1.5 -> 2, 300 x 25 gives 37.5 -> 38, -5 x 100 gives -2.5 -> -2, and a weight of 0
    // gives 0.
    EXPECT_EQ(HalfWeightedValue(5, 100), 2);      // 2.5 to even
    EXPECT_EQ(HalfWeightedValue(3, 100), 2);      // 1.5 to even
    EXPECT_EQ(HalfWeightedValue(300, 25), 38);    // 37.5
    EXPECT_EQ(HalfWeightedValue(-5, 100), -2);
    EXPECT_EQ(HalfWeightedValue(800, 0), 0);
    // arUseful counts as losing the attacker just as arLose does.
    EXPECT_TRUE(IsAttackerLost(arLose));
    EXPECT_TRUE(IsAttackerLost(arUseful));
    EXPECT_FALSE(IsAttackerLost(arDraw));
    EXPECT_FALSE(IsAttackerLost(arWin));
}

TEST(PositionInfo, SideAheadLevel) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        int side;
        double mobileRatio, valueRatio;
        uint8_t superior, critical, markId;
        int level;
    };
    // Both ratios at 1.3 give level 1 with one superior piece and 2 with two, and a ratio of 1.2
    // drops to 0. Ratios of 2.0 and 2.5 give 2 with no superior piece, while superior pieces alone
    // give nothing. A marked threat gives 3 once the side is ahead or has two superior pieces, but
    // not at even with one; CriticalThreat gives 3 for side 2 only.
    const Case cases[] = {
        {"even", 2, 1.0, 1.0, 0, 0, 0, 0},
        {"ahead", 2, 1.3, 1.3, 1, 0, 0, 1},
        {"ahead with several superior pieces", 2, 1.3, 1.3, 2, 0, 0, 2},
        {"one ratio short", 2, 1.3, 1.2, 2, 0, 0, 0},
        {"far ahead", 1, 2.0, 2.5, 0, 0, 0, 2},
        {"several superior alone", 1, 1.0, 1.0, 3, 0, 0, 0},
        {"critical threat", 2, 1.0, 1.0, 0, 1, 0, 3},
        {"critical threat counts for side 2 only", 1, 1.0, 1.0, 0, 1, 0, 0},
        {"marked threat while ahead", 2, 1.3, 1.3, 0, 0, 7, 3},
        {"marked threat, several superior", 2, 1.0, 1.0, 2, 0, 7, 3},
        {"marked threat while even", 2, 1.0, 1.0, 1, 0, 7, 0},
        {"marked threat beyond the piece count", 2, 1.3, 1.3, 0, 0, 90, 3},
        {"no such side", 3, 3.0, 3.0, 5, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame(gmBlitz);
        // Marks are cleared on each pass so no case inherits one. Only sides 1 and 2 have totals,
        // so the side-3 case leaves them as StartGame zeroed them.
        std::memset(ctx.CriticalThreatMarks, 0, sizeof ctx.CriticalThreatMarks);
        if (c.side == 1 || c.side == 2) {
            Picture.SideTotals[c.side].MobileRatio = c.mobileRatio;
            Picture.SideTotals[c.side].MobileValueRatio = c.valueRatio;
            Picture.SideTotals[c.side].SuperiorPieceCount = c.superior;
        }
        ctx.CriticalThreat = c.critical;
        // Mark 90 lies beyond the piece count yet still counts. AnyCriticalThreat looks only at
        // the marks, not at ctx.CriticalThreat.
        if (c.markId) ctx.CriticalThreatMarks[c.markId] = 1;
        EXPECT_EQ(AnyCriticalThreat(ctx), c.markId != 0);
        EXPECT_EQ(SideAheadLevel(ctx, c.side), c.level);
    }
}

TEST(PositionInfo, MeetingStrongerPieces) {
    TSearchContext& ctx = MainSearchContext();
    StartGame(gmClassic);
    // The opponent's strongest piece is a Two, its strongest unknown a Four; one Spy, unknown; its
    // Bombs all known.
    Picture.SideTotals[2].StrongestMobile = 2;
    Picture.SideTotals[2].StrongestUnknownMobile = 4;
    ctx.AIRemainingPieces.of(10, 2) = 1;
    ctx.SideStatistics.UnknownPieces[10][2] = 1;
    Picture.SideTotals[1].StrongestMobile = 255;            // the AI has no mobile piece
    Picture.SideTotals[1].StrongestUnknownMobile = 255;
    struct Case {
        int rank, side;
        bool aggression;
        bool mayMeetUnknown, outranks, mayMeet;
    };
    const Case cases[] = {
        {5, 1, false, true, true, true},
        {4, 1, false, false, false, true},
        {4, 1, true, true, false, true},
        {3, 1, false, false, false, true},
        {2, 1, false, false, false, false},
        {2, 1, true, false, false, true},
        {1, 1, false, true, false, true},       // the lone unknown Spy
        {10, 2, false, false, false, false},    // nothing of the AI's left to meet
        {5, 0, false, false, false, false},
    };
    // A Five meets a stronger unknown. A Four meets only a tie, which Aggression turns into a
    // meeting. A Three fears only the known Two, and a Two meets the Two only as a tie under
    // Aggression. The One fears the lone unknown Spy. For side 2 the AI has no mobile to meet, and
    // side 0 meets nothing. UnknownThreatExists matches StrongestUnknownOutranks in every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rank << " side " << c.side << " aggression " << c.aggression);
        GameOptions.Aggression = c.aggression;
        EXPECT_EQ(MayMeetStrongerUnknown(ctx, c.rank, c.side), c.mayMeetUnknown);
        EXPECT_EQ(StrongestUnknownOutranks(c.rank, c.side), c.outranks);
        EXPECT_EQ(MayMeetStronger(ctx, c.rank, c.side), c.mayMeet);
        EXPECT_EQ(UnknownThreatExists(ctx, c.rank, c.side), c.outranks);
    }
    GameOptions.Aggression = 0;
    // Two Spies: the Spy rule asks for exactly one.
    ctx.SideStatistics.UnknownPieces[10][2] = 2;
    ctx.AIRemainingPieces.of(10, 2) = 2;
    EXPECT_FALSE(MayMeetStrongerUnknown(ctx, 1, 1));
    Picture.SideTotals[2].StrongestMobile = 3;
    EXPECT_FALSE(MayMeetStronger(ctx, 1, 1));
    // An unknown Bomb threatens all but the Eight.
    Picture.SideTotals[2].StrongestUnknownMobile = 255;
    EXPECT_FALSE(UnknownThreatExists(ctx, 3, 1));
    ctx.SideStatistics.UnknownPieces[12][2] = 1;
    EXPECT_TRUE(UnknownThreatExists(ctx, 3, 1));
    EXPECT_FALSE(UnknownThreatExists(ctx, 8, 1));
    EXPECT_TRUE(UnknownThreatExists(ctx, 9, 1));

    // IsRankSafe: unsafe only when a stronger piece may meet it, the AI's unknown mobiles are not
    // exactly one and the opponent is not well ahead.
    Picture.SideTotals[2].StrongestMobile = 2;
    // With five unknown AI mobiles and a known opponent Two, the Five is unsafe, while the Two,
    // only tied, is safe.
    Picture.SideTotals[1].UnknownMobiles = 5;
    EXPECT_FALSE(IsRankSafe(ctx, 5, 1));
    EXPECT_TRUE(IsRankSafe(ctx, 2, 1));
    // Exactly one unknown mobile makes the Five safe again.
    Picture.SideTotals[1].UnknownMobiles = 1;
    EXPECT_TRUE(IsRankSafe(ctx, 5, 1));
    Picture.SideTotals[1].UnknownMobiles = 5;
    // Ratios of 2.0 put the opponent well ahead, which also makes the Five safe.
    Picture.SideTotals[2].MobileRatio = Picture.SideTotals[2].MobileValueRatio = 2.0;
    EXPECT_TRUE(IsRankSafe(ctx, 5, 1));
}

TEST(PositionInfo, PercentUnknownStronger) {
    TSearchContext& ctx = MainSearchContext();
    StartGame(gmClassic);
    // The opponent's unknowns are one One, one Three and two Fours. The four Nines lie past the
    // bound of 6 and stay out of the total.
    const uint8_t unknown[7] = {0, 1, 0, 1, 2, 0, 0};
    for (int r = 1; r <= 6; ++r) ctx.SideStatistics.UnknownPieces[r][2] = unknown[r];
    ctx.SideStatistics.UnknownPieces[9][2] = 4;          // beyond the bound
    // Within ranks 1 to 6, the pieces stronger than a Four are the One and the Three: 2 of 4
    // pieces, 50 percent. Nothing is stronger than a One.
    EXPECT_EQ(PercentUnknownStronger(ctx, 4, 6, 1), 50);
    EXPECT_EQ(PercentUnknownStronger(ctx, 1, 6, 1), 0);
    EXPECT_EQ(PercentUnknownStronger(ctx, 4, 6, 2), 0);   // the AI has no unknown pieces
    EXPECT_EQ(PercentUnknownStronger(ctx, 4, 6, 3), 0);
    // 1 of 8 is 12.5 and 3 of 8 is 37.5: halves go to even.
    for (int r = 1; r <= 12; ++r) ctx.SideStatistics.UnknownPieces[r][2] = 0;
    ctx.SideStatistics.UnknownPieces[2][2] = 1;
    ctx.SideStatistics.UnknownPieces[7][2] = 7;
    // The total counts the Sevens too, so 8 pieces make it, while only the Twos outrank a Three.
    EXPECT_EQ(PercentUnknownStronger(ctx, 3, 10, 1), 12);
    ctx.SideStatistics.UnknownPieces[2][2] = 3;
    ctx.SideStatistics.UnknownPieces[7][2] = 5;
    EXPECT_EQ(PercentUnknownStronger(ctx, 3, 10, 1), 38);
    EXPECT_EQ(PercentUnknownStronger(ctx, 3, 200, 1), 38);   // the bound stops at the Bomb
}

TEST(PositionInfo, IgnorableAttacker) {
    TSearchContext& ctx = MainSearchContext();
    struct Case {
        const char* name;
        uint8_t mode;
        int rank1, rank2, status2;
        uint8_t strongestUnknown, opponentOnes, aiMobiles;
        bool ignorable;
    };
    const Case cases[] = {
        {"Nine far below the strongest unknown", gmClassic, 9, 7, ksNone, 5, 1, 10, true},
        {"Six exactly three below", gmClassic, 6, 6, ksSpeculative, 3, 1, 10, true},
        {"Six only two below", gmClassic, 6, 6, ksNone, 4, 1, 10, false},
        {"Nine against a Nine, stronger unknown", gmClassic, 9, 9, ksNone, 1, 1, 10, true},
        {"rank1 stronger than rank2", gmClassic, 7, 8, ksNone, 1, 1, 10, false},
        {"Eight is not of the class", gmClassic, 8, 7, ksNone, 1, 1, 10, false},
        {"second piece known", gmClassic, 9, 7, ksKnown, 1, 1, 10, false},
        {"second piece matched", gmClassic, 9, 7, ksMatched, 1, 1, 10, false},
        {"last AI mobile", gmClassic, 9, 7, ksNone, 1, 1, 1, false},
        {"Blitz", gmBlitz, 9, 7, ksNone, 1, 1, 10, false},
        {"Spy once the One is gone", gmEnhanced, 10, 4, ksNone, 2, 0, 10, true},
        {"Spy while the One lives", gmClassic, 10, 4, ksNone, 2, 1, 10, false},
        {"Spy against a Seven", gmClassic, 10, 7, ksNone, 2, 0, 10, false},
        {"second rank not mobile", gmClassic, 9, 12, ksNone, 1, 1, 10, false},
    };
    // Nines, Sixes and the Spy pass in some cases, the Eight in none. The first piece must be no
    // stronger than the second, and the opponent's strongest unknown at least three ranks above
    // it: the Six passes at 3 and fails at 4. The second piece must be mobile and neither known
    // nor matched, the AI must keep more than one mobile, and Blitz refuses. The Spy passes
    // against a Four once the opponent's One is gone, but fails while it lives or against a Seven.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame(c.mode);
        Picture.SideTotals[2].StrongestUnknownMobile = c.strongestUnknown;
        // Only the opponent's Ones and the AI's Fours are set, and StartGame zeroed every other
        // count, so c.aiMobiles is the whole of the AI's remaining mobile count.
        ctx.AIRemainingPieces.of(1, 2) = c.opponentOnes;
        ctx.AIRemainingPieces.of(4, 1) = c.aiMobiles;
        EXPECT_EQ(IsIgnorableAttacker(ctx, c.rank1, c.rank2, ksKnown, c.status2), c.ignorable);
    }
}

TEST(PositionInfo, HiddenBeater) {
    TSearchContext& ctx = MainSearchContext();
    StartGame(gmClassic);
    PutPiece(2, 9, sdAI, 3, 3, ksKnown);
    PutPiece(3, 9, sdAI, 4, 4, ksExact);        // the opponent is confident of it
    PutPiece(4, 9, sdAI, 5, 13, ksSpeculative);
    PutPiece(2, 2, sdOpponent, 2, 13);          // not the AI's
    // The Three is known and the Four ksExact, so neither counts as hidden. The speculative Five
    // beats a Six but only ties a Five, which counts under Aggression. The opponent's Two is not
    // counted, or 5 would be beaten too.
    EXPECT_TRUE(AIHasHiddenBeater(ctx, 6));
    EXPECT_FALSE(AIHasHiddenBeater(ctx, 5));
    GameOptions.Aggression = 1;
    EXPECT_TRUE(AIHasHiddenBeater(ctx, 5));
    GameOptions.Aggression = 0;
    EXPECT_FALSE(AIHasHiddenBeater(ctx, 1));
    // A Spy at ksOneMove is a hidden piece that beats the One.
    PutPiece(5, 10, sdAI, 10, 14, ksOneMove);
    EXPECT_TRUE(AIHasHiddenBeater(ctx, 1));
}

TEST(PositionInfo, SetupSquares) {
    struct Case { uint8_t mode; int x, y, rank; bool placement, row; };
    // Placement and row rules answer separately. A Spy at (1,4) passes placement but not the row
    // rule, and at (5,7) the row rule passes while placement fails.
    const Case cases[] = {
        {gmClassic, 5, 7, 10, false, true},
        {gmClassic, 3, 7, 10, true, true},
        {gmClassic, 10, 8, 11, false, true},
        {gmClassic, 10, 9, 11, true, true},
        {gmClassic, 5, 7, 9, true, true},
        {gmClassic, 1, 4, 10, true, false},
        {gmClassic, 9, 3, 11, true, false},
        {gmClassic, 4, 3, 11, true, true},
        {gmClassic, 2, 4, 12, true, true},
        {gmEnhanced, 7, 8, 10, false, true},
        {gmEnhanced, 7, 7, 10, true, true},
        {gmEnhanced, 7, 4, 11, true, false},
        {gmEnhanced, 8, 4, 11, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << ": " << c.x << "," << c.y << " rank " << c.rank);
        StartGame(c.mode);
        EXPECT_EQ(SpyFlagPlacementAllowed(c.x, c.y, c.rank), c.placement);
        EXPECT_EQ(SpyFlagRowAllowed(c.x, c.y, c.rank), c.row);
    }
    StartGame(gmClassic);
    // In Classic the lanes pair 1-2, 5-6 and 9-10 in both directions. Enhanced reaches column 11
    // and pairs 6 with 5, 7 with 6 and 11 with 10.
    const int pairs[][2] = {{1, 2}, {2, 1}, {5, 6}, {6, 5}, {9, 10}, {10, 9}};
    for (const auto& p : pairs) EXPECT_EQ(PairedLaneColumn(p[0]), p[1]);
    StartGame(gmEnhanced);
    EXPECT_EQ(PairedLaneColumn(6), 5);
    EXPECT_EQ(PairedLaneColumn(7), 6);
    EXPECT_EQ(PairedLaneColumn(11), 10);
}

TEST(PositionInfo, BeliefsAroundASquare) {
    TSearchContext& ctx = MainSearchContext();
    StartGame(gmClassic);
    PutPiece(5, 4, sdOpponent, 12, 12);
    PutPiece(6, 4, sdOpponent, 12, 12);
    PutPiece(1, 4, sdOpponent, 12, 12);
    PutPiece(2, 4, sdOpponent, 3, 14);
    // Bombs believed at (5,4) and (6,4) each count as a pair. The Bomb at (1,4), whose neighbour
    // at (2,4) is no believed Bomb, does not, and neither does the empty (5,3).
    EXPECT_TRUE(IsBombPairBesideLake(ctx, 5, 4));
    EXPECT_TRUE(IsBombPairBesideLake(ctx, 6, 4));
    EXPECT_FALSE(IsBombPairBesideLake(ctx, 1, 4));
    EXPECT_FALSE(IsBombPairBesideLake(ctx, 5, 3));
    // The mode is switched through GameOptions alone and set back at once, since the rest of the
    // test relies on Classic.
    GameOptions.AIGameMode = gmBlitz;
    EXPECT_FALSE(IsBombPairBesideLake(ctx, 5, 4));
    GameOptions.AIGameMode = gmClassic;

    // Neighbours believed unknown and unmoved: AI pieces and moved pieces do not count.
    PutPiece(4, 2, sdOpponent, 0, 13);
    PutPiece(4, 1, sdOpponent, 0, 13);
    PutPiece(3, 2, sdOpponent, 0, 14);
    PutPiece(5, 2, sdAI, 3, 13);
    // Around (4,2) only (4,1) counts: (3,2) carries a different belief, (5,2) is the AI's, and the
    // piece on (4,2) itself is not counted.
    EXPECT_EQ(CountUnknownNeighbours(ctx, 4, 2), 1);
    EXPECT_EQ(CountUnknownNeighbours(ctx, 4, 3), 1);
    EXPECT_EQ(CountUnknownNeighbours(ctx, 4, 1), 1);

    // (4, 3) with an unknown behind it at (4, 2) and an open front row 4.
    StartGame(gmClassic);
    PutPiece(4, 2, sdOpponent, 0, 13);
    EXPECT_TRUE(UnknownBehindOpenSquare(ctx, 4, 3));
    PutPiece(3, 3, sdOpponent, 0, 13);
    EXPECT_TRUE(UnknownBehindOpenSquare(ctx, 4, 3));    // one flank closed is still open
    PutPiece(5, 3, sdOpponent, 0, 12);
    EXPECT_FALSE(UnknownBehindOpenSquare(ctx, 4, 3));   // both flanks closed
    StartGame(gmClassic);
    PutPiece(4, 2, sdOpponent, 0, 13);
    PutPiece(5, 4, sdOpponent, 0, 12);
    EXPECT_FALSE(UnknownBehindOpenSquare(ctx, 4, 3));   // a Bomb in front
    StartGame(gmClassic);
    PutPiece(4, 2, sdOpponent, 0, 14);
    EXPECT_FALSE(UnknownBehindOpenSquare(ctx, 4, 3));   // the piece behind has moved
    PutPiece(1, 2, sdOpponent, 0, 13);
    PutPiece(10, 2, sdOpponent, 0, 13);
    PutPiece(4, 3, sdOpponent, 0, 13);
    // Columns 1 and 10, the squares (4,4) and (4,1), and the off-board (200,200) all give false.
    EXPECT_FALSE(UnknownBehindOpenSquare(ctx, 1, 3));
    EXPECT_FALSE(UnknownBehindOpenSquare(ctx, 10, 3));
    EXPECT_FALSE(UnknownBehindOpenSquare(ctx, 4, 4));
    EXPECT_FALSE(UnknownBehindOpenSquare(ctx, 4, 1));
    EXPECT_FALSE(UnknownBehindOpenSquare(ctx, 200, 200));
}

TEST(PositionInfo, FlagIsMostLikely) {
    StartGame(gmClassic);
    std::memset(Picture.UUWeightedOdds, 0, sizeof Picture.UUWeightedOdds);
    // Odds are indexed [row][column], so the Flag at {4, 10} reads UUWeightedOdds[10][4].
    Picture.AIFlagSquare = {4, 10};
    Picture.UUWeightedOdds[10][4].Flag = 20;
    Picture.UUWeightedOdds[9][7].Flag = 25;
    Picture.UUWeightedOdds[2][2].Flag = 90;              // not an AI setup row
    // The Flag's 20 stays most likely with 25 elsewhere in the AI rows, but 26 at (10,7) ends
    // that, so a lead of up to five points is tolerated.
    EXPECT_TRUE(FlagIsMostLikely());
    Picture.UUWeightedOdds[7][10].Flag = 26;
    EXPECT_FALSE(FlagIsMostLikely());
    StartGame(gmEnhanced);
    Picture.AIFlagSquare = {11, 11};
    Picture.UUWeightedOdds[11][11].Flag = 19;            // Enhanced reaches row and column 11
    EXPECT_FALSE(FlagIsMostLikely());             // (7, 9) at 25 is six points above
    Picture.UUWeightedOdds[11][11].Flag = 20;             // row 7 is no AI row here: its 26 does not count
    EXPECT_TRUE(FlagIsMostLikely());
}
