// searchstate.h -- the whole state of one computer search: the candidate record, the rating columns
// and the per-ply work areas. One instance lives in static storage; the search allocates nothing.
#pragma once

#include <chrono>
#include <cstdint>

#include "global.h"

struct TPositionContext;
struct TSearchContext;
struct TSplit;

// RatingColumns: index of each rating column in TSearchMove::Ratings, in the order the move history
// and the game files store them.
enum RatingColumns : int {
    rcAGP = 0,   // risk from unknown unmoved enemies next to the destination, second weighting
    rcAUU = 1,   // risk from unknown unmoved enemies next to the destination
    rcCA = 2,    // correction against earlier moves of the same piece in the line
    rcCD = 3,    // correction for capturing a piece that moved earlier in the line
    rcCO = 4,    // correction for attacking a piece earlier moves aimed at
    rcCF = 5,    // earlier computer captures in a line ending on the computer's flag
    rcAtt = 6,   // attack outcome
    rcBP = 7,    // bomb protection
    rcTB = 8,    // bomb threat
    rcET = 9,    // evading threats
    rcFP = 10,   // flag protection
    rcTF = 11,   // flag threat
    rcFS = 12,   // freedom of the destination against the from-square
    rcLPE = 13,  // escape squares of a lone threatened piece
    rcTM = 14,   // threats against mobile pieces
    rcNet = 15,  // weighted sum of the others
    rcRev = 16,  // revealing the mover
    rcFinal = 17,  // Net minus the best reply's Final
    rcTER = 18,  // last ply: other winning captures and unprotected pieces
    rcTU = 19,   // threat to unknown unmoved pieces
    rcZug = 20   // stepping aside from a known enemy that has just approached
};
static_assert(rcZug + 1 == RatingColumnCount);

// RatingColumnLabels: the column headings of the debug listings, by RatingColumns index.
extern const char* const RatingColumnLabels[RatingColumnCount];

constexpr int MaxSearchPlies = 7;
constexpr int MaxPlyMoves = 100;
constexpr int NoBestRating = -5000;
constexpr int MaxSplitPly = 2;   // the deepest ply whose moves a search shares out among its threads

// TSearchMove: one candidate move of one ply. AddMove zero-fills it before filling it, so every
// field a pass leaves alone stays 0.
struct TSearchMove {
    uint8_t MobileAdjacentMark;
    uint8_t PreferredMark;
    uint8_t BombInterceptMark;
    uint8_t BombProtectMark;
    uint8_t BombThreatMark;
    uint8_t ConvertedMark;
    uint8_t ElevateGuessMark;
    uint8_t FlagCaptureMark;
    uint8_t FlagInterceptMark;
    uint8_t FlagProtectMark;
    uint8_t FlagThreatMark;
    uint8_t DecisiveMark;
    uint8_t MobileThreatMark;
    uint8_t PassMark;
    uint8_t SafeMark;
    uint8_t ResolvedMark;
    uint8_t CandidateMark;
    uint8_t MoveKind;           // 0 plain; nonzero kinds reveal the mover's rank
    uint8_t FirstChoiceMark;
    uint8_t TrappedMark;
    uint8_t UUThreatMark;
    uint8_t BombProtectInfo[3];  // PieceId, column, row of the intercepted attacker
    uint8_t BombThreatInfo[4];   // distance, target PieceId, column, row
    uint8_t FlagProtectInfo[3];
    uint8_t FlagThreatInfo[4];
    uint8_t MoverTrueRank;
    uint8_t FromUUScanExtra[2];
    uint8_t FromUUScan[2];
    uint8_t MoverBelievedRank;
    uint8_t MoverId;
    uint8_t SearchRank;
    uint8_t FromExchange[8];     // protector id, rank, column, row; attacker id, rank, column, row
    uint8_t FromX, FromY;
    uint8_t ThreatenedTargetCount;
    uint8_t SortPosition;        // 1-based position in the ply's sorted order
    uint8_t WinPercent;
    uint8_t ToUUScanExtra[2];
    uint8_t ToUUScan[2];
    uint8_t TargetId;
    uint8_t TargetBelievedRank;
    uint8_t ToExchange[8];
    uint8_t ToX, ToY;
    uint8_t UUThreatInfo[4];
    int32_t FromUUScanExtraValue;
    int32_t FromUUScanValue;
    int32_t MoverMoveCount;
    int32_t MoverValue;
    int32_t SortKey;
    int32_t ToUUScanExtraValue;
    int32_t ToUUScanValue;
    int32_t TargetMoveCount;
    int32_t TargetValue;
    int32_t ThreatTargetValues[36];
    int32_t Ratings[RatingColumnCount];
    uint8_t ThreatTargetUsed[36];
    uint8_t ThreatTargetSteps[36];
    uint8_t ThreatTargetIds[36];
    uint8_t FromStatus;
    uint8_t FromAttackerStatus;
    uint8_t ToStatus;
    uint8_t ToAttackerStatus;
    uint8_t FromThreat;          // threat codes 0..5 (N P U G B L)
    uint8_t ToThreat;
    uint8_t MoverClass;
    uint8_t FromNeighbours[2][28];  // neighbour summaries: other side, then the mover's side
    uint8_t ToNeighbours[2][28];    // the same for the to-square with the from-square empty
    uint8_t PredictedResult;     // TAttackResult
    uint8_t SearchStatus;        // 0 not examined, 1 skipped (flawed), 2 expand, 3 rate as leaf
    uint8_t SortCategory;        // 0 flag capture, 1 sort high, 2 normal, 3 losing

