// aimove.cpp -- the search driver: GetAIMove and the recursive ply search over AIBoard.
#include "aimove.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <thread>

#include "aftermove.h"
#include "bestline.h"
#include "boardknowledge.h"
#include "debuglistings.h"
#include "guesses.h"
#include "guessrules.h"
#include "knowledgedump.h"
#include "movegen.h"
#include "netrating.h"
#include "piecevalues.h"
#include "positionalcolumns.h"
#include "positioninfo.h"
#include "predicates.h"
#include "squarethreats.h"
#include "threatcolumns.h"
#include "threats.h"
#include "trapped.h"
#include "workers.h"
#include "searchcontext.h"

namespace {

// Whether each search first refreshes its picture of the opponent.
bool KnowledgeRefresh = true;

void RealPause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TSearchPause Pause = RealPause;
bool ClockSharedBySplit = true;   // the clock allows the top-level moves side by side

void ExpandSearchMove(TSearchContext& ctx, TSearchMove& m);

// FinishSearch closes the progress display (when shown) and the debug file.
void FinishSearch() {
    if (ProgressBarHidden == 0 && ProgressBarCallBack) ProgressBarCallBack(0, 0, 0, 0);
    CloseDebugFile();
}

// Step 7 of SearchPly: a ply without a move. The computer stuck at a deeper ply loses the line.
void NoMoveAtPly(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    if (ply == 1) {
        AINoMove = 1;
    } else if (ply % 2 == 1) {
        TSearchMove& entry = (*s.Frame().ParentLine)[ply];
        entry.Net() = -(8 - ply) * 5000;
        entry.Final() = entry.Net();
    }
}

// The evaluation and rating passes of one ply (steps 8 to 16), in their fixed order.
void RatePlyMoves(TSearchContext& ctx) {
    const TPlyFrame& f = ctx.SearchState.Frame();
    const bool computer = f.Side == sdAI;
    const bool lastPly = !f.NotLastPly;

    // Step 8.
    if (computer) ValueSoleMover(ctx);
    // Step 9. Square threats, safe captures, targets and predicted outcomes.
    RateSquareThreats(ctx);
    MarkSafeCaptures(ctx);
    RateTargetValues(ctx);
    PredictAttackOutcomes(ctx);
    // Step 10. Trapped attackers, converted outcomes and flawed moves.
    if (computer) {
        MarkTrappedAttackers(ctx);
        ConvertAIAttacks(ctx);
    } else {
        ConvertOpponentAttacks(ctx);
    }
    MarkFlawedMoves(ctx);
    // Step 11. Att.
    RateAttackColumn(ctx);
    // Step 12. T-M and E-T while the route re-rating runs.
    if (f.RouteRatingPly) RateRouteThreats(ctx);
    // Step 13. Threat and protection columns.
    if (!lastPly) {
        RateColumnTF(ctx);
        RateColumnTB(ctx);
        if (computer) RateColumnTU(ctx);
        RateColumnFP(ctx);
        RateColumnBP(ctx);
        BalanceThreatColumns(ctx);
        KeepStrongestThreat(ctx);
        KeepStrongestProtection(ctx);
        MarkElevateGuessMoves(ctx);
    }
    // Step 14. Positional, reveal and unknown-piece columns.
    if (computer) {
        RateColumnFS(ctx);
        RateColumnZug(ctx);
        RateColumnRev(ctx);
        RateColumnLPE(ctx);
        RateColumnAUU(ctx);
        RateColumnAGP(ctx);
    } else {
        RateOpponentUUColumns(ctx);
    }
    // Step 15. Corrections against the line.
    RateColumnCA(ctx);
    RateColumnCD(ctx);
    RateColumnCO(ctx);
    if (!computer) RateColumnCF(ctx);
    // Step 16.
    if (lastPly) RateColumnTER(ctx);
}

bool TimeLimitPassed(TSearchContext& ctx) {
    return static_cast<double>(MoveTimeLimit) <= static_cast<double>(SearchElapsedMilliseconds(ctx)) / 1000.0;
}

// RateFirstRootMove: the time ran out before any move of the root was searched to the end: the first
// move in the sorted order that was to be searched stands, rated as a leaf.
void RateFirstRootMove(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    for (int p = 1; p <= s.MoveCounts[1]; ++p) {
        TSearchMove& m = s.SortedMove(p);
        if (m.SearchStatus != ssExpand && m.SearchStatus != ssLeaf) continue;
        f.Position = p;
        std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
        s.CurrentLine[1] = m;
        m.Final() = m.Net();
        UpdateBestMove(ctx, m);
        return;
    }
}

// ---- The top-level moves side by side --------------------------------------------------------------
//
// Ply 1 is searched on the calling thread as always; then each top-level move to be expanded is a task
// that a free thread (a worker, or the caller while it waits) takes in sorted order. The first task,
// the most promising move, the caller searches while the workers wait: its Final is the bound the
// others need, and without it they would search far more than the serial search does; meanwhile they
// share out its ply-2 moves (below). A task copies nothing but the move: each thread copies the position
// after ply 1 once (CopySearchPosition, from a snapshot the caller made before handing out the tasks,
// so nobody waits for the copies), and a task changes only what the serial search changes below a
// top-level move and puts back. The one value
// a top-level move's subtree reads from the other top-level moves is BestRatings[1], in the ply-2
// cut-off; a task searches with a bound in its place (RootBound) that is never above it:
//   - every earlier top-level move merged: BestRatings[1] itself, the exact bound;
//   - else the largest of BestRatings[1] after the merged run (when its best line is sound, since from
//     then on it only grows) and the Finals of earlier finished tasks whose every line is sound (such a
//     move's Final under the serial search is at least its task's, and BestRatings[1] at least that);
//   - none of these: no cut-off.
// A lower bound cuts later or not at all, so a task searches a longer prefix of its ply-2 list than
// the serial search would; at each ply-2 move it accepts, the task raises its bound to what the
// merged and finished moves allow by then (RefreshRootBound), still never above the exact one. At each
// ply-2 move it accepts, the task notes the Final, its positions, counters and deepest ply, and the line
// (TRootRecord). The caller merges the tasks in sorted order with
// the exact bound: the serial search stops its ply-2 loop at the first accepted move whose Final
// reaches Net - BestRatings[1]; the record there (or the task's end) is what the serial search had, and
// the unchanged UpdateBestMove takes it. Move, Final, line, positions and counters are then the serial
// search's at any thread count.
//
// Memory ordering: a task publishes its result with a release store of State, after which it writes
// nothing of it; the caller's acquire load of State sees the result and its records (each record is
// written by the task alone, its index claimed with a relaxed fetch_add: only the count must be
// atomic). The caller publishes the bound after each merged position (BoundAfter, BoundSound) before a
// release store of MergedUpTo; a task's acquire load of MergedUpTo sees them. The snapshot is written
// before StartWorkerJob, whose release store of the job's generation the worker acquires, and is not
// written again until every worker has left the job. Stop is a plain flag (relaxed) while the search
// runs: it only asks tasks to end sooner, and a task that ends early says so in its State. At the end
// the caller's store of Stop and the workers' Busy count are sequentially consistent (EnterWork), so
// the search returns only when no worker copies or searches; a worker still asleep leaves the job later,
// touching only these atomics, and the next search waits for it before it writes anything a worker reads.
//
// Only the calling thread reads the clock and calls the host; a worker ends its task when Stop is set.

constexpr int MaxRootRecords = 4096;

struct TRootRecord {
    int32_t Final;        // the accepted ply-2 move's Final
    int Next;             // the task's next record, -1 none
    uint64_t Positions;   // PositionsSearched of the task's context then
    uint8_t DeepestPly;
    TSearchCounters Counters;
    TSearchLine Line;     // the top-level move's child line then
};

enum : int { rtWaiting = 0, rtRunning = 1, rtFinished = 2, rtStopped = 3 };

struct TRootResult {
    std::atomic<int> State;
    bool Sound;           // every line under the move is sound
    bool Overflow;        // the records ran out: the caller searches the move again itself
    int32_t TaskFinal;    // its Final with the task's own bound
    int Head, Tail;       // its records
    uint64_t StartPositions, EndPositions;
    uint8_t EndDeepest;
    int32_t RouteMilliseconds, ChaseMilliseconds, EvadeMilliseconds;
    TSearchCounters StartCounters, EndCounters;
};

struct TRootSplit {
    TSearchContext* Source;   // the caller's context
    int Count;                // top-level moves
    int TaskCount;            // of them to expand
    uint8_t TaskPositions[MaxPlyMoves + 1];
    int64_t BoundAfter[MaxPlyMoves + 1];   // BestRatings[1] after positions 1..p merged
    bool BoundSound[MaxPlyMoves + 1];      // and its line is sound
    int Helpers;              // workers in the job
    std::atomic<int> Busy;    // workers copying or searching now
    std::atomic<int> NextTask;
    std::atomic<int> MergedUpTo;
    std::atomic<int> RecordsUsed;
    std::atomic<bool> Stop;
    std::atomic<uint32_t> Wake;   // raised when the first move is merged or its ply-2 moves are handed out
    TRootResult Results[MaxPlyMoves + 1];   // [sorted position]
    TRootRecord Records[MaxRootRecords];
};
TRootSplit Split;

// ---- The ply-2 moves of the first top-level move side by side ----------------------------------------
//
// While the caller searches the first top-level move the workers have nothing to do, and that move is
// often the largest. Its ply-2 moves are shared out the same way the top-level moves are: the ply-2 loop
// runs on the caller (SearchPly2MovesSideBySide), each expanded ply-2 move is a task a worker takes in
// sorted order on its copy of the caller's context as it stands at ply 2. A ply-2 move's subtree reads
// two things its siblings leave: the threat targets of the top-level move the CA column has charged
// (each is charged once, on CurrentLine[1]), which the task takes as the merged run left them and the
// merge checks (a task that started from others is searched again by the caller), and BestRatings[2]
// in the ply-3 cut-off, which is replaced by a bound (Ply2Bound) never above it:
//   - every earlier ply-2 move merged: BestRatings[2] itself;
//   - else the largest of BestRatings[2] after the merged run (once a move was accepted there) and the
//     Finals of earlier finished tasks. A ply-2 line is accepted by its Final alone, so BestRatings[2] is
//     the largest Final so far; and a task's Final is never above the serial one: past the point where
//     the serial ply-3 loop would have stopped (at a sound line) only sound lines of no smaller Final
//     are accepted, so the task's best reply rates at least the serial one.
//   - none of these: no cut-off.
// The task notes every ply-3 move it accepts (TPly2Record: Final, whether the line is flawed, positions,
// counters, line). The caller merges in sorted order with the exact BestRatings[2]: the serial ply-3
// loop stops at the first sound accepted line whose Final reaches Net - BestRatings[2]; that record, or
// the task's end, is the serial outcome, and the unchanged ply-2 UpdateBestMove takes it. (Should a task
// have been cut off by its own bound where the serial search goes on, the caller searches it again.) A ply-2 move
// no worker has taken yet when the caller comes to it the caller searches itself, as the serial loop
// does, since its bound is then exact.
//
// Memory ordering, as for the top-level moves: the caller copies its context at ply 2 into a snapshot
// (SnapshotContext(1)) and writes the task list, then opens the split with a release store of Open (and
// raises Split.Wake); a worker's acquire load of Open sees them. The snapshot is not written again in
// this search, so the caller goes on at once while the workers copy. A task's State is taken with an
// acq_rel compare-exchange (the caller and the workers may both try), and a finished task publishes its
// result and records with a release store of State, read with acquire. The caller publishes BoundAfter,
// BoundKnown and UsedAfter before a release store of MergedUpTo. When the loop is over the caller raises
// Stop (relaxed: tasks only end sooner) and goes on; each worker copies the ply-1 snapshot back and
// turns to the top-level moves.

constexpr int MaxPly2Records = 2048;

// The threat targets of the top-level move that the CA column has charged (ThreatTargetUsed of
// CurrentLine[1]): the column charges each once, so they pass from one ply-2 move's subtree to the next.
using TThreatsUsed = decltype(TSearchMove::ThreatTargetUsed);

struct TPly2Record {
    int32_t Final;        // the accepted ply-3 move's Final
    bool Flawed;          // its line is flawed: no cut-off there
    int Next;             // the task's next record, -1 none
    uint64_t Positions;
    uint8_t DeepestPly;
    TSearchCounters Counters;
    TThreatsUsed Used;    // the top-level move's charged threat targets then
    TSearchLine Line;     // the ply-2 move's child line then
};

enum : int { rtCaller = 4 };   // a ply-2 task the caller searches itself

struct TPly2Result {
    std::atomic<int> State;
    bool Overflow;
    int32_t TaskFinal;
    int Head, Tail;
    uint64_t StartPositions, EndPositions;
    uint8_t EndDeepest;
    int32_t RouteMilliseconds, ChaseMilliseconds, EvadeMilliseconds;
    TSearchCounters StartCounters, EndCounters;
    bool CutEnded;        // its ply-3 loop stopped at a cut-off of its own bound
    TThreatsUsed StartUsed, EndUsed;
    uint64_t UsedRead;    // the charged threat targets its subtree read (ThreatsUsedRead)
    TSearchLine EndLine;  // the child line at the task's end (a ply 3 without moves writes it directly)
};

struct TPly2Split {
    TSearchContext* Source;   // the caller's context at ply 2
    int TaskCount;
    uint8_t TaskPositions[MaxPlyMoves + 1];
    int64_t BoundAfter[MaxPlyMoves + 1];   // BestRatings[2] after positions 1..q merged
    bool BoundKnown[MaxPlyMoves + 1];      // and some ply-2 move was accepted by then
    TThreatsUsed UsedAfter[MaxPlyMoves + 1];   // the charged threat targets then
    std::atomic<bool> Used;    // one split a search
    std::atomic<bool> Open;
    std::atomic<bool> Stop;
    std::atomic<int> NextTask;
    std::atomic<int> MergedUpTo;
    std::atomic<int> RecordsUsed;
    TPly2Result Results[MaxPlyMoves + 1];   // [sorted position]
    TPly2Record Records[MaxPly2Records];
};
TPly2Split Ply2;
void JoinPly2Split(TSearchContext& ctx);

// StopRequested: the search must end. The calling thread reads the clock; in a task, a worker reads
// only the flag the caller (or another task) raised.
bool StopRequested(TSearchContext& ctx) {
    if (ctx.SearchState.RootTask && Split.Stop.load(std::memory_order_relaxed)) return true;
    if (ctx.SearchState.Ply2Task && Ply2.Stop.load(std::memory_order_relaxed)) return true;
    if (WorkerIndex() != 0) return false;
    if (!TimeLimitPassed(ctx)) return false;
    if (ctx.SearchState.RootTask) Split.Stop.store(true, std::memory_order_relaxed);
    return true;
}

bool SplitsRoot(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    if (DebugEnabled || !ClockSharedBySplit || s.MaxPly < 5 || WorkerIndex() != 0) return false;
    if (std::min(SearchThreadCount(), StartedSearchThreads()) < 2) return false;
    int tasks = 0;
    for (int p = 1; p <= s.MoveCounts[1]; ++p)
        if (s.SortedMove(p).SearchStatus == ssExpand) ++tasks;
    return tasks >= 2;
}

// TaskBound: the bound of the task at sorted position p (see above).
int64_t TaskBound(int p) {
    if (Split.Stop.load(std::memory_order_relaxed)) return INT64_MIN;   // ending: the merging is over
    const int merged = Split.MergedUpTo.load(std::memory_order_acquire);
    if (merged >= p - 1) return Split.BoundAfter[p - 1];
    int64_t bound = Split.BoundSound[merged] ? Split.BoundAfter[merged] : INT64_MIN;
    for (int i = 0; i < Split.TaskCount && Split.TaskPositions[i] < p; ++i) {
        const int q = Split.TaskPositions[i];
        if (q <= merged) continue;
        const TRootResult& r = Split.Results[q];
        if (r.State.load(std::memory_order_acquire) == rtFinished && r.Sound && r.TaskFinal > bound) bound = r.TaskFinal;
    }
    return bound;
}

void RunRootTask(TSearchContext& ctx, int p) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    TRootResult& r = Split.Results[p];
    TSearchMove& m = s.SortedMove(p);
    r.Sound = !RootMoveMayBeFlawed(ctx, m);
    r.Overflow = false;
    r.Head = r.Tail = -1;
    r.StartPositions = s.PositionsSearched;
    r.StartCounters = s.Counters;
    const int32_t route = s.RouteMilliseconds, chase = s.ChaseMilliseconds, evade = s.EvadeMilliseconds;
    f.Position = p;
    std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
    s.CurrentLine[1] = m;
    s.DeepestPly = 1;
    s.TimeUp = 0;
    s.RootBound = TaskBound(p);
    s.RootTask = 1;
    MakeSearchMove(ctx, m);
    SearchPly(ctx, f.OtherSide, f.ChildLine);
    UnmakeSearchMove(ctx);
    s.RootTask = 0;
    r.RouteMilliseconds = s.RouteMilliseconds - route;
    r.ChaseMilliseconds = s.ChaseMilliseconds - chase;
    r.EvadeMilliseconds = s.EvadeMilliseconds - evade;
    if (s.TimeUp) {
        s.TimeUp = 0;
        Split.Stop.store(true, std::memory_order_relaxed);
        r.State.store(rtStopped, std::memory_order_release);
        return;
    }
    r.TaskFinal = static_cast<int32_t>(static_cast<int64_t>(m.Net()) - f.ChildLine[2].Final());
    r.EndPositions = s.PositionsSearched;
    r.EndDeepest = s.DeepestPly;
    r.EndCounters = s.Counters;
    r.State.store(rtFinished, std::memory_order_release);
}

