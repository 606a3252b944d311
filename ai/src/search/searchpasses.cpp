// searchpasses.cpp -- rating passes wired as their modules land. Every body below that does nothing
// stands for a module not yet in the library; replace it with the forwarding call when it arrives.
#include "searchpasses.h"

#include <cstring>

#include "aftermove.h"
#include "boardknowledge.h"
#include "guesses.h"
#include "piecevalues.h"
#include "scanboard.h"
#include "squarethreats.h"
#include "threatcolumns.h"
#include "threats.h"
#include "trapped.h"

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
    TSearchCounters& c = SearchState.Counters;
    if (ply == 1) {
        // The root analysis runs once per search: the square counts start from it.
        std::memset(RouteSquaresOfPly, 0, sizeof RouteSquaresOfPly);
        TotalRouteSquares = 0;
    }
    ::CalcThreatsAndProtection(ply, side, c.RouteSearches[ply], c.TotalRouteSearches, RouteSquaresOfPly[ply],
                               TotalRouteSquares);
}

void RateSquareThreats() {
    if (SearchState.Ply == 1) {
        // Ply 1 runs once per search: the conversion, flaw and route-column counts start from it.
        ResetMoveCodeCounters();
        ResetRouteColumnCounters();
    }
    ::RateSquareThreats();
}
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
void MarkElevateGuessMoves() {}
void RateColumnFS() {}
void RateColumnZug() {}
void RateColumnRev() {}
void RateColumnLPE() {}
void RateColumnAUU() {}
void RateColumnAGP() {}
void RateOpponentUUColumns() {}
void RateColumnCA() {}
void RateColumnCD() {}
void RateColumnCO() {}
void RateColumnCF() {}
void RateColumnTER() {}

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

void OpenDebugFile() {}
void WriteDebugData() {}
void DumpSortedMoves() {}
void DumpBestSequence(const TSearchLine&) {}
void DumpSearchTotals() {}

void LogRuleViolation(int code, int, int, int, int) {
    if (code < 1 || code > 5) return;
    ++SearchState.Counters.RuleViolations[SearchState.Ply][code];
    ++SearchState.Counters.TotalRuleViolations[code];
}

void LogFlawedSequence(int code) {
    if (code < 1 || code > 6) return;
    ++SearchState.Counters.FlawedSequences[SearchState.Ply][code];
    ++SearchState.Counters.TotalFlawedSequences[code];
}

void FinishSearch() {
    if (ProgressBarHidden == 0 && ProgressBarCallBack) ProgressBarCallBack(0, 0, 0, 0);
}

}  // namespace SearchPasses
