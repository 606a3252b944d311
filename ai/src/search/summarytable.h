// summarytable.h -- the neighbour summaries of every square for both sides, kept up to date with the
// board by recomputing only the squares whose summaries can have changed. A table keeps its own
// summaries and what it last read of each square (occupant, ranks, piece id, knowledge status) and of
// the mode and options the summaries depend on; bringing it up to date compares them with the board as
// it stands, and hands out a copy, so nothing done to the copy can mislead it.
#pragma once

#include "global.h"

struct TPositionContext;

using TSummaryGrid = TNeighbourSummary[12][12][3];   // [row][column][side]

// The table's read radius: the summary of a square reads what NeighbourSummaryReads names (the eight
// neighbours, the squares two steps away in a line, the lake crossing, the power squares of its row);
// a square is recomputed when one of those changed, and the whole table when more than a few changed.
class TSummaryTable {
public:
    // Refresh brings the table up to the board as it stands and copies it to grid: the summaries equal
    // NeighbourSummary's on every square of rows 1..AIBoardRows, columns 1..AIBoardColumns, both sides.
    void Refresh(TPositionContext& ctx, TSummaryGrid& grid);

private:
    void Update(TPositionContext& ctx);
    // What a summary reads of one square: Rank, BelievedRank, PieceId and Occupant, then Status.
    static uint64_t SquareKey(const TBoardSquare& sq);

    bool Valid = false;
    uint8_t Options[4] = {};
    TModeGeometry Geometry{};
    uint64_t Seen[BoardSpan][BoardSpan] = {};   // [row - BoardLow][column - BoardLow]
    TSummaryGrid Grid = {};
};

// The table of NeighbourSummaryTable, refreshed at the start of each threat analysis.
