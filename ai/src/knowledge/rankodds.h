// rankodds.h -- the rank odds of unknown unmoved and of guessed pieces (UUMobileRankOdds,
// GuessedRankOdds) and the chance that an AI piece wins an attack on an unknown unmoved opponent piece
// (UUAttackWinPercent), all recomputed from the census and the bomb and flag odds before each search.
#pragma once

struct TPositionContext;

// ConvertUnlikelyMatches: Classic with setup matching on: an opponent piece matched to a stored setup
// whose square looks like a Bomb or the Flag (odds of 25 or more) returns to unknown.
void ConvertUnlikelyMatches(TPositionContext& ctx);
// UpdateWeightedRankOdds: UUMobileRankOdds of every unknown unmoved piece of both sides; a square's ten
// values share its other-piece percent.
void UpdateWeightedRankOdds(TPositionContext& ctx);
// UpdateGuessedRankOdds: GuessedRankOdds of every guessed piece of both sides, each possible rank with
// unknown pieces left at least 1.
void UpdateGuessedRankOdds(TPositionContext& ctx);
// UpdateAttackWinTable: UUAttackWinPercent for the opponent's unknown unmoved pieces on rows 1..4.
void UpdateAttackWinTable(TPositionContext& ctx);