    int32_t& Net() { return Ratings[rcNet]; }
    int32_t Net() const { return Ratings[rcNet]; }
    int32_t& Final() { return Ratings[rcFinal]; }
    int32_t Final() const { return Ratings[rcFinal]; }
};

enum : uint8_t { ssNotExamined = 0, ssSkipped = 1, ssExpand = 2, ssLeaf = 3 };
enum : uint8_t { scFlagCapture = 0, scSortHigh = 1, scNormal = 2, scLosing = 3 };

// TSearchLine: a line of play, entry k the move at ply k (1..7).
using TSearchLine = OneBased<TSearchMove, MaxSearchPlies>;

// The thirteen reasons a move sorts high, in the order the totals print them.
enum TSortHighReason : int {
    shWin, shDraw, shUsefulLoss, shRiskUnprotected, shRiskBadDraw, shEvadeThreat, shBombThreat,
    shUUThreat, shFlagThreat, shMobileThreat, shMobileAdjacent, shProtectFlag, shProtectBomb,
    SortHighReasonCount
};

// TPlyFrame: what one activation of SearchPly and its SearchMovesOfPly keep for themselves. Held in
// the search state by ply instead of on the stack.
struct TPlyFrame {
    uint8_t Side;            // 1 computer, 2 opponent
    uint8_t OtherSide;
    uint8_t CutOff;
    uint8_t BestIsFlawed;
    uint8_t NotLastPly;      // Ply < MaxPly
    uint8_t AnalysisPly;     // Ply + 1 < MaxPly: the route analysis runs
    uint8_t RouteRatingPly;  // Ply + 1 < MaxPly: the route re-rating runs
    TSearchLine* ParentLine;  // where this ply's best line goes
    TSearchLine ChildLine;    // the reply search's best line
    TBoard Ply2Board;         // AIBoard before the ply-2 analysis; filled at ply 2 only
    TBoard SavedBoard;        // for taking the expanded move back
    TPieceCounts SavedCounts;
    int Position;             // current position in the sorted order
};

// TSearchCounters: the search's own debug counters, per ply [1..7] (index 0 unused) and in total.
struct TSearchCounters {
    int32_t Processed[MaxSearchPlies + 1];
    int32_t Recursed[MaxSearchPlies + 1];
    int32_t Prunes[MaxSearchPlies + 1];
    int32_t RouteSearches[MaxSearchPlies + 1];
    int32_t SortHigh[MaxSearchPlies + 1][SortHighReasonCount];   // counted on every search
    int32_t RuleViolations[MaxSearchPlies + 1][6];               // codes 1..5
    int32_t FlawedSequences[MaxSearchPlies + 1][7];              // codes 1..6
    int32_t TotalProcessed;
    int32_t TotalRecursed;
    int32_t TotalPrunes;
    int32_t TotalRouteSearches;
    int32_t TotalRuleViolations[6];
    int32_t TotalFlawedSequences[7];
    int32_t RecursedAtRootMove;   // TotalRecursed when the current ply-1 move was reached
};

