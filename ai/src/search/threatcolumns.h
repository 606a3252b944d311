// threatcolumns.h -- the threat and protection columns of a ply's candidate moves, from the threat
// and protection analysis of the position: T-M and E-T by re-routing the mover (and the pieces it
// threatens) as if the move were made; T-F, T-B, T-U, F-P and B-P from the route marks and the
// mover's assignments; then the passes that reconcile them. All work on the current ply of
// SearchState; the route tables, board and analyses they borrow are restored before they return.
#pragma once

#include <cstdint>

#include "routes.h"
#include "searchstate.h"
#include "summarytable.h"
#include "threats.h"
#include "debuglistings.h"

// TTrial: the trial of one move: the mover stands on its destination on the running thread's board, while the
// route tables and analyses of the listed pieces stay as they are; the mover's new routes and those of
// a threatened piece re-routed around it live here. One per search thread, in its
// context: the search allocates nothing and a trial's tables are too large for the stack.
struct alignas(64) TTrial {
    TMovedPiece Moved;
    TTrialSquares Squares;
    const TPieceAnalysis* MoverAnalysis;   // the mover's analysis from its from-square
    const TRouteTable* MoverOldRoutes;     // and its routes from there
    TRouteTable MoverRoutes;               // its routes from the destination
    TReachMap MoverReach;
    uint8_t MoverArrivals[144];            // their arrival map, for the threatened pieces' free ranges
    TRouteTable TargetRoutes;              // a threatened piece's routes with the mover moved
    TReachMap TargetReach;
    uint8_t OldCount, OldSupport, OldSpyCover, OldCanStrike;   // the mover's free range before the move
    uint8_t NewCount, NewSupport, NewSpyCover, NewCanStrike;   // and after it
};

// TTrialBatch: the moves of the ply that need a trial, in list order.
struct TTrialBatch {
    TSearchMove* Moves[MaxPlyMoves + 1];
    int Count;
};

struct TSearchContext;

// FreeCountFactors[free squares 0..44]: how much a threatened piece's room to move weakens a threat.
extern const double FreeCountFactors[45];
// PincerFactors and FlankFactors[supporting attacker 1..3]: the extra weight of other attackers.
extern const double PincerFactors[4];
extern const double FlankFactors[4];
// EvadeCountFactors[threats of one sign 0..36]: the share of the summed evasion value kept.
extern const double EvadeCountFactors[37];
// ProximityFactors[rank 1..10][plain steps 1..15]: how another threatened piece at that distance from
// a threatened piece of the rank changes the threat's value.
extern const double ProximityFactors[11][16];

// The passes, in the order the ply runs them.
void RateRouteThreats(TSearchContext& ctx);
void RateColumnTF(TSearchContext& ctx);
void RateColumnTB(TSearchContext& ctx);
void RateColumnTU(TSearchContext& ctx);
void RateColumnFP(TSearchContext& ctx);
void RateColumnBP(TSearchContext& ctx);
void BalanceThreatColumns(TSearchContext& ctx);
void KeepStrongestThreat(TSearchContext& ctx);
void KeepStrongestProtection(TSearchContext& ctx);

// PieceHasBetterMove: the piece has a move of this ply that safely wins a target worth more than value.
bool PieceHasBetterMove(TSearchContext& ctx, int pieceId, int32_t value);
// RegionOddsProduct: the product of the proximity factors of the other listed targets near the target,
// in the part of the box (+-3) around it that lies from (toX, toY) toward it, at most 2.
double RegionOddsProduct(int toX, int toY, int targetColumn, const TMobileThreat* entries, int count, int targetId,
                         int targetRank, int targetRow);
// RegionOddsInverse: the same over a box of +-2, returned as its inverse.
double RegionOddsInverse(int toX, int toY, int targetColumn, const TMobileThreat* entries, int count, int targetId,
                         int targetRank, int targetRow);

// TTrialScratch: the trial moves' scratch of one search thread: the trial, the ply's batch of moves
// that need one, the summaries and arrival maps of the ply's position the trials share, and the route
// counts of the debug listing.
struct TTrialScratch {
    TTrial Trial;
    TTrialBatch Batch;
    TSummaryGrid Summaries;
    TSummaryTable SummaryTable;
    TArrivalMaps Arrivals;
    TBeaterArrivals Beaters;
    TRouteColumnCounters Counters;
};
