// workers.cpp -- the worker threads of the search and the batches they share.
#include "workers.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "global.h"

namespace {

thread_local int ThisWorker = 0;

// Each thread's copy of the board during a batch, [WorkerIndex()], on cache lines of its own.
struct alignas(64) TBatchBoard {
    TBoard Board;
};
TBatchBoard BatchBoards[MaxSearchThreads];

int DefaultThreadCount() {
    if (const char* text = std::getenv("TAVIK_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1 && n <= MaxSearchThreads) return static_cast<int>(n);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores == 0 ? 1u : cores, 1u, 8u));
}

int ChosenThreadCount = 0;   // 0 until first asked

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// A worker that has finished a batch looks for the next one this many times before it sleeps: the
// batches of one analysis often follow each other closely, and waking a sleeping thread costs more.
constexpr int IdleSpins = 400;

// TPool: the workers and the batch they share. A batch is published by raising Generation and waking
// the workers it is shared with, one after another; the items are claimed through Next and counted off in Finished. A worker
// takes part only while the batch is open: it registers in Active before it looks, and the caller
// closes the batch and waits for Active to drop to nothing before the board or the batch changes. The
// waits are futex waits on the atomics: a worker that is not needed sleeps.
class TPool {
public:
    ~TPool() {
        Stopping.store(true);
        for (int i = 1; i < Started; ++i) {
            Wakes[i].fetch_add(1);
            Wakes[i].notify_one();
        }
        for (int i = 1; i < Started; ++i) Threads[i].join();
    }

    void StartWorkers(int threads) {
        std::lock_guard<std::mutex> lock(StartLock);
        for (; Started < threads; ++Started) {
            if (Started == 0) continue;   // the caller is thread 0
            Threads[Started] = std::thread(&TPool::WorkerLoop, this, Started);
        }
        // Each worker has set up its thread-local state before the first search needs it.
        for (int ready = Ready.load(); ready < Started - 1; ready = Ready.load()) Ready.wait(ready);
    }

    // Run shares the batch with helpers workers (1..threads - 1).
    void Run(int count, TWorkerJob job, void* context, int threads, int helpers) {
        StartWorkers(threads);
        Job = job;
        Context = context;
        Count = count;
        Source = &AIBoard;
        Helpers = helpers;
        Next.store(0);
        Finished.store(0);
        const uint32_t open = Generation.load() + 1;   // odd: open
        Generation.store(open);
        // The caller wakes the first worker only; each worker that joins wakes the next, so the caller
        // is back at its own items at once.
        Wake(1);
        // The caller works on a copy too: the workers copy the board while it runs.
        TBoard* const own = ThreadBoard;
        BatchBoards[0].Board = *own;
        ThreadBoard = &BatchBoards[0].Board;
        Work();
        ThreadBoard = own;
        // Every item done, then no worker left inside the batch.
        WaitUntil(Finished, count);
        Generation.store(open + 1);   // even: closed
        WaitUntil(Active, 0);
    }

private:
    void Wake(int index) {
        Wakes[index].fetch_add(1);
        if (Sleeping[index].load()) Wakes[index].notify_one();
    }

    // WaitUntil spins a little, then sleeps, until the counter reads the value. The workers wake the
    // caller only while it sleeps (CallerSleeping).
    void WaitUntil(std::atomic<int>& counter, int value) {
        for (int spin = 0; spin < 1000; ++spin) {
            if (counter.load() == value) return;
            CpuRelax();
        }
        CallerSleeping.store(true);
        for (int seen = counter.load(); seen != value; seen = counter.load()) counter.wait(seen);
        CallerSleeping.store(false);
    }

    void CountOff(std::atomic<int>& counter, int change) {
        counter.fetch_add(change);
        if (CallerSleeping.load()) counter.notify_one();
    }

    void Work() {
        for (int item = Next.fetch_add(1); item < Count; item = Next.fetch_add(1)) {
            Job(item, Context);
            CountOff(Finished, 1);
        }
    }

    // AwaitWake returns once the worker's wake counter has moved on from seen. The caller wakes a
    // sleeping worker only (Sleeping).
    void AwaitWake(int index, uint32_t seen) {
        for (int spin = 0; spin < IdleSpins; ++spin) {
            if (Wakes[index].load(std::memory_order_relaxed) != seen) return;
            CpuRelax();
        }
        Sleeping[index].store(true);
        if (Wakes[index].load() == seen) Wakes[index].wait(seen);
        Sleeping[index].store(false);
    }

    void WorkerLoop(int index) {
        ThisWorker = index;
        ThreadBoard = &BatchBoards[index].Board;
        Ready.fetch_add(1);
        Ready.notify_all();
        uint32_t seen = 0;
        for (;;) {
            AwaitWake(index, seen);
            seen = Wakes[index].load();
            if (Stopping.load()) return;
            Active.fetch_add(1);
            if ((Generation.load() & 1) != 0 && Next.load() < Count) {
                if (index < Helpers) Wake(index + 1);
                BatchBoards[index].Board = *Source;
                ThreadBoard = &BatchBoards[index].Board;
                Work();
            }
            CountOff(Active, -1);
        }
    }

    std::mutex StartLock;
    std::thread Threads[MaxSearchThreads];
    std::atomic<uint32_t> Wakes[MaxSearchThreads] = {};
    int Started = 0;
    std::atomic<bool> Sleeping[MaxSearchThreads] = {};
    std::atomic<bool> Stopping{false}, CallerSleeping{false};
    std::atomic<uint32_t> Generation{0};
    std::atomic<int> Next{0}, Finished{0}, Active{0}, Ready{0};
    TWorkerJob Job = nullptr;
    void* Context = nullptr;
    int Count = 0;
    int Helpers = 0;
    const TBoard* Source = nullptr;
};

TPool& Pool() {
    static TPool pool;
    return pool;
}

}  // namespace

int SearchThreadCount() {
    if (ChosenThreadCount == 0) ChosenThreadCount = DefaultThreadCount();
    return ChosenThreadCount;
}

void SetSearchThreadCount(int count) {
    ChosenThreadCount = count == 0 ? DefaultThreadCount() : std::clamp(count, 1, MaxSearchThreads);
}

void RunInParallel(int count, TWorkerJob job, void* context, int itemsPerThread) {
    const int threads = SearchThreadCount();
    const int helpers = std::min(threads, count / std::max(itemsPerThread, 1)) - 1;
    if (helpers < 1 || DebugEnabled) {
        for (int item = 0; item < count; ++item) job(item, context);
        return;
    }
    Pool().Run(count, job, context, threads, helpers);
}

void StartSearchWorkers() {
    const int threads = SearchThreadCount();
    if (threads > 1) Pool().StartWorkers(threads);
}

int WorkerIndex() { return ThisWorker; }
