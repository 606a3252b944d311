// routelistings.cpp -- the route listings of the debug text file.
#include "routelistings.h"

#include <string>

#include "debuglistings.h"
#include "protection.h"
#include "threats.h"
#include "searchcontext.h"

namespace {

// Only the two player sides pass. Every writer checks this before indexing its per-side arrays
// with a, so no other index value reaches them.
bool ValidSide(int a) { return a == sdAI || a == sdOpponent; }

// N2 and N4 pass widths 2 and 4 to FormatInt; N0 uses plain std::to_string. The slack-interceptor
// counts are written through N0.
std::string N2(int64_t value) { return FormatInt(value, 2); }
std::string N4(int64_t value) { return FormatInt(value, 4); }
std::string N0(int64_t value) { return std::to_string(value); }

// At: " AT (x,y)", the closing bracket included.
std::string At(int x, int y) { return " AT (" + N2(x) + "," + N2(y) + ")"; }

// The listed pieces of side a, in list order, with their analysis records.
template <typename Visit>
void ForListedPieces(TKnowledgeContext& ctx, int a, Visit visit) {
    // The side's list count is capped at MaxListedMobiles. The list is read from index 1, so k
    // runs from 1 through that cap inclusive.
    const int count = ctx.MobileCounts[a] < MaxListedMobiles ? ctx.MobileCounts[a] : MaxListedMobiles;
    for (int k = 1; k <= count; ++k) {
        const TMobileEntry& e = ctx.MobileList[k][a];
        // Entries whose square is outside 1..11 on either axis are skipped. This keeps the
        // PieceAnalyses lookup, indexed row first ([Y][X]), inside the board. Visit is then never
        // called for such an entry.
        if (e.X < 1 || e.X > 11 || e.Y < 1 || e.Y > 11) continue;
        visit(e, ctx.PieceAnalyses[e.Y][e.X]);
    }
}

// This caps the stored threat count of side a at MaxListedMobiles. The flag and bomb threat loops
// then read entries 1 through the result.
int ThreatCount(const uint8_t (&counts)[3], int a) {
    return counts[a] < MaxListedMobiles ? counts[a] : MaxListedMobiles;
}

// A negative stored count gives 0, so no interception lines are written. A count above
// MaxProtections is cut to it. For example, -3 gives 0, and MaxProtections + 5 gives
// MaxProtections.
int ProtectionCount(const int32_t (&counts)[3], int a) {
    return counts[a] < 0 ? 0 : (counts[a] < MaxProtections ? counts[a] : MaxProtections);
}

// The interception lines of the flag and bomb protection lists; distanceText names the target.
void WriteProtectionList(const TProtection* list, int count, const char* distanceText) {
    // Entries are read from index 1 through count, so list[0] is never written out. A count of 0
    // writes no lines.
    for (int i = 1; i <= count; ++i) {
        const TProtection& p = list[i];
        // Each line gives the defender's rank and square, the attacker it intercepts, and where it
        // intercepts. Then comes the caller's distance label, the interception distance and the
        // slack.
        WriteDebugLine(N2(p.DefenderRank) + At(p.DefenderX, p.DefenderY) + " INTERCEPTING: (" + N2(p.AttackerX) + "," +
                       N2(p.AttackerY) + ")" + At(p.InterceptX, p.InterceptY) + distanceText +
                       N2(p.InterceptDistance) + " SLACK: " + N2(p.Slack));
    }
}

}  // namespace

void WriteFlagThreats(TSearchContext& ctx, int a) {
    // The header names the flag under attack. With a == sdAI it lists side a's threats against the
    // opponent's flag, and the other way round.
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    WriteDebugLine(a == sdAI ? "THREATS AGAINST OPPONENT FLAG:" : "THREATS AGAINST AI FLAG:");
    // The loop bound comes from ThreatCount, so at most MaxListedMobiles threats are listed even
    // if the stored count is larger.
    for (int i = 1; i <= ThreatCount(ctx.FlagThreatCounts, a); ++i) {
        const TThreat& t = ctx.FlagThreats[a][i];
        WriteDebugLine(N2(t.AttackerRank) + At(t.AttackerX, t.AttackerY) + " TARGET: (" + N2(t.TargetX) + "," +
                       N2(t.TargetY) + ") DISTANCE: " + N2(t.Distance) + " VALUE: " + N4(t.Value) +
                       " WEIGHTED ODDS: " + N2(t.FlagOdds) + " INTERCEPTORS: " + N2(t.Interceptors) +
                       " SLACK INTERCEPTORS: " + N0(t.SlackInterceptors) + " STRONGER SLACK INTERCEPTORS: " +
                       N0(t.StrongerSlackInterceptors) + " INTERCEPT VALUE: " + N4(t.InterceptValue));
    }
    // A blank line closes each section. Every writer below ends the same way, so the sections stay
    // separated in the file.
    WriteDebugLine("");
}

