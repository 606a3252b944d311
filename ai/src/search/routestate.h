// routestate.h -- two small questions the route columns ask about threatened pieces and rival captures.
// Their trial moves touch no shared table: CalcFreeRangeOf sees the moved piece through a TMovedPiece.
#pragma once

#include <cstdint>

#include "routes.h"
#include "threats.h"

struct TSearchContext;

// CheckRouteTarget: the piece is in real danger from the enemy mobiles aiming at it, given its free
// range's support rank, Spy cover and strike chance.
bool CheckRouteTarget(TSearchContext& ctx, int pieceId, int supportRank, int spyCover, int canStrike);

// OtherWinningCapture: another piece's move of the current ply wins the same target safely.
bool OtherWinningCapture(TSearchContext& ctx, int moverId, int targetId);
