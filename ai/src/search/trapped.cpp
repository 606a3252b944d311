// trapped.cpp -- trapped attackers, converted and flawed moves, and the Att column.
#include "trapped.h"

#include <cstring>

#include "debuglistings.h"
#include "global.h"
#include "guesses.h"
#include "mode.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "predicates.h"
#include "scanboard.h"
#include "searchstate.h"
#include "squarethreats.h"
#include "uuattackvalue.h"
#include "searchcontext.h"

namespace {

// The escape test's neighbour order: row + 1, column + 1, row - 1, column - 1.
constexpr int EscapeStepX[4] = {0, 1, 0, -1};
// The escape test visits a destination's four neighbours in this order. PieceCanEscape returns on
// the first exit it finds, so the order decides only which neighbour is tried first, never the
// answer.
constexpr int EscapeStepY[4] = {1, 0, -1, 0};

// FromAttackerId: the piece that threatens the mover on its from-square.
uint8_t FromAttackerId(const TSearchMove& m) { return m.FromExchange[4]; }

// EndsOnPreviousDestination: the move strikes the square the previous move of the line (or the
// opponent's last real move) went to; such a piece has just arrived and is not to be written off.
bool EndsOnPreviousDestination(TPositionContext& ctx, const TSearchMove& m) {
    // The record is fetched by move number alone, one before AIMoveNumber. The ply of the move
    // under test plays no part, so every ply compares against that same record.
    const TMoveRecord& previous = HistoryRecord(ctx, ctx.AIMoveNumber - 1);
    return previous.ToX == m.ToX && previous.ToY == m.ToY;
}

// OverGuessedBeatersOnly: at ply 1, every opponent neighbour of the from-square that beats the rank is
// believed only by a guess of a rank guessed more often than the mode has pieces of it.
bool OverGuessedBeatersOnly(TPositionContext& ctx, const TSearchMove& m) {
    // beaters counts opponent neighbours of the from-square that beat the mover's search rank.
    // doubtful counts those among them whose belief is a guess of a mobile rank that the opponent
    // is guessed to hold more often than AIRankCounts allows.
    int beaters = 0, doubtful = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int x = m.FromX + AIDirectionTables[d].DX, y = m.FromY + AIDirectionTables[d].DY;
        if (!OnBoard(x, y)) continue;
        const TBoardSquare& sq = ctx.AIBoard.at(x, y);
        if (sq.Occupant != sdOpponent || !AttackBeats(sq.BelievedRank, m.SearchRank)) continue;
        ++beaters;
        const int r = sq.BelievedRank;
        if (GuessedStatuses.Has(sq.Status) && IsMobileRank(r) &&
            ctx.SideStatistics.GuessedPieces[r][sdOpponent] > AIRankCounts[r])
            ++doubtful;
    }
    // At least one beater is required, so a from-square with no beater answers false. For example,
    // with two beaters of which only one is over-guessed, 1 != 2 and the answer is false.
    return beaters > 0 && doubtful == beaters;
}

// A strike is marked trapped only when the mover is lost where it stands (FromThreat unprotected)
// and none of the exits below applies. Vacant moves and losses against a known target are never
// trapped.
bool IsTrappedAttacker(TSearchContext& ctx, const TSearchMove& m, int ply) {
    if (m.PredictedResult == arVacant) return false;
    if (m.PredictedResult == arLose && m.ToStatus == ksKnown) return false;
    if (m.FromThreat != stUnprotected) return false;
    if (m.ToThreat == stUnprotected && m.ToAttackerStatus == ksKnown) return false;
    // Striking the very piece recorded as threatening the from-square removes that threat, so the
    // mover is not treated as trapped.
    if (m.TargetId == FromAttackerId(m)) return false;
    if (EndsOnPreviousDestination(ctx, m)) return false;
    // The escape search reads this ply's own move list for other moves of the same piece, using
    // the from-square threatener to judge each exit.
    if (PieceCanEscape(ctx, m.MoverId, FromAttackerId(m), sdAI, ply)) return false;
    // If any earlier ply of the line listed more than one safe move for this piece, it is not
    // treated as trapped.
    if (!FewSafeMovesEarlier(ctx, m.MoverId)) return false;
    if (ply == 1 && OverGuessedBeatersOnly(ctx, m)) return false;
    return true;
}

// Values the target square as if it held the rank stored as the opponent's weakest unknown mobile
// in Picture's side totals, whatever the square's own belief.
int32_t WeakestUnknownValue(TPositionContext& ctx, const TSearchMove& m) {
    return PieceValue(ctx, m.ToX, m.ToY, Picture.SideTotals[sdOpponent].WeakestUnknownMobile, sdOpponent);
}

