// squarethreats.h -- the first evaluation passes over a ply's candidate moves: the threat codes of
// the mover's from- and to-square, safe captures, the worth of what each move reaches and the
// predicted outcome of each strike. They work on the current ply of SearchState and change nothing
// else (AIBoard is borrowed and restored while the to-square is examined).
#pragma once

#include <cstdint>

struct TSearchContext;

// Square threat codes, FromThreat and ToThreat of TSearchMove; the letters of the debug listings.
enum : uint8_t {
    stNone = 0,           // N: nothing beats it, or the threat does not count
    stProtected = 1,      // P: a neighbour of its own side beats the attacker
    stUnprotected = 2,    // U: it would be lost
    stEvenExchange = 3,   // G: equal ranks, not worth it for the attacker
    stGoodExchange = 4,   // B: equal ranks, worth it for the attacker
    stIgnorable = 5       // L: unprotected, but the attacker may be disregarded
};

// The four passes, in the order the ply runs them; all but MarkSafeCaptures skip the pass candidate.
void RateSquareThreats(TSearchContext& ctx);
void MarkSafeCaptures(TSearchContext& ctx);
void RateTargetValues(TSearchContext& ctx);
void PredictAttackOutcomes(TSearchContext& ctx);

// Questions about the line searched so far (CurrentLine[1..Ply - 1]) and the earlier ply lists.
// TargetFledKnownThreat: an earlier line move of the piece left a square where a matched or known
// enemy threatened it unprotected.
bool TargetFledKnownThreat(TSearchContext& ctx, int pieceId);
// CountResolvedLineMoves: earlier line moves of the piece whose strike was resolved.
int CountResolvedLineMoves(TSearchContext& ctx, int pieceId);
// PieceHadAttackOption: some candidate of the piece at an earlier ply was a strike.
bool PieceHadAttackOption(TSearchContext& ctx, int pieceId);
// FirstVisitInLine: no earlier line move of the piece ended on (x, y).
bool FirstVisitInLine(TSearchContext& ctx, int x, int y, int moverId);
