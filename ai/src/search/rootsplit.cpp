// rootsplit.cpp -- the split of a search: its top-level moves, and the ply-2 moves of the first of them,
// searched side by side as tasks by the search's threads and merged in sorted order.
#include "rootsplit.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "aimove.h"
#include "bestline.h"
#include "global.h"
#include "searchcontext.h"
#include "searchteam.h"
#include "workers.h"

// Ply 1 is searched on the calling thread as always; then the expanded top-level moves are shared out
// among the threads, and while the caller searches the first of them, that move's expanded ply-2 moves
// the same way one ply down. Each of the two is a split (TSplit, searchteam.h) of the ply it shares
// out: each move is a task that a free thread takes in sorted order (RunNextTask) and searches on its
// own context (RunTask), and the caller merges the results in sorted order (MergeTask). The search's
// team (TSearchTeam, made with the worker pool) holds both splits; a context searching a task reaches
// its split through TaskSplits of its search state.
//
// A task copies nothing but the move: each thread copies the caller's context once, from a snapshot the
// caller made before handing out the tasks (CopySearchPosition; after ply 1 for the top-level moves, at
// ply 2 for the ply-2 moves), so nobody waits for the copies, and a task changes only what the serial
// search changes below its move and puts back. The one value a move's subtree reads from its siblings
// in both splits is the best rating of their ply k, BestRatings[k], in the cut-off one ply below; a
// task searches with a bound in its place (TaskBounds[k], from TaskBound) that is never above it:
//   - every earlier move merged: BestRatings[k] itself, the exact bound;
//   - else the largest of BestRatings[k] after the merged run, once that holds as a bound (BoundHolds),
//     and the Finals of earlier finished tasks that hold as one (FinalHolds);
//   - none of these: no cut-off.
// A lower bound cuts later or not at all, so a task searches a longer prefix of its reply list than
// the serial search would. At each reply it accepts, the task raises its bound to what the merged and
// finished moves allow by then (RefreshTaskBound), still never above the exact one, and notes the
// reply's Final, whether its line is flawed, its positions, counters and deepest ply, and the line
// (TSplitRecord, NoteTaskImprovement). The caller merges the tasks in sorted order with the exact
// bound: the serial search stops the reply loop at the first accepted reply of a sound line whose
// Final reaches Net - BestRatings[k]; the record there, or the task's end, is what the serial search
// had, and the unchanged UpdateBestMove takes it. A task that cannot give that (its records ran out,
// or its own bound cut it off where the serial search goes on) the caller searches again itself.
// Move, Final, line, positions and counters are then the serial search's at any thread count.
//
// Where the two splits differ:
//   - The top-level moves. The first task, the most promising move, the caller searches while the
//     workers wait (RootWorkerJob): its Final is the bound the others need, and without it they would
//     search far more than the serial search does; meanwhile the workers share out its ply-2 moves.
//     A computer ply judges lines flawed, so a bound must rest on sound lines: BestRatings[1] after the
//     merged run holds once its best line is sound, since from then on it only grows, and a task's
//     Final holds when every line under its move is sound (RootMoveMayBeFlawed): such a move's Final
//     under the serial search is at least its task's, and BestRatings[1] at least that.
//   - The ply-2 moves of the first top-level move. A ply-2 line is accepted by its Final alone, so
//     BestRatings[2] holds once a move was accepted, and every task's Final holds: past the point where
//     the serial ply-3 loop would have stopped (at a sound line) only sound lines of no smaller Final
//     are accepted, so the task's best reply rates at least the serial one. A ply-2 subtree reads one
//     thing more from its siblings: the threat targets of the top-level move that the CA column has
//     charged (each is charged once, on CurrentLine[1]). A task starts from those the merged run left
//     (UsedAfter) and keeps which it read (ThreatsUsedRead); the merge refuses a task that read one the
//     serial search has charged differently by then, and the caller searches that move again. A ply-2
//     move no worker has taken yet when the caller comes to it the caller takes and searches itself
//     (tsCaller), as the serial loop does, since its bound is then exact.
//
// Memory ordering, the same in both splits. The caller writes the snapshot and the task list before it
// hands them out: the top-level moves with StartWorkerJob, whose release store of the job's generation
// the worker acquires; the ply-2 moves with a release store of Ply2Open, which a worker loads with
// acquire. A snapshot is not written again until every worker has left the job (ply 1), or in this
// search at all (ply 2), so the caller goes on at once while the workers copy. A task is taken with an
// acq_rel compare-exchange of its State (at ply 2 the caller and the workers may both try); it publishes
// its result with a release store of State, after which it writes nothing of it, and the caller's
// acquire load of State sees the result and its records (each record is written by its task alone, its
// index claimed with a relaxed fetch_add: only the count must be atomic). The caller publishes what
// holds after each merged position (BoundAfter, BoundHolds, at ply 2 UsedAfter) before a release store
// of MergedUpTo; a task's acquire load of MergedUpTo sees them. Stop is a plain flag (relaxed) while the
// search runs: it only asks tasks to end sooner, and a task that ends early says so in its State (and
// raises its split's Stop: nothing after it is merged). A worker waiting for the first top-level move
// sleeps on Wake, which the caller raises (release) when it hands out the ply-2 moves, when it has
// merged the first top-level move and at the end. When its ply-2 loop is over the caller raises the
// ply-2 split's Stop and goes on; each worker copies the ply-1 snapshot back and turns to the top-level
// moves. At the end of the top-level moves the caller's
// store of their Stop and the workers' Busy count are sequentially consistent (EnterWork), so the
// search returns only when no worker copies or searches; a worker still asleep leaves the job later,
// touching only these atomics, and the next search waits for it before it writes anything a worker reads.
//
// Only the calling thread reads the clock and calls the host; a worker ends its task when Stop is set.