// AIConversionCode: the first conversion rule that applies to a computer strike, 0 for none.
int AIConversionCode(TPositionContext& ctx, const TSearchMove& m) {
    // The rules are checked in code order and the first match wins. Mobile targets can only give
    // codes 1–2 and believed rank 13 only codes 3–5; every other target rank yields 0.
    const int t = m.TargetBelievedRank;
    const uint8_t p = m.PredictedResult;
    if (IsMobileRank(t)) {
        if (p == arLose && m.TrappedMark) return 1;
        if (p == arUseful && NeighbourExposedToTarget(ctx, m.ToX, m.ToY, t, m.ToStatus, m.MoverId)) return 2;
        return 0;
    }
    if (t != 13) return 0;
    if (p == arLose && m.TrappedMark) return 3;
    // Code 4 is reached only when TrappedMark is 0, because a trapped loss against rank 13 has
    // already returned code 3.
    if (p == arLose && m.MoverClass == 3 && m.SearchRank != rkScout && m.FromThreat == stUnprotected) return 4;
    const int strongest = Picture.SideTotals[sdOpponent].StrongestUnknownMobile;
    // Code 5 needs a mover rank at least 3 above the strongest unknown mobile rank, e.g. a
    // strongest of 4 needs SearchRank ≥ 7. It also needs the target closed on three sides, with an
    // AI guard beside the opening.
    if ((p == arLose || p == arUseful) && (m.MoverClass == 3 || m.MoverClass == 4) &&
        m.SearchRank >= strongest + 3 && TargetBoxedIn(ctx, m.ToX, m.ToY))
        return 5;
    return 0;
}

// This mirrors AIConversionCode for opponent strikes. r is the real rank of the AI piece on the
// to-square, read from AIBoard, so these codes may compare against facts the opponent cannot see.
int OpponentConversionCode(TSearchContext& ctx, const TSearchMove& m) {
    const int t = m.TargetBelievedRank;
    const uint8_t p = m.PredictedResult;
    const int r = ctx.AIBoard.at(m.ToX, m.ToY).Rank;
    if (IsMobileRank(t))
        return p == arLose && AttackBeats(m.SearchRank, r) && OpponentAttackerTrapped(ctx, m) ? 6 : 0;
    if (t != 13) return 0;
    // Code 7 applies to a predicted win whose real target is the flag, when the mover carries a
    // critical-threat mark or the options record AISetupBombed as 0.
    if (p == arWin && r == rkFlag && (ctx.CriticalThreatMarks[m.MoverId] != 0 || ctx.Options->AISetupBombed == 0)) return 7;
    if (p == arLose && AttackBeats(m.SearchRank, r) && OpponentAttackerTrapped(ctx, m)) return 8;
    // Code 9 applies to a win whose adjusted value for this rank is negative, while the same piece
    // still has a firm, safe win elsewhere in this ply's list.
    if (p == arWin && AdjustedUUAttackValue(ctx, m.ToX, m.ToY, m.SearchRank) < 0 && PieceHasSafeWin(ctx, m.MoverId)) return 9;
    return 0;
}

// FlawCode: the first flaw of the move, 0 for none.
int FlawCode(TPositionContext& ctx, const TSearchMove& m) {
    // Codes 1–3 cover targets of believed rank 0 and codes 4–7 cover mobile targets. Any other
    // target rank is never flawed.
    const int t = m.TargetBelievedRank;
    const bool lostOnArrival = m.ToThreat == stUnprotected;
    // lostOnArrival together with knownAttacker means the destination is covered by an attacker
    // whose identity is matched or known.
    const bool knownAttacker = MatchedOrKnownStatuses.Has(m.ToAttackerStatus);
    if (t == 0) {
        if (m.MoverClass != 3 && lostOnArrival && knownAttacker) return 1;
        if (m.SearchRank == rkSpy && m.MoverValue == 200 && lostOnArrival) return 2;
        // Code 3 applies only while the AI side's statistics still count unknown bombs.
        if (m.MoverBelievedRank == 13 && lostOnArrival && ctx.SideStatistics.UnknownPieces[rkBomb][sdAI] != 0) return 3;
        return 0;
    }
    if (!IsMobileRank(t)) return 0;
    const bool lose = m.PredictedResult == arLose;
    if (m.MoverClass != 3 && lostOnArrival && knownAttacker) return 4;
    if (lose && MatchedOrKnownStatuses.Has(m.ToStatus)) return 5;
    if (lose && (m.MoverClass == 1 || m.MoverClass == 2 || m.MoverClass == 4)) return 6;
    // Code 7 is a predicted loss by a mover of believed rank 13 when the squares are one step
    // apart under the rkMarshal movement rule.
    if (m.MoverBelievedRank == 13 && lose && MoveDistance(m.FromX, m.FromY, m.ToX, m.ToY, rkMarshal) == 1) return 7;
    return 0;
}

