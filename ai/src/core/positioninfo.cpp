// positioninfo.cpp -- the combat rule and position facts of the library's game.
#include "positioninfo.h"

#include <cassert>
#include <cstring>

#include "global.h"
#include "movecalc.h"
#include "predicates.h"
#include "positioncontext.h"

namespace {

uint8_t UnknownCount(TPositionContext& ctx, int rank, int side) {
    // The bounds are checked by assert only, so in a release build a bad rank or side indexes
    // UnknownPieces unchecked.
    assert(rank >= 0 && rank <= 12 && side >= 0 && side <= 2);
    return ctx.SideStatistics.UnknownPieces[rank][side];
}

// The outranking test shared by the MayMeetStronger pair: strongest is the other side's strongest
// rank of the kind asked, spies its count of Spies of that kind.
bool MayMeet(int rank, int strongest, int spies) {
    // A lower rank number is stronger here. Example: rank 3 may meet strongest 2; strongest 3
    // counts only when Aggression is 1; a rank 1 may meet something only when the other side has
    // exactly one Spy of the kind asked.
    if (strongest < rank) return true;
    if (strongest == rank && GameOptions.Aggression == 1) return true;
    return rank == 1 && spies == 1;
}

}  // namespace

bool AttackRemovesDefender(int attacker, int defender) {
    // Equal ranks 2..10 count as removing the defender whatever Aggression says; ranks outside the
    // cases below give false.
    if (defender == rkMarshal) return attacker == rkMarshal || attacker == rkSpy;
    if (defender >= 2 && defender <= 10) return defender >= attacker;
    if (defender == rkFlag) return true;
    if (defender == rkBomb) return attacker == rkMiner || GameOptions.OneTimeBombs == 1;
    return false;
}

bool IsIgnorableAttacker(TPositionContext& ctx, int rank1, int rank2, int /*status1*/, int status2) {
    // In Blitz, for a non-mobile rank, against a Matched or Known second piece, or when the AI has
    // one mobile piece left, nothing is ignorable.
    if (GameOptions.AIGameMode == gmBlitz) return false;
    if (!IsMobileRank(rank1) || !IsMobileRank(rank2)) return false;
    if (status2 == ksMatched || status2 == ksKnown) return false;
    if (MobileCount(ctx, sdAI) == 1) return false;
    // Example: with the strongest unknown mobile 2, a class 3 rank1 of 5 or more, and not stronger
    // than rank2, qualifies.
    if (PieceClass(rank1) == 3 && rank1 >= rank2 && rank1 >= Picture.SideTotals[sdOpponent].StrongestUnknownMobile + 3)
        return true;
    return rank1 == rkSpy && ctx.AIRemainingPieces.of(rkMarshal, sdOpponent) == 0 && PieceClass(rank2) != 3;
}

int HalfWeightedValue(int value, int percent) {
    // Example: value 7 at 100 percent gives 3.5, rounded half-even to 4; value 5 gives 2.5,
    // rounded to 2.
    return RoundHalfEven(static_cast<long double>(value) * 0.5L * percent / 100.0L);
}

void DecrementRemaining(TPositionContext& ctx, int rank, int side) {
    // Out-of-range ranks and non-sides are ignored, and a count already at 0 stays there instead
    // of wrapping the uint8_t.
    if (rank < 1 || rank > 12 || !IsSide(side)) return;
    uint8_t& count = ctx.AIRemainingPieces.of(rank, side);
    if (count > 0) --count;
}

int SideAheadLevel(TPositionContext& ctx, int side) {
    if (!IsSide(side)) return 0;
    const TSideTotals& t = Picture.SideTotals[side];
    // Example: ratios 1.5 and 1.3 give level 1; with two superior pieces as well, level 2; both
    // ratios at 2.0 or more give level 2 alone.
    const bool level1 = t.MobileValueRatio >= 1.25 && t.MobileRatio >= 1.25;
    const bool level2 = t.MobileValueRatio >= 2.0 && t.MobileRatio >= 2.0;
    const bool several = t.SuperiorPieceCount >= 2;
    // Level 3 is only for the opponent: a set CriticalThreat is enough alone, any mark is enough
    // once some lead exists.
    if (side == sdOpponent && (ctx.CriticalThreat != 0 || ((level1 || level2 || several) && AnyCriticalThreat(ctx))))
        return 3;
    if (level2 || (several && level1)) return 2;
    return level1 ? 1 : 0;
}

