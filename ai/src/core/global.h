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

// The library's state is a few records, each with one owning instance below: the game's options, the
// mode, the game record, the picture of the opponent, the last-move summary, the host's callbacks and
// the names and folders. A search only reads them (its context sees the options through a const
// pointer); the exports and the modules named at each record write them between searches. The
// position the AI plays from (AIBoard, AIRemainingPieces, AIMoveNumber, AIMoveHistory) is the search's
// to write and lives in the search context (searchcontext.h): the game's context on the host's thread,
// a worker's copy on a worker.

// TGameOptions: the game settings the host sets through the exports, and the option-file settings
// (ini). Names ending in Off or Hidden hold 1 for off; the option-file settings hold 0 Enabled, 1
// Disabled.
struct TGameOptions {
    uint8_t AIGameMode;
    uint8_t Aggression;
    uint8_t OneTimeBombs;
    uint8_t DiagonalMovesOff;
    uint8_t JumpMovesOff;
    uint8_t BarrierMovesOff;
    uint8_t RangeAttacksOff;
    uint8_t PowerSquaresSetting;     // 0 moves and attacks, 1 moves only, 2 disabled
    uint8_t SkillLevel;              // 1..3
    int32_t MoveTimeLimit;           // seconds
    uint8_t TwoSquaresSetting;       // 0 three moves, 1 five moves, 2 disabled
    uint8_t MoreSquaresOff;
    uint8_t ContinuousChaseSetting;  // 0 five moves, 1 ten moves, 2 disabled
    uint8_t ResumedChaseOff;
    uint8_t PositionRepetitionOff;
    uint8_t SetupIsRandom[3];        // [1] AI, [2] opponent; 0 = designed
    uint8_t AISetupBombed;
    uint8_t MoveTimerHidden;
    uint8_t BestMoveHidden;
    uint8_t ProgressBarHidden;
    uint8_t SideToBoardTop;
    uint8_t DebugEnabled;
    uint8_t DebugRoutes = 1;
    int32_t DebugLastPly = 1;
    // Option-file settings (ini).
    uint8_t HeartbeatOption;
    uint8_t MoveLoggingOption;
    uint8_t BombedFlagsOption;
    uint8_t LottoDefenseOption;
    uint8_t SetupMatchingOption;
    uint8_t BluffDefenseOption;
    uint8_t MatchThreshold;
    std::string CreateGameOptions;
    std::string JoinGameOptions;
};
extern TGameOptions GameOptions;

// TAIMode: the mode's geometry, piece set and counts (mode: InitGameMode, SetModeGeometry).
struct TAIMode {
    TModeGeometry Geometry;                  // the record the shared move routines take
    uint8_t PieceList[MaxPiecesPerSide][2];  // [piece][side - 1]: Flag, Bombs, then ranks 1..10
    TModeCounts Counts;                      // the live counts of the mode
    TModeCounts CustomCounts;                // the Blitz counts as the host set them
};
extern TAIMode AIMode;
// Read-only names for the fields of the mode; only the mode's set-up writes them, through AIMode.
inline const uint8_t& AIBoardColumns = AIMode.Geometry.Columns;
inline const uint8_t& AIBoardRows = AIMode.Geometry.Rows;
inline const uint8_t& FirstAISetupRow = AIMode.Geometry.FirstAISetupRow;
inline const uint8_t& AIPowerRow = AIMode.Geometry.PowerRow;                // 6 in Enhanced, else 0
inline const uint8_t (&AIPowerColumns)[12] = AIMode.Geometry.PowerColumns;  // [1..11], 1 on power columns
inline const uint8_t& EnhancedBoard = AIMode.Geometry.Enhanced;
inline const uint8_t (&AILakeMap)[121] = AIMode.Geometry.LakeMap;  // byte (row - 1) * 11 + (column - 1)
inline const TBarrierCrossing (&AIBarrierCrossings)[12][12] = AIMode.Geometry.BarrierCrossings;  // [x][y]
// Row and column sets, [1..11], 1 = member.
inline const uint8_t (&AISetupRowSet)[12] = AIMode.Geometry.AISetupRowSet;
inline const uint8_t (&OpponentSetupRowSet)[12] = AIMode.Geometry.OpponentSetupRowSet;
inline const uint8_t (&LaneColumnSet)[12] = AIMode.Geometry.LaneColumnSet;
inline const uint8_t (&LaneStartColumnSet)[12] = AIMode.Geometry.LaneStartColumnSet;
inline const uint8_t (&LakeColumnSet)[12] = AIMode.Geometry.LakeColumnSet;
inline const uint8_t (&AIRankCounts)[11] = AIMode.Counts.AIRankCounts;  // [1..10]
inline const uint8_t& AIBombsPerSide = AIMode.Counts.AIBombsPerSide;
inline const uint8_t& AIMobilesPerSide = AIMode.Counts.AIMobilesPerSide;
inline const uint8_t& AIPiecesPerSide = AIMode.Counts.AIPiecesPerSide;