namespace {

bool ClockSharedBySplit = true;   // the clock allows the top-level moves side by side

bool SplitsRoot(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    if (ctx.Options->DebugEnabled || !ClockSharedBySplit || s.MaxPly < 5 || WorkerIndex() != 0) return false;
    if (std::min(SearchThreadCount(), StartedSearchThreads()) < 2) return false;
    int tasks = 0;
    for (int p = 1; p <= s.MoveCounts[1]; ++p)
        if (s.SortedMove(p).SearchStatus == ssExpand) ++tasks;
    return tasks >= 2;
}

// TaskBound: the bound of the split's task at sorted position p (see above).
int64_t TaskBound(const TSplit& split, int p) {
    if (split.Stop.load(std::memory_order_relaxed)) return INT64_MIN;   // ending: the merging is over
    const int merged = split.MergedUpTo.load(std::memory_order_acquire);
    if (merged >= p - 1) return split.BoundAfter[p - 1];
    int64_t bound = split.BoundHolds[merged] ? split.BoundAfter[merged] : INT64_MIN;
    for (int i = 0; i < split.TaskCount && split.TaskPositions[i] < p; ++i) {
        const int q = split.TaskPositions[i];
        if (q <= merged) continue;
        const TSplitResult& r = split.Results[q];
        if (r.State.load(std::memory_order_acquire) == tsFinished && r.FinalHolds && r.TaskFinal > bound)
            bound = r.TaskFinal;
    }
    return bound;
}

// StartFromMergedThreatTargets: a ply-2 task starts from the top-level move's threat targets as the
// merged run has charged them, and keeps which of them its subtree reads.
void StartFromMergedThreatTargets(TSearchContext& ctx, const TSplit& split, TSplitResult& r) {
    TSearchState& s = ctx.SearchState;
    const int merged = split.MergedUpTo.load(std::memory_order_acquire);
    std::memcpy(s.CurrentLine[1].ThreatTargetUsed, split.UsedAfter[merged], sizeof(TThreatsUsed));
    std::memcpy(r.StartUsed, split.UsedAfter[merged], sizeof(TThreatsUsed));
    s.ThreatsUsedRead = 0;
}

// RunTask searches the move at sorted position p of the split on ctx, a thread's copy of the caller's
// context at the split's ply, and publishes what it found.
void RunTask(TSearchContext& ctx, TSplit& split, int p) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    const int ply = split.Ply;
    TSplitResult& r = split.Results[p];
    TSearchMove& m = s.SortedMove(p);
    r.Overflow = false;
    r.ByWorker = WorkerIndex() != 0;
    r.Head = r.Tail = -1;
    r.StartPositions = s.PositionsSearched;
    r.StartCounters = s.Counters;
    const int32_t route = s.RouteMilliseconds, chase = s.ChaseMilliseconds, evade = s.EvadeMilliseconds;
    f.Position = p;
    StartMoveLine(ctx, m);
    s.TimeUp = 0;
    if (ply == 1) {
        r.FinalHolds = !RootMoveMayBeFlawed(ctx, m);
    } else {
        r.FinalHolds = true;   // a ply-2 move is accepted by its Final alone
        StartFromMergedThreatTargets(ctx, split, r);
    }
    s.TaskBounds[ply] = TaskBound(split, p);
    s.TaskSplits[ply] = &split;
    MakeSearchMove(ctx, m);
    SearchPly(ctx, f.OtherSide, f.ChildLine);
    UnmakeSearchMove(ctx);
    s.TaskSplits[ply] = nullptr;
    r.RouteMilliseconds = s.RouteMilliseconds - route;
    r.ChaseMilliseconds = s.ChaseMilliseconds - chase;
    r.EvadeMilliseconds = s.EvadeMilliseconds - evade;
    if (s.TimeUp) {
        // Nothing after a stopped task is merged.
        s.TimeUp = 0;
        split.Stop.store(true, std::memory_order_relaxed);
        r.State.store(tsStopped, std::memory_order_release);
        return;
    }
    r.TaskFinal = static_cast<int32_t>(static_cast<int64_t>(m.Net()) - f.ChildLine[ply + 1].Final());
    r.EndPositions = s.PositionsSearched;
    r.EndCounters = s.Counters;
    r.EndLine = f.ChildLine;
    r.CutEnded = s.Frames[ply + 1].CutOff != 0;
    if (ply == 2) {
        r.UsedRead = s.ThreatsUsedRead;
        std::memcpy(r.EndUsed, s.CurrentLine[1].ThreatTargetUsed, sizeof(TThreatsUsed));
    }
    r.State.store(tsFinished, std::memory_order_release);
    if (r.ByWorker) split.WorkerTasks.fetch_add(1, std::memory_order_relaxed);
}

