// netrating.h -- the end of every ply: the Net rating, the removal of rule-breaking computer moves,
// the preferred move, the sort categories, the sort and the choice of what to search deeper.
// Each works on the current ply of SearchState.
#pragma once

#include <cstdint>

#include "searchstate.h"

// TSortWork: the ply's sort works on its own copy of the order: Order[position 1..100] the list index,
// Keys[position] that move's SortKey, side by side so the partitions do not walk the whole move records.
struct TSortWork {
    uint8_t Order[MaxPlyMoves + 1];
    int32_t Keys[MaxPlyMoves + 1];
};

struct TSearchContext;

// NetRating: Net of a column sum S at a ply, (1 - (2 ply - 1) / 100) x S in extended precision,
// halves to even.
int32_t NetRating(int32_t columnSum, int ply);
// CalcNetRating sets the Net of every move that is not the pass candidate.
void CalcNetRating(TSearchContext& ctx);
// RemoveSearchMove drops list entry index, keeping the order of the rest.
void RemoveSearchMove(TSearchContext& ctx, int index);
// RemoveRuleViolations drops the computer's moves that break the repetition or chase rules, never
// the last one left.
void RemoveRuleViolations(TSearchContext& ctx);
// MarkPreferredMoves marks the candidates and exactly one preferred move.
void MarkPreferredMoves(TSearchContext& ctx);
// ClassifySearchMoves gives every move its sort category and counts the sort-high reasons.
void ClassifySearchMoves(TSearchContext& ctx);
// SortSearchMoves sets the sort keys, the sorted order and each move's SortPosition.
void SortSearchMoves(TSearchContext& ctx);
// SelectMovesToExpand sets SearchStatus 2 (expand) or 3 (leaf) on the moves to search.
void SelectMovesToExpand(TSearchContext& ctx);
