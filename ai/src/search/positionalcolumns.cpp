// positionalcolumns.cpp -- F-S, Zug, Rev, LPE, AUU, AGP, C-A, C-D, C-O, C-F, TER and the elevate-guess
// mark.
#include "positionalcolumns.h"

#include <cstdlib>
#include <cstring>

#include "global.h"
#include "guesses.h"
#include "mode.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "predicates.h"
#include "routes.h"
#include "scanboard.h"
#include "searchstate.h"
#include "squarethreats.h"
#include "threats.h"
#include "searchcontext.h"

namespace {

// AILakeMap is laid out row by row with 11 columns and 1-based coordinates, so (x, y) sits at (y -
// 1) * 11 + (x - 1). An off-board square is never a lake.
bool IsLake(int x, int y) { return OnBoard(x, y) && AILakeMap[(y - 1) * 11 + (x - 1)] != 0; }

// Most columns rate only moves onto an empty square or predicted wins.
bool IsRatedResult(uint8_t result) { return result == arVacant || result == arWin; }

uint8_t SummaryStrongestRank(const uint8_t (&bytes)[28]) {
    TNeighbourSummary summary;
    // memcpy reads the 28 raw summary bytes as a TNeighbourSummary without casting the array.
    std::memcpy(&summary, bytes, sizeof summary);
    return summary.StrongestRank;
}

// HemmedSides: orthogonal neighbours of (x, y) that are board edge, barrier or the side's own piece
// (lakes do not count), leaving out (skipX, skipY).
int HemmedSides(TPositionContext& ctx, int x, int y, int side, int skipX, int skipY) {
    int count = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        // The after-move count passes the from-square here: the mover is leaving it, so it must
        // not count as the side's own piece.
        if (nx == skipX && ny == skipY) continue;
        if (!OnBoard(nx, ny)) {
            ++count;
            continue;
        }
        if (IsLake(nx, ny)) continue;
        const uint8_t occupant = ctx.AIBoard.at(nx, ny).Occupant;
        // An sdNone occupant closes a side just as an own piece does, while an empty square or an
        // enemy piece leaves it open. A piece in a corner with one own neighbour has 3 hemmed
        // sides.
        if (occupant == sdNone || occupant == side) ++count;
    }
    return count;
}

bool IsNextToAIFlag(int x, int y) {
    // An X of 0 means no flag square is set. Only the four orthogonal neighbours count as next to
    // it, since the test is a distance of exactly 1.
    if (Picture.AIFlagSquare.X == 0) return false;
    return std::abs(x - Picture.AIFlagSquare.X) + std::abs(y - Picture.AIFlagSquare.Y) == 1;
}

// EarlierLineTarget: some earlier move of the line struck the piece.
bool EarlierLineTarget(TSearchContext& ctx, int pieceId) {
    const TSearchState& s = ctx.SearchState;
    for (int k = s.Ply - 1; k >= 1; --k)
        if (s.CurrentLine[k].TargetId == pieceId) return true;
    return false;
}

// RankSafe: IsRankSafe(rank, computer), kept in known[rank] once asked in a pass (-1 not yet); it is the
// same for every move of the list and costly to ask per move.
bool RankSafe(TPositionContext& ctx, int rank, int8_t (&known)[11]) {
    // Only mobile ranks are cached, with known[] indexed by rank directly; any other rank is asked
    // afresh each time.
    if (!IsMobileRank(rank)) return IsRankSafe(ctx, rank, sdAI);
    if (known[rank] < 0) known[rank] = IsRankSafe(ctx, rank, sdAI) ? 1 : 0;
    return known[rank] == 1;
}