// A status of 0 yields the target value unchanged. Statuses 1–6 scale the mover's value by the
// percent of unknowns that beat this rank. Any other status costs the full mover value.
int32_t ComputerLoseValue(TPositionContext& ctx, const TSearchMove& m) {
    if (m.ToStatus == 0) return m.TargetValue;
    if (m.ToStatus >= 1 && m.ToStatus <= 6) {
        const int rank = IsMobileRank(m.SearchRank) ? m.SearchRank : 0;
        // A search rank that is not mobile reads row 0 of UnknownBeatMePercent.
        const long double percent = ctx.SideStatistics.UnknownBeatMePercent[rank][sdAI];
        // Worked example: a MoverValue of 250 at 25% gives 62.5, which rounds half-even to 62, so
        // the result is -62.
        return -RoundHalfEven(static_cast<long double>(m.MoverValue) * percent / 100.0L);
    }
    return -m.MoverValue;
}

}  // namespace

void LogConvertedMove(TSearchContext& ctx, int code, int fromX, int fromY, int toX, int toY) {
    const int ply = ctx.SearchState.Ply;
    // Codes outside 1..9 and plies outside 1..MaxSearchPlies are dropped without counting, which
    // keeps both counter indices in range.
    if (code < 1 || code > 9 || ply < 1 || ply > MaxSearchPlies) return;
    // The per-ply counter and the total counter both advance. The listing line is written only
    // when debugging is enabled.
    ++ctx.MoveCodeCounters->Converted[ply][code];
    ++ctx.MoveCodeCounters->TotalConverted[code];
    if (ctx.Options->DebugEnabled) WriteCodeLine(ctx, dcConverted, code, fromX, fromY, toX, toY);
}

void LogFlawedMove(TSearchContext& ctx, int code, int fromX, int fromY, int toX, int toY) {
    const int ply = ctx.SearchState.Ply;
    // This uses the same guard as LogConvertedMove, with a code range of 1..8.
    if (code < 1 || code > 8 || ply < 1 || ply > MaxSearchPlies) return;
    ++ctx.MoveCodeCounters->Flawed[ply][code];
    ++ctx.MoveCodeCounters->TotalFlawed[code];
    if (ctx.Options->DebugEnabled) WriteCodeLine(ctx, dcFlawedMove, code, fromX, fromY, toX, toY);
}

// Walks back from the previous ply to ply 1. Any earlier ply listing more than one safe-marked
// move for the piece answers false; at ply 1 the loop is empty and the answer is true.
bool FewSafeMovesEarlier(TSearchContext& ctx, int pieceId) {
    const TSearchState& s = ctx.SearchState;
    for (int k = s.Ply - 1; k >= 1; --k) {
        int safe = 0;
        for (int i = 1; i <= s.MoveCounts[k]; ++i)
            if (s.MoveLists[k][i].MoverId == pieceId && s.MoveLists[k][i].SafeMark) ++safe;
        if (safe > 1) return false;
    }
    return true;
}

// Seeks another listed move of the same piece that is not a pass, not converted, not predicted
// lost and not landing on an unprotected square. From its destination, any neighbour other than
// the origin that is empty, or holds a mobile enemy this rank removes, is a candidate exit.
bool PieceCanEscape(TSearchContext& ctx, int pieceId, int threatenerId, int side, int ply) {
    const TSearchState& s = ctx.SearchState;
    // A ply outside the list range means no escape is found.
    if (ply < 1 || ply > MaxSearchPlies) return false;
    const int other = OppositeSide(side);
    for (int i = 1; i <= s.MoveCounts[ply]; ++i) {
        const TSearchMove& e = s.MoveLists[ply][i];
        if (e.PassMark || e.MoverId != pieceId || e.ConvertedMark != 0 || e.PredictedResult == arLose ||
            e.ToThreat == stUnprotected)
            continue;
        for (int d = 0; d < 4; ++d) {
            const int nx = e.ToX + EscapeStepX[d], ny = e.ToY + EscapeStepY[d];
            if (!OnBoard(nx, ny) || (nx == e.FromX && ny == e.FromY)) continue;
            const TBoardSquare& n = ctx.AIBoard.at(nx, ny);
            const bool qualifies = n.Occupant == sdEmpty || (n.Occupant == other && IsMobileRank(n.BelievedRank) &&
                                                             AttackRemovesDefender(e.SearchRank, n.BelievedRank));
            if (!qualifies) continue;
            if (side == sdAI) {
                // For the AI, an exit counts when no adjacent opponent beats the rank there, or
                // when the strongest opponent next to it is the threatener itself.
                if (NeighbourSummary(ctx, nx, ny, sdOpponent).StrongestId == threatenerId ||
                    !AdjacentOpponentBeater(ctx, nx, ny, e.SearchRank))
                    return true;
            } else if (!AdjacentAIBeater(ctx, nx, ny, e.SearchRank)) {
                return true;
            }
        }
    }
    return false;
}

