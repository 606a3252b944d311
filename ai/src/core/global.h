// global.h -- the library's whole game state, declarations only. All of it describes one game at a
// time; each block names the module that writes it. Definitions live in global.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "tavik/records.h"
#include "tavik/tavikai.h"

// Position and move counter (implementmove, changelog, the exports).
extern TBoard AIBoard;              // the AI's model: own squares true ranks, opponent squares beliefs
extern TBoard PreviousBoard;        // AIBoard after the last recorded move
extern TBoard StartBoard;           // AIBoard at game start
extern TMoveHistory AIMoveHistory;  // [1..2000]
extern TPositionHistory AIPositionHistory;  // [1..2000]
extern TPieceCounts AIRemainingPieces;
extern int32_t AIMoveNumber;        // the move about to be made; 1 after a new-game reset
extern uint8_t StrongestLottoRank;  // 255 = none
extern int32_t SavedRatingColumns[RatingColumnCount];

// Game settings set by the host (the exports). Names ending in Off or Hidden hold 1 for off.
extern uint8_t AIGameMode;
extern uint8_t Aggression;
extern uint8_t OneTimeBombs;
extern uint8_t DiagonalMovesOff;
extern uint8_t JumpMovesOff;
extern uint8_t BarrierMovesOff;
extern uint8_t RangeAttacksOff;
extern uint8_t PowerSquaresSetting;  // 0 moves and attacks, 1 moves only, 2 disabled
extern uint8_t SkillLevel;           // 1..3
extern int32_t MoveTimeLimit;        // seconds
extern uint8_t TwoSquaresSetting;    // 0 three moves, 1 five moves, 2 disabled
extern uint8_t MoreSquaresOff;
extern uint8_t ContinuousChaseSetting;  // 0 five moves, 1 ten moves, 2 disabled
extern uint8_t ResumedChaseOff;
extern uint8_t PositionRepetitionOff;
extern uint8_t SetupIsRandom[3];     // [1] AI, [2] opponent; 0 = designed
extern uint8_t AISetupBombed;
extern uint8_t MoveTimerHidden;
extern uint8_t BestMoveHidden;
extern uint8_t ProgressBarHidden;
extern uint8_t SideToBoardTop;
extern uint8_t DebugEnabled;
extern uint8_t DebugRoutes;
extern int32_t DebugLastPly;

// Option-file settings (ini): 0 Enabled, 1 Disabled.
extern uint8_t HeartbeatOption;
extern uint8_t MoveLoggingOption;
extern uint8_t BombedFlagsOption;
extern uint8_t LottoDefenseOption;
extern uint8_t SetupMatchingOption;
extern uint8_t BluffDefenseOption;
extern uint8_t MatchThreshold;
extern std::string CreateGameOptions;
extern std::string JoinGameOptions;

// Mode geometry (mode: InitGameMode).
struct TBarrierCrossing {
    uint8_t Valid;
    uint8_t X;
    uint8_t Y;
};
struct TModeCounts {
    uint8_t AIRankCounts[11];        // [1..10]
    uint8_t AIBombsPerSide;
    uint8_t AIMobilesPerSide;
    uint8_t AIPiecesPerSide;
};
extern uint8_t AIBoardColumns;
extern uint8_t AIBoardRows;
extern uint8_t FirstAISetupRow;
extern uint8_t AIPowerRow;                    // 6 in Enhanced, else 0
extern uint8_t AIPowerColumns[12];            // [1..11], 1 on power-square columns
extern uint8_t EnhancedBoard;
extern uint8_t AILakeMap[121];                // byte (row - 1) * 11 + (column - 1), nonzero on lakes
extern TBarrierCrossing AIBarrierCrossings[12][12];  // [x][y], 1..11
extern uint8_t AIPieceList[44][2];            // [piece][side - 1]: Flag, Bombs, then ranks 1..10
extern TModeCounts ModeCounts;                // the live counts of the mode
extern TModeCounts CustomPieceCounts;         // the Blitz counts as the host set them
// Row and column sets, [1..11], 1 = member.
extern uint8_t AISetupRowSet[12];
extern uint8_t OpponentSetupRowSet[12];
extern uint8_t LaneColumnSet[12];
extern uint8_t LaneStartColumnSet[12];
extern uint8_t LakeColumnSet[12];

// Direction tables (filled at load and by the new-game reset); their order fixes every scan order.
struct TDirection {
    int32_t DX;
    int32_t DY;
};
// AIDirectionTables: [0..3] orthogonal, [4..7] diagonal first form, [8..11] diagonal second form,
// [12..15] jump, [16..23] the eight neighbours.
extern TDirection AIDirectionTables[24];
constexpr int DirOrthogonal = 0;
constexpr int DirDiagonal1 = 4;
constexpr int DirDiagonal2 = 8;
constexpr int DirJump = 12;
constexpr int DirEight = 16;
void FillDirectionTables();

// Results for the host (search, AIEndGame).
extern uint8_t AINoMove;
extern uint8_t AIAcceptsDraw;
extern int32_t TotalAIMilliseconds;
extern uint8_t GameResult[2];   // result, reason

// Names and files (the exports).
extern std::string AIDataFolder;   // with a trailing "/"
extern std::string AIUserName;
extern std::string CurrentGameAuthor;
extern std::string AITempFileName;
extern std::string AISetupName;
extern TMoveTimerCallBack MoveTimerCallBack;
extern TBestMoveCallBack BestMoveCallBack;
extern TProgressBarCallBack ProgressBarCallBack;
extern TWriteDebugToBoardCallBack WriteDebugToBoardCallBack;

// Typed constants.
extern const char* const AttackResultNames[5];   // six characters each, by TAttackResult
extern const char RankLetters[16];               // "0123456789SFBUM", by TPieceCode

// Utilities.
inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }
// FloatMin returns the smaller of two doubles; a when they are equal.
inline double FloatMin(double a, double b) { return b < a ? b : a; }
// RoundHalfEven turns a real into an integer, halves to even.
int RoundHalfEven(long double value);

// ShowMessage passes a text to the host's message box, or to standard error when the host has none.
void ShowMessage(const std::string& text);
