// Neighbour scans: strikers of a square, adjacent beaters and protectors, unknown-neighbour risk,
// best captures, exchanges and Scout lines.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "boardfixture.h"
#include "global.h"
#include "mode.h"
#include "scanboard.h"
#include "searchcontext.h"

namespace {

// A game of the mode with both sides' full piece sets, an empty board, no knowledge and no special
// moves.
void StartGame(uint8_t mode = gmClassic) {
    StartFullSetGame(mode);
    std::memset(Picture.GuessedRankOdds, 0, sizeof Picture.GuessedRankOdds);
    GameOptions.RangeAttacksOff = 0;
    GameOptions.PowerSquaresSetting = 2;
}

// Place puts a piece on (x, y); its PieceId is the square number so tests can tell pieces apart.
TBoardSquare& Place(int x, int y, uint8_t side, uint8_t rank, uint8_t believed, uint8_t status = ksNone) {
    TBoardSquare& s = PutPiece(x, y, side, rank, believed, status);
    s.PieceId = static_cast<uint8_t>(x + (y - 1) * 10);
    return s;
}

uint8_t IdOf(int x, int y) {
    TSearchContext& ctx = MainSearchContext(); return ctx.AIBoard.at(x, y).PieceId; }

}  // namespace

TEST(Neighbours, SummaryTakesTheStrongestOrthogonalStriker) {
    TSearchContext& ctx = MainSearchContext();
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        StartGame();
        Place(5, 6, sdOpponent, 2, swapped ? 2 : 4, ksKnown);
        Place(6, 5, sdOpponent, 4, swapped ? 4 : 2, ksSpeculative);
        Place(4, 5, sdOpponent, 1, rkUnknownUnmoved);  // unknown: no striker
        Place(5, 4, sdAI, 3, rkUnknownUnmoved);        // the AI's own piece counts by its true rank
        const TNeighbourSummary enemy = NeighbourSummary(ctx, 5, 5, sdOpponent);
        EXPECT_EQ(enemy.StrongestRank, 2);
        EXPECT_EQ(enemy.StrongestId, swapped ? IdOf(5, 6) : IdOf(6, 5));
        EXPECT_EQ(enemy.StrongestStatus, swapped ? ksKnown : ksSpeculative);
        EXPECT_EQ(enemy.SpyAdjacent, 0);
        const TNeighbourSummary own = NeighbourSummary(ctx, 5, 5, sdAI);
        EXPECT_EQ(own.StrongestRank, 3);
        EXPECT_EQ(own.StrongestX, 5);
        EXPECT_EQ(own.StrongestY, 4);
    }
    // A Spy sets the spy fields even when a stronger striker is the strongest.
    StartGame();
    Place(5, 6, sdOpponent, 10, 10, ksKnown);
    Place(6, 5, sdOpponent, 3, 3, ksKnown);
    const TNeighbourSummary n = NeighbourSummary(ctx, 5, 5, sdOpponent);
    EXPECT_EQ(n.SpyAdjacent, 1);
    EXPECT_EQ(n.SpyRank, 10);
    EXPECT_EQ(n.SpyId, IdOf(5, 6));
    EXPECT_EQ(n.StrongestRank, 3);
    // Nothing around: no striker; an off-board square is no error.
    StartGame();
    EXPECT_EQ(NeighbourSummary(ctx, 5, 5, sdOpponent).StrongestRank, 255);
    EXPECT_EQ(NeighbourSummary(ctx, 40, 5, sdOpponent).StrongestRank, 255);
}

