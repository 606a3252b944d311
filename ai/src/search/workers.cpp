// workers.cpp -- the worker threads of the search and the batches they share.
#include "workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "global.h"

namespace {

thread_local int ThisWorker __attribute__((tls_model("initial-exec"))) = 0;

// Each thread's copy of the board during a batch, [WorkerIndex()].
TBoard BatchBoards[MaxSearchThreads];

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

// TPool: the workers and the batch they are running. The workers wait on Wake for a new Generation;
// the caller waits on Done until every worker of the batch has finished.
class TPool {
public:
    ~TPool() {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Stopping = true;
        }
        Wake.notify_all();
        for (int i = 1; i < Started; ++i) Threads[i].join();
    }

    void StartWorkers(int threads) {
        std::lock_guard<std::mutex> lock(StartLock);
        for (; Started < threads; ++Started) {
            if (Started == 0) continue;   // the caller is thread 0
            Threads[Started] = std::thread(&TPool::WorkerLoop, this, Started);
        }
    }

    void Run(int count, TWorkerJob job, void* context, int threads) {
        StartWorkers(threads);
        const int helpers = std::min(threads, count) - 1;
        {
            std::lock_guard<std::mutex> lock(Lock);
            Job = job;
            Context = context;
            Count = count;
            Helpers = helpers;
            Busy = helpers;
            Next.store(0, std::memory_order_relaxed);
            Source = &AIBoard;
            ++Generation;
        }
        Wake.notify_all();
        // The caller works on a copy too: the workers copy the board while it runs.
        TBoard* const own = ThreadBoard;
        BatchBoards[0] = *own;
        ThreadBoard = &BatchBoards[0];
        Work();
        ThreadBoard = own;
        std::unique_lock<std::mutex> lock(Lock);
        Done.wait(lock, [this] { return Busy == 0; });
    }

private:
    void Work() {
        for (int item = Next.fetch_add(1, std::memory_order_relaxed); item < Count;
             item = Next.fetch_add(1, std::memory_order_relaxed))
            Job(item, Context);
    }

    void WorkerLoop(int index) {
        ThisWorker = index;
        uint64_t seen = 0;
        for (;;) {
            std::unique_lock<std::mutex> lock(Lock);
            Wake.wait(lock, [&] { return Stopping || Generation != seen; });
            if (Stopping) return;
            seen = Generation;
            if (index > Helpers) continue;
            const TBoard* source = Source;
            lock.unlock();
            BatchBoards[index] = *source;
            ThreadBoard = &BatchBoards[index];
            Work();
            lock.lock();
            if (--Busy == 0) Done.notify_one();
        }
    }

    std::mutex Lock, StartLock;
    std::condition_variable Wake, Done;
    std::thread Threads[MaxSearchThreads];
    int Started = 0;
    bool Stopping = false;
    uint64_t Generation = 0;
    TWorkerJob Job = nullptr;
    void* Context = nullptr;
    int Count = 0;
    int Helpers = 0;   // workers 1..Helpers take part in the batch
    int Busy = 0;      // of them, those still working
    std::atomic<int> Next{0};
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

void RunInParallel(int count, TWorkerJob job, void* context) {
    const int threads = SearchThreadCount();
    if (threads <= 1 || count <= 1 || DebugEnabled) {
        for (int item = 0; item < count; ++item) job(item, context);
        return;
    }
    Pool().Run(count, job, context, threads);
}

void StartSearchWorkers() {
    const int threads = SearchThreadCount();
    if (threads > 1) Pool().StartWorkers(threads);
}

int WorkerIndex() { return ThisWorker; }
