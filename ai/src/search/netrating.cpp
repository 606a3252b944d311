// netrating.cpp -- Net, rule filtering, classification, sorting and selection of one ply.
#include "netrating.h"

#include <cstring>

#include "debuglistings.h"
#include "rules.h"
#include "searchstate.h"
#include "searchcontext.h"

namespace {

// Sort-high thresholds [ply 1..6]: the six threat and protection columns, and T-U.
constexpr int ColumnThreshold[7] = {0, 1, 1, 10, 10, 30, 30};
// Entries run by ply like ColumnThreshold. At plies 2, 4 and 6 the T-U reason needs both the T-U
// column and Net at 99 or more, while the other columns at those plies need only 1, 10 and 30.
constexpr int UUThreshold[7] = {0, 1, 99, 10, 99, 30, 99};

// Relies on the numeric order of the status constants: every status from ksSpeculative through
// ksExact counts as guessed.
bool IsGuessedStatus(int status) { return status >= ksSpeculative && status <= ksExact; }
bool IsMatchedOrKnown(int status) { return status == ksMatched || status == ksKnown; }


// Swaps Order and Keys together so Keys[p] always stays the key of the move listed at Order[p].
void SwapPositions(TSortWork& w, int a, int b) {
    const uint8_t index = w.Order[a];
    w.Order[a] = w.Order[b];
    w.Order[b] = index;
    const int32_t key = w.Keys[a];
    w.Keys[a] = w.Keys[b];
    w.Keys[b] = key;
}

// Partitions positions lo..hi around the key at lo in falling order. Afterwards every position
// before the returned one holds a larger key and every one after it holds a key no larger, so ties
// go right. Keys 5,9,3,7 become 7,9,5,3 and the call returns the third position.
int PartitionMoveIndex(TSortWork& w, int lo, int hi) {
    const int32_t* keys = w.Keys;
    const int32_t pivot = keys[lo];
    int i = lo + 1;
    int j = hi;
    if (j >= i) {
        do {
            while (i <= hi && keys[i] > pivot) ++i;
            while (j > lo && keys[j] <= pivot) --j;
            if (j > i) SwapPositions(w, i, j);
        } while (j >= i);
    }
    // j has stopped on the last position with a key above the pivot, or on lo when there is none,
    // so this swap puts the pivot between the two groups.
    SwapPositions(w, j, lo);
    return j;
}

// InOrder: the keys of positions lo..hi never rise. Partitioning such a range takes its first position
// as the pivot, finds nothing above it, leaves every position where it is and goes on with the rest,
// which is in order too: the sort would end with the range unchanged.
bool InOrder(TSortWork& w, int lo, int hi) {
    const int32_t* keys = w.Keys;
    for (int p = lo; p < hi; ++p)
        if (keys[p + 1] > keys[p]) return false;
    return true;
}

void QuickSortMoveIndex(TSortWork& w, int lo, int hi) {
    // InOrder also holds for a run of equal keys, which partitioning would otherwise peel off one
    // position per call.
    if (lo < hi && !InOrder(w, lo, hi)) {
        const int p = PartitionMoveIndex(w, lo, hi);
        QuickSortMoveIndex(w, lo, p - 1);
        QuickSortMoveIndex(w, p + 1, hi);
    }
}

}  // namespace

int32_t NetRating(int32_t columnSum, int ply) {
    // Ply 1 gives a factor of 0.99 and ply 3 gives 0.95, so the same sum counts for less the
    // deeper the ply. A sum of 120 at ply 1 gives about 118.8, rounded to 119, and -120 gives
    // -119.
    const long double factor = 1.0L - static_cast<long double>(2 * ply - 1) / 100.0L;
    return RoundHalfEven(factor * static_cast<long double>(columnSum));
}

