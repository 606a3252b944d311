// routes.h -- where each listed piece can get to in the coming plies and by which ways: a
// breadth-first route search over AIBoard per piece (route table, reach map, flag/bomb result) and
// the free range a piece has before an enemy that beats it can arrive. The tables are the shared
// data of the threat, protection and rating passes; every table lives in static storage.
#pragma once

#include <cstdint>

#include "global.h"
#include "knowledgecontext.h"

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

// The route searches' scratch: each search thread's lies in its context (see TRouteScratch).

constexpr int MaxRounds = 15;

struct TFrontierEntry {
    uint8_t Contested;
    uint8_t X;
    uint8_t Y;
};

// TSquareSet: a set of the squares of rows and columns 1..11, bit (y - 1) * 11 + (x - 1).
struct TSquareSet {
    uint64_t Bits[2];
    constexpr bool Has(int x, int y) const {
        const int i = (y - 1) * 11 + (x - 1);
        return (Bits[i >> 6] >> (i & 63)) & 1;
    }
    constexpr void Add(int x, int y) {
        const int i = (y - 1) * 11 + (x - 1);
        Bits[i >> 6] |= uint64_t{1} << (i & 63);
    }
    constexpr void AddAll(const TSquareSet& other) {
        Bits[0] |= other.Bits[0];
        Bits[1] |= other.Bits[1];
    }
};

// RouteSearchMaxRounds: the rounds a piece of the rank, side and status is routed for at the ply
// (0 when it is not routed at all).
int RouteSearchMaxRounds(int rank, int side, int ply, int status);

// TRouteCounters: where a route search counts, while debugging, each route it makes and each square
// it classifies, for the ply and in total; a null counter counts nowhere.
struct TRouteCounters {
    int32_t* RoutesOfPly = nullptr;
    int32_t* RoutesTotal = nullptr;
    int32_t* SquaresOfPly = nullptr;
    int32_t* SquaresTotal = nullptr;
};

// CalcRouteDistances computes the routes of the piece for the analysis of the ply. With
// usePrecomputedNeighbours set the enemy's neighbour summaries come from NeighbourSummaryTable, else
// they are computed on the spot.
void CalcRouteDistances(TSearchContext& ctx, const TPlacedPiece& piece, int ply, bool usePrecomputedNeighbours,
                        TRouteTable& table, TReachMap& reach, TRouteResult& result, const TRouteCounters& counters);

// TTrialSquares: the squares a trial move has changed on the running thread's board (the from- and
// to-square), with summaries of every square as the board stood before the trial. A route search given
// them takes a square's summary from the table unless one of those squares, or the route's start
// square, lies where the summary looks.
struct TTrialSquares {
    int FromX, FromY, ToX, ToY;
    const TNeighbourSummary (*Summaries)[12][3];   // [row][column][side]
};

// CalcTrialRouteDistances: CalcRouteDistances (computed summaries) during a trial move.
void CalcTrialRouteDistances(TSearchContext& ctx, const TPlacedPiece& piece, int ply, const TTrialSquares& trial,
                             TRouteTable& table, TReachMap& reach, TRouteResult& result, const TRouteCounters& counters);

// BeginRouteBatch and EndRouteBatch enclose route searches on one position: neither the board (but
// for the squares each search or trial move changes and puts back) nor the knowledge changes in
// between, so the route searches of each thread may remember what they work out about a square for
// the rest of the batch. Outside a batch, each route search works everything out afresh. Called with
// no worker busy; RouteBatchActive tells whether a batch is open.
void BeginRouteBatch(TSearchContext& ctx);
void EndRouteBatch(TSearchContext& ctx);
bool RouteBatchActive(TSearchContext& ctx);

// The search's caches: the route searches' square memo (with the batches that keep it, and the beater
// entries and summary readers of a batch) and the neighbour summary tables, which recompute only the
// squares a change can reach. Switched off, every route search and every summary table works
// everything out afresh; the search must give the same answer either way. On by default;
// TAVIK_SEARCH_CACHES=off in the environment switches them off. Set only while no search runs.
bool SearchCachesOn();
void SetSearchCaches(bool on);

// TFreeRange: the room a piece has: its free squares, the strongest other own striker of a free square
// (255 none), whether another own Spy can strike a free square and whether a free square holds an
// enemy the piece removes.
struct TFreeRange {
    uint8_t Count = 0;
    uint8_t SupportRank = 255;
    uint8_t SpyCover = 0;
    uint8_t CanStrike = 0;
};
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

// CalcFreeRangeOf measures the room the piece (its rank, square and side) has before an enemy that beats
// it can arrive (with details, NeighbourSummaryTable is read too). The piece's own routes are the given
// tables; the listed pieces stand as a trial move leaves them when moved is set, and their routes are
// read from the arrival maps. beaters, when given, holds entries made from the same arrival maps and
// listed pieces.
TFreeRange CalcFreeRangeOf(TSearchContext& ctx, const TPlacedPiece& piece, int withDetails, const TRouteTable& table,
                           const TReachMap& reach, const TMovedPiece* moved, const TArrivalMaps& arrivals,
                           const TBeaterArrivals* beaters = nullptr);

// CalcListedFreeRanges fills the free-range maps for every listed piece, side 1 first.
void CalcListedFreeRanges(TSearchContext& ctx);

struct TSquareMemo;

