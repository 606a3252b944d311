// aimove.h -- the computer's move: the search driver that the exports call.
#pragma once

#include <chrono>
#include <cstdint>

#include "tavik/records.h"
#include "rootsplit.h"
#include "searchclock.h"
#include "searchstate.h"

struct TSearchContext;
struct TSplit;

// TAIMoveAnswer: a search's answer: no move at all, or the computer's move; and whether the computer
// would accept a draw now.
struct TAIMoveAnswer {
    bool NoMove = true;
    bool AcceptsDraw = false;
    TBoardMove Move;   // set only when there is a move
};

// GetAIMove runs the search for the caller and returns its answer: ply 1 on the caller's thread, the
// top-level moves shared with the worker threads (levels 2 and 3, more than one thread, no debug
// listing), the answer the same at any thread count. It also leaves AINoMove and AIAcceptsDraw as the
// answer has them; the host's callbacks are called from the caller's thread only.
TAIMoveAnswer GetAIMove(TSearchContext& ctx);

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

// The pieces of the move loop of a ply that the split (rootsplit.cpp) shares with the serial loop.
// BeginMoveOfPly: steps 1-4 at sorted position p, the host's displays and the time checks (at the root
// of a split, rootSplit's Stop also ends the loop); false when the loop ends here.
bool BeginMoveOfPly(TSearchContext& ctx, const TSearchMove& m, int p, const TSplit* rootSplit);
// TimeLimitPassed: the search has used its time, by the search's clock.
bool TimeLimitPassed(TSearchContext& ctx);
// StartMoveLine begins the line of m at the current ply: m in the current line, from an empty child line.
void StartMoveLine(TSearchContext& ctx, const TSearchMove& m);
// ExpandSearchMove searches m (its line started) one ply deeper and offers its Final to the ply.
void ExpandSearchMove(TSearchContext& ctx, TSearchMove& m);
// RateLeafMove rates m as a leaf of the current ply.
void RateLeafMove(TSearchContext& ctx, TSearchMove& m);
// RateFirstRootMove: the time ran out before any top-level move was searched to the end: the first to
// be searched in the sorted order stands, rated as a leaf.
void RateFirstRootMove(TSearchContext& ctx);
