// pruning.h -- the knowledge steps that reason from what a player did not do: each compares the last
// moves with what a piece of some rank would have done and removes ranks from PossibleRanks, or drops,
// re-aims or raises a guess. They run inside UpdateBoardKnowledge; n below is AIMoveNumber, record
// n - 1 the opponent's last move and n - 2 the AI's move before it. Unless noted a step does nothing
// before move 6.
#pragma once

#include <cstdint>

// NoAttackValue: the value V of the opponent's last move when it was a plain move away from a square
// where an AI piece protected against it: the mover's value; otherwise -5000.
int32_t NoAttackValue();

void PruneByRemainingCounts();       // 6: ranks the side has no unknown piece of
void PruneNoAttackOnAIMover();       // 7
void PruneNoAttackByMover();         // 8
void PruneFleeing();                 // 9
void PruneNoProtectionOfFleeing();   // 10
void PruneFleeingNeedsProtection();  // 11
void PruneUnmovedNines();            // 12: from move 100
void PruneLateStrongUU();            // 13
void PruneAggressiveSpy();           // 14
void UnguessDistantSpy();            // 15
void UnguessMovedProtector();        // 16: from move 1
void UnguessOneMoveGuesses();        // 27
void RecheckGuessedRanks();          // 28
void PruneStrongerWouldAttack();     // 29
void ElevateUnmovedProtectors();     // 30: on the AI's own pieces
