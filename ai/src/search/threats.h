// threats.h -- the threat analysis run before a ply's moves are generated: lists the mobile pieces
// of both sides, routes them, and derives each piece's best threat against the enemy flag, bombs
// (Eights), unknown unmoved pieces (AI pieces) and mobile pieces, each weighted by its distance and
// marked along the attacker's route. The protection passes and the rating columns read the results.
#pragma once

#include <cstdint>

#include "global.h"
#include "routes.h"

constexpr int MaxListedMobiles = 36;

// TMobileEntry: one listed mobile piece.
struct TMobileEntry {
    uint8_t PieceId;
    uint8_t BelievedRank;
    uint8_t Rank;        // the routed rank: true rank (AI), believed or route-guessed rank (opponent)
    uint8_t X;
    uint8_t Y;
    int32_t MoveCount;
    int32_t Value;       // PieceValue of the square, routed rank and side
    uint8_t Status;      // after a route guess, the new status
    uint8_t RankClass;   // PieceClass of the routed rank
};

// MobileList[k 1..36][side 1..2]: the k-th listed piece of each side; MobileCounts[side 1..2].

// TMobileThreat: one of a piece's threats against an enemy mobile.
struct TMobileThreat {
    uint8_t Distance;
    uint8_t TargetId;
    uint8_t TargetRank;    // believed rank
    uint8_t TargetX;
    uint8_t TargetY;
    int32_t Value;
    uint8_t TargetStatus;
};

// TThreatenedBy: one enemy mobile threat against a piece.
struct TThreatenedBy {
    uint8_t Distance;
    uint8_t AttackerId;
    uint8_t AttackerRank;
    uint8_t AttackerX;
    uint8_t AttackerY;
    uint8_t Classification;  // TAttackResult of the strike (1 WIN, 3 DRAW, 4 USEFUL)
};

// TPieceAnalysis: the analysis of the listed piece on a square; all zero elsewhere. Fields marked
// (protection) are written by the protection passes.
struct TPieceAnalysis {
    uint8_t BombThreatIntercepted;    // (protection) a defender was assigned to its bomb threat
    uint8_t BombProtector;            // (protection) assigned to intercept a bomb threat
    uint8_t HasBombThreat;
    uint8_t FlagProtector;            // (protection)
    uint8_t FlagThreatIntercepted;    // (protection)
    uint8_t HasFlagThreat;
    uint8_t HasUUThreat;
    uint8_t BombProtectDistance;      // (protection) remaining distance of the Eight at the intercept
    uint8_t BombProtectX;             // (protection) intercept square
    uint8_t BombProtectY;
    uint8_t BombProtectAttackerId;    // (protection)
    uint8_t BombProtectAttackerX;
    uint8_t BombProtectAttackerY;
    uint8_t BombInterceptorCount;     // (protection) interceptors of its bomb threat
    uint8_t BombThreatDistance;
    uint8_t BombTargetId;
    uint8_t BombTargetX;
    uint8_t BombTargetY;
    uint8_t FlagProtectX;             // (protection) intercept square
    uint8_t FlagProtectY;
    uint8_t FlagProtectDistance;      // (protection) remaining distance of the attacker to the flag
    uint8_t FlagProtectAttackerId;    // (protection)
    uint8_t FlagProtectAttackerX;
    uint8_t FlagProtectAttackerY;
    uint8_t FlagInterceptorCount;     // (protection)
    uint8_t FlagThreatDistance;
    uint8_t FlagTargetId;
    uint8_t FlagTargetX;
    uint8_t FlagTargetY;
    uint8_t Rank;                     // the listed rank
    uint8_t Side;
    uint8_t ThreatenedByCount;        // 0..36
    uint8_t MobileThreatCount;        // 0..36
    uint8_t UUThreatDistance;
    uint8_t UUTargetId;
    uint8_t UUTargetX;
    uint8_t UUTargetY;
    int32_t BombProtectValue;         // (protection) intercept value of the intercepted threat
    int32_t BombProtectNegative;
    int32_t BombThreatValue;          // V
    int32_t BombThreatNegative;       // NEG
    int32_t FlagProtectValue;         // (protection)
    int32_t FlagProtectNegative;
    int32_t FlagThreatValue;
    int32_t FlagThreatNegative;
    int32_t UUThreatValue;
    int32_t UUThreatNegative;
    TMobileThreat MobileThreats[MaxListedMobiles];   // [slot t - 1]
    TThreatenedBy ThreatenedBy[MaxListedMobiles];    // [slot - 1]
};

