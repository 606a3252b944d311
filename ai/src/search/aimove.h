// aimove.h -- the computer's move: the search driver that the exports call.
#pragma once

#include <chrono>
#include <cstdint>

#include "searchclock.h"
#include "searchstate.h"

struct TSearchContext;

// GetAIMove runs the search for the caller: ply 1 on the caller's thread, the top-level moves shared
// with the worker threads (levels 2 and 3, more than one thread, no debug listing), the answer the same
// at any thread count. It sets AINoMove and AIAcceptsDraw and writes the four squares only when there
// is a move; the host's callbacks are called from the caller's thread only.
void GetAIMove(TSearchContext& ctx, uint8_t* fromX, uint8_t* fromY, uint8_t* toX, uint8_t* toY);

// SearchPly searches one ply for side (1 computer, 2 opponent) and leaves its best line in parentLine.
void SearchPly(TSearchContext& ctx, int side, TSearchLine& parentLine);
// MakeSearchMove plays m on AIBoard for the search, by its predicted outcome; UnmakeSearchMove takes
// the current ply's move back.
void MakeSearchMove(TSearchContext& ctx, const TSearchMove& m);
void UnmakeSearchMove(TSearchContext& ctx);

// The search's clock and pause. Tests may replace them (nullptr restores the real ones) so that the
// time limit and the minimum time of the strongest level can be checked without waiting. With a clock
// of their own the search runs on the calling thread alone, unless sideBySide says the clock may be
// read while the workers search (only the calling thread reads it).
using TSearchPause = void (*)(int milliseconds);
void SetSearchTiming(TSearchClock clock, TSearchPause pause, bool sideBySide = false);
// SetKnowledgeRefresh switches the refresh of the picture of the opponent before each search on or off
// (on by default); tests that set the census by hand switch it off.
void SetKnowledgeRefresh(bool on);

// TSplitTaskCounts: since the workers started, for the top-level moves (Root) and the ply-2 moves of
// the first one (Ply2), the tasks the workers searched to the end and the tasks the calling thread
// merged rather than searching their move again. All four stay 0 while the search runs on one thread.
struct TSplitTaskCounts {
    uint64_t RootSearched = 0, RootMerged = 0, Ply2Searched = 0, Ply2Merged = 0;
};
// SplitTaskCounts: the counts as they stand between searches (for the tests and the bench).
TSplitTaskCounts SplitTaskCounts();
