// The computer's move takes no memory from the heap while debugging is off: every allocation that
// starts inside AIGetAIMove over whole games is counted, on any thread: the library searches with 8
// threads, so at skill 2 the workers' share of each search is counted too (the threads start with the
// game, before any move is asked for). The sanitizer builds (AddressSanitizer, ThreadSanitizer) count
// through the runtime's allocator hooks; other builds put their own malloc in front of the C library's.
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "refereefixture.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
// The sanitizer runtime's allocation hooks (not every compiler ships the header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#else
#include <execinfo.h>
#endif

namespace {

std::atomic<bool> Counting{false};
std::atomic<long> Allocations{0};
// The stacks of the first few counted allocations go to stderr, so a failure shows where they came from.
std::atomic<long> StacksShown{3};
thread_local bool InHook = false;

void CountAllocation() {
    if (!Counting.load(std::memory_order_relaxed) || InHook) return;
    InHook = true;
    if (Allocations.fetch_add(1) < StacksShown) {
        static const char header[] = "allocation inside AIGetAIMove:\n";
        (void)!write(STDERR_FILENO, header, sizeof header - 1);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        __sanitizer_print_stack_trace();
#else
        void* frames[40];
        backtrace_symbols_fd(frames, backtrace(frames, 40), STDERR_FILENO);
#endif
    }
    InHook = false;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
namespace {
void MallocHook(const volatile void*, size_t) { CountAllocation(); }
void FreeHook(const volatile void*) {}
// The runtime takes the hooks only as a pair.
const int HooksInstalled = __sanitizer_install_malloc_and_free_hooks(MallocHook, FreeHook);
}  // namespace
#else
// The C library's own entry points; operator new and the library's C calls all end here.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

__attribute__((visibility("default"))) void* malloc(size_t size) {
    CountAllocation();
    return __libc_malloc(size);
}
__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
    CountAllocation();
    return __libc_calloc(count, size);
}
__attribute__((visibility("default"))) void* realloc(void* pointer, size_t size) {
    CountAllocation();
    return __libc_realloc(pointer, size);
}
__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) {
    CountAllocation();
    return __libc_memalign(alignment, size);
}
__attribute__((visibility("default"))) int posix_memalign(void** result, size_t alignment, size_t size) {
    CountAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer) return 12;   // ENOMEM
    *result = pointer;
    return 0;
}
}  // extern "C"
#endif

namespace {

// The library reads the thread count when the first game is set up: 8 threads whatever the machine.
const int EightThreads = setenv("TAVIK_THREADS", "8", 1);

class AllocationTest : public RefereeTest {
protected:
    void SetUp() override { StacksShown = 3; }

    void ComputerMove(uint8_t* fromX, uint8_t* fromY, uint8_t* toX, uint8_t* toY, uint8_t* noMove,
                      uint8_t* acceptsDraw) override {
        Counting = true;
        AIGetAIMove(fromX, fromY, toX, toY, noMove, acceptsDraw);
        Counting = false;
        ++Moves;
    }
    int Moves = 0;
};

}  // namespace

TEST_F(AllocationTest, CounterSeesTheLibrarysAllocations) {
    // The message about a missing buffer builds its text on the heap: the counter must see it.
    StacksShown = 0;
    uint8_t x = 0;
    Counting = true;
    AIGetAIMove(nullptr, &x, &x, &x, &x, &x);
    Counting = false;
    EXPECT_GT(Allocations.load(), 0);
}

// Whole games at skill 1 (the search on the calling thread) and shorter ones at skill 2, where the
// workers search the top-level and ply-2 moves (games of 60 moves keep the sanitizer builds quick).
TEST_F(AllocationTest, ComputerMovesAllocateNothingWithDebuggingOff) {
    struct Case { const char* name; TOptions options; uint32_t seed; int level, moveLimit; };
    const TOptions classic{'P', false, 2, true, false, false}, enhanced{'Q', true, 0, true, true, true};
    const TOptions blitz{'R', true, 2, false, false, false};
    const Case cases[] = {
        {"classic", classic, 21, 1, 300},
        {"enhanced with special moves", enhanced, 22, 1, 300},
        {"blitz", blitz, 23, 1, 300},
        {"classic, 8 threads", classic, 31, 2, 60},
        {"enhanced with special moves, 8 threads", enhanced, 32, 2, 60},
        {"blitz, 8 threads", blitz, 33, 2, 60},
    };
    AIDebugSettings(0, 0, 0);
    // The displays a host shows while the computer thinks are on, so their calls are part of the count.
    AISetMoveTimerState(1);
    AISetBestMoveState(1);
    AISetProgressBarState(1);
    AIDLLSetMoveTimerCallBack([](uint8_t) {});
    AIDLLSetBestMoveCallBack([](uint8_t, uint8_t, uint8_t) {});
    AIDLLSetProgressBarCallBack([](uint8_t, uint8_t, uint8_t, uint8_t) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Allocations = 0;
        Moves = 0;
        Level = c.level;
        // The computer deals its setup from the clock, so a game may end at once (a Scout's run to a
        // flag on the front row); further games are played until enough moves were counted.
        for (uint32_t game = 0; game < 8 && Moves <= 10 && !HasFailure(); ++game)
            PlayGame(c.options, c.seed + 100 * game, c.moveLimit);
        EXPECT_GT(Moves, 10);
        EXPECT_EQ(Allocations.load(), 0) << "in " << Moves << " computer moves";
        if (HasFailure()) return;
    }
}
