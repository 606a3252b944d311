// workers.h -- the search's worker threads. They are started once, when a game's mode is set up, each
// with a search context of its own, together with the team of the search (searchteam.h), and sleep
// until a search hands them its moves (see SearchRootMovesSideBySide in rootsplit.cpp). The result never
// depends on how many threads run.
#pragma once

// MaxSearchThreads: the most threads a search may use, the calling thread included.
constexpr int MaxSearchThreads = 32;

// SearchThreadCount: the threads a search uses, the calling one included: TAVIK_THREADS when it holds
// a number from 1 to 32, else the cores the process may use (UsableCores), at most 8. One thread is the
// plain serial search.
int SearchThreadCount();
// SetSearchThreadCount sets the count for the rest of the run (0: back to the default) and starts the
// workers it needs.
void SetSearchThreadCount(int count);

// UsableCores: the cores the process may run on: those of its affinity mask (taskset, a container's
// cpuset), fewer when a cgroup CPU quota allows less; at least 1.
int UsableCores();
// QuotaCores: the cores a CPU quota of quota microseconds in every period of period microseconds
// allows, rounded up (one and a half cores: 2); 0 when there is no quota (quota or period not above 0).
int QuotaCores(long long quota, long long period);
// CpuMaxCores: the cores the text of a cgroup v2 cpu.max file ("quota period", or "max period" for none)
// allows; 0 when it sets no quota or is not of that form.
int CpuMaxCores(const char* text);
// CgroupQuotaCores: the lowest CPU quota, in cores, on the way from the process's cgroup up to the root
// of its hierarchy (a quota set on a parent holds for its children); 0 when none is set or none can
// be read. cgroup v2 keeps the quota in cpu.max, v1 in cpu.cfs_quota_us and cpu.cfs_period_us of the
// cpu controller's hierarchy. The files are read below root ("" for the system's own).
int CgroupQuotaCores(const char* root);

// StartSearchWorkers starts the worker threads the count asks for, and their contexts, once; a game's
// set-up calls it, so that a search itself starts no thread and allocates nothing.
void StartSearchWorkers();
// StartedSearchThreads: the threads a search can have now, the calling one included (1 before any start).
int StartedSearchThreads();

// WorkerIndex: 0 on the calling thread, 1..count-1 on the workers.
int WorkerIndex();

struct TSearchContext;
struct TSearchTeam;
// TWorkerJob runs on a worker and is handed the worker's own context.
using TWorkerJob = void (*)(TSearchContext& ctx, void* data);

// StartWorkerJob wakes helpers workers (1..helpers) to run the job, each once, and returns at once;
// WaitWorkerJob returns when every one of them has returned from it. One job at a time: a job may be
// left to end by itself, and the next StartWorkerJob waits for it first.
void StartWorkerJob(TWorkerJob job, void* data, int helpers);
void WaitWorkerJob();

// CallerTaskContext: the context the calling thread searches its own share of top-level moves on, made
// with the workers'.
TSearchContext& CallerTaskContext();
// SnapshotContext(0) and (1): the position a search hands its workers, at ply 1 and at ply 2: written by
// the calling thread before it hands them out and only read while the workers copy from them.
TSearchContext& SnapshotContext(int which);
// SearchTeam: what the threads of a search share (the splits of its moves), made with the workers'
// contexts; nullptr while there are none.
TSearchTeam* SearchTeam();