// RunNextTask takes the next task in sorted order, if any is left, and runs it on ctx, the running
// thread's context; false when none is left.
bool RunNextTask(TSearchContext& ctx) {
    if (Split.Stop.load(std::memory_order_relaxed)) return false;
    const int i = Split.NextTask.fetch_add(1, std::memory_order_relaxed);
    if (i >= Split.TaskCount) return false;
    const int p = Split.TaskPositions[i];
    Split.Results[p].State.store(rtRunning, std::memory_order_relaxed);
    RunRootTask(ctx, p);
    return true;
}

// EnterWork: a worker is about to copy or search; false when the search is over (then it must not).
// The increment and the load of Stop are sequentially consistent, as are the caller's store of Stop
// and its loads of Busy at the end of SearchRootMovesSideBySide: either the worker sees Stop, or the
// caller sees it busy and waits for LeaveWork.
bool EnterWork() {
    Split.Busy.fetch_add(1, std::memory_order_seq_cst);
    if (!Split.Stop.load(std::memory_order_seq_cst)) return true;
    if (Split.Busy.fetch_sub(1, std::memory_order_release) == 1) Split.Busy.notify_all();
    return false;
}

void LeaveWork() {
    if (Split.Busy.fetch_sub(1, std::memory_order_release) == 1) Split.Busy.notify_all();
}