// TRouteSearch: the work data of one route search; each search thread runs one at a time. Each thread's
// lies on cache lines of its own.
struct alignas(64) TRouteSearch {
    int Rank;
    int Side;
    int EnemySide;
    int Ply;
    int Status;
    int StartX, StartY;
    bool Precomputed;
    const TTrialSquares* Trial;   // the trial move the search runs in, or nullptr
    int32_t Value;               // PieceValue of the routed piece
    double LossLimit;            // Value / 3: the largest expected loss of a passable square, exclusive
    bool HiddenProtection;       // HiddenProtectionPossible(Rank), for an opponent piece
    bool TrialReadersKnown;      // TrialReaders and Changed hold, in a trial batch
    TSquareSet TrialReaders;     // the squares whose summaries read a square the trial or search changed
    struct TChangedSquare {
        int X, Y;
        const TSquareSet* Readers;
    } Changed[3];                // those squares: the from-square, the to-square, the start square
    TSquareMemo* Memo;           // the running thread's
    TSquareSet NearChanged[2];   // [distance - 1]: the squares at most 1 or 2 steps from a square the
                                 // search or its trial has changed
    TRouteTable* Table;
    TReachMap* Reach;
    TRouteResult* Result;
    int32_t* SquaresOfPly;
    int32_t* SquaresTotal;
    int Round;                   // the round being expanded, 1..15
    int FromX, FromY;            // the square being expanded
    bool FromContested;          // its frontier entry is contested
    uint8_t Examined[12][12];    // [row][column], 1 once classified
    uint8_t Rounds[12][12];      // [row][column]: the Distance of a square the reach map marks reached,
                                 // kept beside the table so that a visit need not read the table's entry
    TFrontierEntry Frontiers[2][121];
    int FrontierCounts[2];
    int Next;                    // index of the frontier being filled
};

// TSquareMemo: what one thread's route searches have worked out about squares of the position they
// share, by rank, so that a square met again (by another route, another trial move) is not worked out
// again. An entry holds while its Stamp is the memo's Generation. The searches of one batch (see
// BeginRouteBatch: the listed pieces' routes, the trial moves of a ply) keep the generation of the
// batch; a search outside a batch starts a new one. Squares near enough to a square the running search
// has changed (its start square, the trial move's two squares) to read it are never taken from the memo
// nor put in it.
struct alignas(64) TSquareMemo {
    uint32_t Generation;
    uint32_t Batch;   // the batch of the generation, 0 for none
    // AdjustedUUAttackValue; it reads the square and its eight neighbours.
    struct TUUValue {
        uint32_t Stamp;
        int32_t Value;
    } UUValues[11][12][12];   // [rank][row][column]: a search's squares lie close together
    // The risk to an AI piece: UUNeighbourScan and AdjacentOpponentBeater; they read the squares up to
    // two steps away.
    struct TAIRisk {
        uint32_t Stamp;
        int32_t Offset;
        uint8_t Percent;
        uint8_t Beaten;
    } AIRisks[11][12][12];   // [rank][row][column]
    // The risk to an opponent piece: ProtectorWeight for a value and AdjacentAIBeater; they read the
    // eight neighbours, and whether hidden protection is possible at all.
    struct TOpponentRisk {
        uint32_t Stamp;
        int32_t Value;
        int32_t Weight;
        uint8_t Beaten;
        uint8_t HiddenProtection;
    } OpponentRisks[11][12][12];   // [rank][row][column]
    // The strongest enemy strikers (rank, status) of a trial's squares near a square the trial or search
    // has emptied, for the squares whose summaries read no other changed square: alike in every search
    // of the batch that empties it. [row][column] of the emptied square, then [side - 1][offset] with
    // offset (dy + 2) * 5 + dx + 2 from it.
    struct TEmptiedStrikers {
        uint32_t Stamp;
        uint32_t Known[2];   // bit per offset: the entry holds
        uint8_t Of[2][25][2];
    } Emptied[12][12];
};

// TSummaryReaders: Of[cy][cx] the squares whose NeighbourSummary reads (cx, cy), for the mode geometry
// it was made for; a batch makes it again when the geometry differs.
struct TSummaryReaders {
    bool Valid;
    TModeGeometry Geometry;
    TSquareSet Of[12][12];
};

// TLeftBeaters: a thread's beater entries without the piece on one square, made from one filling of
// one set of arrival maps within one route batch. The trials of a mover's moves all leave its square
// and see the same other pieces, so they share the entries.
struct alignas(64) TLeftBeaters {
    uint32_t Batch;   // 0: holds nothing
    uint32_t Fill;    // the ArrivalFills of the maps
    const TArrivalMaps* Arrivals;
    int X, Y;         // the square left out
    TBeaterArrivals Beaters;
};

// TRouteScratch: the route searches' scratch of one search thread. The memo, the batch and the count
// of batches belong to the thread: its memo holds only what its own searches worked out within its
// own batches.
struct TRouteScratch {
    TRouteSearch Search;              // the running route search; RunRouteSearch hands it to every step as r
    TSquareMemo Memo;
    TSummaryReaders SummaryReaders;   // each thread's batches make it
    uint32_t BatchNumber;             // the open batch, 0 outside one
    uint32_t BatchCount;
    // ArrivalFills counts the fillings of arrival maps, so that what is worked out from one filling is
    // not taken for another's.
    uint32_t ArrivalFills;
    TLeftBeaters LeftBeaters;
};
