// routestate.cpp -- trial moves on the route tables for the route columns.
#include "routestate.h"

#include <cstring>

#include "positioninfo.h"
#include "searchstate.h"
#include "searchcontext.h"

void SaveSquareRouteState(TSearchContext& ctx, int fromX, int fromY, int toX, int toY, TBoardSquare& savedFrom, TBoardSquare& savedTo,
                          TPieceAnalysis& savedFromAnalysis, TPieceAnalysis& savedToAnalysis,
                          TRouteTable& savedRoutes, TReachMap& savedReach) {
    savedFrom = ctx.AIBoard.at(fromX, fromY);
    savedTo = ctx.AIBoard.at(toX, toY);
    savedFromAnalysis = ctx.PieceAnalyses[fromY][fromX];
    savedToAnalysis = ctx.PieceAnalyses[toY][toX];
    savedRoutes = ctx.RouteTables[fromY][fromX];
    savedReach = ctx.ReachMaps[fromY][fromX];

    // The mover keeps every field of its square; the from-square keeps its fields but is empty.
    ctx.AIBoard.at(fromX, fromY).Occupant = sdEmpty;
    ctx.AIBoard.at(toX, toY) = savedFrom;
    std::memset(&ctx.PieceAnalyses[fromY][fromX], 0, sizeof(TPieceAnalysis));
    ctx.PieceAnalyses[toY][toX] = savedFromAnalysis;
}

void RestoreSquareRouteState(TSearchContext& ctx, int fromX, int fromY, int toX, int toY, const TBoardSquare& savedFrom,
                             const TBoardSquare& savedTo, const TPieceAnalysis& savedFromAnalysis,
                             const TPieceAnalysis& savedToAnalysis, const TRouteTable& savedRoutes,
                             const TReachMap& savedReach) {
    ctx.AIBoard.at(fromX, fromY) = savedFrom;
    ctx.AIBoard.at(toX, toY) = savedTo;
    ctx.PieceAnalyses[fromY][fromX] = savedFromAnalysis;
    ctx.PieceAnalyses[toY][toX] = savedToAnalysis;
    ctx.RouteTables[fromY][fromX] = savedRoutes;
    ctx.ReachMaps[fromY][fromX] = savedReach;
}

void LoadSquareRouteTables(TSearchContext& ctx, int x, int y, TRouteTable& routes, TReachMap& reach) {
    routes = ctx.RouteTables[y][x];
    reach = ctx.ReachMaps[y][x];
}

void StoreSquareRouteTables(TSearchContext& ctx, int x, int y, const TRouteTable& routes, const TReachMap& reach) {
    ctx.RouteTables[y][x] = routes;
    ctx.ReachMaps[y][x] = reach;
}

bool CheckRouteTarget(TSearchContext& ctx, int pieceId, int supportRank, int spyCover, int canStrike) {
    if (pieceId < 0 || pieceId > 255) return false;
    if (ctx.MobileThreatCount[pieceId] < 2) return false;
    if (canStrike != 0) return false;
    const int strongest = ctx.StrongestThreatRank[pieceId];
    if (AttackBeats(supportRank, strongest)) return false;
    if (strongest == 1 && spyCover != 0) return false;
    return true;
}

bool OtherWinningCapture(TSearchContext& ctx, int moverId, int targetId) {
    const TSearchState& s = ctx.SearchState;
    const int count = s.MoveCounts[s.Ply];
    for (int i = 1; i <= count; ++i) {
        const TSearchMove& m = s.MoveLists[s.Ply][i];
        if (m.PassMark) continue;
        if (m.MoverId == moverId || m.TargetId != targetId) continue;
        if (m.PredictedResult == arWin && !IsAttackerLost(m.ToThreat)) return true;
    }
    return false;
}
