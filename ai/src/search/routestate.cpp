// routestate.cpp -- trial moves on the route tables for the route columns.
#include "routestate.h"

#include <cstring>

#include "positioninfo.h"
#include "searchstate.h"
#include "searchcontext.h"

void SaveSquareRouteState(int fromX, int fromY, int toX, int toY, TBoardSquare& savedFrom, TBoardSquare& savedTo,
                          TPieceAnalysis& savedFromAnalysis, TPieceAnalysis& savedToAnalysis,
                          TRouteTable& savedRoutes, TReachMap& savedReach) {
    savedFrom = Ctx().AIBoard.at(fromX, fromY);
    savedTo = Ctx().AIBoard.at(toX, toY);
    savedFromAnalysis = Ctx().PieceAnalyses[fromY][fromX];
    savedToAnalysis = Ctx().PieceAnalyses[toY][toX];
    savedRoutes = Ctx().RouteTables[fromY][fromX];
    savedReach = Ctx().ReachMaps[fromY][fromX];

    // The mover keeps every field of its square; the from-square keeps its fields but is empty.
    Ctx().AIBoard.at(fromX, fromY).Occupant = sdEmpty;
    Ctx().AIBoard.at(toX, toY) = savedFrom;
    std::memset(&Ctx().PieceAnalyses[fromY][fromX], 0, sizeof(TPieceAnalysis));
    Ctx().PieceAnalyses[toY][toX] = savedFromAnalysis;
}

void RestoreSquareRouteState(int fromX, int fromY, int toX, int toY, const TBoardSquare& savedFrom,
                             const TBoardSquare& savedTo, const TPieceAnalysis& savedFromAnalysis,
                             const TPieceAnalysis& savedToAnalysis, const TRouteTable& savedRoutes,
                             const TReachMap& savedReach) {
    Ctx().AIBoard.at(fromX, fromY) = savedFrom;
    Ctx().AIBoard.at(toX, toY) = savedTo;
    Ctx().PieceAnalyses[fromY][fromX] = savedFromAnalysis;
    Ctx().PieceAnalyses[toY][toX] = savedToAnalysis;
    Ctx().RouteTables[fromY][fromX] = savedRoutes;
    Ctx().ReachMaps[fromY][fromX] = savedReach;
}

void LoadSquareRouteTables(int x, int y, TRouteTable& routes, TReachMap& reach) {
    routes = Ctx().RouteTables[y][x];
    reach = Ctx().ReachMaps[y][x];
}

void StoreSquareRouteTables(int x, int y, const TRouteTable& routes, const TReachMap& reach) {
    Ctx().RouteTables[y][x] = routes;
    Ctx().ReachMaps[y][x] = reach;
}

bool CheckRouteTarget(int pieceId, int supportRank, int spyCover, int canStrike) {
    if (pieceId < 0 || pieceId > 255) return false;
    if (Ctx().MobileThreatCount[pieceId] < 2) return false;
    if (canStrike != 0) return false;
    const int strongest = Ctx().StrongestThreatRank[pieceId];
    if (AttackBeats(supportRank, strongest)) return false;
    if (strongest == 1 && spyCover != 0) return false;
    return true;
}

bool OtherWinningCapture(int moverId, int targetId) {
    const TSearchState& s = Ctx().SearchState;
    const int count = s.MoveCounts[s.Ply];
    for (int i = 1; i <= count; ++i) {
        const TSearchMove& m = s.MoveLists[s.Ply][i];
        if (m.PassMark) continue;
        if (m.MoverId == moverId || m.TargetId != targetId) continue;
        if (m.PredictedResult == arWin && !IsAttackerLost(m.ToThreat)) return true;
    }
    return false;
}