bool AnyCriticalThreat(TPositionContext& ctx) {
    // Every attacker id is scanned: in Blitz a side's pieces may start on ids above its piece count.
    // Eight marks at a time: the search asks this for nearly every candidate move.
    uint64_t any = ctx.CriticalThreatMarks[1] | ctx.CriticalThreatMarks[2] | ctx.CriticalThreatMarks[3] | ctx.CriticalThreatMarks[4] |
                   ctx.CriticalThreatMarks[5] | ctx.CriticalThreatMarks[6] | ctx.CriticalThreatMarks[7];
    for (int id = 8; id < 256; id += 8) {
        uint64_t word;
        std::memcpy(&word, &ctx.CriticalThreatMarks[id], sizeof word);
        any |= word;
    }
    return any != 0;
}

bool MayMeetStrongerUnknown(TPositionContext& ctx, int rank, int side) {
    if (!IsSide(side)) return false;
    const int other = OppositeSide(side);
    // This variant weighs only unknown pieces: the strongest unknown mobile and the unknown Spy
    // count, where MayMeetStronger uses the strongest mobile and the live Spy count.
    return MayMeet(rank, Picture.SideTotals[other].StrongestUnknownMobile, UnknownCount(ctx, rkSpy, other));
}

bool StrongestUnknownOutranks(int rank, int side) {
    if (!IsSide(side)) return false;
    return Picture.SideTotals[OppositeSide(side)].StrongestUnknownMobile < rank;
}

bool UnknownThreatExists(TPositionContext& ctx, int rank, int side) {
    if (!IsSide(side)) return false;
    // An unknown Bomb of the other side threatens every rank but the Miner.
    return StrongestUnknownOutranks(rank, side) || (rank != rkMiner && UnknownCount(ctx, rkBomb, OppositeSide(side)) > 0);
}

bool MayMeetStronger(TPositionContext& ctx, int rank, int side) {
    if (!IsSide(side)) return false;
    const int other = OppositeSide(side);
    return MayMeet(rank, Picture.SideTotals[other].StrongestMobile, ctx.AIRemainingPieces.of(rkSpy, other));
}

bool IsRankSafe(TPositionContext& ctx, int rank, int side) {
    // A rank is safe unless a stronger piece may be met while the AI's unknown mobiles are not
    // exactly one and the opponent's lead is below level 2.
    return !(MayMeetStronger(ctx, rank, side) && Picture.SideTotals[sdAI].UnknownMobiles != 1 && SideAheadLevel(ctx, sdOpponent) < 2);
}

int PercentUnknownStronger(TPositionContext& ctx, int rank, int bound, int side) {
    if (!IsSide(side)) return 0;
    const int other = OppositeSide(side);
    // Example: rank 4, bound 10, 3 unknowns of ranks 1..3 among 20 of ranks 1..10 gives 15
    // percent; with no unknowns at all the answer is 0, not a division by zero.
    if (bound > 12) bound = 12;
    int all = 0, stronger = 0;
    for (int r = 1; r <= bound; ++r) {
        all += UnknownCount(ctx, r, other);
        if (r < rank) stronger += UnknownCount(ctx, r, other);
    }
    if (all == 0) return 0;
    return RoundHalfEven(static_cast<long double>(stronger) * 100.0L / all);
}