void RootWorkerJob(TSearchContext& ctx, void*) {
    // The first top-level move, the most promising, is searched by the caller alone: the others wait
    // for its Final as their bound, as the serial search has it for them. Meanwhile they may be given
    // its ply-2 moves (JoinPly2Split), which leaves them on a copy of the ply-1 position.
    const int first = Split.TaskPositions[0];
    bool joined = false, copied = false;
    for (;;) {
        const uint32_t wake = Split.Wake.load(std::memory_order_acquire);
        if (Split.Stop.load(std::memory_order_relaxed) || Split.MergedUpTo.load(std::memory_order_acquire) >= first)
            break;
        if (!joined && Ply2.Open.load(std::memory_order_acquire)) {
            joined = true;
            if (!EnterWork()) return;
            JoinPly2Split(ctx);
            copied = true;
            LeaveWork();
            continue;
        }
        Split.Wake.wait(wake, std::memory_order_acquire);
    }
    while (EnterWork()) {
        if (!copied) CopySearchPosition(ctx, *Split.Source);
        copied = true;
        const bool took = RunNextTask(ctx);
        LeaveWork();
        if (!took) return;
    }
}

// AddCounters adds to into the change from before to after.
void AddCounters(TSearchCounters& to, const TSearchCounters& after, const TSearchCounters& before) {
    static_assert(sizeof(TSearchCounters) % sizeof(int32_t) == 0);
    constexpr int n = sizeof(TSearchCounters) / sizeof(int32_t);
    int32_t a[n], b[n], t[n];
    std::memcpy(a, &after, sizeof a);
    std::memcpy(b, &before, sizeof b);
    std::memcpy(t, &to, sizeof t);
    for (int i = 0; i < n; ++i) t[i] += a[i] - b[i];
    std::memcpy(&to, t, sizeof t);
}

