// global.h -- the library's whole game state, declarations only. All of it describes one game at a
// time; each block names the module that writes it. Definitions live in global.cpp.
#pragma once

#include <cmath>
#if defined(__x86_64__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <string>

#include "geometry.h"
#include "tavik/records.h"
#include "tavik/tavikai.h"

// Position and move counter (implementmove, changelog, the exports). The position the AI plays from
// (AIBoard, AIRemainingPieces, AIMoveNumber, AIMoveHistory) is the search's to write and lives in the
// search context (searchcontext.h): the game's context on the host's thread, a worker's copy on a worker.
extern TBoard PreviousBoard;        // the AI board after the last recorded move
extern TBoard StartBoard;           // the AI board at game start
extern TPositionHistory AIPositionHistory;  // [1..2000]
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

// Mode geometry (mode: InitGameMode). The geometry variables name the fields of AIModeGeometry, the
// record that the shared move routines take, so both always agree; likewise the per-side counts name
// the fields of ModeCounts.
extern TModeGeometry AIModeGeometry;
inline uint8_t& AIBoardColumns = AIModeGeometry.Columns;
inline uint8_t& AIBoardRows = AIModeGeometry.Rows;
inline uint8_t& FirstAISetupRow = AIModeGeometry.FirstAISetupRow;
inline uint8_t& AIPowerRow = AIModeGeometry.PowerRow;                // 6 in Enhanced, else 0
inline uint8_t (&AIPowerColumns)[12] = AIModeGeometry.PowerColumns;  // [1..11], 1 on power columns
inline uint8_t& EnhancedBoard = AIModeGeometry.Enhanced;
inline uint8_t (&AILakeMap)[121] = AIModeGeometry.LakeMap;  // byte (row - 1) * 11 + (column - 1)
inline TBarrierCrossing (&AIBarrierCrossings)[12][12] = AIModeGeometry.BarrierCrossings;  // [x][y]
// Row and column sets, [1..11], 1 = member.
inline uint8_t (&AISetupRowSet)[12] = AIModeGeometry.AISetupRowSet;
inline uint8_t (&OpponentSetupRowSet)[12] = AIModeGeometry.OpponentSetupRowSet;
inline uint8_t (&LaneColumnSet)[12] = AIModeGeometry.LaneColumnSet;
inline uint8_t (&LaneStartColumnSet)[12] = AIModeGeometry.LaneStartColumnSet;
inline uint8_t (&LakeColumnSet)[12] = AIModeGeometry.LakeColumnSet;
extern uint8_t AIPieceList[MaxPiecesPerSide][2];  // [piece][side - 1]: Flag, Bombs, then ranks 1..10
extern TModeCounts ModeCounts;                // the live counts of the mode
extern TModeCounts CustomPieceCounts;         // the Blitz counts as the host set them
inline uint8_t (&AIRankCounts)[11] = ModeCounts.AIRankCounts;  // [1..10]
inline uint8_t& AIBombsPerSide = ModeCounts.AIBombsPerSide;
inline uint8_t& AIMobilesPerSide = ModeCounts.AIMobilesPerSide;
inline uint8_t& AIPiecesPerSide = ModeCounts.AIPiecesPerSide;

// Direction tables (filled at load and by the new-game reset); their order fixes every scan order.
struct TDirection {
    int32_t DX;
    int32_t DY;
};
// AIDirectionTables: [0..3] orthogonal, [4..7] diagonal first form, [8..11] diagonal second form,
// [12..15] jump, [16..23] the eight neighbours.
extern TDirection AIDirectionTables[24];
// DirectionOrder: the values the tables always hold, for scans that want them as constants.
constexpr TDirection DirectionOrder[24] = {
    {0, 1}, {1, 0}, {-1, 0}, {0, -1},                                  // orthogonal
    {-1, -1}, {1, 1}, {-1, 1}, {1, -1},                                // diagonal, first form
    {1, 1}, {-1, -1}, {-1, 1}, {1, -1},                                // diagonal, second form
    {0, 2}, {2, 0}, {-2, 0}, {0, -2},                                  // jump
    {0, 1}, {1, 0}, {-1, 0}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}  // eight neighbours
};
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

// Random generator and the knowledge flags that the new-game reset clears (implementmove, paths).
// Random(n) draws 0..n-1 (0 when n < 1); Randomize re-seeds from the clock. SetRandomSeed seeds with a
// fixed value that every later Randomize reuses, so tests can reproduce the draws of a whole game.
int Random(int n);
void Randomize();
void SetRandomSeed(uint32_t seed);
struct TSquareRef {
    uint8_t X;
    uint8_t Y;
};
extern TSquareRef AIFlagSquare;       // (0, 0) = not known
extern uint8_t AIFlagBombedIn;
extern uint8_t OpponentFlagBombedIn;
extern uint8_t LottoDefenseActive;

