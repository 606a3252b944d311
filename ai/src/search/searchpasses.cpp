// searchpasses.cpp -- the search's entries into the knowledge, evaluation, rating and listing modules:
// each forwards to its module, the counters of rule violations and flawed sequences are kept here.
#include "searchpasses.h"

#include <cstring>

#include "aftermove.h"
#include "boardknowledge.h"
#include "debuglistings.h"
#include "guesses.h"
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

void MakeInitialGuesses() { ::MakeInitialGuesses(); }
// The knowledge update also refreshes the bomb, flag and rank odds; the guess upkeep applies the guess
// rules for the opponent's last move.
void UpdateBoardKnowledge() { ::UpdateBoardKnowledge(); }
void UpdateGuesses() { ::UpdateGuesses(); }
void CheckNoAttackAfterAIMove(int fromX, int fromY, int toX, int toY) {
    ::CheckNoAttackAfterAIMove(static_cast<uint8_t>(fromX), static_cast<uint8_t>(fromY), static_cast<uint8_t>(toX),
                               static_cast<uint8_t>(toY));
}

void CalcThreatsAndProtection(int ply, int side) {
    if (ply < 1 || ply > MaxSearchPlies) return;
    TSearchCounters& c = Ctx().SearchState.Counters;
    ::CalcThreatsAndProtection(ply, side, c.RouteSearches[ply], c.TotalRouteSearches, Ctx().RouteSquaresOfPly[ply],
                               Ctx().TotalRouteSquares);
}

void RateSquareThreats() { ::RateSquareThreats(); }
void MarkSafeCaptures() { ::MarkSafeCaptures(); }
void RateTargetValues() { ::RateTargetValues(); }
void PredictAttackOutcomes() { ::PredictAttackOutcomes(); }
void MarkTrappedAttackers() { ::MarkTrappedAttackers(); }
void ConvertAIAttacks() { ::ConvertAIAttacks(); }
void ConvertOpponentAttacks() { ::ConvertOpponentAttacks(); }
void MarkFlawedMoves() { ::MarkFlawedMoves(); }
void RateAttackColumn() { ::RateAttackColumn(); }
void RateRouteThreats() { ::RateRouteThreats(); }
void RateColumnTF() { ::RateColumnTF(); }
void RateColumnTB() { ::RateColumnTB(); }
void RateColumnTU() { ::RateColumnTU(); }
void RateColumnFP() { ::RateColumnFP(); }
void RateColumnBP() { ::RateColumnBP(); }
void BalanceThreatColumns() { ::BalanceThreatColumns(); }
void KeepStrongestThreat() { ::KeepStrongestThreat(); }
void KeepStrongestProtection() { ::KeepStrongestProtection(); }
void MarkElevateGuessMoves() { ::MarkElevateGuessMoves(); }
void RateColumnFS() { ::RateColumnFS(); }
void RateColumnZug() { ::RateColumnZug(); }
void RateColumnRev() { ::RateColumnRev(); }
void RateColumnLPE() { ::RateColumnLPE(); }
void RateColumnAUU() { ::RateColumnAUU(); }
void RateColumnAGP() { ::RateColumnAGP(); }
void RateOpponentUUColumns() { ::RateOpponentUUColumns(); }
void RateColumnCA() { ::RateColumnCA(); }
void RateColumnCD() { ::RateColumnCD(); }
void RateColumnCO() { ::RateColumnCO(); }
void RateColumnCF() { ::RateColumnCF(); }
void RateColumnTER() { ::RateColumnTER(); }

int32_t PieceValue(int x, int y, int rank, int side) { return ::PieceValue(x, y, rank, side); }

uint8_t PieceClass(int rank) { return ::PieceClass(rank); }

void NeighbourSummary(int x, int y, int side, uint8_t summary[28]) {
    static_assert(sizeof(TNeighbourSummary) == 28);
    const TNeighbourSummary found = ::NeighbourSummary(x, y, side);
    std::memcpy(summary, &found, sizeof found);
}

// The scans answer the count in bytes[0] and the percentage in bytes[1], and return the offset.
int32_t UUNeighbourScan(int x, int y, int rank, uint8_t bytes[2]) {
    int32_t offset = 0;
    ::UUNeighbourScan(x, y, rank, bytes[0], bytes[1], offset);
    return offset;
}

int32_t UUNeighbourScanExtra(int x, int y, int rank, uint8_t bytes[2]) {
    int32_t offset = 0;
    ::UUNeighbourScanExtra(x, y, rank, bytes[0], bytes[1], offset);
    return offset;
}

void OpenDebugFile() { ::OpenDebugFile(); }
void WriteDebugData() { ::WriteDebugData(); }
void DumpSortedMoves() { ::DumpSortedMoves(); }
void DumpBestSequence(const TSearchLine& line) { ::DumpBestSequence(line); }
void DumpSearchTotals() { ::DumpSearchTotals(); }

void LogRuleViolation(int code, int fromX, int fromY, int toX, int toY) {
    if (code < 1 || code > 5) return;
    ++Ctx().SearchState.Counters.RuleViolations[Ctx().SearchState.Ply][code];
    ++Ctx().SearchState.Counters.TotalRuleViolations[code];
    if (DebugEnabled) WriteCodeLine(dcRuleViolation, code, fromX, fromY, toX, toY);
}

void LogFlawedSequence(int code) {
    if (code < 1 || code > 6) return;
    ++Ctx().SearchState.Counters.FlawedSequences[Ctx().SearchState.Ply][code];
    ++Ctx().SearchState.Counters.TotalFlawedSequences[code];
    if (DebugEnabled) WriteCodeLine(dcFlawedSequence, code, 0, 0, 0, 0);
}

void FinishSearch() {
    if (ProgressBarHidden == 0 && ProgressBarCallBack) ProgressBarCallBack(0, 0, 0, 0);
    CloseDebugFile();
}

}  // namespace SearchPasses