// Answers true when another AI piece next to (x, y) would be beaten by target rank t. For a
// guessed target status, it is also true when that piece is of class 1 or 2 and is beaten by the
// opponent's strongest unknown mobile rank. The mover itself is skipped.
bool NeighbourExposedToTarget(TPositionContext& ctx, int x, int y, int t, int targetStatus, int moverId) {
    const uint8_t strongest = Picture.SideTotals[sdOpponent].StrongestUnknownMobile;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        if (!OnBoard(nx, ny)) continue;
        const TBoardSquare& n = ctx.AIBoard.at(nx, ny);
        if (n.Occupant != sdAI || n.PieceId == moverId) continue;
        if (AttackBeats(t, n.BelievedRank)) return true;
        const uint8_t cls = PieceClass(n.BelievedRank);
        if (GuessedStatuses.Has(targetStatus) && (cls == 1 || cls == 2) && AttackBeats(strongest, n.BelievedRank))
            return true;
    }
    return false;
}

// Off-board, sdNone and opponent neighbours count as closed. Only exactly three closed sides leave
// a single open square, and that square's own neighbours are then searched for an AI guard.
bool TargetBoxedIn(TPositionContext& ctx, int x, int y) {
    int closed = 0, openX = 0, openY = 0;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        if (!OnBoard(nx, ny)) {
            ++closed;
            continue;
        }
        const uint8_t occupant = ctx.AIBoard.at(nx, ny).Occupant;
        if (occupant == sdNone || occupant == sdOpponent) {
            ++closed;
        } else {
            openX = nx;
            openY = ny;
        }
    }
    if (closed != 3 || openX == 0) return false;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int gx = openX + AIDirectionTables[d].DX, gy = openY + AIDirectionTables[d].DY;
        if (!OnBoard(gx, gy)) continue;
        const TBoardSquare& g = ctx.AIBoard.at(gx, gy);
        // A guard is an AI piece whose real rank, by MayMeetStrongerUnknown, faces no stronger
        // unknown.
        if (g.Occupant == sdAI && !MayMeetStrongerUnknown(ctx, g.Rank, sdAI)) return true;
    }
    return false;
}

// Uses the exits of IsTrappedAttacker, except that here the target must simply not be known. There
// is no over-guess test, and the escape search is made for the opponent side at the current ply.
bool OpponentAttackerTrapped(TSearchContext& ctx, const TSearchMove& m) {
    if (m.FromThreat != stUnprotected) return false;
    if (m.ToThreat == stUnprotected && m.ToAttackerStatus == ksKnown) return false;
    if (m.ToStatus == ksKnown) return false;
    if (m.TargetId == FromAttackerId(m)) return false;
    if (EndsOnPreviousDestination(ctx, m)) return false;
    if (PieceCanEscape(ctx, m.MoverId, FromAttackerId(m), sdOpponent, ctx.SearchState.Ply)) return false;
    return FewSafeMovesEarlier(ctx, m.MoverId);
}

// True when this ply lists a win for the piece against a firm-status target, where the attacker is
// not lost on arrival.
bool PieceHasSafeWin(TSearchContext& ctx, int pieceId) {
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        const TSearchMove& e = s.ListMove(i);
        if (e.PassMark || e.MoverId != pieceId) continue;
        if (e.PredictedResult == arWin && FirmStatuses.Has(e.ToStatus) && !IsAttackerLost(e.ToThreat)) return true;
    }
    return false;
}

void MarkTrappedAttackers(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark) continue;
        // The mark is reset first so that a value left from an earlier visit of this list cannot
        // survive. AIConversionCode reads it for codes 1 and 3.
        m.TrappedMark = 0;
        if (IsTrappedAttacker(ctx, m, s.Ply)) m.TrappedMark = 1;
    }
}