void CalcNetRating(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    for (int m = 1; m <= s.MoveCounts[s.Ply]; ++m) {
        TSearchMove& move = s.ListMove(m);
        if (move.PassMark) continue;
        // Every column but Net and Final: the whole row summed, those two taken off again.
        int64_t sum = 0;
        for (int32_t rating : move.Ratings) sum += rating;
        // Net and Final sit in Ratings too; their values from earlier steps would otherwise feed
        // into the new Net. The columns are added in 64 bits.
        sum -= static_cast<int64_t>(move.Ratings[rcNet]) + move.Ratings[rcFinal];
        move.Net() = NetRating(static_cast<int32_t>(sum), s.Ply);
    }
}

void RemoveSearchMove(TSearchContext& ctx, int index) {
    TSearchState& s = ctx.SearchState;
    const int count = s.MoveCounts[s.Ply];
    // Shifts entries index+1..count down by one, so the move at index is replaced by its successor
    // and the list keeps its order.
    for (int m = index; m < count; ++m) s.MoveLists[s.Ply][m] = s.MoveLists[s.Ply][m + 1];
    // The old last slot still holds a copy of the entry moved down; zeroing it leaves nothing
    // beyond the new count.
    std::memset(&s.MoveLists[s.Ply][count], 0, sizeof(TSearchMove));
    s.MoveCounts[s.Ply] = static_cast<uint8_t>(count - 1);
}

void RemoveRuleViolations(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    BeginCandidateChecks(ctx);
    int i = 1;
    // The count test stops the walk as soon as one move is left, so the ply never ends with an
    // empty list. After a removal i stays put, because the next move has moved into slot i.
    while (i <= s.MoveCounts[s.Ply] && s.MoveCounts[s.Ply] > 1) {
        const TSearchMove& m = s.ListMove(i);
        // Moves carrying a flag or bomb threat or protection mark are kept without any rule check.
        if (m.FlagThreatMark || m.FlagProtectMark || m.BombThreatMark || m.BombProtectMark) {
            ++i;
            continue;
        }
        const bool threatened = m.FromThreat == 2;
        int code = 0;
        // The position repetition check runs only at ply 1. The first rule that fires decides the
        // logged code (3, 4 or 5), and the later checks are not asked.
        if (s.Ply == 1 && PositionRepetitionViolation(ctx, m.FromX, m.FromY, m.ToX, m.ToY, threatened))
            code = 3;
        else if (ContinuousChaseViolation(ctx, m.FromX, m.FromY, m.ToX, m.ToY, threatened))
            code = 4;
        else if (ResumedChaseViolation(ctx, m.FromX, m.FromY, m.ToX, m.ToY, threatened))
            code = 5;
        if (code == 0) {
            ++i;
            continue;
        }
        LogRuleViolation(ctx, code, m.FromX, m.FromY, m.ToX, m.ToY);
        RemoveSearchMove(ctx, i);
    }
    EndCandidateChecks(ctx);
}

void MarkPreferredMoves(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    // bestAll tracks the highest Net of every non-pass move and bestCandidate the highest among
    // candidates. Both keep the first listed move on ties, since only a strictly greater Net
    // replaces them.
    int bestAll = 0, bestCandidate = 0;
    int32_t bestAllNet = NoBestRating, bestCandidateNet = NoBestRating;
    for (int m = 1; m <= s.MoveCounts[s.Ply]; ++m) {
        TSearchMove& move = s.ListMove(m);
        if (move.PassMark) continue;
        if (move.Net() > bestAllNet) {
            bestAllNet = move.Net();
            bestAll = m;
        }
        // A first-choice move ends the walk at once as the only preferred move. Moves before it
        // may already carry CandidateMark; moves after it get none.
        if (move.FirstChoiceMark) {
            move.CandidateMark = 1;
            move.PreferredMark = 1;
            return;
        }
        // Losing and useful-loss moves still count for bestAll above but can never become
        // candidates.
        if (move.PredictedResult == arLose || move.PredictedResult == arUseful) continue;
        const bool quietTarget = move.ToThreat == 0 || move.ToThreat == 1 || move.ToThreat == 3 ||
                                 (move.ToThreat == 4 && move.PredictedResult == arWin);
        if (quietTarget && move.Ratings[rcAUU] == 0 && move.Ratings[rcAGP] == 0) {
            move.CandidateMark = 1;
            if (move.Net() > bestCandidateNet) {
                bestCandidateNet = move.Net();
                bestCandidate = m;
            }
        }
    }
    int preferred = bestCandidate != 0 ? bestCandidate : bestAll;
    // Reached only when no Net rose above NoBestRating. In that case the first move is preferred
    // unless it is the pass candidate, and with a pass first no move is preferred.
    if (preferred == 0 && s.MoveCounts[s.Ply] > 0 && !s.ListMove(1).PassMark) preferred = 1;
    if (preferred != 0) s.ListMove(preferred).PreferredMark = 1;
}