// TGameRecord: what the game keeps of its course beside the search context (implementmove, changelog,
// the exports), and the results for the host (the search, AIEndGame).
struct TGameRecord {
    TBoard PreviousBoard;        // the AI board after the last recorded move
    TBoard StartBoard;           // the AI board at game start
    TPositionHistory AIPositionHistory;  // [1..2000]
    int32_t SavedRatingColumns[RatingColumnCount];  // the chosen move's ratings, for the move file
    uint8_t AINoMove;
    uint8_t AIAcceptsDraw;
    int32_t TotalAIMilliseconds;
    uint8_t GameResult[2];       // result, reason
};
extern TGameRecord GameRecord;

// Direction tables; their order fixes every scan order.
struct TDirection {
    int32_t DX;
    int32_t DY;
};
// DirectionOrder: [0..3] orthogonal, [4..7] diagonal first form, [8..11] diagonal second form,
// [12..15] jump, [16..23] the eight neighbours.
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
// AIDirectionTables: the name the scans read the table by.
inline constexpr const TDirection (&AIDirectionTables)[24] = DirectionOrder;

// THostCallBacks: the panel callbacks the host registered (the exports); null when none.
struct THostCallBacks {
    TMoveTimerCallBack MoveTimerCallBack;
    TBestMoveCallBack BestMoveCallBack;
    TProgressBarCallBack ProgressBarCallBack;
    TWriteDebugToBoardCallBack WriteDebugToBoardCallBack;
};
extern THostCallBacks Host;

// TFilesAndNames: the data folder, the names and the files of the game (the exports, paths, savegames).
struct TFilesAndNames {
    std::string AIDataFolder;   // with a trailing "/"
    std::string AIUserName;
    std::string CurrentGameAuthor;
    std::string AITempFileName;
    std::string AISetupName;
};
extern TFilesAndNames Files;

// Random generator (implementmove, paths).
// Random(n) draws 0..n-1 (0 when n < 1); Randomize re-seeds from the clock. SetRandomSeed seeds with a
// fixed value that every later Randomize reuses, so tests can reproduce the draws of a whole game.
int Random(int n);
void Randomize();
void SetRandomSeed(uint32_t seed);
struct TSquareRef {
    uint8_t X;
    uint8_t Y;
};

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

// Bomb and flag odds (bombflagodds): recomputed with the census before every search; UUWeightedOdds
// is written there too (0 on every square that was not unknown and unmoved).
// TBombNeighbourMark: on a believed Bomb or unknown unmoved piece, the highest enclosure category of a
// neighbouring flag candidate and that candidate's square; Mark 1 when the candidate looks like the
// Flag (category at least 5, flag percent at least 10).
struct TBombNeighbourMark {
    uint8_t Mark;        // 1: likely a flag protector
    uint8_t Category;    // highest category of a neighbouring flag candidate
    uint8_t X;           // that candidate's column and row
    uint8_t Y;
};

// TOpponentPicture: the picture of the opponent made before every search (the knowledge refresh), read
// as reset (zero) until then, with the flags that the new-game reset clears (implementmove, the
// exports) and the strongest rank a lotto attack won with (userdata).
struct TOpponentPicture {
    // Census totals and the unknown unmoved odds (boardknowledge, bombflagodds).
    TSideTotals SideTotals[3];              // [side 1..2]
    TOddsTriple UUWeightedOdds[12][12];     // [row 1..11][column 1..11]
    uint8_t OpponentFlagKnown;
    // Bomb and flag odds (bombflagodds).
    uint8_t FlagEnclosureMap[12][12];                // [row 1..11][column 1..11], category 0..9
    TBombNeighbourMark BombNeighbourMarks[12][12];   // [row 1..11][column 1..11]
    // Rank odds (rankodds). Percent chances by rank.
    uint8_t UUMobileRankOdds[12][12][11];   // [row 1..11][column 1..11][rank 1..10], unknown unmoved
    uint8_t GuessedRankOdds[12][12][11];    // [row 1..11][column 1..11][rank 1..10], guessed pieces
    int32_t UUAttackWinPercent[12][12][11]; // [row 1..11][column 1..11][AI rank 1..10], rows 1..4
    // Knowledge flags.
    TSquareRef AIFlagSquare;       // (0, 0) = not known
    uint8_t AIFlagBombedIn;
    uint8_t OpponentFlagBombedIn;
    uint8_t LottoDefenseActive;
    uint8_t StrongestLottoRank;    // 255 = none
};
extern TOpponentPicture Picture;

// TLastMoveSummary (guessrules): what the opponent's last move won or escaped, and where the AI's move
// before it went; refilled by the guess rules after each opponent move.
struct TLastMoveSummary {
    TSquareRef LastFrom;
    TSquareRef LastTo;
    uint8_t GainKind;          // 0 nothing, 1 a gain, 2 an escape
    int32_t GainValue;
    uint8_t GainPieceId;
    uint8_t EscapedThreat;
    uint8_t ThreatenerId;
    TSquareRef AILastFrom;     // (0, 0) before the AI's third move
    TSquareRef AILastTo;
};
extern TLastMoveSummary LastMoveSummary;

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