// RunNextTask takes the split's next task in sorted order, if any is left, and runs it on ctx, the
// running thread's context; false when none is left. A task the caller has taken for itself meanwhile
// is passed over (true: ask again).
bool RunNextTask(TSearchContext& ctx, TSplit& split) {
    if (split.Stop.load(std::memory_order_relaxed)) return false;
    const int i = split.NextTask.fetch_add(1, std::memory_order_relaxed);
    if (i >= split.TaskCount) return false;
    const int p = split.TaskPositions[i];
    int waiting = tsWaiting;
    if (split.Results[p].State.compare_exchange_strong(waiting, tsRunning, std::memory_order_acq_rel))
        RunTask(ctx, split, p);
    return true;
}

// EnterWork: a worker is about to copy or search; false when the search is over (then it must not).
// The increment and the load of Stop are sequentially consistent, as are the caller's store of Stop
// and its loads of Busy at the end of SearchRootMovesSideBySide: either the worker sees Stop, or the
// caller sees it busy and waits for LeaveWork.
bool EnterWork(TSearchTeam& team) {
    team.Busy.fetch_add(1, std::memory_order_seq_cst);
    if (!team.Root.Stop.load(std::memory_order_seq_cst)) return true;
    if (team.Busy.fetch_sub(1, std::memory_order_release) == 1) team.Busy.notify_all();
    return false;
}

void LeaveWork(TSearchTeam& team) {
    if (team.Busy.fetch_sub(1, std::memory_order_release) == 1) team.Busy.notify_all();
}

// JoinPly2Split: a worker copies the caller's context at ply 2, takes ply-2 tasks in sorted order while
// any is left, then copies the caller's ply-1 context back for the top-level moves to come.
void JoinPly2Split(TSearchContext& ctx, TSearchTeam& team) {
    CopySearchPosition(ctx, *team.Ply2.Source);
    while (!team.Root.Stop.load(std::memory_order_relaxed) && RunNextTask(ctx, team.Ply2)) {
    }
    CopySearchPosition(ctx, *team.Root.Source);
}