void WriteFlagProtection(TSearchContext& ctx, int a) {
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    // Here a names the side whose flag is protected. This is the reverse of WriteFlagThreats,
    // where a is the attacking side.
    WriteDebugLine(a == sdAI ? "PROTECTION FOR AI FLAG:" : "PROTECTION FOR OPPONENT FLAG:");
    // The count is clamped by ProtectionCount before the list is walked, so a negative stored
    // count writes only the header and the blank line.
    WriteProtectionList(ctx.FlagProtections[a], ProtectionCount(ctx.FlagProtectionCounts, a),
                        " DISTANCE FROM FLAG WHERE INTERCEPTED:");
    WriteDebugLine("");
}

void WriteFlagProtectionRoutes(TKnowledgeContext& ctx, int a) {
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    WriteDebugLine(a == sdAI ? "PROTECTION ROUTES FOR AI FLAG:" : "PROTECTION ROUTES FOR OPPONENT FLAG:");
    // Only listed pieces whose analysis record is marked FlagProtector get a line. The rank and
    // square come from the list entry; the interception data comes from the analysis record.
    ForListedPieces(ctx, a, [](const TMobileEntry& e, const TPieceAnalysis& p) {
        if (!p.FlagProtector) return;
        WriteDebugLine(N2(e.Rank) + At(e.X, e.Y) + " INTERCEPTING: (" + N2(p.FlagProtectAttackerX) + "," +
                       N2(p.FlagProtectAttackerY) + ")" + At(p.FlagProtectX, p.FlagProtectY) +
                       " DISTANCE FROM FLAG WHERE INTERCEPTED:" + N2(p.FlagProtectDistance) + " VALUE: " +
                       N4(p.FlagProtectValue) + " NEG: " + N4(p.FlagProtectNegative));
    });
    WriteDebugLine("");
}

void WriteFlagThreatRoutes(TKnowledgeContext& ctx, int a) {
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    WriteDebugLine(a == sdAI ? "THREAT ROUTES AGAINST OPPONENT FLAG:" : "THREAT ROUTES AGAINST AI FLAG:");
    ForListedPieces(ctx, a, [](const TMobileEntry& e, const TPieceAnalysis& p) {
        // Pieces without a flag threat in their analysis record are passed over. The intercepted
        // flag is written through FormatBool after a comparison with 0.
        if (!p.HasFlagThreat) return;
        WriteDebugLine(N2(e.Rank) + At(e.X, e.Y) + " TARGET: (" + N2(p.FlagTargetX) + "," + N2(p.FlagTargetY) +
                       ") DISTANCE: " + N2(p.FlagThreatDistance) + " VALUE: " + N4(p.FlagThreatValue) + " NEG: " +
                       N4(p.FlagThreatNegative) + " INTERCEPTED: " + FormatBool(p.FlagThreatIntercepted != 0) +
                       " INTERCEPTORS: " + N2(p.FlagInterceptorCount));
    });
    WriteDebugLine("");
}

void WriteBombThreats(TSearchContext& ctx, int a) {
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    WriteDebugLine(a == sdAI ? "THREATS AGAINST OPPONENT BOMBS:" : "THREATS AGAINST AI BOMBS:");
    // This mirrors WriteFlagThreats for bombs, reading BombThreats and BombThreatCounts. It has no
    // weighted-odds field and no stronger-slack field.
    for (int i = 1; i <= ThreatCount(ctx.BombThreatCounts, a); ++i) {
        const TThreat& t = ctx.BombThreats[a][i];
        WriteDebugLine(N2(t.AttackerRank) + At(t.AttackerX, t.AttackerY) + " TARGET: (" + N2(t.TargetX) + "," +
                       N2(t.TargetY) + ") DISTANCE: " + N2(t.Distance) + " VALUE: " + N4(t.Value) +
                       " INTERCEPTORS: " + N2(t.Interceptors) + " SLACK INTERCEPTORS: " + N0(t.SlackInterceptors) +
                       " INTERCEPT VALUE: " + N4(t.InterceptValue));
    }
    WriteDebugLine("");
}

void WriteBombProtection(TSearchContext& ctx, int a) {
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    WriteDebugLine(a == sdAI ? "PROTECTION FOR AI BOMBS:" : "PROTECTION FOR OPPONENT BOMBS:");
    // The protection list and count come from the bomb arrays. The clamping is the same as for the
    // flag protection lists.
    WriteProtectionList(ctx.BombProtections[a], ProtectionCount(ctx.BombProtectionCounts, a),
                        " DISTANCE FROM BOMB WHERE INTERCEPTED: ");
    WriteDebugLine("");
}