void ClassifySearchMoves(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    // At the last ply only two categories are given: losing for a predicted loss or a ToThreat of
    // 2, and normal for the rest.
    const bool lastPly = ply >= s.MaxPly;
    for (int m = 1; m <= s.MoveCounts[ply]; ++m) {
        TSearchMove& move = s.ListMove(m);
        move.SortCategory = scNormal;
        if (lastPly) {
            if (move.PredictedResult == arLose || move.ToThreat == 2) move.SortCategory = scLosing;
            continue;
        }
        // Flag captures and decisive moves are tested before the loss test, so they take that
        // category even when a loss is predicted.
        if (move.FlagCaptureMark || move.DecisiveMark) {
            move.SortCategory = scFlagCapture;
            continue;
        }
        if (move.PredictedResult == arLose) {
            move.SortCategory = scLosing;
            continue;
        }
        if (move.ToThreat == 2 && move.PredictedResult == arVacant) {
            // A threatened mover fleeing from a known attacker onto a square only a guessed piece
            // threatens still gets its chance to sort high.
            const bool fleesKnownAttacker = move.FromThreat == 2 && IsMatchedOrKnown(move.FromAttackerStatus) &&
                                            IsGuessedStatus(move.ToAttackerStatus);
            if (!fleesKnownAttacker) {
                move.SortCategory = scLosing;
                continue;
            }
        }
        const int t = ColumnThreshold[ply];
        const int tu = UUThreshold[ply];
        const int32_t net = move.Net();
        const int32_t* r = move.Ratings;
        int reason = -1;
        // The first reason that applies is the one counted, so each move adds to at most one
        // SortHigh counter. Win, draw, useful loss and the two risk cases need no threshold at
        // all.
        if (move.PredictedResult == arWin) reason = shWin;
        else if (move.PredictedResult == arDraw) reason = shDraw;
        else if (move.PredictedResult == arUseful) reason = shUsefulLoss;
        else if (move.FromThreat == 2) reason = shRiskUnprotected;
        else if (move.FromThreat == 4) reason = shRiskBadDraw;
        else if (move.FlagThreatMark && r[rcTF] >= t && net >= t) reason = shFlagThreat;
        else if (move.BombThreatMark && r[rcTB] >= t && net >= t) reason = shBombThreat;
        else if (move.UUThreatMark && r[rcTU] >= tu && net >= tu) reason = shUUThreat;
        else if (move.MobileThreatMark && r[rcTM] >= t && net >= t) reason = shMobileThreat;
        else if (move.MobileAdjacentMark) reason = shMobileAdjacent;
        else if (r[rcET] > t) reason = shEvadeThreat;
        else if (move.FlagProtectMark && r[rcFP] >= t && net >= t) reason = shProtectFlag;
        else if (move.BombProtectMark && r[rcBP] >= t && net >= t) reason = shProtectBomb;
        if (reason >= 0) {
            move.SortCategory = scSortHigh;
            ++s.Counters.SortHigh[ply][reason];
        }
    }
}

