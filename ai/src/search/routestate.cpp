// routestate.cpp -- the route columns' questions about threatened pieces and rival captures.
#include "routestate.h"


#include "positioninfo.h"
#include "searchstate.h"
#include "searchcontext.h"

bool CheckRouteTarget(TSearchContext& ctx, int pieceId, int supportRank, int spyCover, int canStrike) {
    // Ids outside 0..255 are rejected before they index the per-piece threat arrays.
    if (pieceId < 0 || pieceId > 255) return false;
    if (ctx.MobileThreatCount[pieceId] < 2) return false;
    if (canStrike != 0) return false;
    const int strongest = ctx.StrongestThreatRank[pieceId];
    // Support that beats even the strongest threat rank rules the piece out.
    if (AttackBeats(supportRank, strongest)) return false;
    // A strongest threat of rank 1 is also answered when spyCover is set.
    if (strongest == 1 && spyCover != 0) return false;
    return true;
}

bool OtherWinningCapture(TSearchContext& ctx, int moverId, int targetId) {
    const TSearchState& s = ctx.SearchState;
    const int count = s.MoveCounts[s.Ply];
    // Move lists are one-based. The first capture of targetId by another mover that is predicted
    // to win, with its attacker not lost, decides the result.
    for (int i = 1; i <= count; ++i) {
        const TSearchMove& m = s.MoveLists[s.Ply][i];
        if (m.PassMark) continue;
        if (m.MoverId == moverId || m.TargetId != targetId) continue;
        if (m.PredictedResult == arWin && !IsAttackerLost(m.ToThreat)) return true;
    }
    return false;
}
