// guessrules.h -- the guess rules run after each opponent move: protected pieces and their
// protectors, pieces that approach a known AI piece, Scouts and Miners. They read the opponent's last
// move and the AI's move before it (the last-move summary in global.h) and set guesses by SetGuess.
#pragma once

#include <cstdint>

#include "tavik/records.h"

struct TPositionContext;
struct TKnowledgeContext;

// RecordLastMoveSummary fills LastFrom, LastTo, GainKind, GainValue, GainPieceId, EscapedThreat,
// ThreatenerId, AILastFrom and AILastTo from the last two moves of AIMoveHistory.
void RecordLastMoveSummary(TKnowledgeContext& ctx);
// ApplyGuessRules runs the after-move rules from move 6 on (nothing earlier): the summary, then the
// threat scan, the Scout rule and the two Miner rules for every opponent piece believed 1..10 or 14.
void ApplyGuessRules(TKnowledgeContext& ctx);

// UpdateGuesses runs after the knowledge update: recount, the after-move guess rules (from move 6),
// the two drops and the initial guesses of newly moved pieces.
void UpdateGuesses(TKnowledgeContext& ctx);

// GuessBeaterRank gives the opponent piece on square a rank that beats an AI piece of rank a (id
// aiPieceId) under guess kind; value weighs the guess against the last move's gain. With update set,
// the guessed rank also becomes the loop rank of the piece being visited. Returns whether it guessed.
bool GuessBeaterRank(TPositionContext& ctx, TSquare square, int a, int aiPieceId, int currentRank, int value, bool update,
                     int kind);
// GuessExactRank guesses rank k (Exact) for the opponent piece on (x, y), a piece that could strike an
// AI piece of rank a by its special move, unless the last move's gain speaks against it.
bool GuessExactRank(TPositionContext& ctx, int k, int x, int y, int a);
