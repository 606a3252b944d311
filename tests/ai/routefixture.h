// routefixture.h -- an empty board of a mode with both sides' full piece sets counted, no knowledge
// and no special moves, for the route, threat and protection tests.
#pragma once

#include <cstring>

#include "boardfixture.h"
#include "global.h"
#include "mode.h"
#include "movecalc.h"
#include "routes.h"
#include "threats.h"
#include "searchcontext.h"

struct TSearchContext;

inline void StartRouteGame(uint8_t mode = gmClassic) {
    TSearchContext& ctx = MainSearchContext();
    StartFullSetGame(mode);
    std::memset(Picture.GuessedRankOdds, 0, sizeof Picture.GuessedRankOdds);
    std::memset(ctx.NeighbourSummaryTable, 0, sizeof ctx.NeighbourSummaryTable);
    Picture.OpponentFlagKnown = 0;
    GameOptions.RangeAttacksOff = 0;
    GameOptions.PowerSquaresSetting = 2;
    GameOptions.AISetupBombed = 0;
    ctx.AIMoveNumber = 20;
    GameOptions.DebugEnabled = 0;
    ClearThreatTables(ctx);
}

// PlacePiece puts a piece on (x, y), its PieceId the square number.
inline TBoardSquare& PlacePiece(int x, int y, uint8_t side, uint8_t rank, uint8_t believed, uint8_t status = ksKnown,
                                int moveCount = 1) {
    TBoardSquare& s = PutPiece(x, y, side, rank, believed, status);
    s.MoveCount = moveCount;
    s.PieceId = SquareIndex(x, y);
    if (side == sdAI && rank == rkFlag) Picture.AIFlagSquare = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
    return s;
}

// RouteOf routes the piece on (x, y) with the rank into the global tables of its square.
inline TRouteResult RouteOf(int x, int y, int rank, int side, int ply = 1, int status = ksKnown) {
    TSearchContext& ctx = MainSearchContext();
    TRouteResult result;
    CalcRouteDistances(ctx, {{x, y}, rank, side, status}, ply, false, ctx.RouteTables[y][x], ctx.ReachMaps[y][x], result, {});
    return result;
}

// Analyse runs the whole threat analysis for the ply.
inline void Analyse(int ply = 1) {
    TSearchContext& ctx = MainSearchContext();
    int32_t c[4] = {};
    CalcThreatsAndProtection(ctx, ply, 1, c[0], c[1], c[2], c[3]);
}
