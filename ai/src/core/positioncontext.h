// positioncontext.h -- the position one search thread works on, the part of its search context that
// the rules and the move bookkeeping read and write: the board, the live piece counts, the move number
// and the history, with the census of the opponent's pieces and the critical-threat marks the rules ask.
// Each search thread has a context of its own (see searchcontext.h); core functions take this part.
#pragma once

#include <cstdint>

#include "global.h"

struct TPositionContext {
    // AIBoard is the AI's model: own squares true ranks, opponent squares beliefs.
    TBoard AIBoard;
    TPieceCounts AIRemainingPieces;
    int32_t AIMoveNumber;          // the move about to be made; 1 after a new-game reset
    TMoveHistory AIMoveHistory;    // [1..2000]; the search writes the entries of its line and zeroes them
    // The census of the picture of the opponent, made before the search by the knowledge refresh; a
    // guess the search makes recounts its guessed pieces (RecountGuessStatistics).
    TSideStatistics SideStatistics;
    // Written by the protection passes of the search, read by the rules' threat checks.
    uint8_t CriticalThreat;
    uint8_t CriticalThreatMarks[256];   // [PieceId of the attacker]
};

// MobileCount: live pieces of ranks 1..10 of the side. Inline: the valuations ask it for nearly every
// piece they weigh.
inline int MobileCount(TPositionContext& ctx, int side) { return ::MobileCount(ctx.AIRemainingPieces, side); }