bool RevealSkipped(TPositionContext& ctx, const TSearchMove& m, int8_t (&rankSafe)[11]) {
    // Step 1-2. Not a move to rate, or the opponent already knows the piece.
    if (m.PassMark || !IsRatedResult(m.PredictedResult)) return true;
    if (m.FromStatus == ksExact || m.FromStatus == ksKnown) return true;
    // Step 3. Nothing of the opponent's need fear it being known.
    if (!MayMeetStronger(ctx, m.SearchRank, sdAI) || (ctx.Options->AIGameMode == gmBlitz && m.SearchRank == rkScout) ||
        RankSafe(ctx, m.SearchRank, rankSafe))
        return true;
    // Step 4. A piece that is lost where it stands.
    if (IsAttackerLost(m.FromThreat) &&
        (m.MoverMoveCount != 0 || (IsMobileRank(Picture.StrongestLottoRank) &&
                                   Picture.StrongestLottoRank >= SummaryStrongestRank(m.FromNeighbours[0]))))
        return true;
    // Step 5. A first step out of the front row of a lane, or by a Six, Seven or Nine.
    if (m.PredictedResult == arVacant && m.MoverMoveCount == 0 && m.FromY == FirstAISetupRow &&
        IsPlainMove(ctx, m.FromX, m.FromY, m.ToX, m.ToY) && (LaneColumnSet[m.FromX] != 0 || m.MoverClass == 3))
        return true;
    // Step 6. A capture covered by a stronger own piece beside the destination.
    if (m.PredictedResult == arWin && m.MoverBelievedRank != 13 &&
        AttackBeats(SummaryStrongestRank(m.ToNeighbours[1]), Picture.SideTotals[sdOpponent].StrongestUnknownMobile))
        return true;
    // Step 7. Moves whose purpose outweighs the reveal.
    if (m.SearchRank == rkMiner && (m.Ratings[rcTF] > 5 || m.Ratings[rcTB] > 5)) return true;
    if (m.FlagInterceptMark || m.Ratings[rcFP] > 5 || m.BombInterceptMark || m.Ratings[rcBP] > 5) return true;
    // A Marshal striking a believed Spy is skipped; every other move still left is rated.
    return m.SearchRank == rkMarshal && m.TargetBelievedRank == rkSpy;
}

bool IsRevealingSpecialMove(TPositionContext& ctx, const TSearchMove& m) {
    // For Captain, Lieutenant and Sergeant the special move counts only while its option is 0. Any
    // Scout multi-square move counts.
    switch (m.SearchRank) {
    case rkCaptain: return ctx.Options->DiagonalMovesOff == 0 && IsDiagonalMove(ctx, m.FromX, m.FromY, m.ToX, m.ToY);
    case rkLieutenant: return ctx.Options->JumpMovesOff == 0 && IsJumpMove(ctx, m.FromX, m.FromY, m.ToX, m.ToY);
    case rkSergeant: return ctx.Options->BarrierMovesOff == 0 && IsBarrierMove(ctx, m.FromX, m.FromY, m.ToX, m.ToY);
    case rkScout: return IsMultiSquareMove(ctx, m.FromX, m.FromY, m.ToX, m.ToY);
    default: return false;
    }
}

int32_t RevealPenalty(TSearchContext& ctx, const TSearchMove& m) {
    // Each case that applies offers a penalty, and lower keeps only the most negative one, so
    // penalties never add up. With MoverValue 300, an unknown mover the other side can reach
    // (-100) that also carries the elevate-guess mark (-15) gets -100.
    const bool unknown = m.MoverBelievedRank == 13;
    // Non-mobile ranks index the penalty tables at 0.
    const int rank = IsMobileRank(m.SearchRank) ? m.SearchRank : 0;
    int32_t v = 0;
    auto lower = [&v](int32_t penalty) {
        if (penalty < v) v = penalty;
    };
    if (unknown && OtherSideCanReach(ctx, m.ToX, m.ToY, m.SearchRank)) lower(-(m.MoverValue / 3));
    if (m.PredictedResult == arWin && Picture.SideTotals[sdOpponent].StrongestMobile != m.TargetBelievedRank &&
        m.TargetBelievedRank <= 13)
        lower(-RoundHalfEven(static_cast<long double>(m.MoverValue) * MobileTargetRatios[rank][m.TargetBelievedRank]));
    if (IsRevealingSpecialMove(ctx, m)) lower(-(m.MoverValue / 3));
    if (m.ElevateGuessMark) lower(-(m.MoverValue / 20));
    if (unknown && m.SearchRank == rkSpy && ctx.AIRemainingPieces.of(rkMarshal, sdOpponent) != 0) lower(-RevealPenalties[10]);
    // Classes 2, 3 and 4 are charged only when the from-square's weighted odds reach 10 for Flag
    // or 25 for Bomb.
    if (unknown && (m.MoverClass == 2 || m.MoverClass == 3 || m.MoverClass == 4)) {
        const TOddsTriple& odds = Picture.UUWeightedOdds[m.FromY][m.FromX];
        if (odds.Flag >= 10 || odds.Bomb >= 25) lower(-RevealPenalties[rank]);
    }
    if (unknown && m.MoverClass == 1) lower(-RevealPenalties[rank]);
    if (unknown && IsNextToAIFlag(m.FromX, m.FromY)) lower(-FlagNeighbourPenalties[rank]);
    return v;
}

