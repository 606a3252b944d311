// protection.cpp -- interception of flag and bomb threats, and the critical-threat alarm.
#include "protection.h"

#include <cstring>
#include <string>
#include <utility>

#include "movecalc.h"
#include "positioninfo.h"
#include "predicates.h"
#include "uuattackvalue.h"
#include "searchcontext.h"


namespace {

// Sorts list[lo..hi] by Value, highest first, in place. Larger values collect left of the first
// element (the pivot), the rest right, then both halves recurse. Example: 5, 9, 3 gives i = 3 and
// j = 2, so no swap; the pivot goes to position 2, giving 9, 5, 3.
void QuickSort(TThreat* list, int lo, int hi) {
    if (lo >= hi) return;
    const int32_t pivot = list[lo].Value;
    int i = lo + 1, j = hi;
    for (;;) {
        while (i <= hi && list[i].Value > pivot) ++i;
        while (j > lo && list[j].Value <= pivot) --j;
        // i stops at the first value not above the pivot and j at the last one above it. While j
        // is still right of i, they are out of place and are exchanged; once they cross, the
        // partition is complete.
        if (j > i)
            std::swap(list[i], list[j]);
        else
            break;
    }
    // Everything after j is at most the pivot and everything up to j (except lo) is above it, so j
    // is the pivot's final place.
    std::swap(list[lo], list[j]);
    QuickSort(list, lo, j - 1);
    QuickSort(list, j + 1, hi);
}

// TProtectionKind: the flag and bomb passes differ only in these.
struct TProtectionKind {
    // True for the flag pass; it also enables the attacker-square and multi-square checks in
    // WalkIntercept.
    bool Flag;
    // Indexed [attacking side][1..count].
    TThreat (*Threats)[MaxListedMobiles + 1];
    uint8_t* ThreatCounts;
    TProtection (*Protections)[MaxProtections + 1];
    int32_t* ProtectionCounts;
    // [defending side]: the highest Interceptors of any threat; it bounds the scarcity loop in
    // AssignInterceptors.
    uint8_t* InterceptorMax;
};

// The kinds over a context's tables.
TProtectionKind FlagKind(TSearchContext& ctx) {
    return {true, ctx.FlagThreats, ctx.FlagThreatCounts, ctx.FlagProtections, ctx.FlagProtectionCounts, ctx.FlagInterceptorMax};
}
TProtectionKind BombKind(TSearchContext& ctx) {
    return {false, ctx.BombThreats, ctx.BombThreatCounts, ctx.BombProtections, ctx.BombProtectionCounts, ctx.BombInterceptorMax};
}


// Records remaining distance r as reachable in time with no spare moves at (x, y), clearing any
// Late mark for it. Values outside 1..15 are ignored, because the arrays hold 16 entries.
void SetInTime(TInterceptSearch& S, int r, int x, int y) {
    if (r < 1 || r > 15) return;
    S.InTime[r] = 1;
    S.Late[r] = 0;
    S.Slack[r] = 0;
    S.X[r] = static_cast<uint8_t>(x);
    S.Y[r] = static_cast<uint8_t>(y);
}

// 255 for a square the defender cannot reach, so any such square counts as late in WalkIntercept.
int DefenderDistance(TInterceptSearch& S, int x, int y) {
    return (*S.DefenderReach)[y][x] != rcUnreached ? (*S.Defender)[y][x].Distance : 255;
}

// WalkIntercept visits Q = (x, y), reached from (px, py) along the attacker's marked route.
void WalkIntercept(TPositionContext& ctx, TInterceptSearch& S, int x, int y, int px, int py) {
    // Done means an earlier branch already reached the attacker's square, so the rest of the walk
    // is abandoned.
    if (S.Done || !OnGrid(x, y)) return;
    const TThreat& t = *S.Threat;
    // Flag pass only: a defender one step from the attacker's own square meets it at the full
    // distance, which ends the whole walk.
    if (S.Flag && x == t.AttackerX && y == t.AttackerY && (*S.DefenderReach)[y][x] != rcUnreached &&
        (*S.Defender)[y][x].Distance == 1) {
        SetInTime(S, t.Distance, x, y);
        S.Done = true;
        return;
    }
    // px is 0 only on the first call, from the attacker's square, so this applies to later steps
    // only.
    if (S.Flag && px != 0 && IsMultiSquareMove(ctx, px, py, x, y)) {
        // Try the squares the run passes over, by row, then column.
        const int x0 = IntMin(px, x), x1 = IntMax(px, x), y0 = IntMin(py, y), y1 = IntMax(py, y);
        for (int by = y0; by <= y1; ++by)
            for (int bx = x0; bx <= x1; ++bx) {
                // Only the squares strictly inside the run; its two ends are handled by their own
                // visits.
                if ((bx == px && by == py) || (bx == x && by == y)) continue;
                if ((*S.DefenderReach)[by][bx] == rcUnreached) continue;
                const int k = (*S.Attacker)[by][bx].Distance;
                // The first square in row-then-column order that the defender reaches within the
                // attacker's distance plus the turn offset is recorded under that attacker
                // distance k. Only this branch ends; Done stays false.
                if ((*S.Defender)[by][bx].Distance <= k + S.TurnOffset) {
                    SetInTime(S, k, bx, by);
                    return;
                }
            }
    }
    // Reaching the target ends the branch without recording anything.
    if (x == t.TargetX && y == t.TargetY) return;
    // A square's own step and its successors are the same from every predecessor: walk them once.
    if (S.Walked[y][x] == S.Stamp) return;
    S.Walked[y][x] = S.Stamp;
    const int d = t.Distance;
    const int a = DefenderDistance(S, x, y);
    const TRouteSquare& q = (*S.Attacker)[y][x];
    const int b = q.Distance;
    // Remaining distance of the attacker from Q to the target. Example: d = 6 and b = 2 give r =
    // 4.
    const int r = d - b;
    if (r >= 1 && r <= 15) {
        // The attacker leaves Q after b + 1 moves. If that is before the defender arrives (a
        // moves, plus 1 when the defender moves second), this distance is late. Example: b = 2, a
        // = 4, offset 0 gives 3 < 4, so late; with a = 1 the slack is 2.
        if (b + 1 < a + S.TurnOffset) {
            S.Late[r] = 1;
        } else {
            S.InTime[r] = 1;
            const int s = b + 1 - a - S.TurnOffset;
            // Slack starts at 255, so the first in-time square sets it; afterwards the square with
            // the fewest spare moves is kept.
            if (s < S.Slack[r]) {
                S.Slack[r] = static_cast<uint8_t>(s);
                S.X[r] = static_cast<uint8_t>(x);
                S.Y[r] = static_cast<uint8_t>(y);
            }
        }
    }
    const int count = S.Flag ? q.FlagThreatCount : q.BombThreatCount;
    // At most three onward route marks per square are followed.
    for (int m = 0; m < count && m < 3; ++m) {
        const uint8_t* next = S.Flag ? q.FlagThreatMarks[m] : q.BombThreatMarks[m];
        if (next[0] == x && next[1] == y) continue;  // the target's own mark
        WalkIntercept(ctx, S, next[0], next[1], x, y);
        if (S.Done) return;
    }
}

void FindInterceptors(TSearchContext& ctx, const TProtectionKind& k, int def, int att) {
    TInterceptSearch& S = *ctx.InterceptSearch;
    // Odd analysis plies are the AI's.
    const int sideToMove = (ctx.AnalysisPly % 2 == 1) ? sdAI : sdOpponent;
    // The defender gets one move fewer in the race when the attacker's side is to move.
    const int turnOffset = def == sideToMove ? 0 : 1;
    for (int i = 1; i <= k.ThreatCounts[att]; ++i) {
        TThreat& t = k.Threats[att][i];
        // Far speculative opponent threats are skipped, except flag threats whose flag odds exceed
        // 14.
        if (att == sdOpponent && t.AttackerStatus == ksSpeculative && t.Distance >= 7 && (!k.Flag || t.FlagOdds <= 14))
            continue;
        for (int m = 1; m <= ctx.MobileCounts[def]; ++m) {
            const TMobileEntry& e = ctx.MobileList[m][def];
            // Only defenders whose attack removes this attacker are tried.
            if (!AttackRemovesDefender(e.Rank, t.AttackerRank)) continue;
            std::memset(S.InTime, 0, sizeof S.InTime);
            std::memset(S.Late, 0, sizeof S.Late);
            std::memset(S.Slack, 255, sizeof S.Slack);
            std::memset(S.X, 0, sizeof S.X);
            std::memset(S.Y, 0, sizeof S.Y);
            S.TurnOffset = turnOffset;
            S.Flag = k.Flag;
            S.Done = false;
            S.Threat = &t;
            S.Attacker = &ctx.RouteTables[t.AttackerY][t.AttackerX];
            S.Defender = &ctx.RouteTables[e.Y][e.X];
            S.DefenderReach = &ctx.ReachMaps[e.Y][e.X];
            // A stamp that wraps to 0 would match squares never walked, so the table is cleared
            // and counting restarts at 1.
            if (++S.Stamp == 0) {
                std::memset(S.Walked, 0, sizeof S.Walked);
                S.Stamp = 1;
            }
            WalkIntercept(ctx, S, t.AttackerX, t.AttackerY, 0, 0);
            int r = 15;
            while (r >= 1 && !(S.InTime[r] && !S.Late[r])) --r;
            if (r < 1) continue;
            // When the table is full, the interceptor is neither stored nor counted.
            if (k.ProtectionCounts[def] >= MaxProtections) continue;
            ++t.Interceptors;
            ++t.InterceptorsLeft;
            if (t.Interceptors > k.InterceptorMax[def]) k.InterceptorMax[def] = t.Interceptors;
            TProtection& p = k.Protections[def][++k.ProtectionCounts[def]];
            p = {1, S.X[r], S.Y[r], S.Slack[r], t.AttackerId, t.AttackerX, t.AttackerY, e.PieceId, e.Rank, e.X, e.Y,
                 static_cast<uint8_t>(r), static_cast<uint8_t>(i)};
            // Only interceptors with spare moves count here. Equal ranks are left out of the
            // stronger count, since such a meeting is a trade.
            if (S.Slack[r] > 0) {
                ++t.SlackInterceptors;
                if (e.Rank != t.AttackerRank) ++t.StrongerSlackInterceptors;
            }
        }
    }
}

void DropCoveredThreats(TKnowledgeContext& ctx, const TProtectionKind& k, int att) {
    for (int i = 1; i <= k.ThreatCounts[att]; ++i) {
        TThreat& t = k.Threats[att][i];
        // Threats from known attackers are always kept. Other threats are dropped once two or more
        // stronger-than-equal interceptors have slack.
        if (t.AttackerStatus == ksKnown || t.StrongerSlackInterceptors < 2) continue;
        t.Handled = 1;
        TPieceAnalysis& a = ctx.PieceAnalyses[t.AttackerY][t.AttackerX];
        if (k.Flag) {
            a.HasFlagThreat = 0;
            a.FlagThreatValue = a.FlagThreatNegative = 0;
        } else {
            a.HasBombThreat = 0;
            a.BombThreatValue = a.BombThreatNegative = 0;
        }
    }
}

// Must run before AssignInterceptors, which increments the stored bomb count on top of this value.
void StoreInterceptorCounts(TKnowledgeContext& ctx, const TProtectionKind& k, int att) {
    for (int i = 1; i <= k.ThreatCounts[att]; ++i) {
        const TThreat& t = k.Threats[att][i];
        TPieceAnalysis& a = ctx.PieceAnalyses[t.AttackerY][t.AttackerX];
        (k.Flag ? a.FlagInterceptorCount : a.BombInterceptorCount) = t.Interceptors;
    }
}

void AssignInterceptors(TSearchContext& ctx, const TProtectionKind& k, int def, int att) {
    TProtection* list = k.Protections[def];
    const int count = k.ProtectionCounts[def];
    int i = 1;
    // Scarcity loop: the first unhandled threat, in sorted order, with exactly i interceptors left
    // gets a defender. Threats with none left are never picked.
    while (i <= k.InterceptorMax[def]) {
        int found = 0;
        for (int n = 1; n <= k.ThreatCounts[att]; ++n)
            if (!k.Threats[att][n].Handled && k.Threats[att][n].InterceptorsLeft == i) {
                found = n;
                break;
            }
        if (!found) {
            ++i;
            continue;
        }
        TThreat& t = k.Threats[att][found];
        int held = 0;
        for (int n = 1; n <= count; ++n) {
            const TProtection& p = list[n];
            // The first active entry for this attacker is held. A later one replaces it only if
            // its defender beats the attacker's rank and the held one trades evenly, meets earlier
            // (larger distance), or ties on distance with a lower rank.
            if (!p.Active || p.AttackerId != t.AttackerId) continue;
            if (!held) {
                held = n;
                continue;
            }
            const TProtection& h = list[held];
            if (AttackBeats(p.DefenderRank, t.AttackerRank) &&
                (h.DefenderRank == t.AttackerRank || p.InterceptDistance > h.InterceptDistance ||
                 (p.InterceptDistance == h.InterceptDistance && p.DefenderRank > h.DefenderRank)))
                held = n;
        }
        // Handled even with no defender available, so the loop cannot pick it again.
        t.Handled = 1;
        if (!held) {
            // Assigning a defender changes other threats' counts, so the scan restarts from the
            // scarcest level.
            i = 1;
            continue;
        }
        const TProtection& p = list[held];
        TPieceAnalysis& d = ctx.PieceAnalyses[p.DefenderY][p.DefenderX];
        TPieceAnalysis& a = ctx.PieceAnalyses[t.AttackerY][t.AttackerX];
        if (k.Flag) {
            d.FlagProtector = 1;
            d.FlagProtectAttackerId = t.AttackerId;
            d.FlagProtectAttackerX = t.AttackerX;
            d.FlagProtectAttackerY = t.AttackerY;
            d.FlagProtectX = p.InterceptX;
            d.FlagProtectY = p.InterceptY;
            d.FlagProtectDistance = p.InterceptDistance;
            d.FlagProtectValue = t.InterceptValue;
            d.FlagProtectNegative = t.InterceptNegative;
            a.FlagThreatIntercepted = 1;
        } else {
            d.BombProtector = 1;
            d.BombProtectAttackerId = t.AttackerId;
            d.BombProtectAttackerX = t.AttackerX;
            d.BombProtectAttackerY = t.AttackerY;
            d.BombProtectX = p.InterceptX;
            d.BombProtectY = p.InterceptY;
            d.BombProtectDistance = p.InterceptDistance;
            d.BombProtectValue = t.InterceptValue;
            d.BombProtectNegative = t.InterceptNegative;
            a.BombThreatIntercepted = 1;
            // Added to the count already stored by StoreInterceptorCounts.
            ++a.BombInterceptorCount;
        }
        // Marks the defender's route up to the intercept square as a protection route.
        MarkRoute(ctx.RouteTables[p.DefenderY][p.DefenderX], k.Flag ? rmFlagProtect : rmBombProtect, 0, p.InterceptX,
                  p.InterceptY);
        // The defender is spoken for: it no longer counts for any other threat.
        const uint8_t defenderId = p.DefenderId;
        for (int n = 1; n <= count; ++n) {
            TProtection& q = list[n];
            if (q.DefenderId != defenderId || !q.Active) continue;
            q.Active = 0;
            if (q.ThreatIndex >= 1 && q.ThreatIndex <= k.ThreatCounts[att]) {
                TThreat& qt = k.Threats[att][q.ThreatIndex];
                // This includes the assigned threat's own entry; that threat is already handled.
                if (qt.InterceptorsLeft > 0) --qt.InterceptorsLeft;
            }
        }
        i = 1;
    }
}

void CalcProtection(TSearchContext& ctx, const TProtectionKind& k, int def) {
    if (def != sdAI && def != sdOpponent) return;
    // The threats come from the attacking side; defenders come from def.
    const int att = OppositeSide(def);
    if (k.ThreatCounts[att] == 0) return;
    // ThreatIndex in each protection refers to this sorted order, so sorting must come first.
    // Dropping covered threats before assigning lets the assignment skip them.
    SortThreats(k.Threats[att], k.ThreatCounts[att]);
    FindInterceptors(ctx, k, def, att);
    DropCoveredThreats(ctx, k, att);
    StoreInterceptorCounts(ctx, k, att);
    AssignInterceptors(ctx, k, def, att);
}

}  // namespace

