// workers.cpp -- the worker threads of the search and their contexts.
#include "workers.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "searchcontext.h"
#include "searchteam.h"

namespace {

thread_local int ThisWorker = 0;

// ReadSmallFile reads the start of a file of the system into text (at most size - 1 bytes, ended with a
// 0); false when it cannot be read. Plain reads into the caller's buffer: nothing from the heap.
bool ReadSmallFile(const char* name, char* text, size_t size) {
    const int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t used = 0;
    while (used + 1 < size) {
        const ssize_t n = read(fd, text + used, size - 1 - used);
        if (n <= 0) break;
        used += static_cast<size_t>(n);
    }
    close(fd);
    text[used] = '\0';
    return used > 0;
}

// ReadNumber reads a whole decimal number (an optional minus sign, then digits) at text; false when
// there is none or it does not fit.
bool ReadNumber(const char*& text, long long& value) {
    const char* at = text;
    const bool negative = *at == '-';
    if (negative) ++at;
    if (*at < '0' || *at > '9') return false;
    long long n = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        if (n > (1LL << 50)) return false;
        n = n * 10 + (*at - '0');
    }
    value = negative ? -n : n;
    text = at;
    return true;
}

// LowerLimit: the smaller of two core limits, 0 standing for none.
int LowerLimit(int a, int b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

int DefaultThreadCount() {
    if (const char* text = std::getenv("TAVIK_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && n >= 1 && n <= MaxSearchThreads) return static_cast<int>(n);
    }
    return std::min(UsableCores(), 8);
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
// rootsplit.cpp). The waits are futex waits on the atomics: a worker that is not needed sleeps.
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

int QuotaCores(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return 0;
    const long long cores = (quota + period - 1) / period;
    return static_cast<int>(std::min<long long>(cores, 1 << 20));
}

int CpuMaxCores(const char* text) {
    if (!text) return 0;
    long long quota = 0, period = 0;
    const char* at = text;
    if (!ReadNumber(at, quota) || *at != ' ') return 0;   // "max": no quota
    ++at;
    if (!ReadNumber(at, period)) return 0;
    return QuotaCores(quota, period);
}

int CgroupQuotaCores(const char* root) {
    if (!root) return 0;
    char table[4096], name[1200];
    std::snprintf(name, sizeof name, "%s/proc/self/cgroup", root);
    if (!ReadSmallFile(name, table, sizeof table)) return 0;
    int cores = 0;
    for (char* line = table; line && *line;) {
        char* next = std::strchr(line, '\n');
        if (next) *next++ = '\0';
        // "id:controllers:path"; v2 has id 0 and no controllers.
        char* first = std::strchr(line, ':');
        char* second = first ? std::strchr(first + 1, ':') : nullptr;
        if (second && second[1] == '/') {
            *first = '\0';
            *second = '\0';
            const char* controllers = first + 1;
            const bool unified = std::strcmp(line, "0") == 0 && *controllers == '\0';
            bool cpu = false;
            for (const char* c = controllers; *c;) {
                const size_t n = std::strcspn(c, ",");
                cpu = cpu || (n == 3 && std::strncmp(c, "cpu", 3) == 0);
                c += n + (c[n] == ',');
            }
            if (unified || cpu) {
                const char* mounts[] = {unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/cpu",
                                        unified ? nullptr : "/sys/fs/cgroup/cpu,cpuacct"};
                for (const char* mount : mounts) {
                    if (!mount) continue;
                    char path[1024];
                    std::snprintf(path, sizeof path, "%s", second + 1);
                    // From the process's own cgroup up to the root of the hierarchy (inside a container
                    // the path may name the host's cgroups: the mount's root is then the container's).
                    for (;;) {
                        char text[128];
                        if (unified) {
                            std::snprintf(name, sizeof name, "%s%s%s/cpu.max", root, mount, path);
                            if (ReadSmallFile(name, text, sizeof text)) cores = LowerLimit(cores, CpuMaxCores(text));
                        } else {
                            long long quota = 0, period = 0;
                            std::snprintf(name, sizeof name, "%s%s%s/cpu.cfs_quota_us", root, mount, path);
                            const char* at = text;
                            const bool haveQuota = ReadSmallFile(name, text, sizeof text) && ReadNumber(at, quota);
                            std::snprintf(name, sizeof name, "%s%s%s/cpu.cfs_period_us", root, mount, path);
                            at = text;
                            if (haveQuota && ReadSmallFile(name, text, sizeof text) && ReadNumber(at, period))
                                cores = LowerLimit(cores, QuotaCores(quota, period));
                        }
                        char* slash = std::strrchr(path, '/');
                        if (!slash || std::strcmp(path, "/") == 0) break;
                        slash[slash == path ? 1 : 0] = '\0';
                    }
                }
            }
        }
        line = next;
    }
    return cores;
}

int UsableCores() {
    int cores = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = static_cast<int>(std::thread::hardware_concurrency());
    cores = LowerLimit(cores, CgroupQuotaCores(""));
    return std::max(cores, 1);
}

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