bool AIHasHiddenBeater(TPositionContext& ctx, int rank) {
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& s = ctx.AIBoard.at(x, y);
            if (s.Occupant != sdAI) continue;
            // Only pieces with status None, Speculative or OneMove count as hidden.
            if (s.Status != ksNone && s.Status != ksSpeculative && s.Status != ksOneMove) continue;
            // A beater is stronger, equal when Aggression is 1, or a Spy against the Marshal.
            if (s.Rank < rank || (s.Rank == rank && GameOptions.Aggression == 1) || (s.Rank == rkSpy && rank == rkMarshal))
                return true;
        }
    return false;
}

bool IsAttackerLost(int result) { return result == arLose || result == arUseful; }

bool SpyFlagPlacementAllowed(int x, int y, int rank) {
    if (rank != rkSpy && rank != rkFlag) return true;
    // Only Spy and Flag are limited, and only in the first two AI setup rows; x outside 1..11 is
    // allowed.
    if (y != FirstAISetupRow && y != FirstAISetupRow + 1) return true;
    return !(x >= 1 && x <= 11 && LaneColumnSet[x] != 0);
}

bool SpyFlagRowAllowed(int x, int y, int rank) { return ::SpyFlagRowAllowed(AIMode.Geometry, x, y, rank); }

int PairedLaneColumn(int x) {
    // When the left column is not a lane column the right one is given, unchecked, so callers test
    // it against the board.
    if (x - 1 >= 1 && x - 1 <= 11 && LaneColumnSet[x - 1] != 0) return x - 1;
    return x + 1;
}

bool IsBombPairBesideLake(TPositionContext& ctx, int x, int y) {
    if (GameOptions.AIGameMode != gmClassic || y != 4 || x < 1 || x > 11 || LaneColumnSet[x] == 0) return false;
    const int paired = PairedLaneColumn(x);
    return ctx.AIBoard.at(x, 4).BelievedRank == rkBomb && TBoard::InArray(paired, 4) &&
           ctx.AIBoard.at(paired, 4).BelievedRank == rkBomb;
}

int CountUnknownNeighbours(TPositionContext& ctx, int x, int y) {
    int n = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        if (!TBoard::InArray(nx, ny)) continue;
        const TBoardSquare& s = ctx.AIBoard.at(nx, ny);
        if (s.Occupant == sdOpponent && s.BelievedRank == rkUnknownUnmoved) ++n;
    }
    return n;
}

bool UnknownBehindOpenSquare(TPositionContext& ctx, int x, int y) {
    // Edge columns, row 1, row 4 and rows from BoardHigh up never qualify; then the row beyond
    // must hold no Bomb or unmoved unknown, the square before must be an unmoved unknown, and not
    // both sides may be blocked.
    if (x <= 1 || x >= AIBoardColumns || y <= 1 || y == 4 || y >= BoardHigh) return false;
    auto believed = [&ctx](int bx, int by) { return ctx.AIBoard.at(bx, by).BelievedRank; };
    auto bombOrUnknown = [&](int bx, int by) {
        const uint8_t b = believed(bx, by);
        return b == rkBomb || b == rkUnknownUnmoved;
    };
    if (bombOrUnknown(x - 1, y + 1) || bombOrUnknown(x, y + 1) || bombOrUnknown(x + 1, y + 1)) return false;
    if (believed(x, y - 1) != rkUnknownUnmoved) return false;
    return !(bombOrUnknown(x - 1, y) && bombOrUnknown(x + 1, y));
}

bool FlagIsMostLikely() {
    const TSquareRef flag = Picture.AIFlagSquare;
    // A flag square outside the table counts as 0 percent; any setup-row square more than 5 above
    // it, such as 46 against 40, gives false, while 45 does not.
    const int flagPercent = flag.X <= 11 && flag.Y <= 11 ? Picture.UUWeightedOdds[flag.Y][flag.X].Flag : 0;
    for (int y = 1; y <= AIBoardRows; ++y) {
        if (AISetupRowSet[y] == 0) continue;
        for (int x = 1; x <= AIBoardColumns; ++x)
            if (Picture.UUWeightedOdds[y][x].Flag > flagPercent + 5) return false;
    }
    return true;
}
