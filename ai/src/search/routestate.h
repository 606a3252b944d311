// routestate.h -- trial moves for the route columns: put one piece on its destination and take it
// back, save and restore the route tables of one square, and two small questions the route columns
// ask about threatened pieces and rival captures.
#pragma once

#include <cstdint>

#include "routes.h"
#include "threats.h"

struct TSearchContext;

// TSquareRouteState: what a trial move on the route tables saves: both squares, their piece analyses
// and the from-square's route tables.
struct TSquareRouteState {
    TBoardSquare From;
    TBoardSquare To;
    TPieceAnalysis FromAnalysis;
    TPieceAnalysis ToAnalysis;
    TRouteTable Routes;
    TReachMap Reach;
};

// SaveSquareRouteState saves the move's state into saved, then makes the trial move: the from-square
// empties and the mover, with its analysis, stands on the to-square. The destination's route tables
// are left to the caller.
void SaveSquareRouteState(TSearchContext& ctx, TBoardMove move, TSquareRouteState& saved);
// RestoreSquareRouteState takes the trial move back from what SaveSquareRouteState saved.
void RestoreSquareRouteState(TSearchContext& ctx, TBoardMove move, const TSquareRouteState& saved);
// LoadSquareRouteTables and StoreSquareRouteTables copy the route tables of (x, y) out and back.
void LoadSquareRouteTables(TSearchContext& ctx, int x, int y, TRouteTable& routes, TReachMap& reach);
void StoreSquareRouteTables(TSearchContext& ctx, int x, int y, const TRouteTable& routes, const TReachMap& reach);

// CheckRouteTarget: the piece is in real danger from the enemy mobiles aiming at it, given its free
// range's support rank, Spy cover and strike chance.
bool CheckRouteTarget(TSearchContext& ctx, int pieceId, int supportRank, int spyCover, int canStrike);

// OtherWinningCapture: another piece's move of the current ply wins the same target safely.
bool OtherWinningCapture(TSearchContext& ctx, int moverId, int targetId);
