// userdata.h -- what the library remembers of its opponents in the users database: the lotto defence
// decided at each new game, setup matching while the opponent's start ranks become known, and the
// recording of a finished game. Only Classic games against a designed opponent setup whose author is
// no "TavikBot" take part. A database that cannot be used is reported once, and the rest of the game
// goes on without the statistics (none of the operations below touches the database any more, but for
// the recording of the game at its end, which tries once more); the next new game tries again.
#pragma once

#include <cstdint>
#include <string>

struct TPositionContext;

// UsersDatabaseName is the users database of the library's data folder.
std::string UsersDatabaseName();

// RecordingConditionHolds: a Classic game, the opponent's setup not random, and an opponent name that
// does not contain "TavikBot" (case-sensitive).
bool RecordingConditionHolds();

// ResumeStatistics lets the operations use the database again after a failure: run for each new game.
void ResumeStatistics();

// LottoDefenseCheck tells whether this opponent habitually makes lotto attacks: at least 5 recorded
// games and at least 2 lotto attacks a game. It also reads the opponent's game count into
// GameStats.GameNumber. False when the option is off, the game is not recorded, or the opponent has
// no row.
bool LottoDefenseCheck();

// RecordLottoAttack counts an opponent attack with a rank 1..4 on the computer piece at (column, row)
// while that piece is unknown and unmoved to the opponent; a won one may lower StrongestLottoRank.
// Called before the attack is applied to the board.
void RecordLottoAttack(TPositionContext& ctx, uint8_t attackerRank, uint8_t defenderRank, uint8_t column, uint8_t row);

// UndoSetupGuesses drops every guess that came from a matched setup (status matched).
void UndoSetupGuesses(TPositionContext& ctx);
// ApplySetupGuesses turns MatchedSetup's ranks into matched guesses on the opponent's pieces that
// started on those squares, wherever they stand now, unless a piece is known.
void ApplySetupGuesses(TPositionContext& ctx);
// MatchOpponentSetup compares the opponent's known start ranks with the opponent's stored setups and
// guesses from the best one that agrees everywhere on at least MatchThreshold squares (and one).
void MatchOpponentSetup(TPositionContext& ctx);

// RecordGameResult writes a finished game (result a TGameResult: 1 the computer won, 2 the opponent,
// 3 a draw) into the users database: the opponent's totals and lotto counters, the opponent's setup as
// far as it became known, and a "Games" row. Only Classic games with designed setups on both sides.
// The database and its tables are created when missing. Nothing is written when any step fails, and the
// host is told the game is not recorded, unless a failure earlier in the game was told already.
void RecordGameResult(TPositionContext& ctx, uint8_t result);