void ConvertAIAttacks(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark) continue;
        const int code = AIConversionCode(ctx, m);
        if (code == 0) continue;
        // Code 1 becomes a win worth the weakest unknown. Code 2 becomes a loss. Codes 3 and 4
        // become useful or win and set the trapped mark. Code 5 becomes useful.
        switch (code) {
        case 1:
            m.PredictedResult = arWin;
            m.TargetValue = WeakestUnknownValue(ctx, m);
            break;
        case 2:
            m.PredictedResult = arLose;
            break;
        case 3:
        case 4: {
            m.PredictedResult = code == 3 ? arUseful : arWin;
            m.TrappedMark = 1;
            const long double other = Picture.UUWeightedOdds[m.ToY][m.ToX].Other;
            // The weakest unknown value is scaled by the Other percent of the square's weighted
            // odds. For example, 400 at 25 gives 100.
            m.TargetValue = RoundHalfEven(static_cast<long double>(WeakestUnknownValue(ctx, m)) * other / 100.0L);
            break;
        }
        case 5:
            m.PredictedResult = arUseful;
            // Integer division truncates, so 150 / 8 gives 18.
            m.TargetValue = PieceValue(ctx, m.ToX, m.ToY, Picture.SideTotals[sdOpponent].StrongestUnknownMobile, sdOpponent) / 8;
            break;
        }
        // ConvertedMark removes this move from the moves PieceCanEscape may use as an escape.
        m.ConvertedMark = 1;
        LogConvertedMove(ctx, code, m.FromX, m.FromY, m.ToX, m.ToY);
    }
}

void ConvertOpponentAttacks(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark) continue;
        const int code = OpponentConversionCode(ctx, m);
        if (code == 0) continue;
        switch (code) {
        case 6:
        case 8:
            m.PredictedResult = arWin;
            // A converted opponent win is worth the real AI piece standing on the to-square.
            m.TargetValue = PieceValue(ctx, m.ToX, m.ToY, ctx.AIBoard.at(m.ToX, m.ToY).Rank, sdAI);
            break;
        case 7:
            m.PredictedResult = arLose;
            // The flag-capture mark is cleared because the move is now predicted to lose.
            m.FlagCaptureMark = 0;
            break;
        case 9:
            m.PredictedResult = arLose;
            break;
        }
        m.ConvertedMark = 1;
        LogConvertedMove(ctx, code, m.FromX, m.FromY, m.ToX, m.ToY);
    }
}

// Flawed moves are set to ssSkipped and logged. If no unflawed move targets a rank other than 14,
// every move of the list is reset to ssNotExamined.
void MarkFlawedMoves(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int count = s.MoveCounts[s.Ply];
    bool anySound = false;
    for (int i = 1; i <= count; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark) continue;
        const int code = FlawCode(ctx, m);
        if (code != 0) {
            m.SearchStatus = ssSkipped;
            LogFlawedMove(ctx, code, m.FromX, m.FromY, m.ToX, m.ToY);
        } else if (m.TargetBelievedRank != 14) {
            anySound = true;
        }
    }
    // A ply never loses all its moves to this pass.
    if (!anySound)
        for (int i = 1; i <= count; ++i) s.ListMove(i).SearchStatus = ssNotExamined;
}

// Each non-pass move's rcAtt is written from its predicted result. The side of the current frame
// selects the computer or opponent rules, and results outside the cases leave 0.
void RateAttackColumn(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int side = s.Frame().Side;
    const bool computer = side == sdAI;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (m.PassMark) continue;
        int32_t att = 0;
        switch (m.PredictedResult) {
        case arWin:
            att = m.TargetValue;
            break;
        case arLose:
            // An opponent loss always costs the full mover value.
            att = computer ? ComputerLoseValue(ctx, m) : -m.MoverValue;
            break;
        case arDraw:
            att = AttackOutcomeValue(ctx, {.Target = {m.ToX, m.ToY},
                                           .Rank = m.SearchRank,
                                           .Side = side,
                                           .AttackerValue = m.MoverValue,
                                           .TargetValue = m.TargetValue,
                                           .AttackerStatus = m.FromStatus,
                                           .TargetStatus = m.ToStatus,
                                           .FromThreat = m.FromThreat,
                                           .ToThreat = m.ToThreat});
            break;
        case arUseful:
            if (!computer)
                att = m.TargetValue / 5;
            else if (IsMobileRank(m.TargetBelievedRank))
                att = GuessedAttackOutcome(ctx, m.ToX, m.ToY, m.SearchRank, m.MoverValue);
            else
                att = m.TargetValue;
            break;
        default:
            break;
        }
        m.Ratings[rcAtt] = att;
    }
}