// PieceAnalyses[row 1..11][column 1..11].

// TThreat: an entry of a flag or bomb threat list.
struct TThreat {
    uint8_t Handled;             // (protection) covered or assigned
    uint8_t InterceptorsLeft;    // (protection) interceptors not yet released
    uint8_t Distance;            // route distance d of the attacker to the target
    uint8_t AttackerId;
    uint8_t AttackerRank;
    uint8_t AttackerX;
    uint8_t AttackerY;
    uint8_t TargetId;
    uint8_t TargetX;
    uint8_t TargetY;
    uint8_t FlagOdds;            // flag threats: the target's flag percent
    uint8_t Interceptors;        // (protection)
    uint8_t SlackInterceptors;   // (protection)
    uint8_t StrongerSlackInterceptors;  // (protection)
    int32_t InterceptValue;      // Round(W[d + 1] x B)
    int32_t InterceptNegative;   // -Round(W[d + 2] x B)
    int32_t Value;               // V
    int32_t Negative;            // NEG
    uint8_t AttackerStatus;
};

// FlagThreats and BombThreats[attacking side 1..2][entry 1..36]; counts in FlagThreatCounts and
// BombThreatCounts[side]. The protection counters are kept here too, per defending side.

// RouteSquaresOfPly[ply 1..7] and TotalRouteSquares: squares classified by the route searches of a
// search while debugging is on (the route searches themselves are counted in the search counters).

// AnalysisPly: the ply the current analysis was made for (1 = the move the AI is choosing).

// Maps by PieceId (1..121), rebuilt by each analysis.

// DistanceWeights[d 1..15]: 0.2 x 0.8^(d - 1), three decimals; W(d) clamps d to 15.
constexpr double DistanceWeights[16] = {0,     0.2,   0.16,  0.128, 0.102, 0.082, 0.066, 0.052,
                                        0.042, 0.034, 0.027, 0.021, 0.017, 0.014, 0.011, 0.009};
inline double W(int d) { return DistanceWeights[d < 1 ? 1 : (d > 15 ? 15 : d)]; }

// MobileTargetRatios[attacker rank 1..10][target believed rank 1..13]: the least share of the
// attacker's value a mobile target must be worth when the attacker's rank is not safe.
extern const double MobileTargetRatios[11][14];

// CalcThreatsAndProtection analyses the position for the ply about to be generated; side is unused.
void CalcThreatsAndProtection(int ply, int side, int32_t& routesOfPly, int32_t& routesTotal,
                              int32_t& squaresOfPly, int32_t& squaresTotal);

// The inner passes, in the order the analysis runs them.
void ClearThreatTables();
void PrecalcSquareSideInfo();
void ListMobilesAndRoutes(int side);
void CalcFlagThreat(const TMobileEntry& entry, int side);
void CalcBombThreat(const TMobileEntry& entry, int side);
void CalcUUThreat(const TMobileEntry& entry);
void CalcMobileThreats(const TMobileEntry& entry, int side);

// ClassifyMobileTarget: the predicted TAttackResult of the listed piece striking the listed enemy
// target, or 2 (LOSE, no threat) when the target is not worth threatening.
int ClassifyMobileTarget(const TMobileEntry& attacker, int side, const TMobileEntry& target);

// Route marking on the attacker's own route table, from the target square backwards. Kinds:
enum TRouteMarkKind : int { rmBombProtect, rmBombThreat, rmFlagProtect, rmFlagThreat, rmUUThreat,
                            rmMobileThreat };
// MarkRoute: from (x, y) back to the start square; targetIndex (1..36) for mobile threats only.
void MarkRoute(TRouteTable& table, TRouteMarkKind kind, int targetIndex, int x, int y);
