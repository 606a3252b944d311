// workers.cpp -- the worker threads of the search and their contexts.
#include "workers.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "searchcontext.h"
#include "searchteam.h"

namespace {

thread_local int ThisWorker = 0;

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

// TPool: the workers, each with its context, the contexts and the team the calling thread shares with
// them, and the one job they may be running.
//
// Memory ordering. The caller writes Job and Data and marks the workers it wants in Assigned with the
// new generation, then raises Generation with a release store; a worker that reads the new Generation
// with an acquire load sees them, and everything the caller wrote before (the snapshot of its context,
// which the job copies). A worker runs the job only when Assigned names the generation it read; the next job
// starts only after every assigned worker has left this one, so Job and Data stay as they are while it
// runs, and a worker that was not wanted reads nothing but the atomics. A worker's last act in a job is a release
// decrement of Running; the caller's acquire load that reads 0 sees everything the workers wrote in the
// job. What a job passes back while it runs (the results of its tasks) it publishes itself (see
// aimove.cpp). The waits are futex waits on the atomics: a worker that is not needed sleeps.
class TPool {
public:
    ~TPool() {
        Wait();
        Stopping.store(true, std::memory_order_relaxed);
        Generation.fetch_add(1, std::memory_order_release);
        Generation.notify_all();
        for (int i = 1; i < Started; ++i) Threads[i].join();
    }

    void StartWorkers(int threads) {
        std::lock_guard<std::mutex> lock(StartLock);
        threads = std::min(threads, MaxSearchThreads);
        if (threads > 1 && !CallerContext) {
            CallerContext = std::make_unique<TSearchContext>();
            for (auto& snapshot : Snapshots) snapshot = std::make_unique<TSearchContext>();
            Team = std::make_unique<TSearchTeam>();
        }
        for (; Started < threads; ++Started) {
            if (Started == 0) continue;   // the caller is thread 0
            Contexts[Started] = std::make_unique<TSearchContext>();
            Threads[Started] = std::thread(&TPool::WorkerLoop, this, Started);
        }
        // Each worker has set up its thread-local state before the first search needs it.
        for (int ready = Ready.load(std::memory_order_acquire); ready < Started - 1;
             ready = Ready.load(std::memory_order_acquire))
            Ready.wait(ready, std::memory_order_acquire);
        StartedCount.store(Started, std::memory_order_release);
    }

    int StartedThreads() const { return std::max(1, StartedCount.load(std::memory_order_acquire)); }

    void Start(TWorkerJob job, void* data, int helpers) {
        Wait();
        Job = job;
        Data = data;
        const uint32_t next = Generation.load(std::memory_order_relaxed) + 1;
        for (int i = 1; i < Started; ++i) Assigned[i].store(i <= helpers ? next : 0, std::memory_order_relaxed);
        Running.store(helpers, std::memory_order_relaxed);
        Generation.store(next, std::memory_order_release);
        Generation.notify_all();
    }

    void Wait() {
        for (int left = Running.load(std::memory_order_acquire); left != 0;
             left = Running.load(std::memory_order_acquire))
            Running.wait(left, std::memory_order_acquire);
    }

    TSearchContext& CallerTaskContext() { return *CallerContext; }
    TSearchContext& Snapshot(int which) { return *Snapshots[which]; }
    TSearchTeam* SearchTeam() { return Team.get(); }

private:
    void WorkerLoop(int index) {
        ThisWorker = index;
        TSearchContext& own = *Contexts[index];
        Ready.fetch_add(1, std::memory_order_release);
        Ready.notify_all();
        uint32_t seen = 0;
        for (;;) {
            Generation.wait(seen, std::memory_order_acquire);
            const uint32_t now = Generation.load(std::memory_order_acquire);
            if (now == seen) continue;
            seen = now;
            if (Stopping.load(std::memory_order_relaxed)) return;
            if (Assigned[index].load(std::memory_order_relaxed) != now) continue;
            Job(own, Data);
            if (Running.fetch_sub(1, std::memory_order_release) == 1) Running.notify_all();
        }
    }

    std::mutex StartLock;
    std::thread Threads[MaxSearchThreads];
    std::unique_ptr<TSearchContext> Contexts[MaxSearchThreads];
    std::unique_ptr<TSearchContext> CallerContext;
    std::unique_ptr<TSearchContext> Snapshots[2];
    std::unique_ptr<TSearchTeam> Team;
    int Started = 0;
    std::atomic<int> StartedCount{0};
    std::atomic<bool> Stopping{false};
    std::atomic<uint32_t> Generation{0};
    std::atomic<int> Running{0}, Ready{0};
    TWorkerJob Job = nullptr;
    void* Data = nullptr;
    std::atomic<uint32_t> Assigned[MaxSearchThreads] = {};   // [worker]: the generation it is to run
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
    StartSearchWorkers();
}

void StartSearchWorkers() {
    const int threads = SearchThreadCount();
    if (threads > 1) Pool().StartWorkers(threads);
}

int StartedSearchThreads() { return Pool().StartedThreads(); }

int WorkerIndex() { return ThisWorker; }

void StartWorkerJob(TWorkerJob job, void* data, int helpers) { Pool().Start(job, data, helpers); }

void WaitWorkerJob() { Pool().Wait(); }

TSearchContext& CallerTaskContext() { return Pool().CallerTaskContext(); }

TSearchContext& SnapshotContext(int which) { return Pool().Snapshot(which); }

TSearchTeam* SearchTeam() { return Pool().SearchTeam(); }
