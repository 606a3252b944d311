// movecalc.cpp -- square and move geometry on the library's board.
#include "movecalc.h"

#include "global.h"
#include "mode.h"
#include "positioncontext.h"

uint8_t SquareIndex(int x, int y) { return ::SquareIndex(AIMode.Geometry, x, y); }

// The identifiers number squares row by row from (1, 1); id 0 gives the guard square (0, 1).
uint8_t IndexColumn(int id) {
    // Before a mode is set AIBoardRows is 0, and the division below would divide by zero.
    if (AIBoardRows == 0) return 0;
    // Example with AIBoardRows 10: id 23 gives (22 % 10) + 1 = 3 here and 22 / 10 + 1 = 3 in
    // IndexRow; id 0 gives -1 % 10 + 1 = 0 and -1 / 10 + 1 = 1, so the guard square (0, 1).
    return static_cast<uint8_t>((id - 1) % AIBoardRows + 1);
}

uint8_t IndexRow(int id) {
    if (AIBoardRows == 0) return 0;
    return static_cast<uint8_t>((id - 1) / AIBoardRows + 1);
}

namespace {
// The loop counters are the caller's x and y, so a hit leaves them on the found square; a miss
// sets both to 0.
bool FindRankSquare(TPositionContext& ctx, int rank, int& x, int& y) {
    for (y = 1; y <= AIBoardRows; ++y)
        for (x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& s = ctx.AIBoard.at(x, y);
            if (s.Occupant == sdAI && s.Rank == rank) return true;
        }
    x = y = 0;
    return false;
}
}  // namespace

// FindRankColumn and FindRankRow each run their own full scan, so asking for both squares scans
// the board twice.
uint8_t FindRankColumn(TPositionContext& ctx, int rank) {
    int x, y;
    FindRankSquare(ctx, rank, x, y);
    return static_cast<uint8_t>(x);
}

uint8_t FindRankRow(TPositionContext& ctx, int rank) {
    int x, y;
    FindRankSquare(ctx, rank, x, y);
    return static_cast<uint8_t>(y);
}

uint8_t MirrorRow(int y, int side) {
    // Example with AIBoardRows 10: for side 1, row 1 becomes 10 and row 10 becomes 1.
    if (side == sdAI) return static_cast<uint8_t>(AIBoardRows + 1 - y);
    if (side == sdOpponent) return static_cast<uint8_t>(y);
    return 0;
}

uint8_t MirrorColumn(int x, int side) {
    if (side == sdAI) return static_cast<uint8_t>(AIBoardColumns + 1 - x);
    if (side == sdOpponent) return static_cast<uint8_t>(x);
    return 0;
}

bool IsBetween(int v, int a, int b) { return (a <= v && v <= b) || (b <= v && v <= a); }

bool IsBetweenOnLine(int x1, int y1, int x2, int y2, int px, int py) {
    // The != tests leave out both end squares, so neighbouring squares have nothing between them,
    // and a pair sharing neither column nor row gives false.
    if (x1 == x2) return px == x1 && py != y1 && py != y2 && IsBetween(py, y1, y2);
    if (y1 == y2) return py == y1 && px != x1 && px != x2 && IsBetween(px, x1, x2);
    return false;
}

bool IsLaneSquare(int x, int y) { return LaneNumber(x, y) != 0; }

uint8_t LaneNumber(int x, int y) {
    if (GameOptions.AIGameMode != gmClassic || y < 4 || y > 7) return 0;
    switch (x) {
    case 1: case 2: return 1;
    case 5: case 6: return 2;
    case 9: case 10: return 3;
    default: return 0;
    }
}

bool IsInOwnHalf(int y, int side) {
    // The opponent's half is rows 1..5 whatever the board size; the AI's half starts one row
    // before FirstAISetupRow and runs to the last row.
    if (side == sdOpponent) return y >= 1 && y <= 5;
    if (side == sdAI) return y >= FirstAISetupRow - 1 && y <= AIBoardRows;
    return false;
}


bool IsPathClear(TPositionContext& ctx, int x1, int y1, int x2, int y2, bool includeTarget) {
    return ::IsPathClear(ctx.AIBoard, x1, y1, x2, y2, includeTarget);
}

bool IsDiagonalMove(TPositionContext& ctx, int x1, int y1, int x2, int y2) {
    return ::IsDiagonalMove(ctx.AIBoard, AIMode.Geometry, AIMoveOptions(), x1, y1, x2, y2);
}

bool IsJumpMove(TPositionContext& ctx, int x1, int y1, int x2, int y2) {
    return ::IsJumpMove(ctx.AIBoard, AIMode.Geometry, AIMoveOptions(), x1, y1, x2, y2);
}

bool IsBarrierMove(TPositionContext& ctx, int x1, int y1, int x2, int y2) {
    return ::IsBarrierMove(ctx.AIBoard, AIMode.Geometry, AIMoveOptions(), x1, y1, x2, y2);
}

bool IsMultiSquareMove(TPositionContext& ctx, int x1, int y1, int x2, int y2) {
    return ::IsMultiSquareMove(ctx.AIBoard, AIMode.Geometry, AIMoveOptions(), x1, y1, x2, y2);
}

bool IsPlainMove(TPositionContext& ctx, int x1, int y1, int x2, int y2) {
    // All four tests run, each gathering the options again; SpecialMoveKind answers the same
    // question with one call.
    return !IsDiagonalMove(ctx, x1, y1, x2, y2) && !IsJumpMove(ctx, x1, y1, x2, y2) && !IsBarrierMove(ctx, x1, y1, x2, y2) &&
           !IsMultiSquareMove(ctx, x1, y1, x2, y2);
}

uint8_t SpecialMoveKind(TPositionContext& ctx, int x1, int y1, int x2, int y2) {
    return ::SpecialMoveKind(ctx.AIBoard, AIMode.Geometry, AIMoveOptions(), x1, y1, x2, y2);
}
