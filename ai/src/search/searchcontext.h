// searchcontext.h -- everything one search thread writes while it searches, in one object: the position
// it searches (board, live piece counts, move number and the history it appends to), the search state
// (move lists, frames, lines, ratings, counters) and the analysis of each ply (listed pieces, route
// tables and reach maps, piece analyses, threats and protections, free ranges, neighbour summaries).
//
// The game's own context belongs to the host: the exports and the knowledge refresh work on it, and a
// search starts on it. Each worker thread of the search has a context of its own, made once when a
// game's mode is set up (StartSearchWorkers); a worker given a top-level move copies the calling
// thread's context as it stands after ply 1 and searches on its copy (see SearchRootMovesSideBySide in aimove.cpp). What stays
// shared is read-only while a search runs: the options, the mode geometry, the picture of the
// opponent made before the search (statistics, odds tables) and the distance tables.
//
// Code reaches the running thread's context through Ctx(); a pass that uses a table many times may
// hold the reference in a local.
#pragma once

#include <cstdint>

#include "global.h"
#include "protection.h"
#include "routes.h"
#include "searchstate.h"
#include "summarytable.h"
#include "threats.h"

struct TSearchContext {
    // The position. AIBoard is the AI's model: own squares true ranks, opponent squares beliefs.
    TBoard AIBoard;
    TPieceCounts AIRemainingPieces;
    int32_t AIMoveNumber;          // the move about to be made; 1 after a new-game reset
    TMoveHistory AIMoveHistory;    // [1..2000]; the search writes the entries of its line and zeroes them

    // The search (movegen, aimove, bestline, netrating).
    TSearchState SearchState;
    uint8_t LaneMovedCounts[4];    // [1..3]: the computer's moved pieces on each Classic lane, per ply
    uint8_t CriticalThreat;
    uint8_t CriticalThreatMarks[256];   // [PieceId of the attacker]
    // The census of the picture of the opponent, made before the search; a guess the search makes
    // recounts its guessed pieces (RecountGuessStatistics).
    TSideStatistics SideStatistics;

    // The analysis of the ply (threats, routes, protection), remade by each analysis.
    TMobileEntry MobileList[MaxListedMobiles + 1][3];   // [k 1..36][side 1..2]
    uint8_t MobileCounts[3];
    TPieceAnalysis PieceAnalyses[12][12];                // [row][column]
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
};

// CopySearchPosition makes to ready to search on from where from stands, at ply from.SearchState.Ply:
// the position, the history up to the deepest move a search from here writes, the search state of
// plies 1..Ply (the move lists and frames of deeper plies are made afresh by each ply before they are
// read), the lane counts, critical threats and the census of the picture of the opponent. The analysis
// tables are not copied: every analysis remakes what it reads, and the summary table checks itself
// against the board. The copied frames' line pointers are moved over to to's own lines.
void CopySearchPosition(TSearchContext& to, const TSearchContext& from);

// The context of the running thread: the game's on the host's threads, a worker's own on a worker.
extern constinit thread_local TSearchContext* ThreadContext;
inline TSearchContext& Ctx() { return *ThreadContext; }
// MainSearchContext: the game's context.
TSearchContext& MainSearchContext();

// MobileCount: live pieces of ranks 1..10 of the side. Inline: the valuations ask it for nearly every
// piece they weigh.
inline int MobileCount(int side) { return ::MobileCount(Ctx().AIRemainingPieces, side); }

// IsComputerPly: the current ply searches the computer's moves.
inline bool IsComputerPly() { return Ctx().SearchState.Frame().Side == sdAI; }
