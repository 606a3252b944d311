// uuattackvalue.h -- what a strike is worth and how it will end: the value of striking an unknown
// unmoved opponent piece, bent by the state of the game; the value of striking known or guessed
// pieces; and the predicted result (TAttackResult) of a strike on a piece whose rank is unknown or only
// believed. Reads the library state as the knowledge refresh left it; changes nothing.
#pragma once

#include <cstdint>

#include "tavik/records.h"

struct TPositionContext;
struct TKnowledgeContext;

// NominalUUAttackValue: the expected worth of a piece of the rank striking the unknown unmoved piece on
// (x, y), for the AI on rows 1..4 and for the opponent elsewhere.
int32_t NominalUUAttackValue(TPositionContext& ctx, int x, int y, int rank);
// AdjustedUUAttackValue: the nominal value of an AI strike on an unknown unmoved opponent piece, bent
// by how far each side is ahead and by the piece class; 0 when the square holds no such piece.
int32_t AdjustedUUAttackValue(TPositionContext& ctx, int x, int y, int rank);
// GuessedAttackOutcome: the worth to a striker of the rank worth value of striking the opponent piece
// on (x, y) from what is guessed of it.
int32_t GuessedAttackOutcome(TPositionContext& ctx, int x, int y, int rank, int32_t value);
// TStrike: a strike by a piece of Rank of Side on the piece on Target: both pieces' values and the
// knowledge statuses of their squares, and the square threat codes of the striker's from- and
// to-square.
struct TStrike {
    TSquare Target;
    int Rank = 0;
    int Side = 0;
    int32_t AttackerValue = 0;
    int32_t TargetValue = 0;
    int AttackerStatus = 0;
    int TargetStatus = 0;
    int FromThreat = 0;
    int ToThreat = 0;
};
// AttackOutcomeValue: the worth to the striker's side of a strike on a known or guessed target.
int32_t AttackOutcomeValue(TKnowledgeContext& ctx, const TStrike& strike);
// FlagThreatCovered: the listed mobile of the side with the id threatens the other side's flag and
// that threat has more than one interceptor.
bool FlagThreatCovered(TKnowledgeContext& ctx, int id, int side);
// PredictAttackResult: the predicted TAttackResult of a strike by the side with a piece of the rank on
// the unknown unmoved piece on target (side 1), or on the AI piece there (side 2).
uint8_t PredictAttackResult(TPositionContext& ctx, TSquare target, int rank, int side, int winPercent, int32_t value,
                            int fromThreat, int lineStart);
// TBluffedStrike: a strike by a piece of Rank of Side (its move count, value, class and square status) on
// the piece on Target believed of rank TargetRank (its move count, value and square status), and what
// the position says of the striker: threatened elsewhere, a striker of its rank lost before, defending
// its flag, and whether it had another strike to make.
struct TBluffedStrike {
    TSquare Target;
    int Rank = 0;
    int TargetRank = 0;
    int Side = 0;
    int32_t MoverMoveCount = 0;   // plays no part
    int32_t TargetMoveCount = 0;
    int32_t MoverValue = 0;
    int32_t TargetValue = 0;
    int FromStatus = 0;
    int ToStatus = 0;
    int MoverClass = 0;
    bool ThreatenedElsewhere = false;
    bool AttackerLost = false;
    bool FlagDefence = false;
    bool HadAttackOption = false;
};
// PredictBluffedAttack: the predicted TAttackResult of the strike, distrusting the opponent's apparent
// ranks where the rules say so.
uint8_t PredictBluffedAttack(TPositionContext& ctx, const TBluffedStrike& strike);
// AnyPossibleRankBeats: some rank still possible in possible[rank - 1] beats the defender.
bool AnyPossibleRankBeats(const uint8_t (&possible)[10], int defender);