void SortSearchMoves(TSearchContext& ctx) {
    // Indexed by the sort category's value; a category beyond scLosing takes scNormal's bonus. A
    // move with bonus 5000 and Net 120 gets key 5120 and sorts ahead of every bonus-0 move whose
    // Net is below 5120.
    static constexpr int32_t CategoryBonus[4] = {50000, 5000, 0, -5000};
    TSearchState& s = ctx.SearchState;
    TSortWork& w = *ctx.SortWork;
    const int count = s.MoveCounts[s.Ply];
    for (int m = 1; m <= count; ++m) {
        TSearchMove& move = s.ListMove(m);
        // The identity order is written first, so with zero or one move it is already the sorted
        // order and the sort below is skipped.
        s.SortedMoves[s.Ply][m] = static_cast<uint8_t>(m);
        move.SortPosition = static_cast<uint8_t>(m);
        const int category = move.SortCategory <= scLosing ? int{move.SortCategory} : int{scNormal};
        move.SortKey = move.Net() + CategoryBonus[category];
        w.Order[m] = static_cast<uint8_t>(m);
        w.Keys[m] = move.SortKey;
    }
    if (count > 1) {
        // Sorts positions 1..count by falling key, so position 1 holds the highest SortKey; equal
        // keys keep no guaranteed order.
        QuickSortMoveIndex(w, 1, count);
        // Order holds one byte per position, so count bytes copy exactly the sorted positions.
        std::memcpy(&s.SortedMoves[s.Ply][1], &w.Order[1], static_cast<size_t>(count));
        // SortPosition links each move back to its place in SortedMoves.
        for (int p = 1; p <= count; ++p) s.SortedMove(p).SortPosition = static_cast<uint8_t>(p);
    }
}

void SelectMovesToExpand(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int ply = s.Ply;
    const bool lastPly = ply >= s.MaxPly;
    const bool computerPly = IsComputerPly(ctx);
    // Only asked on the opponent's plies; on the computer's plies it stays false.
    const bool opponentHasUnknowns = !computerPly && Picture.SideTotals[sdOpponent].UnknownMobiles > 0;
    int expanded = 0, candidates = 0, pieces = 0;
    // Records, indexed by MoverId, the pieces whose moves were already expanded, so that the first
    // moves of three different pieces get through.
    bool pieceSeen[256] = {};
    for (int p = 1; p <= s.MoveCounts[ply]; ++p) {
        TSearchMove& m = s.SortedMove(p);
        if (m.SearchStatus == ssSkipped) continue;
        // At the last ply only the preferred move becomes a leaf; every other move keeps the
        // status it had.
        if (lastPly) {
            if (m.PreferredMark) m.SearchStatus = ssLeaf;
            continue;
        }
        if (!computerPly && m.PassMark) {
            m.SearchStatus = ssExpand;
            ++expanded;
            continue;
        }
        // The first flag capture or decisive move met in sorted order becomes a leaf and ends the
        // walk, so every later move keeps its status.
        if (m.FlagCaptureMark || m.DecisiveMark) {
            m.SearchStatus = ssLeaf;
            break;
        }
        // Past the full-width plies, a computer ply expands the first five moves that reach this
        // test whatever they are. It also expands every sort-high move, the first three candidates
        // and the first move of each of the first three pieces. An opponent ply with no unknown
        // mobiles expands every move that reaches this test.
        const bool expand = ply <= s.FullWidthPlies || (!computerPly && !opponentHasUnknowns) ||
                            m.SortCategory == scSortHigh || (candidates < 3 && m.CandidateMark) ||
                            (pieces < 3 && !pieceSeen[m.MoverId]) || (computerPly && expanded < 5);
        if (expand) {
            m.SearchStatus = ssExpand;
            ++expanded;
            if (m.CandidateMark) ++candidates;
            if (!pieceSeen[m.MoverId]) {
                pieceSeen[m.MoverId] = true;
                ++pieces;
            }
        } else if (m.PreferredMark) {
            m.SearchStatus = ssExpand;
        }
    }
}
