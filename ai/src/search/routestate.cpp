// routestate.cpp -- trial moves on the route tables for the route columns.
#include "routestate.h"

#include <cstring>

#include "positioninfo.h"
#include "searchstate.h"

void SaveSquareRouteState(int fromX, int fromY, int toX, int toY, TBoardSquare& savedFrom, TBoardSquare& savedTo,
                          TPieceAnalysis& savedFromAnalysis, TPieceAnalysis& savedToAnalysis,
                          TRouteTable& savedRoutes, TReachMap& savedReach) {
    savedFrom = AIBoard.at(fromX, fromY);
    savedTo = AIBoard.at(toX, toY);
    savedFromAnalysis = PieceAnalyses[fromY][fromX];
    savedToAnalysis = PieceAnalyses[toY][toX];
    savedRoutes = RouteTables[fromY][fromX];
    savedReach = ReachMaps[fromY][fromX];

    // The mover keeps every field of its square; the from-square keeps its fields but is empty.
    AIBoard.at(fromX, fromY).Occupant = sdEmpty;
    AIBoard.at(toX, toY) = savedFrom;
    std::memset(&PieceAnalyses[fromY][fromX], 0, sizeof(TPieceAnalysis));
    PieceAnalyses[toY][toX] = savedFromAnalysis;
}

void RestoreSquareRouteState(int fromX, int fromY, int toX, int toY, const TBoardSquare& savedFrom,
                             const TBoardSquare& savedTo, const TPieceAnalysis& savedFromAnalysis,
                             const TPieceAnalysis& savedToAnalysis, const TRouteTable& savedRoutes,
                             const TReachMap& savedReach) {
    AIBoard.at(fromX, fromY) = savedFrom;
    AIBoard.at(toX, toY) = savedTo;
    PieceAnalyses[fromY][fromX] = savedFromAnalysis;
    PieceAnalyses[toY][toX] = savedToAnalysis;
    RouteTables[fromY][fromX] = savedRoutes;
    ReachMaps[fromY][fromX] = savedReach;
}

void LoadSquareRouteTables(int x, int y, TRouteTable& routes, TReachMap& reach) {
    routes = RouteTables[y][x];
    reach = ReachMaps[y][x];
}

void StoreSquareRouteTables(int x, int y, const TRouteTable& routes, const TReachMap& reach) {
    RouteTables[y][x] = routes;
    ReachMaps[y][x] = reach;
}

bool CheckRouteTarget(int pieceId, int supportRank, int spyCover, int canStrike) {
    if (pieceId < 0 || pieceId > 255) return false;
    if (MobileThreatCount[pieceId] < 2) return false;
    if (canStrike != 0) return false;
    const int strongest = StrongestThreatRank[pieceId];
    if (AttackBeats(supportRank, strongest)) return false;
    if (strongest == 1 && spyCover != 0) return false;
    return true;
}

bool OtherWinningCapture(int moverId, int targetId) {
    const TSearchState& s = SearchState;
    const int count = s.MoveCounts[s.Ply];
    for (int i = 1; i <= count; ++i) {
        const TSearchMove& m = s.MoveLists[s.Ply][i];
        if (m.PassMark) continue;
        if (m.MoverId == moverId || m.TargetId != targetId) continue;
        if (m.PredictedResult == arWin && !IsAttackerLost(m.ToThreat)) return true;
    }
    return false;
}