void WriteBombProtectionRoutes(TKnowledgeContext& ctx, int a) {
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    WriteDebugLine(a == sdAI ? "PROTECTION ROUTES FOR AI BOMBS:" : "PROTECTION ROUTES FOR OPPONENT BOMBS:");
    ForListedPieces(ctx, a, [](const TMobileEntry& e, const TPieceAnalysis& p) {
        // Only pieces marked BombProtector in their analysis record are listed.
        if (!p.BombProtector) return;
        WriteDebugLine(N2(e.Rank) + At(e.X, e.Y) + " INTERCEPTING: (" + N2(p.BombProtectAttackerX) + "," +
                       N2(p.BombProtectAttackerY) + ")" + At(p.BombProtectX, p.BombProtectY) +
                       " DISTANCE FROM BOMB WHERE INTERCEPTED: " + N2(p.BombProtectDistance) + " VALUE: " +
                       N4(p.BombProtectValue) + " NEG: " + N4(p.BombProtectNegative));
    });
    WriteDebugLine("");
}

void WriteBombThreatRoutes(TKnowledgeContext& ctx, int a) {
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    WriteDebugLine(a == sdAI ? "THREAT ROUTES AGAINST OPPONENT BOMBS:" : "THREAT ROUTES AGAINST AI BOMBS:");
    ForListedPieces(ctx, a, [](const TMobileEntry& e, const TPieceAnalysis& p) {
        // Only pieces whose analysis record has a bomb threat are listed.
        if (!p.HasBombThreat) return;
        WriteDebugLine(N2(e.Rank) + At(e.X, e.Y) + " TARGET: (" + N2(p.BombTargetX) + "," + N2(p.BombTargetY) +
                       ") DISTANCE: " + N2(p.BombThreatDistance) + " VALUE: " + N4(p.BombThreatValue) + " NEG: " +
                       N4(p.BombThreatNegative) + " INTERCEPTED: " + FormatBool(p.BombThreatIntercepted != 0) +
                       " INTERCEPTORS: " + N2(p.BombInterceptorCount));
    });
    WriteDebugLine("");
}

void WriteMobileThreatRoutes(TKnowledgeContext& ctx, int a) {
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    WriteDebugLine(a == sdAI ? "THREAT ROUTES AGAINST OPPONENT MOBILES:" : "THREAT ROUTES AGAINST AI MOBILES:");
    ForListedPieces(ctx, a, [](const TMobileEntry& e, const TPieceAnalysis& p) {
        // A piece may hold several mobile threats, and each gets its own line. Unlike the 1-based
        // lists above, MobileThreats is read from index 0. Its count is capped at
        // MaxListedMobiles.
        const int count = p.MobileThreatCount < MaxListedMobiles ? p.MobileThreatCount : MaxListedMobiles;
        for (int t = 0; t < count; ++t) {
            const TMobileThreat& m = p.MobileThreats[t];
            WriteDebugLine(N2(e.Rank) + At(e.X, e.Y) + " TARGET RANK:" + N2(m.TargetRank) + At(m.TargetX, m.TargetY) +
                           "," + " DISTANCE: " + N2(m.Distance));
        }
    });
    WriteDebugLine("");
}

void WriteUUThreatRoutes(TKnowledgeContext& ctx, int a) {
    if (!DebugFileIsOpen() || !ValidSide(a)) return;
    WriteDebugLine(a == sdAI ? "THREAT ROUTES AGAINST OPPONENT UUS:" : "THREAT ROUTES AGAINST AI UUS: (unused)");
    ForListedPieces(ctx, a, [](const TMobileEntry& e, const TPieceAnalysis& p) {
        // Only pieces whose analysis record has HasUUThreat set get a line.
        if (!p.HasUUThreat) return;
        WriteDebugLine(N2(e.Rank) + At(e.X, e.Y) + " TARGET: (" + N2(p.UUTargetX) + "," + N2(p.UUTargetY) +
                       ") DISTANCE: " + N2(p.UUThreatDistance) + " VALUE: " + N4(p.UUThreatValue) + " NEG: " +
                       N4(p.UUThreatNegative));
    });
    WriteDebugLine("");
}

// This writes all route sections for attacking side s, each threat section next to the defending
// side's matching protection sections. For s == sdAI, other is sdOpponent, so the order is:
// threats against the opponent's flag, then the opponent's flag protection and its routes, then
// the AI's flag threat routes. The same pattern follows for bombs, and then the mobile and UU
// threat routes.
void WriteSideRouteListings(TSearchContext& ctx, int s) {
    if (!DebugFileIsOpen() || !ValidSide(s)) return;
    // The defending side is the other one of the two valid sides. The check above guarantees s is
    // one of them.
    const int other = s == sdAI ? sdOpponent : sdAI;
    WriteFlagThreats(ctx, s);
    WriteFlagProtection(ctx, other);
    WriteFlagProtectionRoutes(ctx, other);
    WriteFlagThreatRoutes(ctx, s);
    WriteBombThreats(ctx, s);
    WriteBombProtection(ctx, other);
    WriteBombProtectionRoutes(ctx, other);
    WriteBombThreatRoutes(ctx, s);
    WriteMobileThreatRoutes(ctx, s);
    WriteUUThreatRoutes(ctx, s);
}
