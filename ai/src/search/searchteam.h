// searchteam.h -- what the threads of one search share: the splits, in each of which the expanded
// moves of one ply are searched side by side as tasks and merged in sorted order (rootsplit.cpp, which
// also says how the tasks stay the serial search's), and what the workers wait on. The worker pool
// makes the team once, with the workers' contexts (SearchTeam in workers.h); a context searching a
// task reaches its split through TaskSplits of its search state.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "searchstate.h"

struct TSearchContext;

// TThreatsUsed: the threat targets of the top-level move that the CA column has charged
// (ThreatTargetUsed of CurrentLine[1]).
using TThreatsUsed = decltype(TSearchMove::ThreatTargetUsed);

// TSplitRecord: a reply a task accepted one ply below its own move (a ply-2 move under a top-level
// move, a ply-3 move under a ply-2 move) and the task's state then.
struct TSplitRecord {
    int32_t Final;        // the reply's Final
    bool Flawed;          // its line is flawed: no cut-off there (only a computer ply's can be)
    int Next;             // the task's next record, -1 none
    uint64_t Positions;   // PositionsSearched of the task's context then
    TSearchCounters Counters;
    TThreatsUsed Used;    // ply 2: the top-level move's charged threat targets then
    TSearchLine Line;     // the task's move's child line then
};

// The states of a task. A ply-2 task the caller comes to before any worker has taken it is the caller's.
enum : int { tsWaiting = 0, tsRunning = 1, tsFinished = 2, tsStopped = 3, tsCaller = 4 };

// TSplitResult: what the task of one move leaves for the merge.
struct TSplitResult {
    std::atomic<int> State;
    bool FinalHolds;      // TaskFinal may bound the later tasks (see TaskBound in rootsplit.cpp)
    bool Overflow;        // the records ran out: the caller searches the move again itself
    bool ByWorker;        // a worker searched it (not the caller while it waited)
    bool CutEnded;        // its reply loop stopped at a cut-off of its own bound
    int32_t TaskFinal;    // its Final with the task's own bound
    int Head, Tail;       // its records
    uint64_t StartPositions, EndPositions;
    int32_t RouteMilliseconds, ChaseMilliseconds, EvadeMilliseconds;
    TSearchCounters StartCounters, EndCounters;
    TSearchLine EndLine;  // the child line at the task's end (a ply 3 without moves writes it directly)
    // Ply 2: the charged threat targets it started from and ended with, and those its subtree read
    // (ThreatsUsedRead).
    TThreatsUsed StartUsed, EndUsed;
    uint64_t UsedRead;
};

// TSplit: the expanded moves of one ply shared out as tasks, one a move, taken in sorted order.
struct TSplit {
    TSplit(int ply, int recordCapacity)
        : Ply(ply), RecordCapacity(recordCapacity),
          Records(std::make_unique_for_overwrite<TSplitRecord[]>(static_cast<size_t>(recordCapacity))) {}

    const int Ply;                 // 1: the top-level moves; 2: the ply-2 moves of the first top-level move
    const int RecordCapacity;
    TSearchContext* Source;        // the snapshot of the caller's context the threads copy
    int TaskCount;
    uint8_t TaskPositions[MaxPlyMoves + 1];   // [task]: its sorted position
    int64_t BoundAfter[MaxPlyMoves + 1];      // BestRatings[Ply] after positions 1..p merged
    bool BoundHolds[MaxPlyMoves + 1];         // and it may bound the later tasks
    TThreatsUsed UsedAfter[MaxPlyMoves + 1];  // ply 2: the charged threat targets then
    std::atomic<bool> Stop;
    std::atomic<int> NextTask;
    std::atomic<int> MergedUpTo;
    std::atomic<int> RecordsUsed;
    // Since the workers started: the tasks workers searched to the end, and of those the tasks the
    // caller merged (rather than searching the move again itself); the tasks the caller searched
    // itself while it waited count in neither. Read by the tests and the bench alone (SplitTaskCounts
    // in rootsplit.h).
    std::atomic<uint64_t> WorkerTasks{0}, MergedTasks{0};
    TSplitResult Results[MaxPlyMoves + 1];    // [sorted position]
    std::unique_ptr<TSplitRecord[]> Records;  // [RecordCapacity]
};

// TSearchTeam: the two splits of a search and the worker job that serves them.
struct TSearchTeam {
    TSplit Root{1, 4096};
    TSplit Ply2{2, 2048};
    int Helpers;                     // workers in the job
    std::atomic<int> Busy;           // workers copying or searching now
    std::atomic<uint32_t> Wake;      // raised when the first top-level move is merged or its ply-2 moves are handed out
    bool Ply2Used;                   // the ply-2 moves were split in this search (once a search)
    std::atomic<bool> Ply2Open;      // they are handed out now
};
