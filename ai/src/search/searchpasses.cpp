// searchpasses.cpp -- rating passes wired as their modules land. Every body below that does nothing
// stands for a module not yet in the library; replace it with the forwarding call when it arrives.
#include "searchpasses.h"

#include <cstring>

namespace SearchPasses {

void MakeInitialGuesses() {}
void UpdateBoardKnowledge() {}
void UpdateGuesses() {}
void CheckNoAttackAfterAIMove(int, int, int, int) {}

void CalcThreatsAndProtection(int, int) {}

void RateSquareThreats() {}
void MarkSafeCaptures() {}
void RateTargetValues() {}
void PredictAttackOutcomes() {}
void MarkTrappedAttackers() {}
void ConvertAIAttacks() {}
void ConvertOpponentAttacks() {}
void MarkFlawedMoves() {}
void RateAttackColumn() {}
void RateRouteThreats() {}
void RateColumnTF() {}
void RateColumnTB() {}
void RateColumnTU() {}
void RateColumnFP() {}
void RateColumnBP() {}
void BalanceThreatColumns() {}
void KeepStrongestThreat() {}
void KeepStrongestProtection() {}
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

int32_t PieceValue(int, int, int, int) { return 0; }

uint8_t PieceClass(int rank) {
    // 1 the four strongest ranks, 2 the Five, 3 Six, Seven and Nine, 4 the Eight, 5 the Spy.
    if (rank >= 1 && rank <= 4) return 1;
    switch (rank) {
    case 5: return 2;
    case 6: case 7: case 9: return 3;
    case 8: return 4;
    case 10: return 5;
    default: return 0;
    }
}

void NeighbourSummary(int, int, int, uint8_t summary[28]) { std::memset(summary, 0, 28); }

int32_t UUNeighbourScan(int, int, int, uint8_t bytes[2]) {
    bytes[0] = bytes[1] = 0;
    return 0;
}

int32_t UUNeighbourScanExtra(int, int, int, uint8_t bytes[2]) {
    bytes[0] = bytes[1] = 0;
    return 0;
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
