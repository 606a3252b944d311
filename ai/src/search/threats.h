// threats.h -- the threat analysis run before a ply's moves are generated: lists the mobile pieces
// of both sides, routes them, and derives each piece's best threat against the enemy flag, bombs
// (Eights), unknown unmoved pieces (AI pieces) and mobile pieces, each weighted by its distance and
// marked along the attacker's route. The protection passes and the rating columns read the results.
#pragma once

#include <cstdint>

#include "global.h"
#include "knowledgecontext.h"
#include "routes.h"

struct TPositionContext;
// TThreatsScratch: the threat analysis's scratch of one search thread: the tables of a listed piece
// kept across a route guess, and the route counters of the running analysis (none outside one).
struct TThreatsScratch {
    TRouteTable SavedTable;
    TReachMap SavedReach;
    TRouteCounters Counters;
};

struct TSearchContext;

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
// The search's entry counts the route searches and squares of ply 1..7 into its own counters; any other
// ply analyses nothing.
void CalcThreatsAndProtection(TSearchContext& ctx, int ply, int side);
void CalcThreatsAndProtection(TSearchContext& ctx, int ply, int side, int32_t& routesOfPly, int32_t& routesTotal,
                              int32_t& squaresOfPly, int32_t& squaresTotal);

// The inner passes, in the order the analysis runs them.
void ClearThreatTables(TSearchContext& ctx);
void PrecalcSquareSideInfo(TSearchContext& ctx);
void CalcFlagThreat(TSearchContext& ctx, const TMobileEntry& entry, int side);
void CalcBombThreat(TSearchContext& ctx, const TMobileEntry& entry, int side);
void CalcUUThreat(TSearchContext& ctx, const TMobileEntry& entry);
void CalcMobileThreats(TSearchContext& ctx, const TMobileEntry& entry, int side);

// ClassifyMobileTarget: the predicted TAttackResult of the listed piece striking the listed enemy
// target, or 2 (LOSE, no threat) when the target is not worth threatening.
int ClassifyMobileTarget(TPositionContext& ctx, const TMobileEntry& attacker, int side, const TMobileEntry& target);

// Route marking on the attacker's own route table, from the target square backwards. Kinds:
enum TRouteMarkKind : int { rmBombProtect, rmBombThreat, rmFlagProtect, rmFlagThreat, rmUUThreat,
                            rmMobileThreat };
// MarkRoute: from (x, y) back to the start square; targetIndex (1..36) for mobile threats only.
void MarkRoute(TRouteTable& table, TRouteMarkKind kind, int targetIndex, int x, int y);