// RevisitsLineSquare: the destination is a square an earlier line move of the piece left or reached.
bool RevisitsLineSquare(TSearchContext& ctx, const TSearchMove& m) {
    const TSearchState& s = ctx.SearchState;
    for (int k = s.Ply - 1; k >= 1; --k) {
        const TSearchMove& e = s.CurrentLine[k];
        if (e.MoverId != m.MoverId) continue;
        if ((e.FromX == m.ToX && e.FromY == m.ToY) || (e.ToX == m.ToX && e.ToY == m.ToY)) return true;
    }
    return false;
}

// UUColumnSkipped: the conditions both AUU and AGP share; ahead is SideAheadLevel(opponent), the same
// for the whole list.
bool UUColumnSkipped(TSearchContext& ctx, const TSearchMove& m, int ahead) {
    if (m.PassMark || !IsRatedResult(m.PredictedResult) || m.TrappedMark) return true;
    if (!MayMeetStrongerUnknown(ctx, m.SearchRank, sdAI) || m.MoverClass == 3) return true;
    if (m.SearchRank == rkSpy && m.TargetBelievedRank == rkMarshal) return true;
    // These two SideAheadLevel values switch both columns off for the whole list.
    if (ahead == 2 || ahead == 3) return true;
    if (ctx.Options->Aggression == 1 && SummaryStrongestRank(m.FromNeighbours[1]) == rkMarshal) return true;
    // A strike into a lane already crowded with the computer's moved pieces.
    if (ctx.Options->AIGameMode == gmClassic && m.MoverClass != 1 && m.PredictedResult == arWin && m.TargetBelievedRank == 13 &&
        IsLaneSquare(m.FromX, m.FromY) && ctx.LaneMovedCounts[LaneNumber(m.FromX, m.FromY)] > 2)
        return true;
    return false;
}

int32_t UULoss(const TSearchMove& m, bool extra) {
    // Chooses the plain or the extra scan and its offset; the weighted loss rests on scan[1]. When
    // that loss is 0, the result falls back to 5% of MoverValue per scan[0] count, so scan[0] of 2
    // with MoverValue 300 gives -30.
    const uint8_t(&scan)[2] = extra ? m.ToUUScanExtra : m.ToUUScan;
    const int32_t offset = extra ? m.ToUUScanExtraValue : m.ToUUScanValue;
    const int32_t loss = extra ? WeightedLossExtra(m.SearchRank, m.MoverValue, scan[1], offset)
                               : WeightedLoss(m.SearchRank, m.MoverValue, scan[1], offset);
    if (loss != 0) return -loss;
    return -RoundHalfEven(static_cast<long double>(scan[0]) * m.MoverValue * 0.05L);
}

}  // namespace

bool OtherSideCanReach(TSearchContext& ctx, int x, int y, int rank) {
    // Looks through at most MaxListedMobiles entries of the current frame's other side. It answers
    // true at the first entry that reaches (x, y) within a route distance of 3 and beats rank.
    // Sides other than the two players give false.
    const int other = ctx.SearchState.Frame().OtherSide;
    if (other != sdAI && other != sdOpponent) return false;
    const int listed = ctx.MobileCounts[other] < MaxListedMobiles ? ctx.MobileCounts[other] : MaxListedMobiles;
    for (int q = 1; q <= listed; ++q) {
        const TMobileEntry& e = ctx.MobileList[q][other];
        // Entries off the 11 x 11 board are passed over before they index ReachMaps and
        // RouteTables.
        if (e.X < 1 || e.X > 11 || e.Y < 1 || e.Y > 11) continue;
        if (ctx.ReachMaps[e.Y][e.X][y][x] == rcUnreached || ctx.RouteTables[e.Y][e.X][y][x].Distance > 3) continue;
        if (!AttackBeats(e.Rank, rank)) continue;
        // Against a class-3 piece, an attacker that may itself meet a stronger unknown does not
        // count.
        if (PieceClass(rank) == 3 && MayMeetStrongerUnknown(ctx, e.Rank, other)) continue;
        return true;
    }
    return false;
}

