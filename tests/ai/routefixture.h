// routefixture.h -- an empty board of a mode with both sides' full piece sets counted, no knowledge
// and no special moves, for the route, threat and protection tests.
#pragma once

#include <cstring>

#include "global.h"
#include "mode.h"
#include "movecalc.h"
#include "routes.h"
#include "threats.h"

inline void StartRouteGame(uint8_t mode = gmClassic) {
    AIGameMode = mode;
    InitGameMode(mode);
    std::memset(&AIBoard, 0, sizeof AIBoard);
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x)
            if (!IsLakeSquare(AIModeGeometry, x, y)) AIBoard.at(x, y).Occupant = sdEmpty;
    std::memset(&SideStatistics, 0, sizeof SideStatistics);
    std::memset(SideTotals, 0, sizeof SideTotals);
    std::memset(UUWeightedOdds, 0, sizeof UUWeightedOdds);
    std::memset(UUMobileRankOdds, 0, sizeof UUMobileRankOdds);
    std::memset(GuessedRankOdds, 0, sizeof GuessedRankOdds);
    std::memset(BombNeighbourMarks, 0, sizeof BombNeighbourMarks);
    std::memset(CriticalThreatMarks, 0, sizeof CriticalThreatMarks);
    std::memset(NeighbourSummaryTable, 0, sizeof NeighbourSummaryTable);
    CriticalThreat = 0;
    OpponentFlagKnown = 0;
    for (int side = 1; side <= 2; ++side) {
        for (int r = 1; r <= 10; ++r) AIRemainingPieces.of(r, side) = AIRankCounts[r];
        AIRemainingPieces.of(rkFlag, side) = 1;
        AIRemainingPieces.of(rkBomb, side) = AIBombsPerSide;
        SideTotals[side].StrongestMobile = 255;
        SideTotals[side].StrongestUnknownMobile = 255;
    }
    Aggression = 0;
    OneTimeBombs = 0;
    DiagonalMovesOff = JumpMovesOff = BarrierMovesOff = 1;
    RangeAttacksOff = 0;
    PowerSquaresSetting = 2;
    SetupIsRandom[1] = SetupIsRandom[2] = 0;
    AISetupBombed = 0;
    AIFlagBombedIn = OpponentFlagBombedIn = 0;
    AIFlagSquare = {0, 0};
    AIMoveNumber = 20;
    DebugEnabled = 0;
    ClearThreatTables();
}

// PlacePiece puts a piece on (x, y), its PieceId the square number.
inline TBoardSquare& PlacePiece(int x, int y, uint8_t side, uint8_t rank, uint8_t believed, uint8_t status = ksKnown,
                                int moveCount = 1) {
    TBoardSquare& s = AIBoard.at(x, y);
    s.Occupant = side;
    s.Rank = rank;
    s.BelievedRank = believed;
    s.Status = status;
    s.MoveCount = moveCount;
    s.PieceId = SquareIndex(x, y);
    if (side == sdAI && rank == rkFlag) AIFlagSquare = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
    return s;
}

// RouteOf routes the piece on (x, y) with the rank into the global tables of its square.
inline TRouteResult RouteOf(int x, int y, int rank, int side, int ply = 1, int status = ksKnown) {
    TRouteResult result;
    int32_t c[4] = {};
    CalcRouteDistances(rank, x, y, side, ply, status, 0, RouteTables[y][x], ReachMaps[y][x], result, c[0], c[1], c[2],
                       c[3]);
    return result;
}

// Analyse runs the whole threat analysis for the ply.
inline void Analyse(int ply = 1) {
    int32_t c[4] = {};
    CalcThreatsAndProtection(ply, 1, c[0], c[1], c[2], c[3]);
}
