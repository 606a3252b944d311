// scanboard.h -- the local questions about one square: which pieces of a side can strike it next
// move, whether a neighbour beats a rank, what a piece standing there is likely to lose to the unknown
// pieces around it, and what an exchange there comes to. They read AIBoard and the knowledge tables
// and change nothing but their outputs. Orthogonal neighbours are visited in the direction-table order;
// off-board and lake squares are skipped, and the first neighbour that decides ends a yes/no scan.
#pragma once

#include <cstdint>

#include "global.h"
#include "knowledgecontext.h"
#include "predicates.h"

struct TPositionContext;
struct TKnowledgeContext;

// LossWeights[1..20]: the weight of a rank's expected loss; [1..10] for the unknown unmoved neighbours,
// [11..20] (10 + rank) for the guessed ones. Index 0 is unused.
constexpr double LossWeights[21] = {0, 4, 3, 3, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1.5, 1.25, 1, 1, 1, 1, 1, 2};

// NeighbourSummary: the pieces of the side that can strike (x, y) next move.
TNeighbourSummary NeighbourSummary(TPositionContext& ctx, int x, int y, int side);
// NeighbourSummaryReads: NeighbourSummary of (x, y) may look at the square (cx, cy): its eight
// neighbours (strikers, diagonal Fives, the pieces a Six jumps), the squares two steps away in a line
// (jumping Sixes), the lake crossing, and the power squares of its row.
inline bool NeighbourSummaryReads(int x, int y, int cx, int cy) {
    const int dx = x > cx ? x - cx : cx - x, dy = y > cy ? y - cy : cy - y;
    if (dx <= 1 && dy <= 1) return true;
    if ((dx == 2 && dy == 0) || (dx == 0 && dy == 2)) return true;
    if (!OnGrid(x, y)) return false;
    const TBarrierCrossing& c = AIBarrierCrossings[x][y];
    if (c.Valid != 0 && c.X == cx && c.Y == cy) return true;
    // Power squares: both on the power row, in its power columns.
    const TModeGeometry& g = AIMode.Geometry;
    return cy == y && g.PowerRow != 0 && y == g.PowerRow && cx >= 1 && cx <= 11 && g.PowerColumns[x] != 0 &&
           g.PowerColumns[cx] != 0;
}
// AdjacentAIBeater: an orthogonal AI neighbour whose true rank beats the rank.
bool AdjacentAIBeater(TPositionContext& ctx, int x, int y, int rank);
// AdjacentOpponentBeater: an orthogonal opponent neighbour with some knowledge status whose believed
// rank beats the rank.
bool AdjacentOpponentBeater(TPositionContext& ctx, int x, int y, int rank);
// AdjacentProtector: an orthogonal AI neighbour that the opponent must fear would retake on (x, y)
// after a piece of the rank struck there; false when nothing of the AI's could beat the rank.
bool AdjacentProtector(TPositionContext& ctx, int x, int y, int rank);
// AdjacentBeaterOfSide: the rank beats the believed rank of one of the eight surrounding pieces of the
// other side of side; neighbourRank gets the first such believed rank.
bool AdjacentBeaterOfSide(TPositionContext& ctx, int x, int y, int rank, uint8_t& neighbourRank, int side);
// AdjacentDefenderRanks: over the orthogonal known AI neighbours of class 1, lowest gets their lowest
// rank (255 none) and beats[i] (i = 1..10) 1 for each rank that beats one of them unprotected.
void AdjacentDefenderRanks(TPositionContext& ctx, int x, int y, uint8_t (&beats)[11], uint8_t& lowest);
// IsSquareAttacked: an AI piece of the rank on (x, y) could be struck with loss: by a known striker, by
// an adjacent Spy (rank 1), or by unknown neighbours whose weighted loss exceeds the threshold.
bool IsSquareAttacked(TPositionContext& ctx, int x, int y, int rank, int32_t threshold);
// BestCapture: the most valuable unprotected AI piece that an opponent piece of the rank on (x, y) can
// take next move; false when there is none.
bool BestCapture(TPositionContext& ctx, int x, int y, int rank, uint8_t& victimRank, uint8_t& victimId);

