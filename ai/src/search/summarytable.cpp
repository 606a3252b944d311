// summarytable.cpp -- neighbour summaries recomputed where the board has changed.
#include "summarytable.h"

#include <cstring>
#include <type_traits>

#include "routes.h"
#include "scanboard.h"
#include "searchcontext.h"


namespace {

// Beyond this many changed squares the whole table is recomputed.
constexpr int MaxChangedSquares = 12;

// Update compares Geometry with memcmp, which matches value equality only for a type without
// padding bytes; the assert keeps that comparison meaningful.
static_assert(std::has_unique_object_representations_v<TModeGeometry>);

void ComputeSquare(TPositionContext& ctx, TSummaryGrid& grid, int x, int y) {
    grid[y][x][sdAI] = NeighbourSummary(ctx, x, y, sdAI);
    grid[y][x][sdOpponent] = NeighbourSummary(ctx, x, y, sdOpponent);
}

}  // namespace

// The four bytes starting at Rank are taken as one word, so Rank, BelievedRank, PieceId and
// Occupant must stay adjacent one-byte fields in that order; Status fills bits 32 and up. Equal
// keys mean equal summary inputs.
uint64_t TSummaryTable::SquareKey(const TBoardSquare& sq) {
    uint32_t pieces;
    std::memcpy(&pieces, &sq.Rank, sizeof pieces);   // Rank, BelievedRank, PieceId, Occupant
    return static_cast<uint64_t>(pieces) | static_cast<uint64_t>(sq.Status) << 32;
}

// Update runs before the copy, so grid always reflects the present board; the caller gets a copy,
// and nothing it does to grid can touch Grid or Seen.
void TSummaryTable::Refresh(TPositionContext& ctx, TSummaryGrid& grid) {
    Update(ctx);
    std::memcpy(grid, Grid, sizeof grid);
}

void TSummaryTable::Update(TPositionContext& ctx) {
    TSummaryGrid& grid = Grid;
    const uint8_t options[4] = {ctx.Options->DiagonalMovesOff, ctx.Options->JumpMovesOff, ctx.Options->BarrierMovesOff, ctx.Options->PowerSquaresSetting};
    const int rows = AIBoardRows, columns = AIBoardColumns;
    // False on the first call (Valid unset), whenever search caches are off, or when an option or
    // the mode geometry differs from the last full recompute; any of these forces every square to
    // be recomputed.
    const bool sameRules = SearchCachesOn() && Valid && std::memcmp(options, Options, sizeof options) == 0 &&
                           std::memcmp(&AIMode.Geometry, &Geometry, sizeof Geometry) == 0;
    // The squares whose contents differ from what the table last read.
    int changed = 0;
    int changedX[MaxChangedSquares], changedY[MaxChangedSquares];
    // Seen is updated for every differing square, including those past the twelfth, so the next
    // call compares against this board whichever path runs below.
    for (int row = 0; row < BoardSpan; ++row)
        for (int column = 0; column < BoardSpan; ++column) {
            const uint64_t key = SquareKey(ctx.AIBoard.Squares[row][column]);
            if (key == Seen[row][column]) continue;
            Seen[row][column] = key;
            // Only the first twelve squares are recorded, but changed keeps counting: 13 differing
            // squares make changed 13 and trigger the full recompute.
            if (changed < MaxChangedSquares) {
                changedX[changed] = column + BoardLow;
                changedY[changed] = row + BoardLow;
            }
            ++changed;
        }
    if (!sameRules || changed > MaxChangedSquares) {
        for (int y = 1; y <= rows; ++y)
            for (int x = 1; x <= columns; ++x) ComputeSquare(ctx, grid, x, y);
        Valid = true;
        std::memcpy(Options, options, sizeof Options);
        Geometry = AIMode.Geometry;
        return;
    }
    // Each board square is recomputed at most once, through the break, if its summary reads any
    // changed square; with changed 0 nothing is recomputed.
    for (int y = 1; y <= rows; ++y)
        for (int x = 1; x <= columns; ++x)
            for (int i = 0; i < changed; ++i)
                if (NeighbourSummaryReads(x, y, changedX[i], changedY[i])) {
                    ComputeSquare(ctx, grid, x, y);
                    break;
                }
}
