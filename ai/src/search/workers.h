// workers.h -- the search's worker threads. They are started once, on the first pass that can use
// them, and share out the independent items of one pass (the routes of the listed pieces, the trial
// moves of the route columns) with the calling thread. The result never depends on how many threads
// run: every item reads the same position and writes only its own results.
#pragma once

// MaxSearchThreads: the most threads a pass may use, the calling thread included.
constexpr int MaxSearchThreads = 32;

// SearchThreadCount: the threads a pass uses, the calling one included: TAVIK_THREADS when it holds a
// number from 1 to 32, else the hardware's cores, at most 8. One thread is the plain serial search.
int SearchThreadCount();
// SetSearchThreadCount sets the count for the rest of the run (0: back to the default).
void SetSearchThreadCount(int count);

// StartSearchWorkers starts the worker threads the count asks for, once; a game's set-up calls it,
// so that a search itself starts no thread.
void StartSearchWorkers();

// TWorkerJob runs item (0-based) of a batch on the running thread.
using TWorkerJob = void (*)(int item, void* context);

// RunInParallel runs items 0..count-1 of the job and returns when all are done. Each thread, the
// caller's too, works on its own copy of AIBoard as it stands at the call, so an item may change
// squares of AIBoard as long as it puts them back. A thread is given a share of the batch only for
// every itemsPerThread items, which the caller chooses by what an item costs against handing out a
// share. With one thread, too few items, or the debug listing on (its counters run in order), the
// items run in order on the caller's board.
void RunInParallel(int count, TWorkerJob job, void* context, int itemsPerThread);

// WorkerIndex: 0 on the calling thread, 1..count-1 on the workers; it picks per-thread scratch space.
int WorkerIndex();

// The items per thread of the search's batches: a free range costs about a microsecond, a listed
// piece's routes some ten, a trial move's route columns some twenty or more, and a worker that is woken
// costs the machine about what several trials do.
constexpr int FreeRangesPerThread = 96, RoutesPerThread = 16, TrialsPerThread = 9;
