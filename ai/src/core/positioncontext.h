// positioncontext.h -- the position one search thread works on, the part of its search context that
// the rules and the move bookkeeping read and write: the board, the live piece counts, the move number
// and the history, with the census of the opponent's pieces and the critical-threat marks the rules ask.
// Each search thread has a context of its own (see searchcontext.h); core functions take this part.
#pragma once

#include <cstdint>

#include "global.h"

// THistoryMemo: what the rules read of the history for every candidate, kept through a bracket of
// candidate checks (rules.cpp). Outside a bracket it holds nothing, so a copy taken there carries nothing.
struct THistoryMemo {
    bool Bracketed;      // inside BeginCandidateChecks .. EndCandidateChecks
    bool LatestKnown;    // Latest below belongs to this bracket
    bool ChaseKnown;     // and ChaseStart
    int Latest[256];     // [PieceId]: the highest of n - 2, n - 4, ... (down to 1) that moved it, 0 for none
    int ChaseStart;      // where the side's running chase started, 0 for none
};

struct TPositionContext {
    // The game's options, read-only to everything that works on a context: a search never changes them.
    const TGameOptions* Options = &GameOptions;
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
    // The rules' scratch.
    THistoryMemo HistoryMemo;
};

// MobileCount: live pieces of ranks 1..10 of the side. Inline: the valuations ask it for nearly every
// piece they weigh.
inline int MobileCount(TPositionContext& ctx, int side) { return ::MobileCount(ctx.AIRemainingPieces, side); }
