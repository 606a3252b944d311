// searchpasses.h -- the one place where the search reaches the knowledge, evaluation, rating and
// listing modules that surround it. Each entry forwards to its module.
#pragma once

#include <cstdint>

#include "searchstate.h"

namespace SearchPasses {

// Knowledge refresh before the search (guesses, census, knowledge dump) and the check after it.
void MakeInitialGuesses();
void UpdateBoardKnowledge();
void UpdateGuesses();
void CheckNoAttackAfterAIMove(int fromX, int fromY, int toX, int toY);

// Route and threat analysis of the position (runs while two more plies follow).
void CalcThreatsAndProtection(int ply, int side);

// Evaluation passes of one ply, in the order SearchPly calls them.
void RateSquareThreats();
void MarkSafeCaptures();
void RateTargetValues();
void PredictAttackOutcomes();
void MarkTrappedAttackers();
void ConvertAIAttacks();
void ConvertOpponentAttacks();
void MarkFlawedMoves();
void RateAttackColumn();
void RateRouteThreats();
void RateColumnTF();
void RateColumnTB();
void RateColumnTU();
void RateColumnFP();
void RateColumnBP();
void BalanceThreatColumns();
void KeepStrongestThreat();
void KeepStrongestProtection();
void MarkElevateGuessMoves();
void RateColumnFS();
void RateColumnZug();
void RateColumnRev();
void RateColumnLPE();
void RateColumnAUU();
void RateColumnAGP();
void RateOpponentUUColumns();
void RateColumnCA();
void RateColumnCD();
void RateColumnCO();
void RateColumnCF();
void RateColumnTER();

// Values and neighbourhood facts that AddMove stores in each record.
int32_t PieceValue(int x, int y, int rank, int side);
uint8_t PieceClass(int rank);
void NeighbourSummary(int x, int y, int side, uint8_t summary[28]);
// UUNeighbourScan and UUNeighbourScanExtra: the integer result and the two byte results.
int32_t UUNeighbourScan(int x, int y, int rank, uint8_t bytes[2]);
int32_t UUNeighbourScanExtra(int x, int y, int rank, uint8_t bytes[2]);

// Debug listings.
void OpenDebugFile();
void WriteDebugData();
void DumpSortedMoves();
void DumpBestSequence(const TSearchLine& line);
void DumpSearchTotals();
// LogRuleViolation and LogFlawedSequence count the code for the current ply (and list it while
// debugging is on).
void LogRuleViolation(int code, int fromX, int fromY, int toX, int toY);
void LogFlawedSequence(int code);
// FinishSearch closes the progress display (when shown) and the debug file.
void FinishSearch();

}  // namespace SearchPasses