int32_t EarlierRevealSum(TSearchContext& ctx, int moverId) {
    // Sums the Rev ratings of the piece's earlier moves in the line. RateColumnRev subtracts this
    // sum on wins: a penalty of -100 after an earlier -60 becomes -40, so the piece is charged
    // only what the earlier reveal did not already cost.
    const TSearchState& s = ctx.SearchState;
    int32_t sum = 0;
    for (int k = s.Ply - 1; k >= 1; --k)
        if (s.CurrentLine[k].MoverId == moverId) sum += s.CurrentLine[k].Ratings[rcRev];
    return sum;
}

void MarkElevateGuessMoves(TSearchContext& ctx) {
    // Marks moves onto an empty square by a piece whose status is at most ksSpeculative and that
    // threaten at least one target. RevealPenalty reads the mark, so it counts toward Rev only
    // when this runs before RateColumnRev.
    TSearchState& s = ctx.SearchState;
    // The record two computer moves back is read once for the whole list; it is used only from
    // AIMoveNumber 3 on.
    const TMoveRecord& twoBack = HistoryRecord(ctx, ctx.AIMoveNumber - 2);
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark || m.PredictedResult != arVacant || m.FromStatus > ksSpeculative ||
            m.ThreatenedTargetCount == 0 || m.MoverClass == 3)
            continue;
        const int32_t tm = m.Ratings[rcTM];
        bool mark = tm >= 15;
        // Any threatened target one step away marks the move; at most the first 36 slots are read.
        for (int k = 0; !mark && k < m.ThreatenedTargetCount && k < 36; ++k) mark = m.ThreatTargetSteps[k] == 1;
        // A piece that keeps chasing the same way two moves running shows what it is.
        if (!mark && ctx.AIMoveNumber >= 3 && tm >= 5 && twoBack.MoverId == m.MoverId && twoBack.Ratings[rcTM] >= 5)
            mark = true;
        if (mark) m.ElevateGuessMark = 1;
    }
}

void RateColumnFS(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int side = s.Frame().Side;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark || !IsRatedResult(m.PredictedResult)) continue;
        const int b = m.MoverBelievedRank;
        // Only believed ranks 1 to 8 and the Spy are rated; other moves keep their F-S value.
        if (!((b >= 1 && b <= 8) || b == rkSpy)) continue;
        const int before = HemmedSides(ctx, m.FromX, m.FromY, side, 0, 0);
        const int after = HemmedSides(ctx, m.ToX, m.ToY, side, m.FromX, m.FromY);
        // Positive when the move leaves a hemmed square for a freer one: 3 hemmed sides before and
        // 1 after give 4.
        m.Ratings[rcFS] = 2 * (before - after);
    }
}

void RateColumnZug(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const TMoveRecord& previous = HistoryRecord(ctx, ctx.AIMoveNumber - 1);
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        // Only moves that change column and start from row 3 or above are rated, so FromY - 2
        // stays on the board.
        if (m.PassMark || m.FromY <= 2 || m.ToX == m.FromX) continue;
        // The square two rows below the from-square must hold a matched or known opponent piece
        // that made the last recorded move and beats the mover, with the square between them
        // empty.
        const TBoardSquare& enemy = ctx.AIBoard.at(m.FromX, m.FromY - 2);
        if (enemy.Occupant != sdOpponent || !MatchedOrKnownStatuses.Has(enemy.Status)) continue;
        if (previous.MoverId != enemy.PieceId || !AttackBeats(enemy.BelievedRank, m.SearchRank)) continue;
        if (ctx.AIBoard.at(m.FromX, m.FromY - 1).Occupant != sdEmpty) continue;
        // A quarter of MoverValue: 200 gives 50.
        m.Ratings[rcZug] = m.MoverValue / 4;
    }
}

