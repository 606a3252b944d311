// searchclock.cpp -- the search's clock.
#include "searchclock.h"

#include "searchcontext.h"

namespace {
std::chrono::steady_clock::time_point RealClock() { return std::chrono::steady_clock::now(); }

// Clock starts as RealClock, so SearchNow reads real steady time until SetSearchClock installs
// another function.
TSearchClock Clock = RealClock;
}  // namespace

// A null argument falls back to RealClock, so Clock is never null and SearchNow can call it
// without a check.
void SetSearchClock(TSearchClock clock) { Clock = clock ? clock : RealClock; }

std::chrono::steady_clock::time_point SearchNow() { return Clock(); }

int64_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SearchNow() - start).count();
}

int64_t SearchElapsedMilliseconds(TSearchContext& ctx) { return MillisecondsSince(ctx.SearchState.SearchStartTime); }
