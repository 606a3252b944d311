// tavikai.h -- the functions that the TavikAI library exports to the game program (family A).
// Texts are zero-terminated UTF-16; returned texts stay owned by the library.
// Callbacks run on the caller's thread during AIGetAIMove and must not call back into the library.
#pragma once

#include <cstdint>

#include "tavik/records.h"

#if defined(TAVIK_BUILDING_LIBRARY)
#define TAVIK_EXPORT __attribute__((visibility("default")))
#else
#define TAVIK_EXPORT
#endif

extern "C" {

typedef void (*TMoveTimerCallBack)(uint8_t show);
typedef void (*TBestMoveCallBack)(uint8_t show, uint8_t best, uint8_t examined);
typedef void (*TProgressBarCallBack)(uint8_t show, uint8_t min, uint8_t max, uint8_t position);
typedef void (*TWriteDebugToBoardCallBack)(uint8_t x, uint8_t y, uint8_t digit);

// Names and displays
TAVIK_EXPORT void AISetAIUserName(const char16_t* name);
TAVIK_EXPORT const char16_t* AIGetTempName(void);
TAVIK_EXPORT void AISetCurrentGameAuthor(const char16_t* name);
TAVIK_EXPORT void AISetMoveTimerState(uint8_t state);
TAVIK_EXPORT void AISetBestMoveState(uint8_t state);
TAVIK_EXPORT void AISetProgressBarState(uint8_t state);
// Move options
TAVIK_EXPORT void AISetAggression(uint8_t on);
TAVIK_EXPORT void AISetOneTimeBombs(uint8_t on);
TAVIK_EXPORT void AISetFiveDiagonalMoves(uint8_t on);
TAVIK_EXPORT void AISetSixJumpMoves(uint8_t on);
TAVIK_EXPORT void AISetSevenBarrierMoves(uint8_t on);
TAVIK_EXPORT void AISetRangeAttacks(uint8_t on);
TAVIK_EXPORT void AISetPowerSquares(uint8_t setting);
TAVIK_EXPORT void AISetSkillLevel(uint8_t level);
TAVIK_EXPORT void AISetMoveTimeLimit(int32_t seconds);
// Rules
TAVIK_EXPORT void AISetTwoSquaresRule(uint8_t code);
TAVIK_EXPORT void AISetMoreSquaresRule(uint8_t on);
TAVIK_EXPORT void AISetContinuousChaseRule(uint8_t code);
TAVIK_EXPORT void AISetResumedChaseRule(uint8_t on);
TAVIK_EXPORT void AISetPositionRepetitionRule(uint8_t on);
// Mode and setup flags
TAVIK_EXPORT void AISetGameMode(uint8_t code);
TAVIK_EXPORT void AISetCustomPieceCount(uint8_t one, uint8_t two, uint8_t three, uint8_t four, uint8_t five,
                                        uint8_t six, uint8_t seven, uint8_t eight, uint8_t nine, uint8_t spy,
                                        uint8_t bombs);
TAVIK_EXPORT void AISetSideToBoardTop(uint8_t value);
TAVIK_EXPORT void AISetOpponentSetupIsRandom(uint8_t random);
TAVIK_EXPORT void AISetAISetupIsRandom(uint8_t random);
TAVIK_EXPORT void AISetAISetupWasBombed(uint8_t value);
TAVIK_EXPORT void AIDebugSettings(uint8_t debugOn, uint8_t debugRoutes, uint8_t lastPly);
// Callbacks
TAVIK_EXPORT void AIDLLSetMoveTimerCallBack(TMoveTimerCallBack callBack);
TAVIK_EXPORT void AIDLLSetBestMoveCallBack(TBestMoveCallBack callBack);
TAVIK_EXPORT void AIDLLSetProgressBarCallBack(TProgressBarCallBack callBack);
TAVIK_EXPORT void AIWriteDebugToBoardCallBack(TWriteDebugToBoardCallBack callBack);
// New game and setups
TAVIK_EXPORT void AIInitializeNewGame(void);
TAVIK_EXPORT void AICreateAISetup(void);
TAVIK_EXPORT const char16_t* AIGetAISetupName(void);
TAVIK_EXPORT uint8_t AIGetAISetupPiece(uint8_t x, uint8_t y);
TAVIK_EXPORT void AISetOpponentSetupPiece(uint8_t x, uint8_t y);
TAVIK_EXPORT void AISetOpponentSetupPieceRank(uint8_t x, uint8_t y, uint8_t rank);
TAVIK_EXPORT void AIStartGame(uint8_t start);
// Moves
TAVIK_EXPORT void AIMakeOpponentMove(uint8_t fromX, uint8_t fromY, uint8_t moverRank, uint8_t moverId,
                                     uint8_t toX, uint8_t toY, uint8_t targetRank, uint8_t targetId);
TAVIK_EXPORT void AIGetAIMove(uint8_t* fromX, uint8_t* fromY, uint8_t* toX, uint8_t* toY, uint8_t* noMove,
                              uint8_t* acceptsDraw);
TAVIK_EXPORT void AIReturnAIMove(uint8_t fromX, uint8_t fromY, uint8_t moverRank, uint8_t moverId,
                                 uint8_t toX, uint8_t toY, uint8_t targetRank, uint8_t targetId);
// Position transfer: history and snapshots are buffers of 2000 records each.
TAVIK_EXPORT void AISetGamePosition(const TBoard* board, const TMoveRecord* history,
                                    const TPositionSnapshot* snapshots, const TPieceCounts* counts,
                                    int32_t moveNumber, uint8_t strongestLottoRank);
TAVIK_EXPORT void AIGetGamePosition(TBoard* board, TMoveRecord* history, TPositionSnapshot* snapshots,
                                    TPieceCounts* counts);
// End, save, exit
TAVIK_EXPORT void AIEndGame(uint8_t result, uint8_t reason);
TAVIK_EXPORT void AISaveInProgressGame(const char16_t* fileName, const char16_t* author, const char16_t* comment,
                                       const char16_t* aiSetupName, const char16_t* opponentSetupName,
                                       int32_t position, int32_t moveCount);
TAVIK_EXPORT void AITerminate(void);

// Hosts may define these to show the library's messages in their own way; otherwise they go to stderr.
// TavikShowFailure gets the messages that report a failure (a file not written, a database not usable);
// a host without it gets them through TavikShowMessage.
void TavikShowMessage(const char* text);
void TavikShowFailure(const char* text);

}  // extern "C"