void SortThreats(TThreat* list, int count) {
    // The list is 1-based; fewer than two threats need no sorting.
    if (count >= 2) QuickSort(list, 1, count);
}

void CalcFlagProtection(TSearchContext& ctx, int defendingSide) { CalcProtection(ctx, FlagKind(ctx), defendingSide); }

void CalcBombProtection(TSearchContext& ctx, int defendingSide) { CalcProtection(ctx, BombKind(ctx), defendingSide); }

void MarkCriticalThreats(TSearchContext& ctx, int ply) {
    // Only the opponent's flag threats that no pass has handled.
    for (int i = 1; i <= ctx.FlagThreatCounts[sdOpponent]; ++i) {
        const TThreat& t = ctx.FlagThreats[sdOpponent][i];
        if (t.Handled) continue;
        // At ply 1, every such attacker is marked for the deeper plies. The alarm itself needs an
        // attacker within 4 moves, an on-grid AI flag square with a positive attack value there,
        // weighted flag odds of at least 15, and the flag being the most likely piece.
        if (ply == 1) {
            ctx.CriticalThreatMarks[t.AttackerId] = 1;
            const int fx = Picture.AIFlagSquare.X, fy = Picture.AIFlagSquare.Y;
            if (t.Distance <= 4 && OnGrid(fx, fy) &&
                AdjustedUUAttackValue(ctx, fx, fy, t.AttackerRank) > 0 && Picture.UUWeightedOdds[fy][fx].Flag >= 15 &&
                FlagIsMostLikely()) {
                ctx.CriticalThreat = 1;
                if (ctx.Options->DebugEnabled && ctx.Options->DebugRoutes)
                    ShowMessage("Critical threat (" + std::to_string(t.AttackerX) + ", " + std::to_string(t.AttackerY) +
                                ")");
            }
            continue;
        }
        TPieceAnalysis& a = ctx.PieceAnalyses[t.AttackerY][t.AttackerX];
        // An attacker already marked at ply 1 carries no flag-threat value at deeper plies.
        if (ctx.CriticalThreatMarks[t.AttackerId]) {
            a.FlagThreatValue = a.FlagThreatNegative = 0;
            continue;
        }
        bool named = false;
        for (int n = 1; n <= ctx.FlagProtectionCounts[sdAI] && !named; ++n)
            named = ctx.FlagProtections[sdAI][n].AttackerId == t.AttackerId;
        // If no AI flag protection entry names the attacker (active or not), its threat values are
        // tripled. Example: 10 becomes 30.
        if (!named) {
            a.FlagThreatValue = RoundHalfEven(a.FlagThreatValue * 3.0L);
            a.FlagThreatNegative = RoundHalfEven(a.FlagThreatNegative * 3.0L);
        }
    }
}
