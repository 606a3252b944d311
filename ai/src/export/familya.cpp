// familya.cpp -- placeholder bodies of the exported functions, replaced module by module.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "tavik/tavikai.h"

extern "C" {

void AISetAIUserName(const char16_t* name) { }
const char16_t* AIGetTempName(void) { static const char16_t empty[1] = {0}; return empty; }
void AISetCurrentGameAuthor(const char16_t* name) { }
void AISetMoveTimerState(uint8_t state) { }
void AISetBestMoveState(uint8_t state) { }
void AISetProgressBarState(uint8_t state) { }
void AISetAggression(uint8_t on) { }
void AISetOneTimeBombs(uint8_t on) { }
void AISetFiveDiagonalMoves(uint8_t on) { }
void AISetSixJumpMoves(uint8_t on) { }
void AISetSevenBarrierMoves(uint8_t on) { }
void AISetRangeAttacks(uint8_t on) { }
void AISetPowerSquares(uint8_t setting) { }
void AISetSkillLevel(uint8_t level) { }
void AISetMoveTimeLimit(int32_t seconds) { }
void AISetTwoSquaresRule(uint8_t code) { }
void AISetMoreSquaresRule(uint8_t on) { }
void AISetContinuousChaseRule(uint8_t code) { }
void AISetResumedChaseRule(uint8_t on) { }
void AISetPositionRepetitionRule(uint8_t on) { }
void AISetGameMode(uint8_t code) { }
void AISetCustomPieceCount(uint8_t one, uint8_t two, uint8_t three, uint8_t four, uint8_t five, uint8_t six, uint8_t seven, uint8_t eight, uint8_t nine, uint8_t spy, uint8_t bombs) { }
void AISetSideToBoardTop(uint8_t value) { }
void AISetOpponentSetupIsRandom(uint8_t random) { }
void AISetAISetupIsRandom(uint8_t random) { }
void AISetAISetupWasBombed(uint8_t value) { }
void AIDebugSettings(uint8_t debugOn, uint8_t debugRoutes, uint8_t lastPly) { }
void AIDLLSetMoveTimerCallBack(TMoveTimerCallBack callBack) { }
void AIDLLSetBestMoveCallBack(TBestMoveCallBack callBack) { }
void AIDLLSetProgressBarCallBack(TProgressBarCallBack callBack) { }
void AIWriteDebugToBoardCallBack(TWriteDebugToBoardCallBack callBack) { }
void AIInitializeNewGame(void) { }
void AICreateAISetup(void) { }
const char16_t* AIGetAISetupName(void) { static const char16_t empty[1] = {0}; return empty; }
uint8_t AIGetAISetupPiece(uint8_t x, uint8_t y) { return 0; }
void AISetOpponentSetupPiece(uint8_t x, uint8_t y) { }
void AISetOpponentSetupPieceRank(uint8_t x, uint8_t y, uint8_t rank) { }
void AIStartGame(uint8_t start) { }
void AIMakeOpponentMove(uint8_t fromX, uint8_t fromY, uint8_t moverRank, uint8_t moverId, uint8_t toX, uint8_t toY, uint8_t targetRank, uint8_t targetId) { }
void AIGetAIMove(uint8_t* fromX, uint8_t* fromY, uint8_t* toX, uint8_t* toY, uint8_t* noMove, uint8_t* acceptsDraw) { }
void AIReturnAIMove(uint8_t fromX, uint8_t fromY, uint8_t moverRank, uint8_t moverId, uint8_t toX, uint8_t toY, uint8_t targetRank, uint8_t targetId) { }
void AISetGamePosition(const TBoard* board, const TMoveRecord* history, const TPositionSnapshot* snapshots, const TPieceCounts* counts, int32_t moveNumber, uint8_t strongestLottoRank) { }
void AIGetGamePosition(TBoard* board, TMoveRecord* history, TPositionSnapshot* snapshots, TPieceCounts* counts) { }
void AIEndGame(uint8_t result, uint8_t reason) { }
void AISaveInProgressGame(const char16_t* fileName, const char16_t* author, const char16_t* comment, const char16_t* aiSetupName, const char16_t* opponentSetupName, int32_t position, int32_t moveCount) { }
void AITerminate(void) { }

}
