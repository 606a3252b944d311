// searchpasses.h -- the one place where the search reaches the knowledge, evaluation, rating and
// listing modules that surround it. Each entry forwards to its module.
#pragma once

#include <cstdint>

#include "searchstate.h"

struct TPositionContext;
struct TKnowledgeContext;
struct TSearchContext;

namespace SearchPasses {

// Knowledge refresh before the search (guesses, census, knowledge dump) and the check after it.
void MakeInitialGuesses(TPositionContext& ctx);
void UpdateBoardKnowledge(TPositionContext& ctx);
void UpdateGuesses(TKnowledgeContext& ctx);
void CheckNoAttackAfterAIMove(TPositionContext& ctx, int fromX, int fromY, int toX, int toY);

// Route and threat analysis of the position (runs while two more plies follow).
void CalcThreatsAndProtection(TSearchContext& ctx, int ply, int side);

// Evaluation passes of one ply, in the order SearchPly calls them.
void RateSquareThreats(TSearchContext& ctx);
void MarkSafeCaptures(TSearchContext& ctx);
void RateTargetValues(TSearchContext& ctx);
void PredictAttackOutcomes(TSearchContext& ctx);
void MarkTrappedAttackers(TSearchContext& ctx);
void ConvertAIAttacks(TSearchContext& ctx);
void ConvertOpponentAttacks(TSearchContext& ctx);
void MarkFlawedMoves(TSearchContext& ctx);
void RateAttackColumn(TSearchContext& ctx);
void RateRouteThreats(TSearchContext& ctx);
void RateColumnTF(TSearchContext& ctx);
void RateColumnTB(TSearchContext& ctx);
void RateColumnTU(TSearchContext& ctx);
void RateColumnFP(TSearchContext& ctx);
void RateColumnBP(TSearchContext& ctx);
void BalanceThreatColumns(TSearchContext& ctx);
void KeepStrongestThreat(TSearchContext& ctx);
void KeepStrongestProtection(TSearchContext& ctx);
void MarkElevateGuessMoves(TSearchContext& ctx);
void RateColumnFS(TSearchContext& ctx);
void RateColumnZug(TSearchContext& ctx);
void RateColumnRev(TSearchContext& ctx);
void RateColumnLPE(TSearchContext& ctx);
void RateColumnAUU(TSearchContext& ctx);
void RateColumnAGP(TSearchContext& ctx);
void RateOpponentUUColumns(TSearchContext& ctx);
void RateColumnCA(TSearchContext& ctx);
void RateColumnCD(TSearchContext& ctx);
void RateColumnCO(TSearchContext& ctx);
void RateColumnCF(TSearchContext& ctx);
void RateColumnTER(TSearchContext& ctx);

// Values and neighbourhood facts that AddMove stores in each record.
int32_t PieceValue(TPositionContext& ctx, int x, int y, int rank, int side);
uint8_t PieceClass(int rank);
void NeighbourSummary(TPositionContext& ctx, int x, int y, int side, uint8_t summary[28]);
// UUNeighbourScan and UUNeighbourScanExtra: the integer result and the two byte results.
int32_t UUNeighbourScan(TPositionContext& ctx, int x, int y, int rank, uint8_t bytes[2]);
int32_t UUNeighbourScanExtra(TPositionContext& ctx, int x, int y, int rank, uint8_t bytes[2]);

// Debug listings.
void OpenDebugFile(TSearchContext& ctx);
void WriteDebugData(TPositionContext& ctx);
void DumpSortedMoves(TSearchContext& ctx);
void DumpBestSequence(TSearchContext& ctx, const TSearchLine& line);
void DumpSearchTotals(TSearchContext& ctx);
// LogRuleViolation and LogFlawedSequence count the code for the current ply (and list it while
// debugging is on).
void LogRuleViolation(TSearchContext& ctx, int code, int fromX, int fromY, int toX, int toY);
void LogFlawedSequence(TSearchContext& ctx, int code);
// FinishSearch closes the progress display (when shown) and the debug file.
void FinishSearch();

}  // namespace SearchPasses