// A piece named by an exchange or range check.
struct TExchangePiece {
    uint8_t Rank;
    uint8_t Id;
    uint8_t X;
    uint8_t Y;
    uint8_t Status;
};
// TExchange: threat code 0 none, 1 protected, 2 unprotected, 3 and 4 equal-rank exchanges (4 worth
// it for the attacker), 5 unprotected but ignorable; the attacker and, for code 1, the defender.
struct TExchange {
    uint8_t Code;
    TExchangePiece Attacker;
    TExchangePiece Defender;
};
// EvaluateExchange: the threat to the piece, from the other side's summary enemy and its own side's
// summary own of its square. With unknownCheck set, an attack the opponent is predicted to lose is no
// threat; lineStart is passed to PredictAttackResult.
TExchange EvaluateExchange(TKnowledgeContext& ctx, const TPlacedPiece& piece, const TNeighbourSummary& enemy,
                           const TNeighbourSummary& own, bool unknownCheck, int lineStart);

// TRangeAttack: the Scout that a range check found.
struct TRangeAttack {
    uint8_t Direction;   // 1..4, the orthogonal line it stands on
    uint8_t Row;         // the examined square's row
    uint8_t Rank;        // 9
    uint8_t Id;
    uint8_t Status;
};
// RangeAttackCheck: the threat to a piece of the rank and side on (x, y) from an enemy Scout along a
// line; 2 for a Spy, 3 or 4 for a Scout (4 when the exchange favours the Scout's side), else 0.
uint8_t RangeAttackCheck(TKnowledgeContext& ctx, int x, int y, int rank, int side, TRangeAttack& found);

// WeightedLoss: min(value, round((value - offset) * percent / 100 * LossWeights[rank])).
int32_t WeightedLoss(int rank, int32_t value, int percent, int32_t offset);
// WeightedLossExtra: the same with LossWeights[10 + rank].
int32_t WeightedLossExtra(int rank, int32_t value, int percent, int32_t offset);
// UUNeighbourScan: for an AI piece of the rank on (x, y), the unknown unmoved opponent neighbours that
// it would rather not strike (count), the chance that one of them beats it (percent) and the value
// they would give back (offset).
void UUNeighbourScan(TPositionContext& ctx, int x, int y, int rank, uint8_t& count, uint8_t& percent, int32_t& offset);
// TUUAttackValueSource gives AdjustedUUAttackValue(x, y, rank) as Value(Data, ctx, x, y, rank): the
// routine itself, or a caller's remembered results of it (Data is the caller's).
struct TUUAttackValueSource {
    int32_t (*Value)(const void* data, TPositionContext& ctx, int x, int y, int rank);
    const void* Data;
};
// UUNeighbourScan with the values of striking the neighbours taken from attackValue.
void UUNeighbourScan(TPositionContext& ctx, int x, int y, int rank, uint8_t& count, uint8_t& percent, int32_t& offset,
                     TUUAttackValueSource attackValue);
// UUNeighbourScanExtra: the same over the guessed opponent neighbours.
void UUNeighbourScanExtra(TPositionContext& ctx, int x, int y, int rank, uint8_t& count, uint8_t& percent, int32_t& offset);
// ProtectorWeight: for an opponent piece of the rank worth value on (x, y), the expected loss to the
// AI's unknown unmoved neighbours that may beat it.
int32_t ProtectorWeight(TPositionContext& ctx, int x, int y, int rank, int32_t value);
// HiddenProtectionPossible: the AI's hidden neighbours may protect against an opponent piece of the
// rank; it reads the whole board.
bool HiddenProtectionPossible(TPositionContext& ctx, int rank);
// ProtectorWeight with HiddenProtectionPossible(rank) already known, for callers that ask it of many
// squares of one position.
int32_t ProtectorWeight(TPositionContext& ctx, int x, int y, int rank, int32_t value, bool hiddenProtection);
// ProtectorShare: the same from the speculative AI neighbours that may beat it.
int32_t ProtectorShare(TPositionContext& ctx, int x, int y, int rank, int32_t value);