void RootWorkerJob(TSearchContext& ctx, void* data) {
    TSearchTeam& team = *static_cast<TSearchTeam*>(data);
    TSplit& root = team.Root;
    // The first top-level move, the most promising, is searched by the caller alone: the others wait
    // for its Final as their bound, as the serial search has it for them. Meanwhile they may be given
    // its ply-2 moves (JoinPly2Split), which leaves them on a copy of the ply-1 position.
    const int first = root.TaskPositions[0];
    bool joined = false, copied = false;
    for (;;) {
        const uint32_t wake = team.Wake.load(std::memory_order_acquire);
        if (root.Stop.load(std::memory_order_relaxed) || root.MergedUpTo.load(std::memory_order_acquire) >= first)
            break;
        if (!joined && team.Ply2Open.load(std::memory_order_acquire)) {
            joined = true;
            if (!EnterWork(team)) return;
            JoinPly2Split(ctx, team);
            copied = true;
            LeaveWork(team);
            continue;
        }
        team.Wake.wait(wake, std::memory_order_acquire);
    }
    while (EnterWork(team)) {
        if (!copied) CopySearchPosition(ctx, *root.Source);
        copied = true;
        const bool took = RunNextTask(ctx, root);
        LeaveWork(team);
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

// ReadTargetsStillAsStarted: a ply-2 task's subtree read only charged threat targets that stand now as
// they stood when the task started.
bool ReadTargetsStillAsStarted(const TSearchState& s, const TSplitResult& r) {
    const TThreatsUsed& used = s.CurrentLine[1].ThreatTargetUsed;
    for (int t = 0; t < static_cast<int>(sizeof used); ++t)
        if ((r.UsedRead >> t & 1) != 0 && used[t] != r.StartUsed[t]) return false;
    return true;
}

// ChargeTaskThreatTargets adds the threat targets a ply-2 task had charged where the merge takes it to
// the caller's. A target is only ever charged, and the task started from targets the caller had charged
// by then: the serial search's charged targets are the caller's and those the task charged.
void ChargeTaskThreatTargets(TSearchState& s, const TThreatsUsed& charged) {
    TThreatsUsed& used = s.CurrentLine[1].ThreatTargetUsed;
    for (int t = 0; t < static_cast<int>(sizeof used); ++t) used[t] = used[t] | charged[t];
}

// MergeTask: the serial search's outcome for the move m of a finished task of the split, at the
// caller's exact bound BestRatings[Ply]; false when the task cannot give it, and the caller searches the
// move again itself: its records ran out, its own bound cut it off before the serial search would have
// stopped, or (ply 2) its subtree read a charged threat target that it started from uncharged and the
// serial search has charged by now.
bool MergeTask(TSearchContext& ctx, const TSplit& split, TSearchMove& m, const TSplitResult& r) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    const int ply = split.Ply;
    if (r.Overflow) return false;
    if (ply == 2 && !ReadTargetsStillAsStarted(s, r)) return false;
    const int64_t bound = s.BestRatings[ply];
    const TSplitRecord* stop = nullptr;
    for (int i = r.Head; i >= 0; i = split.Records[i].Next) {
        const TSplitRecord& record = split.Records[i];
        if (!record.Flawed && bound >= static_cast<int64_t>(m.Net()) - record.Final) {
            stop = &record;
            break;
        }
    }
    if (!stop && r.CutEnded) return false;
    if (ply == 2) ChargeTaskThreatTargets(s, stop ? stop->Used : r.EndUsed);
    if (stop) {
        f.ChildLine = stop->Line;
        s.PositionsSearched += 1 + (stop->Positions - r.StartPositions);
        AddCounters(s.Counters, stop->Counters, r.StartCounters);
    } else {
        f.ChildLine = r.EndLine;
        s.PositionsSearched += 1 + (r.EndPositions - r.StartPositions);
        AddCounters(s.Counters, r.EndCounters, r.StartCounters);
    }
    s.RouteMilliseconds += r.RouteMilliseconds;
    s.ChaseMilliseconds += r.ChaseMilliseconds;
    s.EvadeMilliseconds += r.EvadeMilliseconds;
    s.CurrentLine[ply] = m;
    m.Final() = static_cast<int32_t>(static_cast<int64_t>(m.Net()) - f.ChildLine[ply + 1].Final());
    s.CurrentLine[ply].Final() = m.Final();
    UpdateBestMove(ctx, m);
    return true;
}

// SearchSplitMove: the caller's outcome for the task of m at sorted position p, once it has finished:
// merged, or searched again here exactly as the serial search does.
void SearchSplitMove(TSearchContext& ctx, TSplit& split, TSearchMove& m, int p) {
    const TSplitResult& r = split.Results[p];
    if (MergeTask(ctx, split, m, r)) {
        if (r.ByWorker) split.MergedTasks.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    StartMoveLine(ctx, m);
    ExpandSearchMove(ctx, m);
}

// OpenSplit readies the split for the moves of ctx's current ply (its Ply): the snapshot the threads
// copy, the tasks in sorted order, nothing merged yet.
void OpenSplit(TSearchContext& ctx, TSplit& split, TSearchContext& snapshot) {
    const TSearchState& s = ctx.SearchState;
    CopySearchPosition(snapshot, ctx);
    split.Source = &snapshot;
    split.TaskCount = 0;
    for (int p = 1; p <= s.MoveCounts[split.Ply]; ++p) {
        split.Results[p].State.store(tsWaiting, std::memory_order_relaxed);
        if (s.MoveLists[split.Ply][s.SortedMoves[split.Ply][p]].SearchStatus == ssExpand)
            split.TaskPositions[split.TaskCount++] = static_cast<uint8_t>(p);
    }
    split.BoundAfter[0] = s.BestRatings[split.Ply];
    split.BoundHolds[0] = false;
    if (split.Ply == 2) std::memcpy(split.UsedAfter[0], s.CurrentLine[1].ThreatTargetUsed, sizeof(TThreatsUsed));
    split.Stop.store(false, std::memory_order_relaxed);
    split.NextTask.store(0, std::memory_order_relaxed);
    split.RecordsUsed.store(0, std::memory_order_relaxed);
    split.MergedUpTo.store(0, std::memory_order_release);
}

// PublishMerged tells the tasks that positions 1..p are merged, and what BestRatings[Ply] is then: a
// bound for the later tasks once some move was accepted (accepted) and its line is sound.
void PublishMerged(TSearchContext& ctx, TSplit& split, int p, bool accepted) {
    const TSearchState& s = ctx.SearchState;
    split.BoundAfter[p] = s.BestRatings[split.Ply];
    split.BoundHolds[p] = accepted && s.Frames[split.Ply].BestIsFlawed == 0;
    if (split.Ply == 2) std::memcpy(split.UsedAfter[p], s.CurrentLine[1].ThreatTargetUsed, sizeof(TThreatsUsed));
    split.MergedUpTo.store(p, std::memory_order_release);
}

// AwaitRootTask returns the state of the top-level task at p once it has ended, taking tasks itself
// meanwhile; a task never taken (the search was stopped) counts as stopped.
int AwaitRootTask(TSearchContext& ctx, TSearchTeam& team, int p) {
    TSplitResult& r = team.Root.Results[p];
    for (;;) {
        const int state = r.State.load(std::memory_order_acquire);
        if (state == tsFinished || state == tsStopped) return state;
        // Stopped: a task not taken yet never will be (one being taken ends at once).
        if (state == tsWaiting && team.Root.Stop.load(std::memory_order_relaxed)) return tsStopped;
        const bool took = RunNextTask(CallerTaskContext(), team.Root);
        if (took) continue;
        // Every task is taken: wait for this one, keeping an eye on the clock.
        if (TimeLimitPassed(ctx)) team.Root.Stop.store(true, std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// AwaitPly2Task returns the state of the ply-2 task at p once the caller may go on with it: finished
// or stopped, or the caller's own when no worker had taken it yet.
int AwaitPly2Task(TSearchContext& ctx, TSearchTeam& team, int p) {
    TSplitResult& r = team.Ply2.Results[p];
    int state = r.State.load(std::memory_order_acquire);
    if (state == tsWaiting && r.State.compare_exchange_strong(state, tsCaller, std::memory_order_acq_rel))
        return tsCaller;
    for (; state == tsRunning; state = r.State.load(std::memory_order_acquire)) {
        if (TimeLimitPassed(ctx)) team.Root.Stop.store(true, std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return state;
}

// SplitsPly2: the ply-2 moves of the ply searched now go side by side: the caller is searching the
// first top-level move alone (the workers take none until it is merged) and more than one ply-2 move
// is to be expanded.
bool SplitsPly2(const TSearchContext& ctx, const TSearchTeam& team) {
    const TSearchState& s = ctx.SearchState;
    if (WorkerIndex() != 0 || s.Ply != 2 || s.TaskSplits[1] != &team.Root ||
        s.Frames[1].Position != team.Root.TaskPositions[0] || team.Helpers < 1)
        return false;
    if (team.Ply2Used || team.Root.Stop.load(std::memory_order_relaxed)) return false;
    int tasks = 0;
    for (int q = 1; q <= s.MoveCounts[2]; ++q)
        if (s.MoveLists[2][s.SortedMoves[2][q]].SearchStatus == ssExpand) ++tasks;
    return tasks >= 2;
}

// SearchPly2MovesSideBySide: the ply-2 loop of SearchMovesOfPly for the first top-level move, its
// expanded moves searched by the workers (or by the caller when it comes to one not yet taken) and
// merged in sorted order.
void SearchPly2MovesSideBySide(TSearchContext& ctx, TSearchTeam& team) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    TSplit& split = team.Ply2;
    team.Ply2Used = true;
    OpenSplit(ctx, split, SnapshotContext(1));
    team.Ply2Open.store(true, std::memory_order_release);
    team.Wake.fetch_add(1, std::memory_order_release);
    team.Wake.notify_all();

    bool accepted = false;
    for (int q = 1; q <= s.MoveCounts[2]; ++q) {
        TSearchMove& m = s.SortedMove(q);
        f.Position = q;
        // Step 1-4 of the serial loop at ply 2.
        if (!BeginMoveOfPly(ctx, m, q, nullptr)) break;
        if (m.SearchStatus == ssExpand) {
            const int state = AwaitPly2Task(ctx, team, q);
            if (state == tsStopped) {
                s.TimeUp = 1;
                break;
            }
            if (state == tsCaller) {
                // Not taken yet: searched here with the exact bound, as the serial search does.
                StartMoveLine(ctx, m);
                ExpandSearchMove(ctx, m);
            } else {
                SearchSplitMove(ctx, split, m, q);
            }
            accepted = true;
            if (s.TimeUp) break;
            if (f.CutOff) break;
        } else if (m.SearchStatus == ssLeaf) {
            RateLeafMove(ctx, m);
            accepted = true;
        }
        PublishMerged(ctx, split, q, accepted);
    }
    // The tasks still running end now; their workers go back to the ply-1 position on their own.
    split.Stop.store(true, std::memory_order_relaxed);
    team.Ply2Open.store(false, std::memory_order_relaxed);
}

void SearchRootMovesSideBySide(TSearchContext& ctx, TSearchTeam& team) {
    TSearchState& s = ctx.SearchState;
    TPlyFrame& f = s.Frame();
    TSplit& split = team.Root;
    const int count = s.MoveCounts[1];
    // The workers of the previous search have left its job (they leave it on their own once it is over).
    WaitWorkerJob();
    OpenSplit(ctx, split, SnapshotContext(0));
    team.Busy.store(0, std::memory_order_relaxed);
    team.Ply2Used = false;
    team.Ply2Open.store(false, std::memory_order_relaxed);
    const int helpers = std::min({SearchThreadCount(), StartedSearchThreads(), split.TaskCount}) - 1;
    team.Helpers = helpers;
    StartWorkerJob(RootWorkerJob, &team, helpers);
    CopySearchPosition(CallerTaskContext(), ctx);

    for (int p = 1; p <= count; ++p) {
        TSearchMove& m = s.SortedMove(p);
        f.Position = p;
        // Step 1-4 of the serial loop, on the calling thread, which also ends the loop once the split
        // is stopped.
        if (!BeginMoveOfPly(ctx, m, p, &split)) break;
        s.Counters.RecursedAtRootMove = s.Counters.TotalRecursed;
        if (m.SearchStatus == ssExpand) {
            if (AwaitRootTask(ctx, team, p) == tsStopped) {
                s.TimeUp = 1;
                break;
            }
            SearchSplitMove(ctx, split, m, p);
            if (s.TimeUp) break;
        } else if (m.SearchStatus == ssLeaf) {
            RateLeafMove(ctx, m);
        }
        PublishMerged(ctx, split, p, s.BestRootPosition != 0);
        if (p == split.TaskPositions[0]) {
            team.Wake.fetch_add(1, std::memory_order_release);
            team.Wake.notify_all();
        }
    }
    // Whatever is still running ends now. The search returns once no worker copies or searches (see
    // EnterWork); a worker still asleep or between tasks leaves the job when it next runs.
    split.Stop.store(true, std::memory_order_seq_cst);
    split.MergedUpTo.store(count, std::memory_order_release);
    team.Wake.fetch_add(1, std::memory_order_release);
    team.Wake.notify_all();
    for (int busy = team.Busy.load(std::memory_order_seq_cst); busy != 0;
         busy = team.Busy.load(std::memory_order_seq_cst))
        team.Busy.wait(busy, std::memory_order_acquire);
    if (s.TimeUp && s.BestRootPosition == 0) RateFirstRootMove(ctx);
}

}  // namespace

bool SearchMovesSideBySide(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    if (s.Ply == 1 && SplitsRoot(ctx)) {
        SearchRootMovesSideBySide(ctx, *SearchTeam());
        return true;
    }
    if (s.Ply == 2 && s.TaskSplits[1]) {
        TSearchTeam& team = *SearchTeam();   // in a top-level task the threads have their team
        if (SplitsPly2(ctx, team)) {
            SearchPly2MovesSideBySide(ctx, team);
            return true;
        }
    }
    return false;
}

void ShareClockWithSplit(bool shared) { ClockSharedBySplit = shared; }

void RefreshTaskBound(TSearchContext& ctx, const TSplit& split) {
    TSearchState& s = ctx.SearchState;
    const int64_t bound = TaskBound(split, s.Frames[split.Ply].Position);
    if (bound > s.TaskBounds[split.Ply]) s.TaskBounds[split.Ply] = bound;
}

void NoteTaskImprovement(TSearchContext& ctx, TSplit& split, int32_t final, bool flawed) {
    const TSearchState& s = ctx.SearchState;
    TSplitResult& r = split.Results[s.Frames[split.Ply].Position];   // the task's move (RunTask)
    if (r.Overflow) return;
    const int i = split.RecordsUsed.fetch_add(1, std::memory_order_relaxed);
    if (i >= split.RecordCapacity) {
        r.Overflow = true;
        return;
    }
    TSplitRecord& record = split.Records[i];
    record.Final = final;
    record.Flawed = flawed;
    record.Next = -1;
    record.Positions = s.PositionsSearched;
    record.Counters = s.Counters;
    if (split.Ply == 2) std::memcpy(record.Used, s.CurrentLine[1].ThreatTargetUsed, sizeof(TThreatsUsed));
    record.Line = s.Frames[split.Ply].ChildLine;
    if (r.Tail < 0) r.Head = i;
    else split.Records[r.Tail].Next = i;
    r.Tail = i;
}

TSplitTaskCounts SplitTaskCounts() {
    TSplitTaskCounts counts;
    if (const TSearchTeam* team = SearchTeam()) {
        counts.RootSearched = team->Root.WorkerTasks.load(std::memory_order_relaxed);
        counts.RootMerged = team->Root.MergedTasks.load(std::memory_order_relaxed);
        counts.Ply2Searched = team->Ply2.WorkerTasks.load(std::memory_order_relaxed);
        counts.Ply2Merged = team->Ply2.MergedTasks.load(std::memory_order_relaxed);
    }
    return counts;
}
