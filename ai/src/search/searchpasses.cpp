// searchpasses.cpp -- the search's entries into the knowledge, evaluation, rating and listing modules:
// each forwards to its module, the counters of rule violations and flawed sequences are kept here.
#include "searchpasses.h"

#include <cstring>

#include "aftermove.h"
#include "boardknowledge.h"
#include "debuglistings.h"
#include "guesses.h"
#include "guessrules.h"
#include "knowledgedump.h"
#include "piecevalues.h"
#include "scanboard.h"
#include "positionalcolumns.h"
#include "squarethreats.h"
#include "threatcolumns.h"
#include "threats.h"
#include "trapped.h"
#include "searchcontext.h"

namespace SearchPasses {

// Each knowledge entry passes its context straight on; UpdateGuesses alone takes the knowledge
// layer, the other three the position layer.
void MakeInitialGuesses(TPositionContext& ctx) { ::MakeInitialGuesses(ctx); }
// The knowledge update also refreshes the bomb, flag and rank odds; the guess upkeep applies the guess
// rules for the opponent's last move.
void UpdateBoardKnowledge(TPositionContext& ctx) { ::UpdateBoardKnowledge(ctx); }
void UpdateGuesses(TKnowledgeContext& ctx) { ::UpdateGuesses(ctx); }
// The coordinates are narrowed to uint8_t to match the module's parameters, so a value outside
// 0..255 would wrap.
void CheckNoAttackAfterAIMove(TPositionContext& ctx, int fromX, int fromY, int toX, int toY) {
    ::CheckNoAttackAfterAIMove(ctx, static_cast<uint8_t>(fromX), static_cast<uint8_t>(fromY), static_cast<uint8_t>(toX),
                               static_cast<uint8_t>(toY));
}

void CalcThreatsAndProtection(TSearchContext& ctx, int ply, int side) {
    // Plies outside 1..MaxSearchPlies return without any analysis, which also keeps the per-ply
    // indexes below in bounds, since RouteSearches and RouteSquaresOfPly hold MaxSearchPlies + 1
    // entries.
    if (ply < 1 || ply > MaxSearchPlies) return;
    // The module gets the ply's route-search and route-square counters next to the running totals;
    // ply 3, for instance, passes RouteSearches[3] and RouteSquaresOfPly[3].
    TSearchCounters& c = ctx.SearchState.Counters;
    ::CalcThreatsAndProtection(ctx, ply, side, c.RouteSearches[ply], c.TotalRouteSearches, ctx.RouteSquaresOfPly[ply],
                               ctx.TotalRouteSquares);
}

// Each rating pass from here to RateColumnTER passes the same context to the global function of
// the same name, with no check and no reordering.
void RateSquareThreats(TSearchContext& ctx) { ::RateSquareThreats(ctx); }
void MarkSafeCaptures(TSearchContext& ctx) { ::MarkSafeCaptures(ctx); }
void RateTargetValues(TSearchContext& ctx) { ::RateTargetValues(ctx); }
void PredictAttackOutcomes(TSearchContext& ctx) { ::PredictAttackOutcomes(ctx); }
void MarkTrappedAttackers(TSearchContext& ctx) { ::MarkTrappedAttackers(ctx); }
void ConvertAIAttacks(TSearchContext& ctx) { ::ConvertAIAttacks(ctx); }
void ConvertOpponentAttacks(TSearchContext& ctx) { ::ConvertOpponentAttacks(ctx); }
void MarkFlawedMoves(TSearchContext& ctx) { ::MarkFlawedMoves(ctx); }
void RateAttackColumn(TSearchContext& ctx) { ::RateAttackColumn(ctx); }
void RateRouteThreats(TSearchContext& ctx) { ::RateRouteThreats(ctx); }
void RateColumnTF(TSearchContext& ctx) { ::RateColumnTF(ctx); }
void RateColumnTB(TSearchContext& ctx) { ::RateColumnTB(ctx); }
void RateColumnTU(TSearchContext& ctx) { ::RateColumnTU(ctx); }
void RateColumnFP(TSearchContext& ctx) { ::RateColumnFP(ctx); }
void RateColumnBP(TSearchContext& ctx) { ::RateColumnBP(ctx); }
void BalanceThreatColumns(TSearchContext& ctx) { ::BalanceThreatColumns(ctx); }
void KeepStrongestThreat(TSearchContext& ctx) { ::KeepStrongestThreat(ctx); }
void KeepStrongestProtection(TSearchContext& ctx) { ::KeepStrongestProtection(ctx); }
void MarkElevateGuessMoves(TSearchContext& ctx) { ::MarkElevateGuessMoves(ctx); }
void RateColumnFS(TSearchContext& ctx) { ::RateColumnFS(ctx); }
void RateColumnZug(TSearchContext& ctx) { ::RateColumnZug(ctx); }
void RateColumnRev(TSearchContext& ctx) { ::RateColumnRev(ctx); }
void RateColumnLPE(TSearchContext& ctx) { ::RateColumnLPE(ctx); }
void RateColumnAUU(TSearchContext& ctx) { ::RateColumnAUU(ctx); }
void RateColumnAGP(TSearchContext& ctx) { ::RateColumnAGP(ctx); }
void RateOpponentUUColumns(TSearchContext& ctx) { ::RateOpponentUUColumns(ctx); }
void RateColumnCA(TSearchContext& ctx) { ::RateColumnCA(ctx); }
void RateColumnCD(TSearchContext& ctx) { ::RateColumnCD(ctx); }
void RateColumnCO(TSearchContext& ctx) { ::RateColumnCO(ctx); }
void RateColumnCF(TSearchContext& ctx) { ::RateColumnCF(ctx); }
void RateColumnTER(TSearchContext& ctx) { ::RateColumnTER(ctx); }

int32_t PieceValue(TPositionContext& ctx, int x, int y, int rank, int side) { return ::PieceValue(ctx, x, y, rank, side); }

// PieceClass takes no context, because it depends on the rank alone.
uint8_t PieceClass(int rank) { return ::PieceClass(rank); }

void NeighbourSummary(TPositionContext& ctx, int x, int y, int side, uint8_t summary[28]) {
    // The summary goes out as 28 raw bytes, so this assertion stops the build if TNeighbourSummary
    // changes size and no longer fits the caller's array.
    static_assert(sizeof(TNeighbourSummary) == 28);
    const TNeighbourSummary found = ::NeighbourSummary(ctx, x, y, side);
    // The struct's bytes are copied as they lie in memory, padding included.
    std::memcpy(summary, &found, sizeof found);
}

// The scans answer the count in bytes[0] and the percentage in bytes[1], and return the offset.
int32_t UUNeighbourScan(TPositionContext& ctx, int x, int y, int rank, uint8_t bytes[2]) {
    // offset starts at 0, so the return value is defined even if the scan does not write it.
    int32_t offset = 0;
    ::UUNeighbourScan(ctx, x, y, rank, bytes[0], bytes[1], offset);
    return offset;
}

int32_t UUNeighbourScanExtra(TPositionContext& ctx, int x, int y, int rank, uint8_t bytes[2]) {
    // Same shape as UUNeighbourScan; bytes must have room for two results.
    int32_t offset = 0;
    ::UUNeighbourScanExtra(ctx, x, y, rank, bytes[0], bytes[1], offset);
    return offset;
}

void OpenDebugFile(TSearchContext& ctx) { ::OpenDebugFile(ctx); }
void WriteDebugData(TPositionContext& ctx) { ::WriteDebugData(ctx); }
void DumpSortedMoves(TSearchContext& ctx) { ::DumpSortedMoves(ctx); }
void DumpBestSequence(TSearchContext& ctx, const TSearchLine& line) { ::DumpBestSequence(ctx, line); }
void DumpSearchTotals(TSearchContext& ctx) { ::DumpSearchTotals(ctx); }

void LogRuleViolation(TSearchContext& ctx, int code, int fromX, int fromY, int toX, int toY) {
    // Codes outside 1..5 return before any counting or listing, which keeps the six-entry rows in
    // bounds; entry 0 is never counted.
    if (code < 1 || code > 5) return;
    // The current Ply indexes the counters, so it must lie within 0..MaxSearchPlies.
    ++ctx.SearchState.Counters.RuleViolations[ctx.SearchState.Ply][code];
    ++ctx.SearchState.Counters.TotalRuleViolations[code];
    // The counters above are kept whether or not debugging is on; only the listed line depends on
    // it.
    if (DebugEnabled) WriteCodeLine(ctx, dcRuleViolation, code, fromX, fromY, toX, toY);
}

void LogFlawedSequence(TSearchContext& ctx, int code) {
    // Only codes 1..6 fit the seven-entry rows; any other code returns before touching a counter.
    if (code < 1 || code > 6) return;
    ++ctx.SearchState.Counters.FlawedSequences[ctx.SearchState.Ply][code];
    ++ctx.SearchState.Counters.TotalFlawedSequences[code];
    // A flawed sequence carries no squares, so all four coordinates are written as zero.
    if (DebugEnabled) WriteCodeLine(ctx, dcFlawedSequence, code, 0, 0, 0, 0);
}

void FinishSearch() {
    // The callback runs only while the bar is shown and one is set, so a null callback is never
    // called.
    if (ProgressBarHidden == 0 && ProgressBarCallBack) ProgressBarCallBack(0, 0, 0, 0);
    // The debug file is closed whether or not the progress bar was shown.
    CloseDebugFile();
}

}  // namespace SearchPasses