void RateColumnRev(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    // One cache per call, shared by every move of the list, since rank safety does not depend on
    // the move.
    int8_t rankSafe[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (RevealSkipped(ctx, m, rankSafe)) continue;
        const int32_t v = RevealPenalty(ctx, m);
        m.Ratings[rcRev] = m.PredictedResult == arWin ? v - EarlierRevealSum(ctx, m.MoverId) : v;
    }
}

void RateColumnLPE(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    // Rated only while the sole mover is threatened, the computer's flag is bombed in and the
    // opponent has no Miner left.
    if (s.SoleMoverThreatened == 0) return;
    if (Picture.AIFlagBombedIn == 0 || ctx.AIRemainingPieces.of(rkMiner, sdOpponent) != 0) return;
    const int cx = AIBoardColumns / 2, cy = AIBoardRows / 2;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        // Moves onto a square where the attacker is lost are left unrated.
        if (m.PassMark || IsAttackerLost(m.ToThreat)) continue;
        const bool matched = Picture.SideTotals[sdOpponent].StrongestMobile <= m.SearchRank ||
                             (m.SearchRank == rkMarshal && ctx.AIRemainingPieces.of(rkSpy, sdOpponent) != 0);
        if (!matched) continue;
        int32_t lpe = 0;
        // A barrier crossing at the destination gives +150, and leaving one gives -150. Otherwise
        // each axis adds 50 when the move nears the centre and takes 50 when it moves away, so
        // nearing along one axis while keeping the distance on the other gives +50.
        if (AIBarrierCrossings[m.ToX][m.ToY].Valid != 0) {
            lpe = 150;
        } else if (AIBarrierCrossings[m.FromX][m.FromY].Valid != 0) {
            lpe = -150;
        } else {
            const int toX = std::abs(cx - m.ToX), fromX = std::abs(cx - m.FromX);
            const int toY = std::abs(cy - m.ToY), fromY = std::abs(cy - m.FromY);
            lpe += toX < fromX ? 50 : toX > fromX ? -50 : 0;
            lpe += toY < fromY ? 50 : toY > fromY ? -50 : 0;
        }
        m.Ratings[rcLPE] = lpe;
    }
}

void RateColumnAUU(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ahead = SideAheadLevel(ctx, sdOpponent);
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        // Besides the shared conditions, AUU skips moves back onto a square the piece used earlier
        // in the line. It also skips every move while the sole mover is threatened, and
        // destinations whose scan[1] count is 0.
        if (UUColumnSkipped(ctx, m, ahead) || RevisitsLineSquare(ctx, m) || s.SoleMoverThreatened != 0 || m.ToUUScan[1] == 0) continue;
        m.Ratings[rcAUU] = UULoss(m, false);
    }
}

void RateColumnAGP(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ahead = SideAheadLevel(ctx, sdOpponent);
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (UUColumnSkipped(ctx, m, ahead) || m.ToUUScanExtra[1] == 0) continue;
        // A Miner's win on a target of believed rank 13 gets no AGP.
        if (m.PredictedResult == arWin && m.SearchRank == rkMiner && m.TargetBelievedRank == 13) continue;
        // The Marshal stepping into the computer's own setup area, unless it may have to meet the
        // opponent's Marshal there.
        if (m.SearchRank == rkMarshal && m.FromStatus != ksKnown && AISetupRowSet[m.ToY] != 0 &&
            !(ctx.Options->Aggression == 1 && ctx.SideStatistics.UnknownPieces[rkMarshal][sdOpponent] != 0))
            continue;
        m.Ratings[rcAGP] = UULoss(m, true);
    }
}