TEST(Neighbours, SummarySpecialMoveStrikers) {
    TSearchContext& ctx = MainSearchContext();
    // A diagonal Five counts only with diagonals on and a firm status.
    StartGame();
    Place(6, 6, sdOpponent, 5, 5, ksSpeculative);
    GameOptions.DiagonalMovesOff = 0;
    EXPECT_EQ(NeighbourSummary(ctx, 5, 5, sdOpponent).DiagonalId, 0);
    ctx.AIBoard.at(6, 6).Status = ksKnown;
    TNeighbourSummary n = NeighbourSummary(ctx, 5, 5, sdOpponent);
    EXPECT_EQ(n.DiagonalId, IdOf(6, 6));
    EXPECT_EQ(n.StrongestRank, 5);
    GameOptions.DiagonalMovesOff = 1;
    EXPECT_EQ(NeighbourSummary(ctx, 5, 5, sdOpponent).StrongestRank, 255);

    // A Six jumps only over a piece.
    StartGame();
    GameOptions.JumpMovesOff = 0;
    Place(2, 4, sdOpponent, 6, 6, ksExact);
    EXPECT_EQ(NeighbourSummary(ctx, 2, 2, sdOpponent).JumpId, 0);
    Place(2, 3, sdAI, 9, 9);
    n = NeighbourSummary(ctx, 2, 2, sdOpponent);
    EXPECT_EQ(n.JumpId, IdOf(2, 4));
    EXPECT_EQ(n.StrongestRank, 6);

    // A Seven crossing the lake is recorded only when it becomes the strongest.
    StartGame();
    GameOptions.BarrierMovesOff = 0;
    Place(5, 5, sdOpponent, 7, 7, ksKnown);  // (2, 5) and (5, 5) face each other across a lake
    n = NeighbourSummary(ctx, 2, 5, sdOpponent);
    EXPECT_EQ(n.BarrierId, IdOf(5, 5));
    EXPECT_EQ(n.StrongestRank, 7);
    Place(1, 5, sdOpponent, 3, 3, ksKnown);
    n = NeighbourSummary(ctx, 2, 5, sdOpponent);
    EXPECT_EQ(n.BarrierId, 0);
    EXPECT_EQ(n.StrongestRank, 3);

    // Power squares of the row strike like neighbours while they carry attacks.
    StartGame(gmEnhanced);
    Place(6, 6, sdOpponent, 10, 10, ksKnown);
    EXPECT_EQ(NeighbourSummary(ctx, 1, 6, sdOpponent).SpyAdjacent, 0);
    GameOptions.PowerSquaresSetting = 0;
    n = NeighbourSummary(ctx, 1, 6, sdOpponent);
    EXPECT_EQ(n.SpyAdjacent, 1);
    EXPECT_EQ(n.StrongestRank, 10);
    GameOptions.PowerSquaresSetting = 1;  // moves only
    EXPECT_EQ(NeighbourSummary(ctx, 1, 6, sdOpponent).SpyAdjacent, 0);
}

TEST(Neighbours, AdjacentBeaters) {
    TSearchContext& ctx = MainSearchContext();
    StartGame();
    Place(5, 6, sdAI, 3, rkUnknownUnmoved);
    EXPECT_TRUE(AdjacentAIBeater(ctx, 5, 5, 4));
    EXPECT_FALSE(AdjacentAIBeater(ctx, 5, 5, 3));
    GameOptions.Aggression = 1;
    EXPECT_TRUE(AdjacentAIBeater(ctx, 5, 5, 3));
    GameOptions.Aggression = 0;

    Place(6, 5, sdOpponent, 9, 3, ksNone);  // believed without any knowledge status: ignored
    EXPECT_FALSE(AdjacentOpponentBeater(ctx, 5, 5, 4));
    ctx.AIBoard.at(6, 5).Status = ksSpeculative;
    EXPECT_TRUE(AdjacentOpponentBeater(ctx, 5, 5, 4));
    EXPECT_FALSE(AdjacentOpponentBeater(ctx, 5, 5, 2));

    // Eight directions, the first beaten neighbour of the other side reported.
    StartGame();
    Place(6, 6, sdAI, 7, 7);
    Place(4, 4, sdAI, 4, 4);
    uint8_t beaten = 99;
    EXPECT_TRUE(AdjacentBeaterOfSide(ctx, 5, 5, 5, beaten, sdOpponent));
    EXPECT_EQ(beaten, 7);
    EXPECT_FALSE(AdjacentBeaterOfSide(ctx, 5, 5, 8, beaten, sdOpponent));
    EXPECT_EQ(beaten, 0);
    EXPECT_FALSE(AdjacentBeaterOfSide(ctx, 5, 5, 2, beaten, sdAI));  // no opponent pieces around
}

