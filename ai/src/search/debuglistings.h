// debuglistings.h -- the debug text file of a search (its writer and formats are debugtext.h): its
// opening with the search's counters, the ply listings (sorted candidates, best lines, code lines) and
// the totals written after the search. The file is open only during a search with debugging on; every
// writer here does nothing while it is closed, so a file that could not be created loses the listing.
#pragma once

#include <cstdint>
#include <string>

#include "debugtext.h"
#include "searchstate.h"

struct TSearchContext;

// The counts of the debug totals, kept in each search context: the converted and flawed moves the
// trapped-piece passes count, and the route re-searches of the rating columns.
// Counts of converted moves (codes 1..9) and flawed moves (codes 1..7, room for 8), per ply 1..7 and
// in total, for the search totals of the debug listing.
struct TMoveCodeCounters {
    int32_t Converted[8][10];   // [ply 1..7][code 1..9]
    int32_t Flawed[8][9];       // [ply 1..7][code 1..8]
    int32_t TotalConverted[10];
    int32_t TotalFlawed[9];
};
const TMoveCodeCounters& MoveCodeCounters(TSearchContext& ctx);
// ResetMoveCodeCounters zeroes the counts; the debug listing does it when it opens its file.
void ResetMoveCodeCounters(TSearchContext& ctx);
// Route re-searches of the rating columns (the debug totals' "route searches to" and "route
// evaluations to"), per ply 1..7 and in total; reset with ResetRouteColumnCounters.
struct TRouteColumnCounters {
    int32_t RoutesOfPly[8];
    int32_t RoutesTotal;
    int32_t SquaresOfPly[8];
    int32_t SquaresTotal;
};
const TRouteColumnCounters& RouteColumnCounters(TSearchContext& ctx);
void ResetRouteColumnCounters(TSearchContext& ctx);

// OpenDebugFile zeroes the search's debug counters and RootLine, then creates the file afresh.
void OpenDebugFile(TSearchContext& ctx);

// CountMobileRoute counts one route re-search of a mover by the route columns at the current ply.
void CountMobileRoute(TSearchContext& ctx);
// MobileRoutes: the count of ply 1..7, or the total for ply 0.
int32_t MobileRoutes(int ply);

// TDebugCodeFamily: the four kinds of code lines.
enum TDebugCodeFamily : int { dcConverted, dcFlawedMove, dcRuleViolation, dcFlawedSequence };
// WriteCodeLine writes the line of one logged code at the current ply when the ply is listed
// (Ply <= DebugLastPly); squares are ignored for flawed sequences.
void WriteCodeLine(TSearchContext& ctx, TDebugCodeFamily family, int code, int fromX, int fromY, int toX, int toY);

// LogRuleViolation and LogFlawedSequence count the code for the current ply (and list it while
// debugging is on).
void LogRuleViolation(TSearchContext& ctx, int code, int fromX, int fromY, int toX, int toY);
void LogFlawedSequence(TSearchContext& ctx, int code);

// DumpSortedMoves lists the current ply's candidates in sorted order when the ply is listed.
void DumpSortedMoves(TSearchContext& ctx);
// DumpMoveSequence lists a line up to its last entry with a rank, and its final rating.
void DumpMoveSequence(TSearchContext& ctx, const TSearchLine& line);
// DumpBestSequence lists the current line to this ply followed by the reply search's best line.
void DumpBestSequence(TSearchContext& ctx, const TSearchLine& childLine);
// SumSortCounter: one sort-high reason's count summed over plies 1..MaxPly.
int32_t SumSortCounter(TSearchContext& ctx, int reason);
// DumpSearchTotals writes the best final line, the counters of every ply and the times.
void DumpSearchTotals(TSearchContext& ctx);
