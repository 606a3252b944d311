// protection.h -- which defenders can get in the way of the flag and bomb threats found by the
// threat analysis, and in time: covered threats are dropped, the rest get one defender each, the
// scarcest threat first, marked along the defender's route. MarkCriticalThreats raises (ply 1) or
// acts on (deeper plies) the alarm for an imminent threat to the AI flag.
#pragma once

#include <cstdint>

#include "threats.h"

// TInterceptSearch: the work data of one defender against one threat, by remaining distance 1..15.
struct TInterceptSearch {
    uint8_t InTime[16];
    uint8_t Late[16];
    uint8_t Slack[16];
    uint8_t X[16];
    uint8_t Y[16];
    int TurnOffset;
    bool Flag;
    bool Done;                  // the walk ended at the attacker's square
    const TThreat* Threat;
    const TRouteTable* Attacker;
    const TRouteTable* Defender;
    const TReachMap* DefenderReach;
    uint32_t Stamp;
    uint32_t Walked[12][12];    // [row][column] == Stamp once the square's own step is done
};

struct TSearchContext;

// TProtection: one possible interception of a threat by a defender.
struct TProtection {
    uint8_t Active;             // 1 until the defender is assigned somewhere
    uint8_t InterceptX;         // where the defender meets the attacker's route
    uint8_t InterceptY;
    uint8_t Slack;              // spare moves of the defender there
    uint8_t AttackerId;
    uint8_t AttackerX;
    uint8_t AttackerY;
    uint8_t DefenderId;
    uint8_t DefenderRank;
    uint8_t DefenderX;
    uint8_t DefenderY;
    uint8_t InterceptDistance;  // remaining route distance of the attacker at the intercept, 1..15
    uint8_t ThreatIndex;        // position of the threat in the sorted list
};

// FlagProtections and BombProtections[defending side 1..2][entry 1..]: one entry per threat and
// defender at most; counts in FlagProtectionCounts and BombProtectionCounts.
constexpr int MaxProtections = MaxListedMobiles * MaxListedMobiles;

// CalcFlagProtection and CalcBombProtection: for the defending side, sort the other side's threats,
// find interceptors, drop covered threats and assign defenders. Nothing without threats.
void CalcFlagProtection(TSearchContext& ctx, int defendingSide);
void CalcBombProtection(TSearchContext& ctx, int defendingSide);

// MarkCriticalThreats: after the AI's protection passes, for the opponent's unhandled flag threats.
void MarkCriticalThreats(TSearchContext& ctx, int ply);

// SortThreats: by V, highest first (the quicksort whose order of equal values the passes rely on).
void SortThreats(TThreat* list, int count);
