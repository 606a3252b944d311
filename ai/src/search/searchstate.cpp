// searchstate.cpp -- the one search state and the labels of the rating columns.
#include "searchstate.h"
#include "searchcontext.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>


const char* const RatingColumnLabels[RatingColumnCount] = {
    "AGP", "AUU", "C-A", "C-D", "C-O", "C-F", "Att", "B-P", "T-B", "E-T", "F-P",
    "T-F", "F-S", "LPE", "T-M", "Net", "Rev", "Final", "TER", "T-U", "Zug"};

void PrepareSearchState(TSearchContext& ctx) {
#ifdef MADV_POPULATE_WRITE
    // The kernel maps the pages writable without touching their contents; a kernel that does not know
    // the request refuses it, and the first search maps them as before.
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return;
    const auto page = static_cast<uintptr_t>(pageSize);
    const auto start = reinterpret_cast<uintptr_t>(&ctx.SearchState) & ~(page - 1);
    const auto end = reinterpret_cast<uintptr_t>(&ctx.SearchState) + sizeof ctx.SearchState;
    madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#endif
}

const TMoveRecord& HistoryRecord(TPositionContext& ctx, int n) {
    static const TMoveRecord None{};
    if (n < 1 || n > MaxMoves) return None;
    return ctx.AIMoveHistory[n];
}
