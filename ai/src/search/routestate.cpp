// routestate.cpp -- trial moves on the route tables for the route columns.
#include "routestate.h"

#include <cstring>

#include "positioninfo.h"
#include "searchstate.h"
#include "searchcontext.h"

void SaveSquareRouteState(TSearchContext& ctx, TBoardMove move, TSquareRouteState& saved) {
    const int fromX = move.From.X, fromY = move.From.Y, toX = move.To.X, toY = move.To.Y;
    saved.From = ctx.AIBoard.at(fromX, fromY);
    saved.To = ctx.AIBoard.at(toX, toY);
    saved.FromAnalysis = ctx.PieceAnalyses[fromY][fromX];
    saved.ToAnalysis = ctx.PieceAnalyses[toY][toX];
    saved.Routes = ctx.RouteTables[fromY][fromX];
    saved.Reach = ctx.ReachMaps[fromY][fromX];

    // The mover keeps every field of its square; the from-square keeps its fields but is empty.
    ctx.AIBoard.at(fromX, fromY).Occupant = sdEmpty;
    ctx.AIBoard.at(toX, toY) = saved.From;
    std::memset(&ctx.PieceAnalyses[fromY][fromX], 0, sizeof(TPieceAnalysis));
    ctx.PieceAnalyses[toY][toX] = saved.FromAnalysis;
}

void RestoreSquareRouteState(TSearchContext& ctx, TBoardMove move, const TSquareRouteState& saved) {
    const int fromX = move.From.X, fromY = move.From.Y, toX = move.To.X, toY = move.To.Y;
    ctx.AIBoard.at(fromX, fromY) = saved.From;
    ctx.AIBoard.at(toX, toY) = saved.To;
    ctx.PieceAnalyses[fromY][fromX] = saved.FromAnalysis;
    ctx.PieceAnalyses[toY][toX] = saved.ToAnalysis;
    ctx.RouteTables[fromY][fromX] = saved.Routes;
    ctx.ReachMaps[fromY][fromX] = saved.Reach;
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
