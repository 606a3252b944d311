// searchstate.cpp -- the one search state and the labels of the rating columns.
#include "searchstate.h"

TSearchState SearchState;
uint8_t LaneMovedCounts[4];

const char* const RatingColumnLabels[RatingColumnCount] = {
    "AGP", "AUU", "C-A", "C-D", "C-O", "C-F", "Att", "B-P", "T-B", "E-T", "F-P",
    "T-F", "F-S", "LPE", "T-M", "Net", "Rev", "Final", "TER", "T-U", "Zug"};

const TMoveRecord& HistoryRecord(int n) {
    static const TMoveRecord None{};
    if (n < 1 || n > MaxMoves) return None;
    return AIMoveHistory[n];
}