void RateOpponentUUColumns(TSearchContext& ctx) {
    // Writes the AUU and AGP columns for every winning move, replacing whatever an earlier rating
    // left there; a nonzero BluffDefenseOption leaves them untouched.
    if (ctx.Options->BluffDefenseOption != 0) return;
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark || m.PredictedResult != arWin) continue;
        m.Ratings[rcAUU] = -ProtectorWeight(ctx, m.ToX, m.ToY, m.SearchRank, m.MoverValue);
        m.Ratings[rcAGP] = -ProtectorShare(ctx, m.ToX, m.ToY, m.SearchRank, m.MoverValue);
    }
}

void RateColumnCA(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark || !IsRatedResult(m.PredictedResult)) continue;
        // Sums, over the piece's earlier moves in the line, the threat ratings this move abandons,
        // and stores the negated total.
        int64_t ca = 0;
        for (int k = s.Ply - 1; k >= 1; --k) {
            TSearchMove& e = s.CurrentLine[k];
            if (e.MoverId != m.MoverId) continue;
            // Step 1. Threats toward a target this move turns away from.
            const struct { uint8_t Target; int Column; } routed[3] = {
                {e.FlagThreatInfo[1], rcTF}, {e.BombThreatInfo[1], rcTB}, {e.UUThreatInfo[1], rcTU}};
            for (const auto& r : routed)
                if (r.Target != 0 && r.Target != m.TargetId && !EarlierLineTarget(ctx, r.Target)) ca -= e.Ratings[r.Column];
            // Step 2. Mobile targets it threatened, charged once.
            for (int t = 0; t < e.ThreatenedTargetCount && t < 36; ++t) {
                if (e.ThreatTargetValues[t] <= 0) continue;
                // For the line's first move, the bit of every valued target slot is set in
                // ThreatsUsedRead (slots 0 to 35 as bits 0 to 35), whether or not it is charged.
                if (k == 1) s.ThreatsUsedRead |= uint64_t{1} << t;
                if (e.ThreatTargetUsed[t] != 0) continue;
                if (e.ThreatTargetIds[t] == m.TargetId || EarlierLineTarget(ctx, e.ThreatTargetIds[t])) continue;
                ca -= e.ThreatTargetValues[t];
                // The used flag is written on the earlier line entry itself, so later moves of
                // this list do not charge the same target again.
                e.ThreatTargetUsed[t] = 1;
            }
            // Step 3. The reversal of an earlier move of the piece.
            ca -= e.Ratings[rcRev];
        }
        m.Ratings[rcCA] = static_cast<int32_t>(ca);
    }
}

void RateColumnCD(TSearchContext& ctx) {
    static constexpr int Columns[11] = {rcTF, rcTB, rcTU, rcTM, rcFP, rcBP, rcAUU, rcAGP, rcCO, rcET, rcRev};
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        // Only wins and draws are rated. For the struck piece's earlier moves in the line, the
        // ones where it was the mover, the eleven listed columns are added into C-D.
        if (m.PassMark || (m.PredictedResult != arWin && m.PredictedResult != arDraw)) continue;
        int64_t cd = 0;
        for (int k = s.Ply - 1; k >= 1; --k) {
            const TSearchMove& e = s.CurrentLine[k];
            if (e.MoverId != m.TargetId) continue;
            for (int c : Columns) cd += e.Ratings[c];
        }
        m.Ratings[rcCD] = static_cast<int32_t>(cd);
    }
}

void RateColumnCO(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        const uint8_t p = m.PredictedResult;
        // Only wins, draws and useful losses are rated.
        if (m.PassMark || (p != arWin && p != arDraw && p != arUseful)) continue;
        int64_t co = 0;
        for (int k = s.Ply - 1; k >= 1; --k) {
            const TSearchMove& e = s.CurrentLine[k];
            // Step 1. The target was an earlier move's route target.
            if (m.TargetId == e.FlagThreatInfo[1]) co -= e.Ratings[rcTF];
            if (m.TargetId == e.BombThreatInfo[1]) co -= e.Ratings[rcTB];
            if (m.TargetId == e.UUThreatInfo[1]) co -= e.Ratings[rcTU];
            for (int t = 0; t < e.ThreatenedTargetCount && t < 36; ++t) {
                // Step 2-3. Its threatened mobiles, and (for a trade) the threat to the mover itself.
                if (e.ThreatTargetIds[t] == m.TargetId) co -= e.ThreatTargetValues[t];
                // On a draw the mover is lost too, so an earlier threat against the mover itself
                // is credited back.
                if (p == arDraw && e.ThreatTargetIds[t] == m.MoverId) co += e.ThreatTargetValues[t];
            }
            // Step 4. The attacker an earlier move was to intercept.
            if (m.TargetId == e.FlagProtectInfo[0]) co -= e.Ratings[rcFP];
            if (m.TargetId == e.BombProtectInfo[0]) co -= e.Ratings[rcBP];
        }
        m.Ratings[rcCO] = static_cast<int32_t>(co);
    }
}