// Knowledge statistics (census, boardknowledge; the guess counts by guesses): recomputed from the board
// before every search by UpdateBoardKnowledge; read as reset (zero) until then. Arrays by rank and side
// are [rank 1..12][side 1..2]; on the AI's side "known" and "unknown" mean known to the opponent. The
// Beat counts sum the other side's pieces of ranks 1..10; the percentages are integer percents (the
// unknown unmoved "I beat" share counts the Flag and may pass 100).
struct TSideStatistics {
    uint8_t KnownPieces[13][3];
    uint8_t MatchedPieces[13][3];
    uint8_t UnknownPieces[13][3];        // live pieces not known to the other side
    uint8_t GuessedPieces[13][3];        // pieces believed the rank 1..10 by a guess or match
    uint8_t GuessedBeatMe[13][3];        // the other side's guessed pieces that beat the rank
    uint8_t MobilesIBeat[13][3];
    uint8_t MobilesBeatMe[13][3];
    uint8_t UnknownIBeat[13][3];
    uint8_t UnknownBeatMe[13][3];
    uint8_t UnknownIBeatPercent[13][3];
    uint8_t UnknownBeatMePercent[13][3];
    uint8_t UUIBeatPercent[13][3];
    uint8_t UUBeatMePercent[13][3];
};
struct TSideTotals {
    uint8_t StrongestMobile;             // 255 when none
    uint8_t SuperiorPieceCount;
    uint8_t StrongestUnknownMobile;      // 255 when none
    uint8_t WeakestUnknownMobile;        // 0 when none
    uint8_t KnownMobiles;
    uint8_t UnknownMoved;
    uint8_t UnknownMobiles;
    uint8_t UnknownUnmovedPieces;
    uint8_t UnknownUnmovedMobiles;
    int32_t MobileValue;
    double MobileRatio;
    double MobileValueRatio;
};
// TOddsTriple: percent chances that an unknown unmoved piece is a Bomb, the Flag or anything else.
struct TOddsTriple {
    uint8_t Bomb;
    uint8_t Flag;
    uint8_t Other;
};
extern TSideTotals SideTotals[3];              // [side 1..2]
extern TOddsTriple UUWeightedOdds[12][12];     // [row 1..11][column 1..11]
extern uint8_t OpponentFlagKnown;

// Bomb and flag odds (bombflagodds): recomputed with the census before every search; UUWeightedOdds
// above is written there too (0 on every square that was not unknown and unmoved).
// TBombNeighbourMark: on a believed Bomb or unknown unmoved piece, the highest enclosure category of a
// neighbouring flag candidate and that candidate's square; Mark 1 when the candidate looks like the
// Flag (category at least 5, flag percent at least 10).
struct TBombNeighbourMark {
    uint8_t Mark;        // 1: likely a flag protector
    uint8_t Category;    // highest category of a neighbouring flag candidate
    uint8_t X;           // that candidate's column and row
    uint8_t Y;
};
extern uint8_t FlagEnclosureMap[12][12];                  // [row 1..11][column 1..11], category 0..9
extern TBombNeighbourMark BombNeighbourMarks[12][12];     // [row 1..11][column 1..11]

// Rank odds (rankodds): recomputed with the census before every search. Percent chances by rank.
extern uint8_t UUMobileRankOdds[12][12][11];   // [row 1..11][column 1..11][rank 1..10], unknown unmoved
extern uint8_t GuessedRankOdds[12][12][11];    // [row 1..11][column 1..11][rank 1..10], guessed pieces
extern int32_t UUAttackWinPercent[12][12][11]; // [row 1..11][column 1..11][AI rank 1..10], rows 1..4

// Last-move summary (guessrules): what the opponent's last move won or escaped, and where the AI's
// move before it went; refilled by the guess rules after each opponent move.
extern TSquareRef LastFrom;
extern TSquareRef LastTo;
extern uint8_t GainKind;          // 0 nothing, 1 a gain, 2 an escape
extern int32_t GainValue;
extern uint8_t GainPieceId;
extern uint8_t EscapedThreat;
extern uint8_t ThreatenerId;
extern TSquareRef AILastFrom;     // (0, 0) before the AI's third move
extern TSquareRef AILastTo;

