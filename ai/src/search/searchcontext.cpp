// searchcontext.cpp -- the game's search context.
#include "searchcontext.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "movegen.h"
#include "netrating.h"
#include "positionalcolumns.h"
#include "threatcolumns.h"
#include "trapped.h"

template <typename T>
TThreadOwned<T>::TThreadOwned() : Scratch(new T()) {}

template <typename T>
TThreadOwned<T>::~TThreadOwned() {
    delete Scratch;
}

template class TThreadOwned<TSortWork>;
template class TThreadOwned<TSearchLine>;
template class TThreadOwned<TMoveGenScratch>;
template class TThreadOwned<TShareScratch>;
template class TThreadOwned<TThreatsScratch>;
template class TThreadOwned<TMoveCodeCounters>;
template class TThreadOwned<TInterceptSearch>;
template class TThreadOwned<TTrialScratch>;
template class TThreadOwned<TRouteScratch>;

namespace {

TSearchContext GameContext;

}  // namespace

TSearchContext& MainSearchContext() { return GameContext; }

namespace {

// CopyBytes copies the bytes of from's object in [first, last) to the same place in to's.
template <typename T>
void CopyBytes(T& to, const T& from, const void* first, const void* last) {
    const char* base = reinterpret_cast<const char*>(&from);
    const char* a = static_cast<const char*>(first);
    const char* b = static_cast<const char*>(last);
    std::memcpy(reinterpret_cast<char*>(&to) + (a - base), a, static_cast<size_t>(b - a));
}

}  // namespace

// CopySearchPosition copies the search state in three runs around the deeper plies' lists and frames.
static_assert(offsetof(TSearchState, MoveLists) < offsetof(TSearchState, MoveCounts) &&
              offsetof(TSearchState, MoveCounts) < offsetof(TSearchState, Frames) &&
              offsetof(TSearchState, Frames) < offsetof(TSearchState, TaskSplits) &&
              offsetof(TSearchState, TaskBounds) > offsetof(TSearchState, TaskSplits));

void CopySearchPosition(TSearchContext& to, const TSearchContext& from) {
    if (&to == &from) return;
    to.AIBoard = from.AIBoard;
    to.AIRemainingPieces = from.AIRemainingPieces;
    to.AIMoveNumber = from.AIMoveNumber;
    // The search reads the records before the move it makes and writes those of its line, at most
    // MaxSearchPlies on: the later ones it never reads.
    const int last = std::clamp(from.AIMoveNumber + MaxSearchPlies + 1, 0, MaxMoves);
    if (last >= 1) std::memcpy(to.AIMoveHistory.data(), from.AIMoveHistory.data(), sizeof(TMoveRecord) * last);

    const TSearchState& s = from.SearchState;
    const int ply = std::clamp<int>(s.Ply, 1, MaxSearchPlies);
    CopyBytes(to.SearchState, s, &s, &s.MoveLists[ply + 1]);
    CopyBytes(to.SearchState, s, &s.MoveCounts, &s.Frames[ply + 1]);
    CopyBytes(to.SearchState, s, &s.TaskSplits, &s + 1);
    // The frames' ParentLine pointers point into from's lines; point them at the same lines of to.
    const char* fromBase = reinterpret_cast<const char*>(&s);
    const char* fromEnd = reinterpret_cast<const char*>(&s + 1);
    for (int p = 1; p <= ply; ++p) {
        TSearchLine*& line = to.SearchState.Frames[p].ParentLine;
        const char* at = reinterpret_cast<const char*>(line);
        if (at >= fromBase && at < fromEnd)
            line = reinterpret_cast<TSearchLine*>(reinterpret_cast<char*>(&to.SearchState) + (at - fromBase));
    }

    std::memcpy(to.LaneMovedCounts, from.LaneMovedCounts, sizeof to.LaneMovedCounts);
    to.CriticalThreat = from.CriticalThreat;
    std::memcpy(to.CriticalThreatMarks, from.CriticalThreatMarks, sizeof to.CriticalThreatMarks);
    to.SideStatistics = from.SideStatistics;
}