TEST(Neighbours, AdjacentScansSeeEveryDirection) {
    TSearchContext& ctx = MainSearchContext();
    // One piece at a time on each square around (5, 3), the last directions of the tables included.
    const int around[8][2] = {{5, 4}, {6, 3}, {4, 3}, {5, 2}, {6, 4}, {4, 2}, {6, 2}, {4, 4}};
    for (int i = 0; i < 8; ++i) {
        const int x = around[i][0], y = around[i][1];
        SCOPED_TRACE(testing::Message() << "neighbour (" << x << ", " << y << ")");
        uint8_t beaten = 99;
        StartGame();
        Place(x, y, sdAI, 7, 7);
        EXPECT_TRUE(AdjacentBeaterOfSide(ctx, 5, 3, 5, beaten, sdOpponent));
        EXPECT_EQ(beaten, 7);
        if (i >= 4) continue;   // the rest look at the four orthogonal neighbours only
        StartGame();
        Place(x, y, sdAI, 3, 3, ksKnown);
        EXPECT_TRUE(AdjacentAIBeater(ctx, 5, 3, 4));
        uint8_t beats[11], lowest = 0;
        AdjacentDefenderRanks(ctx, 5, 3, beats, lowest);
        EXPECT_EQ(lowest, 3);
        StartGame();
        Place(x, y, sdOpponent, 3, 3, ksSpeculative);
        EXPECT_TRUE(AdjacentOpponentBeater(ctx, 5, 3, 4));
    }
}

TEST(Neighbours, AdjacentProtectorNeedsAFearedNeighbour) {
    TSearchContext& ctx = MainSearchContext();
    StartGame();
    Picture.SideTotals[1].StrongestMobile = 1;
    TBoardSquare& n = Place(5, 6, sdAI, 2, 2, ksKnown);
    EXPECT_TRUE(AdjacentProtector(ctx, 5, 5, 4));
    EXPECT_FALSE(AdjacentProtector(ctx, 5, 5, 2));
    n.Status = ksOneMove;  // the opponent is not sure of it
    EXPECT_FALSE(AdjacentProtector(ctx, 5, 5, 4));
    // A speculative or unknown neighbour protects when some possible rank beats and the AI may still
    // hide a stronger piece.
    n.Status = ksSpeculative;
    n.PossibleRanks[1] = 1;
    EXPECT_FALSE(AdjacentProtector(ctx, 5, 5, 4));
    Picture.SideTotals[1].StrongestUnknownMobile = 2;
    EXPECT_TRUE(AdjacentProtector(ctx, 5, 5, 4));
    n.Status = ksNone;
    n.BelievedRank = rkUnknownUnmoved;
    EXPECT_TRUE(AdjacentProtector(ctx, 5, 5, 4));
    // Nothing of the AI's could beat the rank at all.
    Picture.SideTotals[1].StrongestMobile = 5;
    ctx.AIRemainingPieces.of(rkSpy, 1) = 0;
    EXPECT_FALSE(AdjacentProtector(ctx, 5, 5, 4));
}