// MergeRootTask: the serial search's outcome for the task's move m at the caller's exact bound.
void MergeRootTask(TSearchContext& ctx, TSearchMove& m, const TRootResult& r) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    const int64_t bound = s.BestRatings[1];
    const TRootRecord* stop = nullptr;
    const TRootRecord* last = nullptr;
    for (int i = r.Head; i >= 0; i = Split.Records[i].Next) {
        last = &Split.Records[i];
        if (bound >= static_cast<int64_t>(m.Net()) - last->Final) {
            stop = last;
            break;
        }
    }
    if (stop) {
        f.ChildLine = stop->Line;
        s.PositionsSearched += 1 + (stop->Positions - r.StartPositions);
        AddCounters(s.Counters, stop->Counters, r.StartCounters);
        if (stop->DeepestPly > s.DeepestPly) s.DeepestPly = stop->DeepestPly;
    } else {
        if (last) f.ChildLine = last->Line;
        else std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
        s.PositionsSearched += 1 + (r.EndPositions - r.StartPositions);
        AddCounters(s.Counters, r.EndCounters, r.StartCounters);
        if (r.EndDeepest > s.DeepestPly) s.DeepestPly = r.EndDeepest;
    }
    s.RouteMilliseconds += r.RouteMilliseconds;
    s.ChaseMilliseconds += r.ChaseMilliseconds;
    s.EvadeMilliseconds += r.EvadeMilliseconds;
    s.CurrentLine[1] = m;
    m.Final() = static_cast<int32_t>(static_cast<int64_t>(m.Net()) - f.ChildLine[2].Final());
    s.CurrentLine[1].Final() = m.Final();
    UpdateBestMove(ctx, m);
}

