// uuattackvalue.h -- what a strike is worth and how it will end: the value of striking an unknown
// unmoved opponent piece, bent by the state of the game; the value of striking known or guessed
// pieces; and the predicted result (TAttackResult) of a strike on a piece whose rank is unknown or only
// believed. Reads the library state as the knowledge refresh left it; changes nothing.
#pragma once

#include <cstdint>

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
// AttackOutcomeValue: the worth to the side of a strike by a piece of the rank on a known or guessed
// target on (x, y); fromThreat and toThreat are the square threat codes of the striker's squares.
int32_t AttackOutcomeValue(TKnowledgeContext& ctx, int x, int y, int rank, int side, int32_t attackerValue, int32_t targetValue,
                           int attackerStatus, int targetStatus, int fromThreat, int toThreat);
// FlagThreatCovered: the listed mobile of the side with the id threatens the other side's flag and
// that threat has more than one interceptor.
bool FlagThreatCovered(TKnowledgeContext& ctx, int id, int side);
// PredictAttackResult: the predicted TAttackResult of a strike by the side with a piece of the rank on
// the unknown unmoved piece on (x, y) (side 1), or on the AI piece there (side 2).
uint8_t PredictAttackResult(TPositionContext& ctx, int x, int y, int rank, int side, int winPercent, int32_t value, int fromThreat,
                            int lineStart);
// PredictBluffedAttack: the predicted TAttackResult of a strike by the side with a piece of the rank on
// the piece on (x, y) believed of rank target, distrusting the opponent's apparent ranks where the
// rules say so. moverMoveCount plays no part.
uint8_t PredictBluffedAttack(TPositionContext& ctx, int x, int y, int rank, int target, int side, int32_t moverMoveCount,
                             int32_t targetMoveCount, int32_t moverValue, int32_t targetValue, int fromStatus,
                             int toStatus, int moverClass, bool threatenedElsewhere, bool attackerLost,
                             bool flagDefence, bool hadAttackOption);
// AnyPossibleRankBeats: some rank still possible in possible[rank - 1] beats the defender.
bool AnyPossibleRankBeats(const uint8_t (&possible)[10], int defender);