void RateColumnCF(TSearchContext& ctx) {
    // Nothing is rated while AnyCriticalThreat holds or no flag square is set; otherwise only
    // moves onto the flag square get a value.
    if (AnyCriticalThreat(ctx) || Picture.AIFlagSquare.X == 0) return;
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark || m.ToX != Picture.AIFlagSquare.X || m.ToY != Picture.AIFlagSquare.Y) continue;
        int64_t cf = 0;
        for (int k = s.Ply - 1; k >= 1; k -= 1) {
            // Only the odd line plies 1, 3 and 5 are read.
            if (k % 2 == 0) continue;
            const TSearchMove& e = s.CurrentLine[k];
            if (e.PredictedResult != arWin || e.TargetBelievedRank == 13) continue;
            // Earlier winning captures count unless the target's believed rank is 13 or it stood
            // one move from the flag square; each one that counts adds its Att rating.
            if (MoveDistance(e.ToX, e.ToY, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, e.TargetBelievedRank) == 1) continue;
            cf += e.Ratings[rcAtt];
        }
        m.Ratings[rcCF] = static_cast<int32_t>(cf);
    }
}

void RateColumnTER(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int count = s.MoveCounts[s.Ply];
    // What each move gives to the others' sums (see TShareScratch), and the Base sum of all the moves.
    using TShare = TShareScratch::TShare;
    TShare* shares = ctx.ShareScratch->Shares;
    int* winners = ctx.ShareScratch->Winners;
    // baseOfPiece must be all zero on entry; the last loop resets exactly the entries this call
    // touched.
    int64_t* baseOfPiece = ctx.ShareScratch->BaseOfPiece;   // cleared again below
    int64_t baseOfAll = 0;
    int winnerCount = 0;
    for (int j = 1; j <= count; ++j) {
        const TSearchMove& q = s.ListMove(j);
        const bool wins = q.PredictedResult == arWin && !IsAttackerLost(q.ToThreat);
        // Base: an unprotected from-square costs a twentieth of MoverValue, so 400 gives -20. Gain
        // is a twentieth of Att, and only captures whose attacker is not lost at the destination
        // win.
        const int32_t base = q.FromThreat == stUnprotected ? -(q.MoverValue / 20) : 0;
        shares[j] = {q.MoverId, q.TargetId, wins, q.Ratings[rcAtt] / 20, base};
        baseOfAll += base;
        baseOfPiece[q.MoverId] += base;
        if (wins) winners[winnerCount++] = j;
    }
    // Each move sums over the other pieces' moves: their Bases, with Gain in place of Base for the
    // winning captures of another target.
    for (int i = 1; i <= count; ++i) {
        TSearchMove& m = s.ListMove(i);
        // Starts from every other piece's Bases. With A at Base -20, B winning a different target
        // with Att 600 (Gain 30, Base 0) and C at Base -10, A's move gets -10 + 30 = 20.
        int64_t sum = baseOfAll - baseOfPiece[m.MoverId];
        for (int w = 0; w < winnerCount; ++w) {
            const TShare& q = shares[winners[w]];
            if (q.MoverId != m.MoverId && q.TargetId != m.TargetId) sum += static_cast<int64_t>(q.Gain) - q.Base;
        }
        // An unprotected destination also charges the mover a twentieth of its own value.
        if (m.ToThreat == stUnprotected) sum -= m.MoverValue / 20;
        m.Ratings[rcTER] = static_cast<int32_t>(sum);
    }
    for (int j = 1; j <= count; ++j) baseOfPiece[shares[j].MoverId] = 0;
}