// AwaitRootTask returns the state of the task at p once it has ended, taking tasks itself meanwhile; a
// task never taken (the search was stopped) counts as stopped.
int AwaitRootTask(TSearchContext& ctx, int p) {
    TRootResult& r = Split.Results[p];
    for (;;) {
        const int state = r.State.load(std::memory_order_acquire);
        if (state == rtFinished || state == rtStopped) return state;
        // Stopped: a task not taken yet never will be (one being taken ends at once).
        if (state == rtWaiting && Split.Stop.load(std::memory_order_relaxed)) return rtStopped;
        const bool took = RunNextTask(CallerTaskContext());
        if (took) continue;
        // Every task is taken: wait for this one, keeping an eye on the clock.
        if (TimeLimitPassed(ctx)) Split.Stop.store(true, std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// ---- The ply-2 split (see above TPly2Split) ----

// Ply2TaskBound: the bound of the ply-2 task at sorted position q.
int64_t Ply2TaskBound(int q) {
    if (Ply2.Stop.load(std::memory_order_relaxed)) return INT64_MIN;
    const int merged = Ply2.MergedUpTo.load(std::memory_order_acquire);
    if (merged >= q - 1) return Ply2.BoundAfter[q - 1];
    int64_t bound = Ply2.BoundKnown[merged] ? Ply2.BoundAfter[merged] : INT64_MIN;
    for (int i = 0; i < Ply2.TaskCount && Ply2.TaskPositions[i] < q; ++i) {
        const int k = Ply2.TaskPositions[i];
        if (k <= merged) continue;
        const TPly2Result& r = Ply2.Results[k];
        if (r.State.load(std::memory_order_acquire) == rtFinished && r.TaskFinal > bound) bound = r.TaskFinal;
    }
    return bound;
}

// RunPly2Task searches the ply-2 move at sorted position q on a worker's copy of the caller's context.
void RunPly2Task(TSearchContext& ctx, int q) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    TPly2Result& r = Ply2.Results[q];
    TSearchMove& m = s.SortedMove(q);
    r.Overflow = false;
    r.Head = r.Tail = -1;
    r.StartPositions = s.PositionsSearched;
    r.StartCounters = s.Counters;
    const int32_t route = s.RouteMilliseconds, chase = s.ChaseMilliseconds, evade = s.EvadeMilliseconds;
    f.Position = q;
    std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
    s.CurrentLine[2] = m;
    s.DeepestPly = 2;
    s.TimeUp = 0;
    {
        const int merged = Ply2.MergedUpTo.load(std::memory_order_acquire);
        std::memcpy(s.CurrentLine[1].ThreatTargetUsed, Ply2.UsedAfter[merged], sizeof(TThreatsUsed));
        std::memcpy(r.StartUsed, Ply2.UsedAfter[merged], sizeof(TThreatsUsed));
    }
    s.ThreatsUsedRead = 0;
    s.Ply2Bound = Ply2TaskBound(q);
    s.Ply2Task = 1;
    MakeSearchMove(ctx, m);
    SearchPly(ctx, f.OtherSide, f.ChildLine);
    UnmakeSearchMove(ctx);
    s.Ply2Task = 0;
    r.RouteMilliseconds = s.RouteMilliseconds - route;
    r.ChaseMilliseconds = s.ChaseMilliseconds - chase;
    r.EvadeMilliseconds = s.EvadeMilliseconds - evade;
    if (s.TimeUp) {
        s.TimeUp = 0;
        r.State.store(rtStopped, std::memory_order_release);
        return;
    }
    r.TaskFinal = static_cast<int32_t>(static_cast<int64_t>(m.Net()) - f.ChildLine[3].Final());
    r.EndPositions = s.PositionsSearched;
    r.EndDeepest = s.DeepestPly;
    r.EndCounters = s.Counters;
    r.EndLine = f.ChildLine;
    r.CutEnded = s.Frames[3].CutOff != 0;
    r.UsedRead = s.ThreatsUsedRead;
    std::memcpy(r.EndUsed, s.CurrentLine[1].ThreatTargetUsed, sizeof(TThreatsUsed));
    r.State.store(rtFinished, std::memory_order_release);
}

// JoinPly2Split: a worker copies the caller's context at ply 2, takes ply-2 tasks in sorted order while
// any is left, then copies the caller's ply-1 context back for the top-level moves to come.
void JoinPly2Split(TSearchContext& ctx) {
    CopySearchPosition(ctx, *Ply2.Source);
    while (!Ply2.Stop.load(std::memory_order_relaxed) && !Split.Stop.load(std::memory_order_relaxed)) {
        const int i = Ply2.NextTask.fetch_add(1, std::memory_order_relaxed);
        if (i >= Ply2.TaskCount) break;
        const int q = Ply2.TaskPositions[i];
        int waiting = rtWaiting;
        if (!Ply2.Results[q].State.compare_exchange_strong(waiting, rtRunning, std::memory_order_acq_rel))
            continue;   // the caller has it
        RunPly2Task(ctx, q);
    }
    CopySearchPosition(ctx, *Split.Source);
}

// MergePly2Task: the serial search's outcome for the ply-2 move m of a worker's task, at the caller's
// exact BestRatings[2]; false when the task cannot give it (its subtree read a charged threat target
// that it started from uncharged and the serial search has charged by now, or its own bound cut it off
// before the serial search would have stopped), and the caller searches the move itself.
bool MergePly2Task(TSearchContext& ctx, TSearchMove& m, const TPly2Result& r) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    TThreatsUsed& used = s.CurrentLine[1].ThreatTargetUsed;
    for (int t = 0; t < static_cast<int>(sizeof used); ++t)
        if ((r.UsedRead >> t & 1) != 0 && used[t] != r.StartUsed[t]) return false;
    const int64_t bound = s.BestRatings[2];
    const TPly2Record* stop = nullptr;
    for (int i = r.Head; i >= 0; i = Ply2.Records[i].Next) {
        const TPly2Record& record = Ply2.Records[i];
        if (!record.Flawed && bound >= static_cast<int64_t>(m.Net()) - record.Final) {
            stop = &record;
            break;
        }
    }
    if (!stop && r.CutEnded) return false;
    // A target is only ever charged, and the task started from targets the caller had charged by then:
    // the serial search's charged targets are the caller's and those the task charged.
    const TThreatsUsed& charged = stop ? stop->Used : r.EndUsed;
    for (int t = 0; t < static_cast<int>(sizeof used); ++t) used[t] = used[t] | charged[t];
    if (stop) {
        f.ChildLine = stop->Line;
        s.PositionsSearched += 1 + (stop->Positions - r.StartPositions);
        AddCounters(s.Counters, stop->Counters, r.StartCounters);
        if (stop->DeepestPly > s.DeepestPly) s.DeepestPly = stop->DeepestPly;
    } else {
        f.ChildLine = r.EndLine;
        s.PositionsSearched += 1 + (r.EndPositions - r.StartPositions);
        AddCounters(s.Counters, r.EndCounters, r.StartCounters);
        if (r.EndDeepest > s.DeepestPly) s.DeepestPly = r.EndDeepest;
    }
    s.RouteMilliseconds += r.RouteMilliseconds;
    s.ChaseMilliseconds += r.ChaseMilliseconds;
    s.EvadeMilliseconds += r.EvadeMilliseconds;
    m.Final() = static_cast<int32_t>(static_cast<int64_t>(m.Net()) - f.ChildLine[3].Final());
    s.CurrentLine[2].Final() = m.Final();
    UpdateBestMove(ctx, m);
    return true;
}

// SplitsPly2: the ply-2 moves of the ply searched now go side by side: the caller is searching the
// first top-level move alone (the workers take none until it is merged) and more than one ply-2 move
// is to be expanded.
bool SplitsPly2(const TSearchContext& ctx) {
    const TSearchState& s = ctx.SearchState;
    if (WorkerIndex() != 0 || s.Ply != 2 || !s.RootTask || s.Frames[1].Position != Split.TaskPositions[0] ||
        Split.Helpers < 1)
        return false;
    if (Ply2.Used.load(std::memory_order_relaxed) || Split.Stop.load(std::memory_order_relaxed)) return false;
    int tasks = 0;
    for (int q = 1; q <= s.MoveCounts[2]; ++q)
        if (s.MoveLists[2][s.SortedMoves[2][q]].SearchStatus == ssExpand) ++tasks;
    return tasks >= 2;
}

// SearchPly2MovesSideBySide: the ply-2 loop of SearchMovesOfPly for the first top-level move, its
// expanded moves searched by the workers (or by the caller when it comes to one not yet taken) and
// merged in sorted order.
void SearchPly2MovesSideBySide(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    const int count = s.MoveCounts[2];
    Ply2.Used.store(true, std::memory_order_relaxed);
    CopySearchPosition(SnapshotContext(1), ctx);
    Ply2.Source = &SnapshotContext(1);
    Ply2.TaskCount = 0;
    for (int q = 1; q <= count; ++q) {
        Ply2.Results[q].State.store(rtWaiting, std::memory_order_relaxed);
        if (s.SortedMove(q).SearchStatus == ssExpand) Ply2.TaskPositions[Ply2.TaskCount++] = static_cast<uint8_t>(q);
    }
    Ply2.BoundAfter[0] = s.BestRatings[2];
    Ply2.BoundKnown[0] = false;
    std::memcpy(Ply2.UsedAfter[0], s.CurrentLine[1].ThreatTargetUsed, sizeof(TThreatsUsed));
    Ply2.Stop.store(false, std::memory_order_relaxed);
    Ply2.NextTask.store(0, std::memory_order_relaxed);
    Ply2.MergedUpTo.store(0, std::memory_order_relaxed);
    Ply2.RecordsUsed.store(0, std::memory_order_relaxed);
    Ply2.Open.store(true, std::memory_order_release);
    Split.Wake.fetch_add(1, std::memory_order_release);
    Split.Wake.notify_all();

    bool known = false;
    for (int q = 1; q <= count; ++q) {
        TSearchMove& m = s.SortedMove(q);
        f.Position = q;
        // Step 1-4 of the serial loop at ply 2.
        if (MoveTimerHidden == 0 && MoveTimerCallBack) MoveTimerCallBack(1);
        if (!s.TimeUp && StopRequested(ctx)) s.TimeUp = 1;
        if (s.TimeUp) break;
        if (m.SearchStatus == ssExpand) {
            TPly2Result& r = Ply2.Results[q];
            int state = r.State.load(std::memory_order_acquire);
            if (state == rtWaiting && r.State.compare_exchange_strong(state, rtCaller, std::memory_order_acq_rel))
                state = rtCaller;
            if (state == rtCaller) {
                // Not taken yet: searched here with the exact bound, as the serial search does.
                std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
                s.CurrentLine[2] = m;
                ExpandSearchMove(ctx, m);
            } else {
                for (state = r.State.load(std::memory_order_acquire); state == rtRunning;
                     state = r.State.load(std::memory_order_acquire)) {
                    if (TimeLimitPassed(ctx)) Split.Stop.store(true, std::memory_order_relaxed);
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                }
                if (state == rtStopped) {
                    s.TimeUp = 1;
                    break;
                }
                s.CurrentLine[2] = m;
                if (r.Overflow || !MergePly2Task(ctx, m, r)) {
                    std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
                    ExpandSearchMove(ctx, m);
                }
            }
            known = true;
            if (s.TimeUp) break;
            if (f.CutOff) break;
        } else if (m.SearchStatus == ssLeaf) {
            std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
            s.CurrentLine[2] = m;
            m.Final() = m.Net();
            ++s.PositionsSearched;
            UpdateBestMove(ctx, m);
            known = true;
        }
        Ply2.BoundAfter[q] = s.BestRatings[2];
        Ply2.BoundKnown[q] = known;
        std::memcpy(Ply2.UsedAfter[q], s.CurrentLine[1].ThreatTargetUsed, sizeof(TThreatsUsed));
        Ply2.MergedUpTo.store(q, std::memory_order_release);
    }
    // The tasks still running end now; their workers go back to the ply-1 position on their own.
    Ply2.Stop.store(true, std::memory_order_relaxed);
    Ply2.Open.store(false, std::memory_order_relaxed);
}

void SearchRootMovesSideBySide(TSearchContext& ctx) {
    TSearchContext& game = ctx;
    TSearchState& s = game.SearchState;
    TPlyFrame& f = s.Frame();
    const int count = s.MoveCounts[1];
    // The workers of the previous search have left its job (they leave it on their own once it is over).
    WaitWorkerJob();
    CopySearchPosition(SnapshotContext(0), game);
    Split.Source = &SnapshotContext(0);
    Split.Count = count;
    Split.TaskCount = 0;
    for (int p = 1; p <= count; ++p) {
        Split.Results[p].State.store(rtWaiting, std::memory_order_relaxed);
        if (s.SortedMove(p).SearchStatus == ssExpand) Split.TaskPositions[Split.TaskCount++] = static_cast<uint8_t>(p);
    }
    Split.BoundAfter[0] = s.BestRatings[1];
    Split.BoundSound[0] = false;
    Split.NextTask.store(0, std::memory_order_relaxed);
    Split.Busy.store(0, std::memory_order_relaxed);
    Split.RecordsUsed.store(0, std::memory_order_relaxed);
    Split.Stop.store(false, std::memory_order_relaxed);
    Split.MergedUpTo.store(0, std::memory_order_release);
    Ply2.Used.store(false, std::memory_order_relaxed);
    Ply2.Open.store(false, std::memory_order_relaxed);
    const int helpers = std::min({SearchThreadCount(), StartedSearchThreads(), Split.TaskCount}) - 1;
    Split.Helpers = helpers;
    StartWorkerJob(RootWorkerJob, nullptr, helpers);
    CopySearchPosition(CallerTaskContext(), game);

    for (int p = 1; p <= count; ++p) {
        TSearchMove& m = s.SortedMove(p);
        f.Position = p;
        // Step 1-4 of the serial loop, on the calling thread.
        if (MoveTimerHidden == 0 && MoveTimerCallBack) MoveTimerCallBack(1);
        if (s.TimeUp) break;
        if (s.BestRootPosition != 0 && (Split.Stop.load(std::memory_order_relaxed) || TimeLimitPassed(ctx))) break;
        if (BestMoveHidden == 0 && s.BestRootPosition != 0 && m.SearchStatus != ssSkipped && BestMoveCallBack)
            BestMoveCallBack(1, s.BestRootPosition, static_cast<uint8_t>(p));
        if (ProgressBarHidden == 0 && ProgressBarCallBack)
            ProgressBarCallBack(1, 1, s.MoveCounts[1], static_cast<uint8_t>(p));
        s.Counters.RecursedAtRootMove = s.Counters.TotalRecursed;
        if (m.SearchStatus == ssExpand) {
            const int state = AwaitRootTask(ctx, p);
            if (state == rtStopped) {
                s.TimeUp = 1;
                break;
            }
            if (Split.Results[p].Overflow) {
                // Searched again here, exactly as the serial search does.
                std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
                s.CurrentLine[1] = m;
                ExpandSearchMove(ctx, m);
                if (s.TimeUp) break;
            } else {
                MergeRootTask(ctx, m, Split.Results[p]);
            }
        } else if (m.SearchStatus == ssLeaf) {
            std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
            s.CurrentLine[1] = m;
            m.Final() = m.Net();
            ++s.PositionsSearched;
            UpdateBestMove(ctx, m);
        }
        Split.BoundAfter[p] = s.BestRatings[1];
        Split.BoundSound[p] = s.BestRootPosition != 0 && f.BestIsFlawed == 0;
        Split.MergedUpTo.store(p, std::memory_order_release);
        if (p == Split.TaskPositions[0]) {
            Split.Wake.fetch_add(1, std::memory_order_release);
            Split.Wake.notify_all();
        }
    }
    // Whatever is still running ends now. The search returns once no worker copies or searches (see
    // EnterWork); a worker still asleep or between tasks leaves the job when it next runs.
    Split.Stop.store(true, std::memory_order_seq_cst);
    Split.MergedUpTo.store(count, std::memory_order_release);
    Split.Wake.fetch_add(1, std::memory_order_release);
    Split.Wake.notify_all();
    for (int busy = Split.Busy.load(std::memory_order_seq_cst); busy != 0;
         busy = Split.Busy.load(std::memory_order_seq_cst))
        Split.Busy.wait(busy, std::memory_order_acquire);
    if (s.TimeUp && s.BestRootPosition == 0) RateFirstRootMove(ctx);
}

void SearchMovesOfPly(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    TPlyFrame& f = s.Frame();
    if (ply == 1 && SplitsRoot(ctx)) {
        SearchRootMovesSideBySide(ctx);
        return;
    }
    if (ply == 2 && SplitsPly2(ctx)) {
        SearchPly2MovesSideBySide(ctx);
        return;
    }
    for (int p = 1; p <= s.MoveCounts[ply]; ++p) {
        TSearchMove& m = s.SortedMove(p);
        f.Position = p;
        // Step 1-4. Time limit and the host's displays. Below the root the limit stops the whole
        // search at once, so the answer comes soon after it.
        if (MoveTimerHidden == 0 && ply <= 2 && MoveTimerCallBack && WorkerIndex() == 0) MoveTimerCallBack(1);
        if (ply >= 2 && !s.TimeUp && StopRequested(ctx)) s.TimeUp = 1;
        if (s.TimeUp) break;
        if (ply == 1 && s.BestRootPosition != 0 && TimeLimitPassed(ctx)) break;
        if (BestMoveHidden == 0 && ply == 1 && s.BestRootPosition != 0 && m.SearchStatus != ssSkipped &&
            BestMoveCallBack)
            BestMoveCallBack(1, s.BestRootPosition, static_cast<uint8_t>(p));
        if (ProgressBarHidden == 0 && ply == 1 && ProgressBarCallBack)
            ProgressBarCallBack(1, 1, s.MoveCounts[1], static_cast<uint8_t>(p));
        // Step 5.
        if (DebugEnabled) {
            ++s.Counters.Processed[ply];
            ++s.Counters.TotalProcessed;
        }
        if (ply == 1) s.Counters.RecursedAtRootMove = s.Counters.TotalRecursed;
        // Step 6-7. Search deeper, or rate as a leaf, each from an empty child line. Only these two
        // read the child line, so a move searched neither way leaves it as it is.
        if (m.SearchStatus == ssExpand) {
            std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
            s.CurrentLine[ply] = m;
            ExpandSearchMove(ctx, m);
            if (s.TimeUp) break;
            if (f.CutOff) break;
        } else if (m.SearchStatus == ssLeaf) {
            std::memset(&f.ChildLine, 0, sizeof f.ChildLine);
            s.CurrentLine[ply] = m;
            m.Final() = m.Net();
            ++s.PositionsSearched;
            UpdateBestMove(ctx, m);
            if (DebugEnabled && ply <= DebugLastPly) DumpBestSequence(ctx, f.ChildLine);
        }
    }
    if (ply == 1 && s.TimeUp && s.BestRootPosition == 0) RateFirstRootMove(ctx);
}

void ExpandSearchMove(TSearchContext& ctx, TSearchMove& m) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    TPlyFrame& f = s.Frame();
    if (DebugEnabled) {
        ++s.Counters.Recursed[ply];
        ++s.Counters.TotalRecursed;
    }
    ++s.PositionsSearched;
    MakeSearchMove(ctx, m);
    SearchPly(ctx, f.OtherSide, f.ChildLine);
    UnmakeSearchMove(ctx);
    if (s.TimeUp) return;   // an unfinished line rates nothing
    const int64_t final = static_cast<int64_t>(m.Net()) - f.ChildLine[ply + 1].Final();
    m.Final() = static_cast<int32_t>(final);
    s.CurrentLine[ply].Final() = m.Final();
    UpdateBestMove(ctx, m);
    if (DebugEnabled && ply <= DebugLastPly) DumpBestSequence(ctx, f.ChildLine);
}

