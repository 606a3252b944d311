// squarethreats.cpp -- square threats, safe captures, target values and predicted outcomes of the
// candidate moves of the current ply.
#include "squarethreats.h"

#include <cstring>

#include "global.h"
#include "guesses.h"
#include "mode.h"
#include "movegen.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "scanboard.h"
#include "searchstate.h"
#include "threats.h"
#include "uuattackvalue.h"
#include "searchcontext.h"

namespace {

TNeighbourSummary SummaryOf(const uint8_t (&bytes)[28]) {
    TNeighbourSummary summary;
    std::memcpy(&summary, bytes, sizeof summary);
    return summary;
}

// StoreExchange writes an exchange's defender and attacker in the record's byte order.
void StoreExchange(const TExchange& e, uint8_t (&out)[8], uint8_t& attackerStatus) {
    out[0] = e.Defender.Id;
    out[1] = e.Defender.Rank;
    out[2] = e.Defender.X;
    out[3] = e.Defender.Y;
    out[4] = e.Attacker.Id;
    out[5] = e.Attacker.Rank;
    out[6] = e.Attacker.X;
    out[7] = e.Attacker.Y;
    attackerStatus = e.Attacker.Status;
}

// RangeCheck lets an enemy Scout on an open line decide the threat to a Scout or Spy, unless the
// piece is already lost to a neighbour. The range check reports its line and the examined row in
// place of the attacker's square.
void RangeCheck(TKnowledgeContext& ctx, int x, int y, int rank, int side, uint8_t& code, uint8_t (&exchange)[8], uint8_t& status) {
    if ((rank != rkScout && rank != rkSpy) || code == stUnprotected || code == stGoodExchange) return;
    TRangeAttack found{};
    code = RangeAttackCheck(ctx, x, y, rank, side, found);
    exchange[4] = found.Id;
    exchange[5] = found.Rank;
    exchange[6] = found.Direction;
    exchange[7] = found.Row;
    status = found.Status;
}

// SameFromSquare: the two moves give the from-square's threat rating the same inputs (the same piece
// on the same square, as the move list recorded it), so their from-square ratings agree.
bool SameFromSquare(const TSearchMove& a, const TSearchMove& b) {
    return a.FromX == b.FromX && a.FromY == b.FromY && a.SearchRank == b.SearchRank && a.MoverId == b.MoverId &&
           a.FromStatus == b.FromStatus && a.MoverMoveCount == b.MoverMoveCount &&
           std::memcmp(a.FromNeighbours, b.FromNeighbours, sizeof a.FromNeighbours) == 0;
}

bool EnemyLastMobile(TPositionContext& ctx, int otherSide) { return MobileCount(ctx, otherSide) == 1; }

// ComputerTargetValue: rule A, a computer strike on a piece believed 1..9.
int32_t ComputerTargetValue(TPositionContext& ctx, const TSearchMove& m, int t, int ply) {
    const int other = sdOpponent;
    if (ply == 1 && AttackRemovesDefender(m.SearchRank, t) && Picture.AIFlagSquare.X != 0 &&
        MoveDistance(m.ToX, m.ToY, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, t) == 1)
        return 2500;
    const int32_t value = PieceValue(ctx, m.ToX, m.ToY, t, other);
    if (!GuessedStatuses.Has(m.ToStatus)) return value;
    if (ply == 1 && ctx.Options->Aggression == 1 && m.MoverClass == 1 && MayMeetStrongerUnknown(ctx, m.SearchRank, sdAI))
        return RoundHalfEven(static_cast<long double>(value) * 1.1L);
    if (t == m.SearchRank) return value;
    if (m.ToStatus == ksOneMove && m.TargetMoveCount == 0)
        return AdjustedUUAttackValue(ctx, m.ToX, m.ToY, m.SearchRank) + value / 2;
    if (m.ToStatus == ksSpeculative)
        return AverageUnknownGain(ctx, m.SearchRank, m.ToX, m.ToY, other, m.MoverValue, value);
    return value;
}

// OpponentTargetValue: rule B, an opponent strike on a computer piece it believes 1..9.
int32_t OpponentTargetValue(TSearchContext& ctx, const TSearchMove& m, int t) {
    if (GuessedStatuses.Has(m.FromStatus) && TargetFledKnownThreat(ctx, m.TargetId))
        return RoundHalfEven(static_cast<long double>(PieceValue(ctx, m.ToX, m.ToY, t, sdAI)) * 0.5L);
    if (IsIgnorableAttacker(ctx, t, m.SearchRank, m.ToStatus, m.FromStatus))
        return -GuessedAttackOutcome(ctx, m.FromX, m.FromY, t, PieceValue(ctx, m.ToX, m.ToY, t, sdAI));
    return PieceValue(ctx, m.ToX, m.ToY, t, sdAI);
}

// OpponentFlagValue: the computer's Flag is worth nothing to the opponent's search while the attacker
// is marked as a critical threat or the flag is not bombed in (the critical-threat passes own it).
int32_t OpponentFlagValue(TPositionContext& ctx, const TSearchMove& m) {
    if (ctx.CriticalThreatMarks[m.MoverId] != 0 || ctx.Options->AISetupBombed == 0) return 0;
    return FlagValue(ctx, m.ToX, m.ToY, sdAI);
}

uint8_t FlagOddsAt(int x, int y) { return Picture.UUWeightedOdds[y][x].Flag; }

bool FlagDefence(TKnowledgeContext& ctx, const TSearchMove& m, int ply, int other) {
    if (ply != 1 || m.ToStatus == ksKnown || Picture.AIFlagSquare.X == 0) return false;
    if (!AttackRemovesDefender(m.SearchRank, Picture.SideTotals[other].WeakestUnknownMobile)) return false;
    if (FlagOddsAt(Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y) < 15) return false;
    const TPieceAnalysis& a = ctx.PieceAnalyses[m.ToY][m.ToX];
    if (a.HasFlagThreat == 0 && a.HasBombThreat == 0) return false;
    const int d = MoveDistance(m.ToX, m.ToY, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, rkMarshal);
    return (d >= 2 && d <= 4) || a.FlagInterceptorCount == 1;
}

}  // namespace

