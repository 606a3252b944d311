// routes.h -- where each listed piece can get to in the coming plies and by which ways: a
// breadth-first route search over AIBoard per piece (route table, reach map, flag/bomb result) and
// the free range a piece has before an enemy that beats it can arrive. The tables are the shared
// data of the threat, protection and rating passes; every table lives in static storage.
#pragma once

#include <cstdint>

#include "global.h"

struct TKnowledgeContext;
struct TSearchContext;

// TRouteSquare: one square of one piece's routes. Mark slots are [slot 0..2][column, row]; a mark is
// the next square toward the target of a route running through this square. Mobile-threat marks are
// kept per target index t = 1..36 at [t - 1].
struct TRouteSquare {
    uint8_t BombProtectCount;   // 0..3 marks of each kind
    uint8_t BombThreatCount;
    uint8_t FlagProtectCount;
    uint8_t FlagThreatCount;
    uint8_t PredecessorCount;   // 1..3 on a reached square, 0 on the start square
    uint8_t Distance;           // round in which the square was reached, 1..15; 0 the start square
    uint8_t UUThreatCount;
    uint8_t BombProtectMarks[3][2];
    uint8_t BombThreatMarks[3][2];
    uint8_t FlagProtectMarks[3][2];
    uint8_t FlagThreatMarks[3][2];
    uint8_t Predecessors[3][2];  // in the order found
    uint8_t UUThreatMarks[3][2];
    uint8_t MobileThreatCounts[36];        // [target index - 1]
    uint8_t MobileThreatMarks[3][36][2];   // [slot][target index - 1][column, row]
};
static_assert(sizeof(TRouteSquare) == 295);

// TRouteTable: table[row 1..11][column 1..11].
using TRouteTable = OneBased<OneBased<TRouteSquare, 11>, 11>;

// Reach codes: what a piece could do on a square it reaches. Only rcPassable extends a route.
enum : uint8_t {
    rcUnreached = 0,
    rcPassable = 1,   // empty and safe, or an enemy it beats while the square is safe
    rcTrade = 2,      // an enemy of equal rank
    rcStop = 3,       // an own piece, or an enemy reached as an attack only
    rcAtRisk = 4,
    rcLoses = 6       // an enemy it loses to, or a useful losing attack
};

// TReachMap: reach[row 1..11][column 1..11] of reach codes.
using TReachMap = OneBased<OneBased<uint8_t, 11>, 11>;

// TRouteResult: what an opponent piece's routes reach of the AI's flag, flag bombs and Spy.
struct TRouteResult {
    uint8_t AIFlagReached;          // the AI flag, believed 1..12 by the opponent
    uint8_t FlagBombReached;        // an Eight reaches a believed flag-sealing bomb near the AI flag
    uint8_t FlagBombReachedSafely;  // as above, with reach code 1 on the bomb
    uint8_t SpyStrike;              // a Scout can strike the believed AI Spy in one straight run
    uint8_t AIFlagDistance;         // round the AI flag was reached; 255 not reached
    uint8_t FlagBombDistance;       // round such a bomb was reached; 255 not reached
};

// RouteTables[row][column] and ReachMaps[row][column]: the routes of the piece that stood on that
// square when the analysis began (rows and columns 1..11).
using TRouteTableMap = OneBased<OneBased<TRouteTable, 11>, 11>;
using TReachMapMap = OneBased<OneBased<TReachMap, 11>, 11>;

// Free-range maps, [row 1..11][column 1..11] by the square of a listed piece.

// RouteSearchMaxRounds: the rounds a piece of the rank, side and status is routed for at the ply
// (0 when it is not routed at all).
int RouteSearchMaxRounds(int rank, int side, int ply, int status);

// CalcRouteDistances computes the routes of the piece of the rank on (x, y) for the analysis of the
// ply. status is the square's knowledge status. With usePrecomputedNeighbours set the enemy's
// neighbour summaries come from NeighbourSummaryTable, else they are computed on the spot. While
// debugging, each call counts one route and each classified square one square.
void CalcRouteDistances(TSearchContext& ctx, int rank, int x, int y, int side, int ply, int status, int usePrecomputedNeighbours,
                        TRouteTable& table, TReachMap& reach, TRouteResult& result, int32_t& routesOfPly,
                        int32_t& routesTotal, int32_t& squaresOfPly, int32_t& squaresTotal);

// TTrialSquares: the squares a trial move has changed on the running thread's board (the from- and
// to-square), with summaries of every square as the board stood before the trial. A route search given
// them takes a square's summary from the table unless one of those squares, or the route's start
// square, lies where the summary looks.
struct TTrialSquares {
    int FromX, FromY, ToX, ToY;
    const TNeighbourSummary (*Summaries)[12][3];   // [row][column][side]
};