// ClearForSearch empties a square as a DRAW or a departure leaves it.
void ClearForSearch(TBoardSquare& sq) {
    sq.Occupant = sdEmpty;
    sq.PieceId = 0;
    sq.Rank = 0;
    sq.BelievedRank = 0;
    sq.Status = 0;
    sq.GuessMove = 0;
    sq.MoveCount = 0;
    std::memset(sq.PossibleRanks, 0, sizeof sq.PossibleRanks);
}

}  // namespace

void RefreshRootBound(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int64_t bound = TaskBound(s.Frames[1].Position);
    if (bound > s.RootBound) s.RootBound = bound;
}

void NoteRootImprovement(TSearchContext& ctx, int32_t final) {
    const TSearchState& s = ctx.SearchState;
    TRootResult& r = Split.Results[s.Frames[1].Position];   // the task's move (RunRootTask)
    if (r.Overflow) return;
    const int i = Split.RecordsUsed.fetch_add(1, std::memory_order_relaxed);
    if (i >= MaxRootRecords) {
        r.Overflow = true;
        return;
    }
    TRootRecord& record = Split.Records[i];
    record.Final = final;
    record.Next = -1;
    record.Positions = s.PositionsSearched;
    record.DeepestPly = s.DeepestPly;
    record.Counters = s.Counters;
    record.Line = s.Frames[1].ChildLine;
    if (r.Tail < 0) r.Head = i;
    else Split.Records[r.Tail].Next = i;
    r.Tail = i;
}