bool TargetFledKnownThreat(TSearchContext& ctx, int pieceId) {
    const TSearchState& s = ctx.SearchState;
    for (int k = s.Ply - 1; k >= 1; --k) {
        const TSearchMove& e = s.CurrentLine[k];
        if (e.MoverId == pieceId && e.FromThreat == stUnprotected && MatchedOrKnownStatuses.Has(e.FromAttackerStatus))
            return true;
    }
    return false;
}

int CountResolvedLineMoves(TSearchContext& ctx, int pieceId) {
    const TSearchState& s = ctx.SearchState;
    int count = 0;
    for (int k = s.Ply - 1; k >= 1; --k)
        if (s.CurrentLine[k].MoverId == pieceId && s.CurrentLine[k].ResolvedMark) ++count;
    return count;
}

bool PieceHadAttackOption(TSearchContext& ctx, int pieceId) {
    const TSearchState& s = ctx.SearchState;
    for (int k = s.Ply - 1; k >= 1; --k)
        for (int i = 1; i <= s.MoveCounts[k]; ++i) {
            const TSearchMove& e = s.MoveLists[k][i];
            if (e.MoverId == pieceId && e.PredictedResult != arVacant) return true;
        }
    return false;
}

bool FirstVisitInLine(TSearchContext& ctx, int x, int y, int moverId) {
    const TSearchState& s = ctx.SearchState;
    for (int k = s.Ply - 1; k >= 1; --k) {
        const TSearchMove& e = s.CurrentLine[k];
        if (e.MoverId == moverId && e.ToX == x && e.ToY == y) return false;
    }
    return true;
}

