// rootsplit.h -- the top-level moves, and the ply-2 moves of the first of them, searched side by side by
// the search's threads, with the serial search's answer at any thread count (rootsplit.cpp says how).
#pragma once

#include <cstdint>

struct TSearchContext;
struct TSplit;

// SearchMovesSideBySide searches the moves of ctx's current ply side by side when the ply may be split
// (the top-level moves with more than one thread, or the ply-2 moves under the first top-level move);
// false when it may not, and the serial loop searches them.
bool SearchMovesSideBySide(TSearchContext& ctx);
// ShareClockWithSplit: whether the search's clock allows the top-level moves side by side (a test's
// clock of its own may not be read while workers search).
void ShareClockWithSplit(bool shared);

// RefreshTaskBound raises the bound of the task of split that ctx searches to what the merged and
// finished moves of the split now allow, and NoteTaskImprovement is told of each reply the task
// accepts, one ply below the split's (UpdateBestMove).
void RefreshTaskBound(TSearchContext& ctx, const TSplit& split);
void NoteTaskImprovement(TSearchContext& ctx, TSplit& split, int32_t final, bool flawed);

// TSplitTaskCounts: since the workers started, for the top-level moves (Root) and the ply-2 moves of
// the first one (Ply2), the tasks the workers searched to the end and, of those, the tasks the calling
// thread merged rather than searching their move again (a task the calling thread searched itself while
// it waited is in neither). All four stay 0 while the search runs on one thread.
struct TSplitTaskCounts {
    uint64_t RootSearched = 0, RootMerged = 0, Ply2Searched = 0, Ply2Merged = 0;
};
// SplitTaskCounts: the counts as they stand between searches (for the tests and the bench).
TSplitTaskCounts SplitTaskCounts();
