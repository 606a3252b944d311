// knowledgecontext.h -- the part of a search thread's context that the knowledge modules read besides
// the position: the listed mobile pieces of the last threat analysis and their piece analyses. The
// search's threat analysis writes them (threats.cpp); the attack valuations read them.
#pragma once

#include <cstdint>

#include "positioncontext.h"
#include "tavik/records.h"

constexpr int MaxListedMobiles = 36;

// TPlacedPiece: a piece as an analysis takes it: its square, rank and side, and the knowledge status of
// its square.
struct TPlacedPiece {
    TSquare Square;
    int Rank = 0;
    int Side = 0;
    int Status = 0;
};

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

struct TKnowledgeContext : TPositionContext {
    TMobileEntry MobileList[MaxListedMobiles + 1][3];   // [k 1..36][side 1..2]: the k-th listed piece
    uint8_t MobileCounts[3];                            // [side 1..2]
    TPieceAnalysis PieceAnalyses[12][12];               // [row 1..11][column 1..11]
};