void RateSquareThreats(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int side = s.Frame().Side;
    const TSearchMove* previous = nullptr;   // the last move rated, whose from-square part may serve
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark) continue;
        // Step 1-2. The from-square as it stands. The moves of one piece are listed together, and the
        // from-square's threat is the same for each of them: the first one's is copied to the rest.
        if (previous != nullptr && SameFromSquare(*previous, m)) {
            m.FromThreat = previous->FromThreat;
            std::memcpy(m.FromExchange, previous->FromExchange, sizeof m.FromExchange);
            m.FromAttackerStatus = previous->FromAttackerStatus;
        } else {
            const bool unknownComputerPiece = side == sdAI && m.FromStatus == 0 && m.MoverMoveCount == 0;
            const TExchange from = EvaluateExchange(ctx, {{m.FromX, m.FromY}, m.SearchRank, side, m.FromStatus},
                                                    SummaryOf(m.FromNeighbours[0]), SummaryOf(m.FromNeighbours[1]),
                                                    unknownComputerPiece,
                                                    PieceAtLineStart(ctx, m.FromX, m.FromY, m.MoverId));
            m.FromThreat = from.Code;
            StoreExchange(from, m.FromExchange, m.FromAttackerStatus);
            RangeCheck(ctx, m.FromX, m.FromY, m.SearchRank, side, m.FromThreat, m.FromExchange, m.FromAttackerStatus);
        }
        previous = &m;
        // Step 3-4. The to-square once the mover has left; a Scout behind the from-square sees
        // through it, so the square stays empty for the range check as well.
        TBoardSquare& fromSquare = ctx.AIBoard.at(m.FromX, m.FromY);
        const TBoardSquare saved = fromSquare;
        fromSquare.Occupant = sdEmpty;
        const TExchange to = EvaluateExchange(ctx, {{m.ToX, m.ToY}, m.SearchRank, side, m.FromStatus},
                                              SummaryOf(m.ToNeighbours[0]), SummaryOf(m.ToNeighbours[1]), false, 0);
        m.ToThreat = to.Code;
        StoreExchange(to, m.ToExchange, m.ToAttackerStatus);
        RangeCheck(ctx, m.ToX, m.ToY, m.SearchRank, side, m.ToThreat, m.ToExchange, m.ToAttackerStatus);
        fromSquare = saved;
    }
}

void MarkSafeCaptures(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.ToThreat != stNone) continue;
        if (m.TargetBelievedRank == 0 ||
            (MatchedOrKnownStatuses.Has(m.ToStatus) && AttackBeats(m.SearchRank, m.TargetBelievedRank)))
            m.SafeMark = 1;
    }
}

void RateTargetValues(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    const int side = s.Frame().Side, other = s.Frame().OtherSide;
    const bool computer = side == sdAI;
    for (int i = 1; i <= s.MoveCounts[ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark) continue;
        const int t = m.TargetBelievedRank;
        int32_t value = 0;
        if (t >= 1 && t <= 10 && EnemyLastMobile(ctx, other)) {
            value = 5000 / ply;
        } else if (t >= 1 && t <= 9) {
            value = computer ? ComputerTargetValue(ctx, m, t, ply) : OpponentTargetValue(ctx, m, t);
        } else if (t == rkSpy) {
            value = computer && m.SearchRank == rkMarshal && m.ToThreat == stUnprotected
                        ? -5000
                        : PieceValue(ctx, m.ToX, m.ToY, rkSpy, other);
        } else if (t == rkFlag) {
            value = computer ? FlagValue(ctx, m.ToX, m.ToY, other) : OpponentFlagValue(ctx, m);
        } else if (t == rkBomb) {
            value = BombAttackValue(ctx, m.ToX, m.ToY, side);
        } else if (t == 13) {
            if (computer) {
                value = AdjustedUUAttackValue(ctx, m.ToX, m.ToY, m.SearchRank);
            } else {
                const int r = ctx.AIBoard.at(m.ToX, m.ToY).Rank;
                if (r == rkFlag)
                    value = OpponentFlagValue(ctx, m);
                else if (r == rkBomb)
                    value = RoundHalfEven(static_cast<long double>(BombAttackValue(ctx, m.ToX, m.ToY, side)) * 0.875L);
                else
                    value = RoundHalfEven(static_cast<long double>(PieceValue(ctx, 0, 0, r, other)) * 0.875L);
            }
        }
        m.TargetValue = value;
    }
}

