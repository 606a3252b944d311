// searchcontext.h -- where a search's state lives: one TSearchContext per search thread holds
// everything the search writes while it searches, in three layers. TPositionContext (core) is the
// position: board, live piece counts, move number, the history the search appends to, the census of
// the opponent's pieces and the critical-threat marks. TKnowledgeContext (knowledge) adds the listed
// mobile pieces and their piece analyses, which the attack valuations read. TSearchContext adds the
// search state (move lists, frames, lines, ratings, counters), the rest of each ply's analysis (route
// tables and reach maps, threats and protections, free ranges, neighbour summaries) and each module's
// scratch. Every function that reads or writes the state is handed the context (ctx) by its caller,
// and takes the lowest layer it needs; a TSearchContext& converts to either.
//
// Who writes it: the game's own context (MainSearchContext) belongs to the host. The exports pass it
// down: the move bookkeeping and the knowledge refresh write the position and the census on it, and a
// search starts on it. Each worker thread has a context of its own, made once when a game's mode is
// set up (StartSearchWorkers); a worker given top-level moves copies the calling thread's context as it
// stands after ply 1, or at ply 2 for the ply-2 moves of the first top-level move, and searches on its
// copy (SearchRootMovesSideBySide in rootsplit.cpp hands the worker job its context). The copy
// (CopySearchPosition) takes the position and the search state, never the analysis, which each ply
// remakes, nor the scratch (TThreadOwned): a thread's caches stay its own. What stays shared is
// read-only while a search runs: the options, the mode geometry, the picture of the opponent made
// before the search (odds tables) and the distance tables.
#pragma once

#include <cstdint>

#include "global.h"
#include "knowledgecontext.h"
#include "protection.h"
#include "routes.h"
#include "searchstate.h"
#include "summarytable.h"
#include "threats.h"

// The modules' scratch types, whole only where their modules use them.
struct TSortWork;
struct TMoveGenScratch;
struct TShareScratch;
struct TMoveCodeCounters;
struct TTrialScratch;

// TThreadOwned: a module's scratch, which belongs to the thread whose context holds it. The context
// holds it by pointer, made zeroed with the context and freed with it (searchcontext.cpp, where every
// scratch type is whole), so that a scratch type's changes rebuild only the files that use it. Copying
// a context (a worker taking the caller's position) leaves the copy's scratch as it was, as the scratch
// of another thread would be: caches stay with the thread that filled them.
template <typename T>
class TThreadOwned {
public:
    TThreadOwned();
    TThreadOwned(const TThreadOwned&) : TThreadOwned() {}
    TThreadOwned& operator=(const TThreadOwned&) { return *this; }
    ~TThreadOwned();

    T& operator*() const { return *Scratch; }
    T* operator->() const { return Scratch; }

private:
    T* Scratch;
};

struct TSearchContext : TKnowledgeContext {
    // The search (movegen, aimove, bestline, netrating).
    TSearchState SearchState;
    uint8_t LaneMovedCounts[4];    // [1..3]: the computer's moved pieces on each Classic lane, per ply

    // The analysis of the ply (threats, routes, protection), remade by each analysis.
    TThreat FlagThreats[3][MaxListedMobiles + 1];        // [attacking side 1..2][entry 1..36]
    TThreat BombThreats[3][MaxListedMobiles + 1];
    uint8_t FlagThreatCounts[3];
    uint8_t BombThreatCounts[3];
    int32_t FlagProtectionCounts[3];                     // entries of FlagProtections[defending side]
    int32_t BombProtectionCounts[3];
    uint8_t FlagInterceptorMax[3];   // largest interceptor count of a flag threat, by defender
    uint8_t BombInterceptorMax[3];
    // RouteSquaresOfPly[ply 1..7] and TotalRouteSquares: squares classified by the route searches while
    // debugging is on.
    int32_t RouteSquaresOfPly[8];
    int32_t TotalRouteSquares;
    uint8_t AnalysisPly;             // the ply the current analysis was made for
    // By PieceId (1..121).
    uint8_t MobileThreatMakers[256];    // 1: threatens an enemy mobile
    uint8_t MobileThreatTargets[256];   // 1: threatened by an enemy mobile
    uint8_t MobileThreatCount[256];     // enemy mobile threats against the piece
    uint8_t StrongestThreatRank[256];   // lowest rank threatening the piece; 255 none
    TProtection FlagProtections[3][MaxProtections + 1];   // [defending side 1..2][entry 1..]
    TProtection BombProtections[3][MaxProtections + 1];
    // RouteTables[row][column] and ReachMaps[row][column]: the routes of the piece that stood on that
    // square when the analysis began.
    TRouteTableMap RouteTables;
    TReachMapMap ReachMaps;
    // Free-range maps by the square of a listed piece.
    uint8_t FreeRangeCounts[12][12];       // free squares
    uint8_t FreeRangeSupportRank[12][12];  // strongest other own striker of a free square; 255 none
    uint8_t FreeRangeSpyCover[12][12];     // 1: another own Spy can strike a free square
    uint8_t FreeRangeCanStrike[12][12];    // 1: a free square holds an enemy the piece removes
    // The arrival maps of the listed pieces, shared by the free ranges of one pass, and their beaters.
    TArrivalMaps ListedArrivals;
    TBeaterArrivals ListedBeaters;
    // NeighbourSummaryTable[row][column][side]: filled at the start of each threat analysis from
    // MainSummaryTable, which recomputes only the squares whose summaries the board's changes reach.
    // Its read radius is NeighbourSummaryReads: a summary reads the square's eight neighbours, the
    // squares two steps away in a line, the lake crossing and the power squares of its row.
    TNeighbourSummary NeighbourSummaryTable[12][12][3];
    TSummaryTable MainSummaryTable;

    // Each module's scratch, kept here so that a thread's search state lives in one place.
    TThreadOwned<TSortWork> SortWork;                   // netrating: the ply's sort
    TThreadOwned<TSearchLine> CandidateLine;            // bestline: the line under judgement
    TThreadOwned<TMoveGenScratch> MoveGenScratch;       // movegen
    TThreadOwned<TShareScratch> ShareScratch;           // positionalcolumns
    TThreadOwned<TThreatsScratch> ThreatsScratch;       // threats
    TThreadOwned<TMoveCodeCounters> MoveCodeCounters;   // trapped: the codes counted for the debug listing
    TThreadOwned<TInterceptSearch> InterceptSearch;     // protection
    TThreadOwned<TTrialScratch> TrialScratch;           // threatcolumns
    TThreadOwned<TRouteScratch> RouteScratch;           // routes
};

// CopySearchPosition makes to ready to search on from where from stands, at ply from.SearchState.Ply:
// the position, the history up to the deepest move a search from here writes, the search state of
// plies 1..Ply (the move lists and frames of deeper plies are made afresh by each ply before they are
// read), the lane counts, critical threats and the census of the picture of the opponent. The analysis
// tables are not copied: every analysis remakes what it reads, and the summary table checks itself
// against the board. Nor is the scratch (each module fills it before it reads it, and the rules' memo
// holds nothing outside a bracket of candidate checks). The copied frames' line pointers are moved over
// to to's own lines.
void CopySearchPosition(TSearchContext& to, const TSearchContext& from);

// MainSearchContext: the game's context, the one the exports work on.
TSearchContext& MainSearchContext();

// IsComputerPly: the current ply searches the computer's moves.
inline bool IsComputerPly(TSearchContext& ctx) { return ctx.SearchState.Frame().Side == sdAI; }