// Neighbour scans (scanboard). TNeighbourSummary: the pieces of one side that can strike a square next
// move, 28 bytes as the search stores it; statuses are those of the striker's square.
struct TNeighbourSummary {
    uint8_t SpyAdjacent;         // 1: a striker known as rank 10
    uint8_t DiagonalId;          // a rank-5 piece on a diagonal neighbour
    uint8_t DiagonalX;
    uint8_t DiagonalY;
    uint8_t BarrierId;           // a rank-7 piece whose barrier crossing lands on the square
    uint8_t BarrierX;
    uint8_t BarrierY;
    uint8_t JumpId;              // a rank-6 piece two squares away that can jump onto the square
    uint8_t JumpX;
    uint8_t JumpY;
    uint8_t SpyRank;             // 10 when SpyAdjacent is set
    uint8_t SpyId;
    uint8_t SpyX;
    uint8_t SpyY;
    uint8_t StrongestId;
    uint8_t StrongestRank;       // lowest rank number among all strikers, 1..10; 255 none
    uint8_t StrongestX;
    uint8_t StrongestY;
    uint8_t DiagonalStatus;
    uint8_t BarrierStatus;
    uint8_t JumpStatus;
    uint8_t SpyStatus;
    uint8_t StrongestStatus;
    uint8_t Reserved[5];
};
static_assert(sizeof(TNeighbourSummary) == 28);
// NeighbourSummaryTable[row 1..11][column 1..11][side 1..2], filled at the start of each threat
// analysis for the whole play area.

// Game statistics (setups writes AISetupNumber; the opponent statistics module, userdata, the rest). The
// new-game reset zeroes GameStats and MatchedSetup.
struct TLottoAttack {
    uint8_t DefenderRank;
    uint8_t AttackerRank;
    uint8_t Column;                  // the attacked computer piece's square
    uint8_t Row;
};
struct TGameStats {
    uint8_t LottoCount;              // lotto attacks this game
    uint8_t LottoWins;               // those won by the attacker
    int32_t MatchedSetupNumber;      // 0 = none
    int32_t GameNumber;
    int32_t AISetupNumber;           // a "Setup Number", 99999 random, 77777 generated Blitz
    int32_t SetupsMatched;
    int32_t SetupsUnmatched;
    TLottoAttack LottoAttackList[45];  // [1..44]; entries 1..LottoCount used
};
extern TGameStats GameStats;
// MatchedSetup[setup row 1..4][column 1..11]: the ranks of the matched stored setup of the opponent, 0
// where it holds none or nothing is matched. Setup row 1 is the opponent's back row.
extern uint8_t MatchedSetup[12][12];

// Typed constants.
extern const char* const AttackResultNames[5];   // six characters each, by TAttackResult
extern const char RankLetters[16];               // "0123456789SFBUM", by TPieceCode

// Utilities.
inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }
// FloatMin returns the smaller of two doubles; a when they are equal.
inline double FloatMin(double a, double b) { return b < a ? b : a; }
// RoundHalfEven turns a real into an integer, halves to even. It rounds in the default rounding mode
// without saving the floating-point environment (the hot paths of the search call it millions of
// times); values beyond the int range saturate.
inline int RoundHalfEven(long double value) {
#if defined(__x86_64__) || defined(__i386__)
    long long rounded;   // llrintl itself: the x87 store rounds by the control word, halves to even
    __asm__("fistpll %0" : "=m"(rounded) : "t"(value) : "st");
#else
    const long long rounded = std::llrint(value);
#endif
    if (rounded > INT32_MAX) return INT32_MAX;
    if (rounded < INT32_MIN) return INT32_MIN;
    return static_cast<int>(rounded);
}
// RoundHalfEven of a double: the same rounding by the SSE conversion, which reads the default mode from
// its own control register and spares the value the trip through memory onto the x87 stack. Out of
// range both conversions give the same integer indefinite, which saturates alike.
inline int RoundHalfEven(double value) {
#if defined(__x86_64__)
    const long long rounded = _mm_cvtsd_si64(_mm_set_sd(value));
    if (rounded > INT32_MAX) return INT32_MAX;
    if (rounded < INT32_MIN) return INT32_MIN;
    return static_cast<int>(rounded);
#else
    return RoundHalfEven(static_cast<long double>(value));
#endif
}

// ShowMessage passes a text to the host's message box, or to standard error when the host has none.
void ShowMessage(const std::string& text);
// ShowFailure passes a text that reports a failure to the host's failure box, else as ShowMessage does.
void ShowFailure(const std::string& text);
