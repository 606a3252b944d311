// searchstate.cpp -- the one search state and the labels of the rating columns.
#include "searchstate.h"

#include <cstddef>

TSearchState SearchState;
uint8_t LaneMovedCounts[4];

const char* const RatingColumnLabels[RatingColumnCount] = {
    "AGP", "AUU", "C-A", "C-D", "C-O", "C-F", "Att", "B-P", "T-B", "E-T", "F-P",
    "T-F", "F-S", "LPE", "T-M", "Net", "Rev", "Final", "TER", "T-U", "Zug"};

void PrepareSearchState() {
    // Each page is written with what it holds: the contents stay, and the kernel maps the page now.
    constexpr size_t Page = 4096;
    volatile uint8_t* bytes = reinterpret_cast<volatile uint8_t*>(&SearchState);
    for (size_t at = 0; at < sizeof SearchState; at += Page) bytes[at] = bytes[at];
}

const TMoveRecord& HistoryRecord(int n) {
    static const TMoveRecord None{};
    if (n < 1 || n > MaxMoves) return None;
    return AIMoveHistory[n];
}