TEST(Neighbours, AdjacentDefenderRanks) {
    TSearchContext& ctx = MainSearchContext();
    StartGame();
    Picture.SideTotals[1].StrongestMobile = 1;
    uint8_t beats[11];
    uint8_t lowest = 0;
    AdjacentDefenderRanks(ctx, 5, 5, beats, lowest);
    EXPECT_EQ(lowest, 255);
    Place(5, 6, sdAI, 3, 3, ksKnown);
    Place(6, 5, sdAI, 6, 6, ksKnown);  // class 3: not a defender
    AdjacentDefenderRanks(ctx, 5, 5, beats, lowest);
    EXPECT_EQ(lowest, 3);
    const uint8_t expected[11] = {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(beats[i], expected[i]) << i;
    // A known One behind the Three protects it against a Two, and the One itself falls only to a Spy.
    Place(5, 7, sdAI, 1, 1, ksKnown);
    Place(4, 5, sdAI, 1, 1, ksKnown);
    AdjacentDefenderRanks(ctx, 5, 5, beats, lowest);
    EXPECT_EQ(lowest, 1);
    const uint8_t protectedExpected[11] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(beats[i], protectedExpected[i]) << i;
}

TEST(Neighbours, WeightedLossByRank) {
    EXPECT_EQ(WeightedLoss(1, 770, 12, 0), 370);      // 369.6 with weight 4
    EXPECT_EQ(WeightedLoss(4, 350, 100, 0), 350);     // never more than the value
    EXPECT_EQ(WeightedLoss(5, 100, 25, 50), 12);      // 12.5 rounds to even
    EXPECT_EQ(WeightedLossExtra(3, 100, 50, 20), 60); // weight 1.5
    EXPECT_EQ(WeightedLoss(0, 100, 50, 0), 0);
    EXPECT_EQ(WeightedLossExtra(11, 100, 50, 0), 0);
}

TEST(Neighbours, UUNeighbourScans) {
    TSearchContext& ctx = MainSearchContext();
    // A One beside an unknown unmoved piece it would rather not strike: the Spy's odds, no offset.
    StartGame();
    Picture.SideTotals[2].UnknownUnmovedMobiles = 5;
    ctx.SideStatistics.UnknownPieces[10][2] = 1;
    Place(3, 2, sdOpponent, 12, rkUnknownUnmoved);
    Picture.UUWeightedOdds[2][3] = {100, 0, 0};  // surely a Bomb: striking it costs the One
    Picture.UUMobileRankOdds[2][3][1] = 9;
    Picture.UUMobileRankOdds[2][3][10] = 12;
    Place(4, 3, sdOpponent, 11, rkUnknownUnmoved);
    Picture.UUWeightedOdds[3][4] = {0, 100, 0};  // surely the Flag: worth striking, no risk counted
    uint8_t count = 0, percent = 0;
    int32_t offset = -1;
    UUNeighbourScan(ctx, 3, 3, 1, count, percent, offset);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(percent, 12);
    EXPECT_EQ(offset, 0);
    GameOptions.Aggression = 1;
    ctx.SideStatistics.UnknownPieces[1][2] = 1;
    UUNeighbourScan(ctx, 3, 3, 1, count, percent, offset);
    EXPECT_EQ(percent, 21);
    GameOptions.Aggression = 0;
    // No unknown unmoved mobile left: nothing to fear.
    Picture.SideTotals[2].UnknownUnmovedMobiles = 0;
    UUNeighbourScan(ctx, 3, 3, 1, count, percent, offset);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(percent, 0);

    // A Four: the ranks above it with unknown pieces left, each giving back half its weighted value.
    Picture.SideTotals[2].UnknownUnmovedMobiles = 5;
    ctx.SideStatistics.UnknownPieces[1][2] = 1;
    ctx.SideStatistics.UnknownPieces[2][2] = 1;
    ctx.SideStatistics.UnknownPieces[4][2] = 1;
    Picture.UUMobileRankOdds[2][3][1] = 10;
    Picture.UUMobileRankOdds[2][3][2] = 20;
    Picture.UUMobileRankOdds[2][3][3] = 30;  // no unknown Three left
    Picture.UUMobileRankOdds[2][3][4] = 5;
    UUNeighbourScan(ctx, 3, 3, 4, count, percent, offset);
    EXPECT_EQ(percent, 30);
    EXPECT_EQ(offset, 18 + 35);  // 350 x 0.5 x 10 % = 17.5, x 20 % = 35
    GameOptions.Aggression = 1;
    UUNeighbourScan(ctx, 3, 3, 4, count, percent, offset);
    EXPECT_EQ(percent, 35);
    EXPECT_EQ(offset, 18 + 35 + 9);
    GameOptions.Aggression = 0;

    // Percent is capped at 100.
    Picture.UUMobileRankOdds[2][3][1] = 90;
    Picture.UUMobileRankOdds[2][3][2] = 90;
    UUNeighbourScan(ctx, 3, 3, 4, count, percent, offset);
    EXPECT_EQ(percent, 100);

    // The guessed neighbours: percents from the guess odds, offsets from the unknown-piece odds.
    StartGame();
    ctx.SideStatistics.UnknownPieces[1][2] = 1;
    ctx.SideStatistics.UnknownPieces[2][2] = 1;
    Place(3, 2, sdOpponent, 3, 3, ksSpeculative);
    Place(2, 3, sdOpponent, 3, 3, ksMatched);  // matched is no guess
    Picture.GuessedRankOdds[2][3][1] = 40;
    Picture.GuessedRankOdds[2][3][2] = 50;
    Picture.UUMobileRankOdds[2][3][1] = 10;
    Picture.UUMobileRankOdds[2][3][2] = 20;
    UUNeighbourScanExtra(ctx, 3, 3, 4, count, percent, offset);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(percent, 90);
    EXPECT_EQ(offset, 18 + 35);
}

TEST(Neighbours, IsSquareAttacked) {
    TSearchContext& ctx = MainSearchContext();
    StartGame();
    Place(3, 2, sdOpponent, 3, 3, ksSpeculative);
    EXPECT_TRUE(IsSquareAttacked(ctx, 3, 3, 4, 0));
    EXPECT_FALSE(IsSquareAttacked(ctx, 3, 3, 2, 0));
    // A One between a Two and a Spy: the Two is the strongest striker, the Spy still takes it.
    StartGame();
    Place(3, 2, sdOpponent, 2, 2, ksKnown);
    EXPECT_FALSE(IsSquareAttacked(ctx, 3, 3, 1, 0));
    Place(2, 3, sdOpponent, 10, 10, ksKnown);
    EXPECT_TRUE(IsSquareAttacked(ctx, 3, 3, 1, 0));
    // Unknown neighbours count by their weighted loss against the threshold: a Four worth 385 on row 3,
    // percent 30 and offset 53 lose round((385 - 53) x 0.3 x 2) = 199.
    StartGame();
    Picture.SideTotals[2].UnknownUnmovedMobiles = 5;
    ctx.SideStatistics.UnknownPieces[1][2] = 1;
    ctx.SideStatistics.UnknownPieces[2][2] = 1;
    Place(3, 2, sdOpponent, 12, rkUnknownUnmoved);
    Picture.UUWeightedOdds[2][3] = {100, 0, 0};
    Picture.UUMobileRankOdds[2][3][1] = 10;
    Picture.UUMobileRankOdds[2][3][2] = 20;
    EXPECT_TRUE(IsSquareAttacked(ctx, 3, 3, 4, 198));
    EXPECT_FALSE(IsSquareAttacked(ctx, 3, 3, 4, 199));
    EXPECT_FALSE(IsSquareAttacked(ctx, 3, 3, 7, -1000));  // class 3 ignores unknown neighbours
    // Guessed neighbours count the same way.
    StartGame();
    ctx.SideStatistics.UnknownPieces[1][2] = 1;
    Place(3, 2, sdOpponent, 5, 5, ksSpeculative);
    Picture.GuessedRankOdds[2][3][1] = 50;
    EXPECT_TRUE(IsSquareAttacked(ctx, 3, 3, 4, 0));
}

TEST(Neighbours, BestCaptureTakesTheMostValuableUnprotectedVictim) {
    TSearchContext& ctx = MainSearchContext();
    StartGame();
    Place(5, 6, sdAI, 4, 4);
    Place(6, 5, sdAI, 12, 12);
    Place(4, 5, sdAI, 5, 5);
    uint8_t rank = 0, id = 0;
    ASSERT_TRUE(BestCapture(ctx, 5, 5, 3, rank, id));
    EXPECT_EQ(rank, 4);
    EXPECT_EQ(id, IdOf(5, 6));
    // A believed Bomb falls only to an Eight.
    ASSERT_TRUE(BestCapture(ctx, 5, 5, 8, rank, id));
    EXPECT_EQ(rank, 12);
    EXPECT_FALSE(BestCapture(ctx, 5, 5, 9, rank, id));
    EXPECT_EQ(id, 0);
    // A protected victim is passed over.
    Picture.SideTotals[1].StrongestMobile = 2;
    Place(5, 7, sdAI, 2, 2, ksKnown);
    ASSERT_TRUE(BestCapture(ctx, 5, 5, 3, rank, id));
    EXPECT_EQ(rank, 5);
    // Equal values: the first in scan order stays.
    StartGame();
    Place(5, 6, sdAI, 6, 6);
    Place(6, 5, sdAI, 6, 6);
    ASSERT_TRUE(BestCapture(ctx, 5, 5, 3, rank, id));
    EXPECT_EQ(id, IdOf(5, 6));
    // A diagonal victim only for a Five with diagonals on.
    StartGame();
    Place(6, 6, sdAI, 6, 6);
    EXPECT_FALSE(BestCapture(ctx, 5, 5, 5, rank, id));
    GameOptions.DiagonalMovesOff = 0;
    EXPECT_TRUE(BestCapture(ctx, 5, 5, 5, rank, id));
    EXPECT_FALSE(BestCapture(ctx, 5, 5, 4, rank, id));
}

TEST(Neighbours, EvaluateExchangeCodes) {
    TSearchContext& ctx = MainSearchContext();
    struct Piece {
        int x, y;
        uint8_t side, rank, believed, status;
    };
    struct Case {
        const char* name;
        int x, y, rank, status;
        std::vector<Piece> pieces;
        bool unknownCheck;
        int code, attacker, defender;
    };
    const Case cases[] = {
        {"nothing around", 5, 5, 4, 0, {}, false, 0, 0, 0},
        {"a One beside a Spy", 5, 5, 1, 0, {{5, 6, 2, 10, 10, 8}, {5, 4, 1, 2, 2, 8}}, false, 2, 10, 0},
        {"unprotected", 5, 5, 4, 0, {{5, 6, 2, 3, 3, 8}}, false, 2, 3, 0},
        {"protected by a Two", 5, 5, 4, 0, {{5, 6, 2, 3, 3, 8}, {5, 4, 1, 2, 13, 0}}, false, 1, 3, 2},
        {"protector too weak", 5, 5, 4, 0, {{5, 6, 2, 3, 3, 8}, {5, 4, 1, 3, 13, 0}}, false, 2, 3, 0},
        {"the attacker is worth less than the piece", 5, 5, 10, 0,
         {{5, 6, 2, 9, 9, 8}, {5, 4, 1, 5, 13, 0}}, false, 2, 9, 0},
        {"the Spy guards against the One", 5, 5, 4, 0, {{5, 6, 2, 1, 1, 8}, {5, 4, 1, 10, 10, 0}}, false, 1, 1, 10},
        {"equal ranks, not worth it", 5, 5, 4, 0, {{5, 6, 2, 4, 4, 8}}, false, 3, 4, 0},
        {"equal ranks in the AI half, worth it", 5, 7, 4, 0, {{5, 8, 2, 4, 4, 8}}, false, 4, 4, 0},
        {"the attacker loses: code 0, attacker reported", 5, 5, 3, 0, {{5, 6, 2, 4, 4, 8}}, false, 0, 4, 0},
        {"a supposed Spy that may be the hidden One", 5, 5, 3, 0, {{5, 6, 2, 1, 10, 1}}, false, 2, 1, 0},
        {"ignorable attacker", 5, 5, 7, 1, {{5, 6, 2, 5, 5, 1}}, false, 5, 5, 0},
        {"with the unknown check the strike is predicted lost", 5, 5, 4, 0, {{5, 6, 2, 2, 2, 8}}, true, 0, 2, 0},
        {"without it the same strike threatens", 5, 5, 4, 0, {{5, 6, 2, 2, 2, 8}}, false, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        Picture.SideTotals[2].StrongestUnknownMobile = 4;   // for the ignorable Seven
        ctx.SideStatistics.UnknownPieces[1][2] = 1;     // the opponent's One is still hidden
        ctx.SideStatistics.UnknownPieces[12][1] = 6;    // so are the AI's Bombs
        Place(c.x, c.y, sdAI, static_cast<uint8_t>(c.rank), rkUnknownUnmoved, static_cast<uint8_t>(c.status));
        for (const Piece& p : c.pieces) {
            TBoardSquare& s = Place(p.x, p.y, p.side, p.rank, p.believed, p.status);
            if (p.side == sdOpponent && p.believed == 10) s.PossibleRanks[0] = 1;
        }
        const TNeighbourSummary enemy = NeighbourSummary(ctx, c.x, c.y, sdOpponent);
        const TNeighbourSummary mine = NeighbourSummary(ctx, c.x, c.y, sdAI);
        const TExchange e = EvaluateExchange(ctx, {{c.x, c.y}, c.rank, sdAI, c.status}, enemy, mine, c.unknownCheck, 0);
        EXPECT_EQ(e.Code, c.code);
        EXPECT_EQ(e.Attacker.Rank, c.attacker);
        EXPECT_EQ(e.Defender.Rank, c.defender);
        if (c.attacker != 0) {
            EXPECT_EQ(e.Attacker.Id, IdOf(c.x, c.y + 1));
        }
    }
}

TEST(Neighbours, RangeAttackCheckFindsScoutsAlongLines) {
    TSearchContext& ctx = MainSearchContext();
    StartGame();
    Place(5, 2, sdAI, 10, 10);
    Place(5, 8, sdOpponent, 9, 9, ksKnown);
    TRangeAttack found{};
    EXPECT_EQ(RangeAttackCheck(ctx, 5, 2, 10, sdAI, found), 2);
    EXPECT_EQ(found.Direction, 1);
    EXPECT_EQ(found.Row, 8);
    EXPECT_EQ(found.Rank, 9);
    EXPECT_EQ(found.Id, IdOf(5, 8));
    EXPECT_EQ(found.Status, ksKnown);
    // Another rank keeps code 0 but the Scout is reported.
    EXPECT_EQ(RangeAttackCheck(ctx, 5, 2, 4, sdAI, found), 0);
    EXPECT_EQ(found.Id, IdOf(5, 8));
    // Scout against Scout: 3 when the exchange is even, 4 when it favours the opponent's Scout.
    EXPECT_EQ(RangeAttackCheck(ctx, 5, 2, 9, sdAI, found), 3);
    Picture.OpponentFlagBombedIn = 1;
    Picture.SideTotals[2].StrongestUnknownMobile = 5;
    EXPECT_EQ(RangeAttackCheck(ctx, 5, 2, 9, sdAI, found), 4);
    // Switched off, or blocked by a piece of the side.
    GameOptions.RangeAttacksOff = 1;
    EXPECT_EQ(RangeAttackCheck(ctx, 5, 2, 10, sdAI, found), 0);
    EXPECT_EQ(found.Id, 0);
    GameOptions.RangeAttacksOff = 0;
    Place(5, 4, sdAI, 6, 6);
    EXPECT_EQ(RangeAttackCheck(ctx, 5, 2, 10, sdAI, found), 0);
    // No Scout seen across a lake.
    StartGame();
    Place(3, 3, sdAI, 10, 10);
    Place(3, 8, sdOpponent, 9, 9, ksKnown);
    EXPECT_EQ(RangeAttackCheck(ctx, 3, 3, 10, sdAI, found), 0);
    // The last line that meets a Scout decides.
    StartGame();
    Place(5, 4, sdAI, 10, 10);
    Place(5, 9, sdOpponent, 9, 9, ksKnown);
    Place(5, 1, sdOpponent, 9, 9, ksKnown);
    EXPECT_EQ(RangeAttackCheck(ctx, 5, 4, 10, sdAI, found), 2);
    EXPECT_EQ(found.Direction, 4);
    EXPECT_EQ(found.Row, 1);
}

TEST(Neighbours, ProtectorWeightAndShare) {
    TSearchContext& ctx = MainSearchContext();
    StartGame();
    Picture.SideTotals[1].StrongestUnknownMobile = 2;
    Picture.SideTotals[1].UnknownMobiles = 8;
    ctx.SideStatistics.UnknownBeatMe[3][2] = 2;
    TBoardSquare& a = Place(5, 6, sdAI, 2, rkUnknownUnmoved);
    a.PossibleRanks[1] = 1;
    Picture.UUWeightedOdds[6][5].Other = 80;
    // 2 / 8 x 80 % x 500
    EXPECT_EQ(ProtectorWeight(ctx, 5, 5, 3, 500), 100);
    TBoardSquare& b = Place(6, 5, sdAI, 4, rkUnknownUnmoved);
    b.PossibleRanks[1] = 1;
    Picture.UUWeightedOdds[5][6].Other = 80;
    EXPECT_EQ(ProtectorWeight(ctx, 5, 5, 3, 500), 200);
    EXPECT_EQ(ProtectorWeight(ctx, 5, 5, 5, 500), 0);  // not class 1
    EXPECT_EQ(ProtectorShare(ctx, 5, 5, 3, 500), 0);   // no speculative neighbour
    a.Status = ksSpeculative;
    EXPECT_EQ(ProtectorShare(ctx, 5, 5, 3, 500), 250);
    b.Status = ksSpeculative;
    EXPECT_EQ(ProtectorShare(ctx, 5, 5, 3, 500), 333);
    // Without a hidden AI piece that beats the rank, nothing.
    a.Rank = 5;
    b.Rank = 5;
    EXPECT_EQ(ProtectorWeight(ctx, 5, 5, 3, 500), 0);
    EXPECT_EQ(ProtectorShare(ctx, 5, 5, 3, 500), 0);
}