void RefreshPly2Bound(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int64_t bound = Ply2TaskBound(s.Frames[2].Position);
    if (bound > s.Ply2Bound) s.Ply2Bound = bound;
}

void NotePly2Improvement(TSearchContext& ctx, int32_t final, bool flawed) {
    const TSearchState& s = ctx.SearchState;
    TPly2Result& r = Ply2.Results[s.Frames[2].Position];   // the task's move (RunPly2Task)
    if (r.Overflow) return;
    const int i = Ply2.RecordsUsed.fetch_add(1, std::memory_order_relaxed);
    if (i >= MaxPly2Records) {
        r.Overflow = true;
        return;
    }
    TPly2Record& record = Ply2.Records[i];
    record.Final = final;
    record.Flawed = flawed;
    record.Next = -1;
    record.Positions = s.PositionsSearched;
    record.DeepestPly = s.DeepestPly;
    record.Counters = s.Counters;
    std::memcpy(record.Used, s.CurrentLine[1].ThreatTargetUsed, sizeof(TThreatsUsed));
    record.Line = s.Frames[2].ChildLine;
    if (r.Tail < 0) r.Head = i;
    else Ply2.Records[r.Tail].Next = i;
    r.Tail = i;
}

void SetKnowledgeRefresh(bool on) { KnowledgeRefresh = on; }

void SetSearchTiming(TSearchClock clock, TSearchPause pause, bool sideBySide) {
    SetSearchClock(clock);
    Pause = pause ? pause : RealPause;
    ClockSharedBySplit = clock == nullptr || sideBySide;
}

void MakeSearchMove(TSearchContext& ctx, const TSearchMove& m) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    const int side = f.Side, other = f.OtherSide;

    // Step 1. Keep what taking the move back restores.
    f.SavedBoard = ctx.AIBoard;
    f.SavedCounts = ctx.AIRemainingPieces;

    // Step 2. Guesses the ply-2 analysis made survive only for the piece that moves.
    if (s.Ply == 2) {
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                TBoardSquare& sq = ctx.AIBoard.at(x, y);
                if (sq.Occupant != sdOpponent || sq.Status != ksOneMove || sq.GuessMove != ctx.AIMoveNumber ||
                    sq.PieceId == m.MoverId)
                    continue;
                const TBoardSquare& before = s.Frames[2].Ply2Board.at(x, y);
                sq.BelievedRank = before.BelievedRank;
                sq.Status = before.Status;
                sq.GuessMove = before.GuessMove;
                sq.GuessBound = before.GuessBound;
            }
    }

    // Step 3. A pass changes nothing else.
    if (m.PassMark) return;

    // Step 4. Piece counts by the predicted outcome.
    switch (m.PredictedResult) {
    case arWin:
        if (IsMobileRank(m.TargetBelievedRank)) DecrementRemaining(ctx, m.TargetBelievedRank, other);
        break;
    case arDraw:
        if (IsMobileRank(m.SearchRank)) DecrementRemaining(ctx, m.SearchRank, side);
        if (IsMobileRank(m.TargetBelievedRank)) DecrementRemaining(ctx, m.TargetBelievedRank, other);
        break;
    case arLose:
    case arUseful:
        if (IsMobileRank(m.SearchRank)) DecrementRemaining(ctx, m.SearchRank, side);
        break;
    default:
        break;
    }

    // Step 5. The to-square.
    TBoardSquare& from = ctx.AIBoard.at(m.FromX, m.FromY);
    TBoardSquare& to = ctx.AIBoard.at(m.ToX, m.ToY);
    switch (m.PredictedResult) {
    case arVacant:
    case arWin: {
        const bool win = m.PredictedResult == arWin;
        to.Occupant = static_cast<uint8_t>(side);
        to.PieceId = m.MoverId;
        to.Rank = m.MoverTrueRank;
        to.MoveCount = m.MoverMoveCount + 1;
        to.LastMove = ctx.AIMoveNumber;
        if (side == sdAI) {
            to.BelievedRank = to.Rank;
            if (win || m.MoveKind != 0) to.Status = ksKnown;
            else if (m.ElevateGuessMark) to.Status = ksExact;
            else if (m.FromStatus == 0) to.Status = ksSpeculative;
            else to.Status = from.Status;
        } else {
            to.BelievedRank = m.MoverBelievedRank;
            to.Status = win ? uint8_t{ksKnown} : m.FromStatus;
        }
        break;
    }
    case arDraw:
        ClearForSearch(to);
        break;
    case arUseful:
        // The defender must outrank the attacker.
        for (int k = m.SearchRank; k <= 10; ++k)
            if (k >= 1) to.PossibleRanks[k - 1] = 0;
        break;
    default:
        break;
    }

    // Step 6. The from-square.
    ClearForSearch(from);

    // Step 7. The move's record in the history, read by the rules and passes below this ply.
    TMoveRecord& record = ctx.AIMoveHistory[ctx.AIMoveNumber];
    record.MoverSide = static_cast<uint8_t>(side);
    record.OtherSide = static_cast<uint8_t>(other);
    record.Outcome = m.PredictedResult;
    record.FromX = m.FromX;
    record.FromY = m.FromY;
    record.ToX = m.ToX;
    record.ToY = m.ToY;
    record.MoverId = m.MoverId;
    record.TargetId = m.TargetId;
}

