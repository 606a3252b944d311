// routestate.h -- trial moves for the route columns: put one piece on its destination and take it
// back, save and restore the route tables of one square, and two small questions the route columns
// ask about threatened pieces and rival captures.
#pragma once

#include <cstdint>

#include "routes.h"
#include "threats.h"

struct TSearchContext;

// SaveSquareRouteState saves both squares, their analyses and the from-square's route tables, then
// makes the trial move: the from-square empties and the mover, with its analysis, stands on the
// to-square. The destination's route tables are left to the caller.
void SaveSquareRouteState(TSearchContext& ctx, int fromX, int fromY, int toX, int toY, TBoardSquare& savedFrom, TBoardSquare& savedTo,
                          TPieceAnalysis& savedFromAnalysis, TPieceAnalysis& savedToAnalysis,
                          TRouteTable& savedRoutes, TReachMap& savedReach);
// RestoreSquareRouteState takes the trial move back from the same buffers.
void RestoreSquareRouteState(TSearchContext& ctx, int fromX, int fromY, int toX, int toY, const TBoardSquare& savedFrom,
                             const TBoardSquare& savedTo, const TPieceAnalysis& savedFromAnalysis,
                             const TPieceAnalysis& savedToAnalysis, const TRouteTable& savedRoutes,
                             const TReachMap& savedReach);
// LoadSquareRouteTables and StoreSquareRouteTables copy the route tables of (x, y) out and back.
void LoadSquareRouteTables(TSearchContext& ctx, int x, int y, TRouteTable& routes, TReachMap& reach);
void StoreSquareRouteTables(TSearchContext& ctx, int x, int y, const TRouteTable& routes, const TReachMap& reach);

// CheckRouteTarget: the piece is in real danger from the enemy mobiles aiming at it, given its free
// range's support rank, Spy cover and strike chance.
bool CheckRouteTarget(TSearchContext& ctx, int pieceId, int supportRank, int spyCover, int canStrike);

// OtherWinningCapture: another piece's move of the current ply wins the same target safely.
bool OtherWinningCapture(TSearchContext& ctx, int moverId, int targetId);
