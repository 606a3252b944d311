// pruning.h -- the knowledge steps that reason from what a player did not do: each compares the last
// moves with what a piece of some rank would have done and removes ranks from PossibleRanks, or drops,
// re-aims or raises a guess. They run inside UpdateBoardKnowledge; n below is AIMoveNumber, record
// n - 1 the opponent's last move and n - 2 the AI's move before it. Unless noted a step does nothing
// before move 6.
#pragma once

#include <cstdint>

struct TPositionContext;

// NoAttackValue: the value V of the opponent's last move when it was a plain move of a piece whose rank
// the rules have shown away from a square where an AI piece protected against that rank: the mover's
// value; otherwise -5000. The rank a host reports with a plain move is never read.
int32_t NoAttackValue(TPositionContext& ctx);

void PruneByRemainingCounts(TPositionContext& ctx);       // 6: ranks the side has no unknown piece of
void PruneNoAttackOnAIMover(TPositionContext& ctx);       // 7
void PruneNoAttackByMover(TPositionContext& ctx);         // 8
void PruneFleeing(TPositionContext& ctx);                 // 9
void PruneNoProtectionOfFleeing(TPositionContext& ctx);   // 10
void PruneFleeingNeedsProtection(TPositionContext& ctx);  // 11
void PruneUnmovedNines(TPositionContext& ctx);            // 12: from move 100
void PruneLateStrongUU(TPositionContext& ctx);            // 13
void PruneAggressiveSpy(TPositionContext& ctx);           // 14
void UnguessDistantSpy(TPositionContext& ctx);            // 15
void UnguessMovedProtector(TPositionContext& ctx);        // 16: from move 1
void UnguessOneMoveGuesses(TPositionContext& ctx);        // 27
void RecheckGuessedRanks(TPositionContext& ctx);          // 28
void PruneStrongerWouldAttack(TPositionContext& ctx);     // 29
void ElevateUnmovedProtectors(TPositionContext& ctx);     // 30: on the AI's own pieces