void UnmakeSearchMove(TSearchContext& ctx) {
    TPlyFrame& f = ctx.SearchState.Frame();
    ctx.AIBoard = f.SavedBoard;
    ctx.AIRemainingPieces = f.SavedCounts;
    std::memset(&ctx.AIMoveHistory[ctx.AIMoveNumber], 0, sizeof(TMoveRecord));
}

void SearchPly(TSearchContext& ctx, int side, TSearchLine& parentLine) {
    TSearchState& s = ctx.SearchState;

    // Step 1-2. Open the ply.
    BeginPly(ctx, side, parentLine);
    CountMovedByLane(ctx);
    TPlyFrame& f = s.Frame();

    // Step 3. The route and threat analysis of the position while two more plies follow.
    if (f.NotLastPly) {
        const auto started = SearchNow();
        if (s.Ply == 2) f.Ply2Board = ctx.AIBoard;
        if (f.AnalysisPly) CalcThreatsAndProtection(ctx, s.Ply, side);
        s.RouteMilliseconds += static_cast<int32_t>(MillisecondsSince(started));
    }

    // Step 4-6. The candidate moves, and the opponent's pass.
    GenerateMoves(ctx);
    if (s.Ply == 1) CheckSoleMover(ctx);
    if (side == sdOpponent && SideTotals[sdOpponent].UnknownMobiles >= 5) AppendPassCandidate(ctx);

    // Step 7. No move at all.
    if (s.MoveCounts[s.Ply] == 0) {
        NoMoveAtPly(ctx);
        EndPly(ctx);
        return;
    }

    // Step 8-16. Evaluation and rating passes.
    RatePlyMoves(ctx);

    // Step 17-19. Net, rule filtering, classification, sorting and selection.
    CalcNetRating(ctx);
    if (side == sdAI) RemoveRuleViolations(ctx);
    MarkPreferredMoves(ctx);
    ClassifySearchMoves(ctx);
    SortSearchMoves(ctx);
    SelectMovesToExpand(ctx);

    // Step 20-21.
    if (DebugEnabled) DumpSortedMoves(ctx);
    SearchMovesOfPly(ctx);

    // Step 22.
    EndPly(ctx);
}

void GetAIMove(TSearchContext& ctx, uint8_t* fromX, uint8_t* fromY, uint8_t* toX, uint8_t* toY) {
    TSearchState& s = ctx.SearchState;

    // Step 1. The history must hold the deepest line (and a move number below 1 holds nothing).
    if (ctx.AIMoveNumber + 7 >= MaxMoves || ctx.AIMoveNumber < 1) {
        AINoMove = 1;
        AIAcceptsDraw = 0;
        FinishSearch();
        return;
    }

    // Step 2-4. Set up, open the listing, refresh the picture of the opponent.
    InitSearch(ctx);
    if (DebugEnabled) OpenDebugFile(ctx);
    if (KnowledgeRefresh) {
        MakeInitialGuesses(ctx);
        UpdateBoardKnowledge(ctx);
        UpdateGuesses(ctx);
    }
    if (DebugEnabled) WriteDebugData(ctx);

    // Step 5. Ply p works with move number n + p - 1.
    --ctx.AIMoveNumber;
    SearchPly(ctx, sdAI, s.RootLine);
    ++ctx.AIMoveNumber;

    // Step 6-7.
    if (DebugEnabled) DumpSearchTotals(ctx);
    if (AINoMove == 1) {
        FinishSearch();
        return;
    }

    // Step 8. The chosen move.
    const TSearchMove& best = s.BestRootMove;
    s.Chosen[0] = best.FromX;
    s.Chosen[1] = best.FromY;
    s.Chosen[2] = best.ToX;
    s.Chosen[3] = best.ToY;
    if (fromX) *fromX = best.FromX;
    if (fromY) *fromY = best.FromY;
    if (toX) *toX = best.ToX;
    if (toY) *toY = best.ToY;

    // Step 9. A move that reveals the mover makes the opponent's picture of it exact.
    if (best.ElevateGuessMark == 1) {
        TBoardSquare& sq = ctx.AIBoard.at(best.FromX, best.FromY);
        sq.BelievedRank = sq.Rank;
        sq.Status = ksExact;
        sq.GuessMove = ctx.AIMoveNumber;
        if (DebugEnabled) ShowMessage("Elevate guess on mover");
    }

    // Step 10-11.
    std::memcpy(SavedRatingColumns, best.Ratings, sizeof SavedRatingColumns);
    CheckNoAttackAfterAIMove(ctx, best.FromX, best.FromY, best.ToX, best.ToY);

    // Step 12. Draw acceptance.
    AIAcceptsDraw = (AIGameMode == gmClassic || AIGameMode == gmEnhanced) && ctx.AIMoveNumber >= 100 &&
                            s.FlagThreatFound == 0 && SideAheadLevel(ctx, sdAI) == 0 && s.BestRatings[1] < 50
                        ? 1
                        : 0;

    // Step 13-15.
    FinishSearch();
    if (SkillLevel == 3) {
        do {
            Pause(100);
        } while (SearchElapsedMilliseconds(ctx) < 1000);
    }
    TotalAIMilliseconds += static_cast<int32_t>(SearchElapsedMilliseconds(ctx));
}
