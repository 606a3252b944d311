// aftermove.h -- the correction of the AI's model of what the opponent knows, after the AI has chosen
// a quiet move: unrevealed AI pieces beside a firmly believed opponent piece did not take it.
#pragma once

#include <cstdint>

struct TPositionContext;

// CheckNoAttackAfterAIMove clears, on unrevealed AI pieces beside a firmly believed opponent piece,
// every possible rank that would have taken that piece safely. The chosen move is given; only its
// destination is read, and nothing happens when it is an attack. Call before the move is applied.
void CheckNoAttackAfterAIMove(TPositionContext& ctx, uint8_t fromX, uint8_t fromY, uint8_t toX, uint8_t toY);