// CalcTrialRouteDistances: CalcRouteDistances (computed summaries) during a trial move.
void CalcTrialRouteDistances(TSearchContext& ctx, int rank, int x, int y, int side, int ply, int status, const TTrialSquares& trial,
                             TRouteTable& table, TReachMap& reach, TRouteResult& result, int32_t& routesOfPly,
                             int32_t& routesTotal, int32_t& squaresOfPly, int32_t& squaresTotal);

// BeginRouteBatch and EndRouteBatch enclose route searches on one position: neither the board (but
// for the squares each search or trial move changes and puts back) nor the knowledge changes in
// between, so the route searches of each thread may remember what they work out about a square for
// the rest of the batch. Outside a batch, each route search works everything out afresh. Called with
// no worker busy; RouteBatchActive tells whether a batch is open.
void BeginRouteBatch();
void EndRouteBatch();
bool RouteBatchActive();

// The search's caches: the route searches' square memo (with the batches that keep it, and the beater
// entries and summary readers of a batch) and the neighbour summary tables, which recompute only the
// squares a change can reach. Switched off, every route search and every summary table works
// everything out afresh; the search must give the same answer either way. On by default;
// TAVIK_SEARCH_CACHES=off in the environment switches them off. Set only while no search runs.
bool SearchCachesOn();
void SetSearchCaches(bool on);

// CalcFreeRange measures the room the piece of the rank on (x, y) has before an enemy that beats it
// can arrive. Needs the route tables of all listed pieces (and, with details, NeighbourSummaryTable).
void CalcFreeRange(TSearchContext& ctx, int rank, int x, int y, int side, int withDetails, uint8_t& count, uint8_t& supportRank,
                   uint8_t& spyCover, uint8_t& canStrike);

struct TPieceAnalysis;

// TMovedPiece: a trial move seen by CalcFreeRangeOf without touching the shared tables: the from-square
// holds no listed piece, and the piece on the to-square is the mover, with its analysis and the routes
// it has from there. Arrivals, when set, is the arrival map of those routes (see FillArrivalMap).
struct TMovedPiece {
    int FromX, FromY, ToX, ToY;
    const TPieceAnalysis* Analysis;
    const TRouteTable* Routes;
    const TReachMap* Reach;
    const uint8_t (*Arrivals)[144];
};

// FillArrivalMap: the distance at which the routes reach each square passably, 255 where they do not,
// [row * 12 + column].
void FillArrivalMap(const TReachMap& reach, const TRouteTable& table, uint8_t (&map)[144]);

// TArrivalMaps: for each listed piece (by its square) its arrival map, [row][column][row * 12 + column].
// A compact copy of the route tables for the free ranges, made by FillArrivalMaps from the tables as
// they stand; called with no worker busy.
using TArrivalMaps = uint8_t[12][12][144];
void FillArrivalMaps(TSearchContext& ctx, TArrivalMaps& maps);

// TBeaterArrivals: for one set of arrival maps, per side and rank of a piece the earliest arrival on
// each square of a listed enemy that beats the rank, [side][rank][row * 12 + column], where Known.
struct TBeaterArrivals {
    bool Known[3][13];
    uint8_t At[3][13][144];
};
// ClearBeaterArrivals forgets every entry; FillBeaterArrivals fills the side's and rank's entry from the
// arrival maps and the listed pieces as they stand (ranks 1..12).
void ClearBeaterArrivals(TBeaterArrivals& beaters);
void FillBeaterArrivals(TKnowledgeContext& ctx, TBeaterArrivals& beaters, const TArrivalMaps& arrivals, int side, int rank);

// CalcFreeRangeOf: CalcFreeRange of a piece whose own routes are the given tables, with the listed
// pieces as a trial move leaves them when moved is set, and their routes read from the arrival maps.
// beaters, when given, holds entries made from the same arrival maps and listed pieces.
void CalcFreeRangeOf(TSearchContext& ctx, int rank, int x, int y, int side, int withDetails, const TRouteTable& table,
                     const TReachMap& reach, const TMovedPiece* moved, const TArrivalMaps& arrivals, uint8_t& count,
                     uint8_t& supportRank, uint8_t& spyCover, uint8_t& canStrike,
                     const TBeaterArrivals* beaters = nullptr);

// CalcListedFreeRanges fills the free-range maps for every listed piece, side 1 first.
void CalcListedFreeRanges(TSearchContext& ctx);
