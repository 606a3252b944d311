// piecevalues.h -- the value scale on which the library weighs everything: what a piece is worth to its
// side in the present position, what striking a Bomb or taking a Flag is worth, and the expected worth
// of striking a piece whose rank is not known. Pure functions of the library state as the knowledge
// refresh left it; they change nothing. Values are signed points.
#pragma once

#include <cstdint>

#include "global.h"
#include "predicates.h"

struct TPositionContext;

// MinerValues[own live rank-8 count 0..6]: the Classic and Enhanced worth of an Eight, in points.
// Counts above 5 (Classic) or 6 (Enhanced) do not arise with those piece sets.
constexpr int32_t MinerValuesClassic[6] = {0, 250, 175, 150, 125, 100};
constexpr int32_t MinerValuesEnhanced[7] = {0, 250, 175, 150, 125, 100, 90};

// PieceValue: the worth of a piece of the rank on (x, y) to its side; (0, 0) for a value independent
// of the square. A side's last mobile makes every piece of it worth 5000.
int32_t PieceValue(TPositionContext& ctx, int x, int y, int rank, int side);
// BombAttackValue: the worth to the striking side of striking the other side's Bomb on (x, y).
int32_t BombAttackValue(TPositionContext& ctx, int x, int y, int side);
// FlagValue: the worth of taking the Flag of the side's opponent to the side; x and y play no part.
int32_t FlagValue(TPositionContext& ctx, int x, int y, int side);
// AverageUnknownGain: the mean result of a piece of the rank worth moverValue striking the piece of the
// side on (x, y), over the ranks still possible for it; defaultValue when no such rank has unknown
// pieces left.
int32_t AverageUnknownGain(TPositionContext& ctx, int rank, int x, int y, int side, int32_t moverValue, int32_t defaultValue);
// BeaterOdds: percent chance that the unknown piece on (x, y), striking, beats a piece of the rank.
uint8_t BeaterOdds(int x, int y, int rank);
// UUAttackEvaluation: the expected worth to the side of striking with a piece of the rank the unknown
// unmoved piece of the other side on (x, y), given its bomb, flag and other odds.
int32_t UUAttackEvaluation(TPositionContext& ctx, int rank, int side, int x, int y, const TOddsTriple& odds);