// TSearchState: everything one call of GetAIMove works on. The passes reach it through SearchState.
struct TSearchState {
    std::chrono::steady_clock::time_point SearchStartTime;
    uint8_t Ply;             // 0 before the first BeginPly
    uint8_t MaxPly;          // 3, 5 or 7 by SkillLevel
    uint8_t FullWidthPlies;  // plies that expand every move not skipped
    TSearchMove MoveLists[MaxSearchPlies + 1][MaxPlyMoves + 1];  // [ply 1..7][move 1..100]
    uint8_t MoveCounts[MaxSearchPlies + 1];                        // [ply 1..7]
    uint8_t SortedMoves[MaxSearchPlies + 1][MaxPlyMoves + 1];      // [ply][position] -> list index
    TSearchLine CurrentLine;
    TSearchLine RootLine;
    int32_t BestRatings[MaxSearchPlies + 1];   // [ply]; NoBestRating = none accepted yet
    TSearchMove BestRootMove;
    uint8_t BestRootPosition;  // SortPosition of BestRootMove; 0 = none yet
    TSearchMove PassTemplate;
    uint8_t SoleMoverThreatened;
    uint8_t FlagThreatFound;
    uint8_t TimeUp;   // the time limit passed inside a line: every ply stops, the unfinished line counts for nothing
    uint8_t CutShort; // the time limit ended the search before every top-level move it was to search was searched
    int32_t RouteMilliseconds;
    int32_t ChaseMilliseconds;
    int32_t EvadeMilliseconds;
    uint8_t Chosen[4];         // chosen from-column, from-row, to-column, to-row
    uint64_t PositionsSearched;  // moves expanded or rated as leaves: the bench signature
    TSearchCounters Counters;
    TPlyFrame Frames[MaxSearchPlies + 1];   // [ply 1..7]
    // The splits (searchteam.h) whose task this context searches, by the ply they split: [1] a top-level
    // move's, [2] a ply-2 move's of the first top-level move (within the first top-level move's task, so
    // [1] is set there too); nullptr none. Below a task of ply k the cut-off at ply k + 1 reads
    // TaskBounds[k] in place of BestRatings[k], a bound never above it (INT64_MIN: no cut-off).
    TSplit* TaskSplits[MaxSplitPly + 1];
    int64_t TaskBounds[MaxSplitPly + 1];
    // Bit t: the CA column has read whether the top-level move's threat target t (ThreatTargetUsed of
    // CurrentLine[1]) is charged yet; kept so a ply-2 task knows which of them its result depends on.
    uint64_t ThreatsUsedRead;

    // TaskSplitAbove: the split whose task the parent move of ply's moves is, nullptr none.
    TSplit* TaskSplitAbove(int ply) const {
        return ply >= 2 && ply - 1 <= MaxSplitPly ? TaskSplits[ply - 1] : nullptr;
    }
    // ParentBound: the parent ply's best rating as the cut-off at the ply reads it.
    int64_t ParentBound(int ply) const { return TaskSplitAbove(ply) ? TaskBounds[ply - 1] : BestRatings[ply - 1]; }

    TPlyFrame& Frame() { return Frames[Ply]; }
    TSearchMove& ListMove(int index) { return MoveLists[Ply][index]; }
    TSearchMove& SortedMove(int position) { return MoveLists[Ply][SortedMoves[Ply][position]]; }
};

// PrepareSearchState maps the pages of SearchState in, contents unchanged, so that a game's set-up
// takes their first-touch faults rather than its first search.
void PrepareSearchState(TSearchContext& ctx);

// HistoryRecord gives move n of AIMoveHistory, or an all-zero record for n outside 1..2000 (the
// computer's first move has no previous move).
const TMoveRecord& HistoryRecord(TPositionContext& ctx, int n);
