// boardknowledge.h -- the knowledge scan run before every AI move: the census of known and unknown
// pieces (SideStatistics, SideTotals), the deductions that make opponent pieces known by elimination,
// the enclosure tests of both flags, the material ratios and the win percentages. The rank pruning
// and guess upkeep steps live in pruning.h; the odds steps in the odds modules.
#pragma once

#include "global.h"

struct TPositionContext;

// UpdateBoardKnowledge runs the 31 knowledge steps in their fixed order on AIBoard.
void UpdateBoardKnowledge(TPositionContext& ctx);

// MarkKnownPiece makes the opponent piece on (x, y) known as the rank and takes it off the unknown
// count; its possible ranks stay as they are.
void MarkKnownPiece(TPositionContext& ctx, int x, int y, int rank);

// The census steps, in the order UpdateBoardKnowledge runs them (the numbers are the step numbers).
void KnownAndMatchedTakePrecedence(TPositionContext& ctx);  // 1: guesses yield to ranks that matches and knowns cover
void ResetKnowledgeCounters(TPositionContext& ctx);         // 2
void LocateAIFlag(TPositionContext& ctx);                   // 3: keeps AIFlagSquare when no Flag is found
void CalcFlagEnclosure(TPositionContext& ctx);              // 4: Classic: AIFlagBombedIn and the FlagSealBomb marks
void CountPiecesAndDeduceKnown(TPositionContext& ctx);      // 5: the census, and the last mobile and last unmoved deductions
void DeduceOpponentFlag(TPositionContext& ctx);             // 17: random opponent setups: the one square the Flag can be on
void CheckOpponentFlagKnown(TPositionContext& ctx);         // 18
void DeduceKnownMobile(TPositionContext& ctx);              // 19: one unknown mobile rank left: every moved unknown is it
void CalcMaterialRatios(TPositionContext& ctx);             // 20
void CalcWinPercentages(TPositionContext& ctx);             // 21
void CheckFlagCandidateSealed(TPositionContext& ctx);       // 31: Classic: OpponentFlagBombedIn
