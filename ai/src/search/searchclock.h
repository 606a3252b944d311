// searchclock.h -- the search's clock: the time every time limit and listing of a search reads.
// Tests may replace it (SetSearchTiming in aimove.h) to check the time limits without waiting.
#pragma once

#include <chrono>
#include <cstdint>

struct TSearchContext;

using TSearchClock = std::chrono::steady_clock::time_point (*)();

// SetSearchClock makes clock the search's clock; nullptr restores the real one.
void SetSearchClock(TSearchClock clock);
// SearchNow is the search clock's time.
std::chrono::steady_clock::time_point SearchNow();
// MillisecondsSince: the time from start to now, by the search's clock.
int64_t MillisecondsSince(std::chrono::steady_clock::time_point start);
// SearchElapsedMilliseconds: time since the search started, by the search's clock.
int64_t SearchElapsedMilliseconds(TSearchContext& ctx);