void PredictAttackOutcomes(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    const TPlyFrame& f = s.Frame();
    const int side = f.Side, other = f.OtherSide;
    const bool computer = side == sdAI;
    const bool lastPly = f.NotLastPly == 0;
    for (int i = 1; i <= s.MoveCounts[ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark) continue;
        const int t = m.TargetBelievedRank;
        uint8_t result = arVacant;
        // Step 1-6. The prediction by target.
        if (t >= 1 && t <= 10) {
            const bool threatenedElsewhere = m.FromThreat == stUnprotected && m.FromExchange[4] != m.TargetId;
            result = PredictBluffedAttack(ctx, {.Target = {m.ToX, m.ToY},
                                                .Rank = m.SearchRank,
                                                .TargetRank = t,
                                                .Side = side,
                                                .MoverMoveCount = m.MoverMoveCount,
                                                .TargetMoveCount = m.TargetMoveCount,
                                                .MoverValue = m.MoverValue,
                                                .TargetValue = m.TargetValue,
                                                .FromStatus = m.FromStatus,
                                                .ToStatus = m.ToStatus,
                                                .MoverClass = m.MoverClass,
                                                .ThreatenedElsewhere = threatenedElsewhere,
                                                .AttackerLost = IsAttackerLost(m.ToThreat),
                                                .FlagDefence = FlagDefence(ctx, m, ply, other),
                                                .HadAttackOption = PieceHadAttackOption(ctx, m.TargetId)});
        } else if (t == rkFlag) {
            if (!computer && (ctx.CriticalThreatMarks[m.MoverId] != 0 || ctx.Options->AISetupBombed == 0)) {
                result = arLose;
            } else {
                result = arWin;
                m.FlagCaptureMark = 1;
                if (lastPly) m.FirstChoiceMark = 1;
            }
        } else if (t == rkBomb) {
            result = m.SearchRank == rkMiner ? arWin : ctx.Options->OneTimeBombs == 1 ? arDraw : arLose;
        } else if (t == 13) {
            // A piece that has already struck two unknown pieces in this line is not trusted to win a
            // third, unless the opponent's flag is all but taken.
            if (CountResolvedLineMoves(ctx, m.MoverId) >= 2 && !(computer && SideAheadLevel(ctx, sdOpponent) == 3)) {
                result = arLose;
            } else {
                result = PredictAttackResult(ctx, {m.ToX, m.ToY}, m.SearchRank, side, m.WinPercent, m.TargetValue,
                                             m.FromThreat, PieceAtLineStart(ctx, m.FromX, m.FromY, m.MoverId));
                m.ResolvedMark = 1;
                const bool flagLikely = FlagOddsAt(m.ToX, m.ToY) > 50;
                if (result == arWin && computer) {
                    if (ply == 1 && m.TargetValue >= 900)
                        m.FlagCaptureMark = 1;
                    else if (lastPly && flagLikely)
                        m.FirstChoiceMark = 1;
                } else if (result == arWin) {
                    if (ctx.AIBoard.at(m.ToX, m.ToY).Rank == rkFlag) m.FlagCaptureMark = 1;
                } else if (result == arUseful && computer && lastPly && flagLikely) {
                    m.FirstChoiceMark = 1;
                }
            }
        }
        m.PredictedResult = result;

        // Step 7. The chance of getting through, lowered by the unknown pieces around the destination.
        if (result == arVacant || result == arWin) {
            if (computer && FirstVisitInLine(ctx, m.ToX, m.ToY, m.MoverId)) {
                const int kept = RoundHalfEven(static_cast<long double>(m.WinPercent) * (100 - m.ToUUScan[1]) / 100.0L);
                m.WinPercent = static_cast<uint8_t>(kept < 0 ? 0 : kept);
            }
        } else {
            m.WinPercent = 0;
        }
        // Step 8. A move likely to lose, or an own guessed piece that wins, is resolved.
        if (m.WinPercent < 50 || (!computer && result == arWin && GuessedStatuses.Has(m.FromStatus)))
            m.ResolvedMark = 1;
        // Step 9. Taking the other side's last mobile, or trading it away, ends the game.
        const bool lastMobile = MobileCount(ctx, other) == 1;
        if ((result == arWin && lastMobile && t >= 1 && t <= 10) || (result == arDraw && lastMobile)) {
            m.DecisiveMark = 1;
            if (lastPly) m.FirstChoiceMark = 1;
        }
    }
}
