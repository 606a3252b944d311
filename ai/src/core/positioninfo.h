// positioninfo.h -- the combat rule and the small questions about the current position that the
// knowledge rules, route analysis and rating columns ask: mobile counts, how far a side is ahead,
// whether an unknown enemy could still beat a rank, where a Spy or Flag may stand. They read AIBoard,
// AIRemainingPieces and the census statistics; only DecrementRemaining changes anything.
#pragma once

#include <cstdint>

#include "global.h"

struct TPositionContext;

// AttackBeats: the attacking rank wins against the defending rank. A Spy beats a One only when it
// attacks, only an Eight beats a Bomb, the Flag always loses, and equal ranks win only with Aggression.
// Inline: the neighbour scans ask it for every piece they meet.
inline bool AttackBeats(int attacker, int defender) {
    if (attacker < 1 || attacker > 10) return false;
    if (defender == rkMarshal) return attacker == rkSpy || (attacker == rkMarshal && GameOptions.Aggression == 1);
    if (defender >= 2 && defender <= 10) return attacker < defender || (attacker == defender && GameOptions.Aggression == 1);
    if (defender == rkFlag) return true;
    if (defender == rkBomb) return attacker == rkMiner;
    return false;
}
// AttackRemovesDefender: the defender leaves the board (it loses or ties).
bool AttackRemovesDefender(int attacker, int defender);
// IsIgnorableAttacker: outside Blitz, a pairing the route search and the predictions may disregard.
// status1 plays no part.
bool IsIgnorableAttacker(TPositionContext& ctx, int rank1, int rank2, int status1, int status2);
// HalfWeightedValue: value * 0.5 * percent / 100, rounded halves to even.
int HalfWeightedValue(int value, int percent);

// MobileCount(side), the count of the running search's position, is in searchcontext.h.
// DecrementRemaining lowers the side's live count of the rank by one, never below 0.
void DecrementRemaining(TPositionContext& ctx, int rank, int side);
// SideAheadLevel: 0..3, how far the side is ahead in material (3: the opponent threatens the AI flag).
int SideAheadLevel(TPositionContext& ctx, int side);
// AnyCriticalThreat: some attacker is marked as a critical threat to the AI flag.
bool AnyCriticalThreat(TPositionContext& ctx);
// MayMeetStrongerUnknown: an unknown piece of the other side could beat or tie the rank.
bool MayMeetStrongerUnknown(TPositionContext& ctx, int rank, int side);
// StrongestUnknownOutranks: the other side's strongest unknown mobile is stronger than the rank.
bool StrongestUnknownOutranks(int rank, int side);
// UnknownThreatExists: StrongestUnknownOutranks, or the rank is no Eight and unknown Bombs remain.
bool UnknownThreatExists(TPositionContext& ctx, int rank, int side);
// MayMeetStronger: as MayMeetStrongerUnknown over all the other side's live pieces.
bool MayMeetStronger(TPositionContext& ctx, int rank, int side);
// IsRankSafe: false only when MayMeetStronger holds, the AI's unknown mobiles are not exactly one and
// the opponent is not well ahead.
bool IsRankSafe(TPositionContext& ctx, int rank, int side);
// PercentUnknownStronger: of the other side's unknown pieces of ranks 1..bound, the percentage that
// beat the rank by number; 0 when there are none.
int PercentUnknownStronger(TPositionContext& ctx, int rank, int bound, int side);
// AIHasHiddenBeater: some AI piece the opponent has no confident idea of beats the rank.
bool AIHasHiddenBeater(TPositionContext& ctx, int rank);
// IsAttackerLost: the predicted result is LOSE or USEFUL.
bool IsAttackerLost(int result);

// SpyFlagPlacementAllowed: false only for the Spy or the Flag on a lane column in the two front rows
// of the AI's setup.
bool SpyFlagPlacementAllowed(int x, int y, int rank);
// SpyFlagRowAllowed: the same for the two front rows (3, 4) of the opponent's setup.
bool SpyFlagRowAllowed(int x, int y, int rank);
// PairedLaneColumn: the other column of x's lane pair.
int PairedLaneColumn(int x);
// IsBombPairBesideLake: Classic, row 4, both columns of a lane believed Bombs.
bool IsBombPairBesideLake(TPositionContext& ctx, int x, int y);
// CountUnknownNeighbours: orthogonal neighbours holding an opponent piece believed unknown and unmoved.
int CountUnknownNeighbours(TPositionContext& ctx, int x, int y);
// UnknownBehindOpenSquare: an unknown unmoved piece stands behind (x, y), which looks open.
bool UnknownBehindOpenSquare(TPositionContext& ctx, int x, int y);
// FlagIsMostLikely: no AI setup square looks more than 5 points likelier to hold the flag than the
// AI's real flag square.
bool FlagIsMostLikely();
