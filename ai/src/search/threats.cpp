// threats.cpp -- the threat analysis of one ply: listing, routing, free ranges, then each listed
// piece's flag, bomb, unknown-unmoved and mobile threats, with the protection passes in between.
#include "threats.h"

#include <cstring>
#include <string>

#include "mode.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "predicates.h"
#include "protection.h"
#include "routelistings.h"
#include "scanboard.h"
#include "summarytable.h"
#include "uuattackvalue.h"
#include "searchcontext.h"


namespace {

// Gives the share of the attacker's value that a target of this rank must be worth, and
// ClassifyMobileTarget drops weaker targets. For target ranks 1..8 it grows by 0.05 for each rank
// number the target lies above the attacker. For example, attacker 3 on target 6 gives 0.05 * 3 =
// 0.15, and a target whose number is equal or lower gives 0. Ranks 9, 10 and 13 have their own
// rules, and every other target rank gives 0.
constexpr double TargetRatio(int attacker, int target) {
    if (target >= 1 && target <= 8) return target > attacker ? 0.05 * (target - attacker) : 0.0;
    if (target == 9) {
        // Indexed by attacker rank, so the attacker must lie in 0..10.
        constexpr double scout[11] = {0, 0.5, 0.4, 0.3, 0.25, 0.2, 0.15, 0.1, 0.05, 0, 0};
        return scout[attacker];
    }
    // A target of rank 10 asks 0.1 of attackers 2..8 only; every other attacker gets 0.
    if (target == 10) return (attacker >= 2 && attacker <= 8) ? 0.1 : 0.0;
    if (target == 13) {
        constexpr double unknown[11] = {0, 0.3, 0.25, 0.2, 0.15, 0.1, 0, 0, 0, 0, 0};
        return unknown[attacker];
    }
    return 0.0;
}

// Fills the 11 by 14 table at compile time; the loops start at 1, so row 0 and column 0 keep the
// zeros of t{}.
constexpr auto BuildTargetRatios() {
    struct T {
        double V[11][14];
    } t{};
    for (int a = 1; a <= 10; ++a)
        for (int b = 1; b <= 13; ++b) t.V[a][b] = TargetRatio(a, b);
    return t;
}
// Being constexpr lets MobileTargetRatios below be filled statically from it.
constexpr auto TargetRatios = BuildTargetRatios();


// Routes a piece of the rank from (x, y) at the current analysis ply, writing into the route table
// and reach map of that square. The tables are therefore kept per board square, for whatever piece
// stands there.
void Route(TSearchContext& ctx, int rank, int x, int y, int side, int status, TRouteResult& result) {
    // Outside an analysis (a guess of the search) the counts go nowhere.
    CalcRouteDistances(ctx, {{x, y}, rank, side, status}, ctx.AnalysisPly, true, ctx.RouteTables[y][x], ctx.ReachMaps[y][x],
                       result, ctx.ThreatsScratch->Counters);
}

// TWeighted: a base value B weighted by the route distance d.
struct TWeighted {
    int32_t Value;              // V
    int32_t Negative;           // NEG
    int32_t InterceptValue;
    int32_t InterceptNegative;
};

// Derives four values from one base with the weight W at d, d + 1 and d + 2. Value never drops
// below 1 and Negative never rises above -1, so even a base of zero or less gives Value 1 and
// Negative -1.
TWeighted WeighThreat(int32_t base, int d) {
    TWeighted w;
    w.Value = IntMax(1, RoundHalfEven(W(d) * base));
    w.InterceptValue = RoundHalfEven(W(d + 1) * base);
    w.InterceptNegative = -RoundHalfEven(W(d + 2) * base);
    w.Negative = IntMin(-1, RoundHalfEven(-static_cast<double>(base) * W(d + 1)));
    return w;
}

// Off the grid the odds are 0, which only a threshold of 0 accepts.
uint8_t FlagPercent(int x, int y) { return OnGrid(x, y) ? Picture.UUWeightedOdds[y][x].Flag : 0; }

// Decides whether the square counts as a flag target for an attacker of side. When the opponent's
// flag is known, an AI attacker takes only the believed flag. Otherwise an unknown unmoved piece
// also qualifies if it has a positive adjusted value and its flag odds reach the threshold. With a
// threshold of 0 any such piece passes, because the odds are unsigned.
bool CheckFlagTarget(TSearchContext& ctx, int side, int x, int y, int rank, int d) {
    const TBoardSquare& t = ctx.AIBoard.at(x, y);
    const int believed = t.BelievedRank;
    if (side == sdAI) {
        if (Picture.OpponentFlagKnown) return believed == rkFlag;
        if (believed == rkFlag) return true;
        if (believed != rkUnknownUnmoved || AdjustedUUAttackValue(ctx, x, y, rank) <= 0) return false;
        const int threshold = SideAheadLevel(ctx, sdOpponent) == 3 ? 0 : 1;
        return FlagPercent(x, y) >= threshold;
    }
    if (believed == rkFlag) return true;
    if (believed != rkUnknownUnmoved || AdjustedUUAttackValue(ctx, x, y, rank) <= 0) return false;
    // For an opponent attacker the threshold is 15, or 1 when the AI setup is bombed. Only when
    // the setup is not bombed does it fall to 0 for a target one step away on ply 1.
    int threshold = 15;
    if (ctx.Options->AISetupBombed)
        threshold = 1;
    else if (ctx.AnalysisPly == 1 && d == 1)
        threshold = 0;
    return FlagPercent(x, y) >= threshold;
}

// A believed flag is valued as the opponent's flag; anything else gets the unknown unmoved attack
// value for the attacker's rank.
int32_t FlagTargetValue(TPositionContext& ctx, int x, int y, int rank) {
    if (ctx.AIBoard.at(x, y).BelievedRank == rkFlag) return FlagValue(ctx, x, y, sdOpponent);
    return AdjustedUUAttackValue(ctx, x, y, rank);
}

// Appends the threat at a 1-based index: count is raised first, so slot 0 stays unused and
// list[count] is the last entry. Once count reaches MaxListedMobiles, further threats are dropped
// without notice.
void StoreThreat(TPositionContext& ctx, TThreat* list, uint8_t& count, const TMobileEntry& e, TSquare target, int d,
                 uint8_t flagOdds, const TWeighted& w) {
    const int tx = target.X, ty = target.Y;
    if (count >= MaxListedMobiles) return;
    TThreat& t = list[++count];
    std::memset(&t, 0, sizeof t);
    t.Distance = static_cast<uint8_t>(d);
    t.AttackerId = e.PieceId;
    t.AttackerRank = e.Rank;
    t.AttackerX = e.X;
    t.AttackerY = e.Y;
    t.TargetId = ctx.AIBoard.at(tx, ty).PieceId;
    t.TargetX = static_cast<uint8_t>(tx);
    t.TargetY = static_cast<uint8_t>(ty);
    t.FlagOdds = flagOdds;
    t.InterceptValue = w.InterceptValue;
    t.InterceptNegative = w.InterceptNegative;
    t.Value = w.Value;
    t.Negative = w.Negative;
    t.AttackerStatus = e.Status;
}

// An AI attacker works from beliefs: a believed bomb, an unknown unmoved piece marked as a bomb's
// neighbour, or a bomb pair beside a lake. The opponent's target is an AI piece, so its true rank
// is read.
bool IsBombTarget(TPositionContext& ctx, int side, int x, int y) {
    const TBoardSquare& t = ctx.AIBoard.at(x, y);
    if (side == sdAI)
        return t.BelievedRank == rkBomb || (t.BelievedRank == rkUnknownUnmoved && Picture.BombNeighbourMarks[y][x].Mark != 0) ||
               IsBombPairBesideLake(ctx, x, y);
    return t.Rank == rkBomb;  // the attacker is always an Eight here
}

// The target must be unknown unmoved, have a positive value and not be attacked. It must also lie
// on none of this attacker's flag or bomb threat routes. Those marks come from CalcFlagThreat and
// CalcBombThreat, so both must already have run for the same piece.
bool IsUUTarget(TSearchContext& ctx, const TMobileEntry& e, int x, int y) {
    const TBoardSquare& t = ctx.AIBoard.at(x, y);
    if (t.BelievedRank != rkUnknownUnmoved) return false;
    const int32_t v = AdjustedUUAttackValue(ctx, x, y, e.Rank);
    if (v <= 0 || IsSquareAttacked(ctx, x, y, e.Rank, v)) return false;
    const TPieceAnalysis& a = ctx.PieceAnalyses[e.Y][e.X];
    const TRouteSquare& sq = ctx.RouteTables[e.Y][e.X][y][x];
    if (a.HasFlagThreat && sq.FlagThreatCount != 0) return false;
    if (a.HasBombThreat && sq.BombThreatCount != 0) return false;
    return true;
}

void ListedRouteGuessOn(TSearchContext& ctx, int x, int y, TRouteResult& result);

void ListedRouteGuess(TSearchContext& ctx, int x, int y, TRouteResult& result) {
    // The guess changes the piece's square: the routes remember nothing across it.
    const bool batch = RouteBatchActive(ctx);
    // The batch state is put back as it was found, so the caller's BeginRouteBatch and
    // EndRouteBatch still pair up.
    if (batch) EndRouteBatch(ctx);
    ListedRouteGuessOn(ctx, x, y, result);
    if (batch) BeginRouteBatch(ctx);
}

// Tries the opponent piece first as a Scout, then as an Eight. The first guess whose route reaches
// its goal is kept: result is overwritten, and the square's status, guess move and bound are set.
// A failed guess restores the square's routes, reach map, analysis and believed rank. The saved
// tables live in the thread's scratch, so only one guess can be in progress.
void ListedRouteGuessOn(TSearchContext& ctx, int x, int y, TRouteResult& result) {
    TBoardSquare& sq = ctx.AIBoard.at(x, y);
    TRouteTable& savedTable = ctx.ThreatsScratch->SavedTable;
    TReachMap& savedReach = ctx.ThreatsScratch->SavedReach;
    const TPieceAnalysis savedAnalysis = ctx.PieceAnalyses[y][x];
    const uint8_t savedBelieved = sq.BelievedRank;
    auto save = [&] {
        savedTable = ctx.RouteTables[y][x];
        savedReach = ctx.ReachMaps[y][x];
    };
    auto restore = [&] {
        ctx.RouteTables[y][x] = savedTable;
        ctx.ReachMaps[y][x] = savedReach;
        ctx.PieceAnalyses[y][x] = savedAnalysis;
        sq.BelievedRank = savedBelieved;
    };
    // Holds the rank of the kept guess, or 0 when none was kept; the Eight is tried only if no
    // Scout guess was kept.
    int guessed = 0;
    // As a Scout: a straight run at the AI flag or Spy.
    if (savedBelieved != rkScout && sq.PossibleRanks[rkScout - 1] != 0 && OpponentSetupRowSet[y] != 0 &&
        (Picture.AIFlagBombedIn == 0 || (ctx.AIRemainingPieces.of(rkSpy, sdAI) > 0 && ctx.AIRemainingPieces.of(1, sdOpponent) > 0))) {
        save();
        sq.BelievedRank = rkScout;
        TRouteResult r;
        Route(ctx, rkScout, x, y, sdOpponent, sq.Status, r);
        if (r.AIFlagReached || r.SpyStrike) {
            sq.Status = ksRoutePersist;
            sq.GuessMove = ctx.AIMoveNumber;
            sq.GuessBound = rkScout;
            result = r;
            guessed = rkScout;
        } else {
            restore();
        }
    }
    // As an Eight: a way to the AI flag or one of the bombs that seal it.
    if (!guessed && savedBelieved != rkMiner && sq.PossibleRanks[rkMiner - 1] != 0) {
        save();
        sq.BelievedRank = rkMiner;
        TRouteResult r;
        Route(ctx, rkMiner, x, y, sdOpponent, sq.Status, r);
        if (r.AIFlagReached || r.FlagBombReached || r.FlagBombReachedSafely) {
            // The Eight's guess persists on ply 1 when the piece stands past the middle row;
            // otherwise it is kept for one move only.
            sq.Status = (ctx.AnalysisPly == 1 && y > AIBoardRows / 2) ? ksRoutePersist : ksOneMove;
            sq.GuessMove = ctx.AIMoveNumber;
            sq.GuessBound = rkMiner;
            result = r;
            guessed = rkMiner;
        } else {
            restore();
        }
    }
    if (guessed && ctx.Options->DebugEnabled && ctx.AnalysisPly == 1)
        ShowMessage("Ply 1 route guess: " + std::to_string(guessed) + " at (" + std::to_string(x) + "," +
                    std::to_string(y) + ")");
}

// Only plies 1 and 2 guess. A speculative piece always qualifies, and an ignorer qualifies in one
// of two cases. One is when it stands within 5 moves of the AI flag, which for rank class 1 needs
// the lotto defense. The other is when more than 2 moves have passed since its last guess and
// AdjacentBeaterOfSide finds nothing next to it.
bool WantsRouteGuess(TSearchContext& ctx, const TBoardSquare& sq, int x, int y) {
    if (ctx.AnalysisPly != 1 && ctx.AnalysisPly != 2) return false;
    if (sq.Status == ksSpeculative) return true;
    if (sq.Status != ksIgnorer) return false;
    const int b = sq.BelievedRank;
    if (OnGrid(Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y) && MoveDistance(x, y, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, b) <= 5 &&
        (PieceClass(b) != 1 || Picture.LottoDefenseActive))
        return true;
    uint8_t neighbour = 0;
    return ctx.AIMoveNumber - sq.GuessMove > 2 && !AdjacentBeaterOfSide(ctx, x, y, b, neighbour, sdOpponent);
}

// Appends at a 1-based index without a bound check; ListMobilesAndRoutes tests MaxListedMobiles
// before each call. The list is indexed [entry][side], and the piece's analysis records the rank
// and side it was listed with.
void AppendEntry(TKnowledgeContext& ctx, int side, int x, int y, int rank) {
    const TBoardSquare& sq = ctx.AIBoard.at(x, y);
    TMobileEntry& e = ctx.MobileList[++ctx.MobileCounts[side]][side];
    e.PieceId = sq.PieceId;
    e.BelievedRank = sq.BelievedRank;
    e.Rank = static_cast<uint8_t>(rank);
    e.X = static_cast<uint8_t>(x);
    e.Y = static_cast<uint8_t>(y);
    e.MoveCount = sq.MoveCount;
    e.Value = PieceValue(ctx, x, y, rank, side);
    e.Status = sq.Status;
    e.RankClass = PieceClass(rank);
    ctx.PieceAnalyses[y][x].Rank = static_cast<uint8_t>(rank);
    ctx.PieceAnalyses[y][x].Side = static_cast<uint8_t>(side);
}

}  // namespace

// A built-in array can't be initialized from another array, so each row of the constexpr table is
// copied element by element.
const double MobileTargetRatios[11][14] = {
#define ROW(a)                                                                                                    \
    {TargetRatios.V[a][0], TargetRatios.V[a][1], TargetRatios.V[a][2],  TargetRatios.V[a][3],  TargetRatios.V[a][4], \
     TargetRatios.V[a][5], TargetRatios.V[a][6], TargetRatios.V[a][7],  TargetRatios.V[a][8],  TargetRatios.V[a][9], \
     TargetRatios.V[a][10], TargetRatios.V[a][11], TargetRatios.V[a][12], TargetRatios.V[a][13]}
    ROW(0), ROW(1), ROW(2), ROW(3), ROW(4), ROW(5), ROW(6), ROW(7), ROW(8), ROW(9), ROW(10)
#undef ROW
};

// Resets every per-ply table before listing. StrongestThreatRank gets 255 in every byte, so the
// first rank that CalcMobileThreats records for a target is always lower.
void ClearThreatTables(TSearchContext& ctx) {
    std::memset(ctx.FlagThreatCounts, 0, sizeof ctx.FlagThreatCounts);
    std::memset(ctx.BombThreatCounts, 0, sizeof ctx.BombThreatCounts);
    std::memset(ctx.FlagProtectionCounts, 0, sizeof ctx.FlagProtectionCounts);
    std::memset(ctx.BombProtectionCounts, 0, sizeof ctx.BombProtectionCounts);
    std::memset(ctx.FlagInterceptorMax, 0, sizeof ctx.FlagInterceptorMax);
    std::memset(ctx.BombInterceptorMax, 0, sizeof ctx.BombInterceptorMax);
    std::memset(ctx.FreeRangeCounts, 0, sizeof ctx.FreeRangeCounts);
    std::memset(ctx.PieceAnalyses, 0, sizeof ctx.PieceAnalyses);
    std::memset(ctx.MobileThreatTargets, 0, sizeof ctx.MobileThreatTargets);
    std::memset(ctx.MobileThreatMakers, 0, sizeof ctx.MobileThreatMakers);
    std::memset(ctx.MobileThreatCount, 0, sizeof ctx.MobileThreatCount);
    std::memset(ctx.StrongestThreatRank, 255, sizeof ctx.StrongestThreatRank);
    std::memset(ctx.MobileCounts, 0, sizeof ctx.MobileCounts);
}

void PrecalcSquareSideInfo(TSearchContext& ctx) { ctx.MainSummaryTable.Refresh(ctx, ctx.NeighbourSummaryTable); }

namespace {

// ListMobilesAndRoutes lists the side's mobiles on one thread, each piece routed as the scan reaches it.
void ListMobilesAndRoutes(TSearchContext& ctx, int side) {
    // Scans row by row, then column by column. Once the side's list is full the scan stops, and
    // the pieces still unscanned are neither listed nor routed.
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            if (ctx.MobileCounts[side] >= MaxListedMobiles) return;
            TBoardSquare& sq = ctx.AIBoard.at(x, y);
            if (sq.Occupant != side) continue;
            TRouteResult result;
            if (side == sdAI) {
                // Only AI pieces of rank 1..10 are listed; each gets a cleared analysis before its
                // route is taken.
                if (sq.Rank < 1 || sq.Rank > 10) continue;
                std::memset(&ctx.PieceAnalyses[y][x], 0, sizeof(TPieceAnalysis));
                Route(ctx, sq.Rank, x, y, sdAI, sq.Status, result);
                AppendEntry(ctx, sdAI, x, y, sq.Rank);
                continue;
            }
            if (sq.BelievedRank < 1 || sq.BelievedRank > 10) continue;
            // Opponent protectors that have never moved are left out of the list.
            if (sq.Status == ksProtector && sq.MoveCount == 0) continue;
            std::memset(&ctx.PieceAnalyses[y][x], 0, sizeof(TPieceAnalysis));
            Route(ctx, sq.BelievedRank, x, y, sdOpponent, sq.Status, result);
            // A rank guess is tried only when the route for the believed rank reached neither the
            // AI flag nor a flag bomb safely.
            if (WantsRouteGuess(ctx, sq, x, y) && !result.AIFlagReached && !result.FlagBombReachedSafely)
                ListedRouteGuess(ctx, x, y, result);
            AppendEntry(ctx, sdOpponent, x, y, sq.BelievedRank);
        }
}

// ListBothSidesAndRoutes: ListMobilesAndRoutes of the computer, then of the opponent, in one route batch.
void ListBothSidesAndRoutes(TSearchContext& ctx) {
    BeginRouteBatch(ctx);
    ListMobilesAndRoutes(ctx, sdAI);
    ListMobilesAndRoutes(ctx, sdOpponent);
    EndRouteBatch(ctx);
}

}  // namespace

// Records at most one flag threat for this piece: the opponent's threat on the AI flag, or the
// AI's best flag target. Nothing is recorded when the AI flag is off the grid, not held by the AI,
// flagged random in the setup options, or unreached.
void CalcFlagThreat(TSearchContext& ctx, const TMobileEntry& e, int side) {
    const TRouteTable& table = ctx.RouteTables[e.Y][e.X];
    const TReachMap& reach = ctx.ReachMaps[e.Y][e.X];
    int bestX = 0, bestY = 0, bestD = 0;
    TWeighted best{};
    uint8_t bestOdds = 0;
    if (side == sdOpponent) {
        const int fx = Picture.AIFlagSquare.X, fy = Picture.AIFlagSquare.Y;
        if (!OnGrid(fx, fy) || ctx.AIBoard.at(fx, fy).Occupant != sdAI || ctx.Options->SetupIsRandom[1] != 0) return;
        if (reach[fy][fx] == rcUnreached) return;
        const int d = table[fy][fx].Distance;
        if (!CheckFlagTarget(ctx, side, fx, fy, e.Rank, d)) return;
        const uint8_t odds = FlagPercent(fx, fy);
        int32_t base;
        // The full flag value is used when the AI is ahead, the odds reach 15, or the flag lies
        // within 5 steps with odds of at least 5. For an attacker that is neither matched nor
        // known it is scaled by 0.667, so 3000 becomes 2001. Otherwise the nominal unknown unmoved
        // value is used, and -5000 when that is not positive, which WeighThreat turns into Value
        // 1.
        if (SideAheadLevel(ctx, sdAI) > 0 || odds >= 15 || (d <= 5 && odds >= 5)) {
            base = FlagValue(ctx, fx, fy, sdAI);
            if (e.Status != ksMatched && e.Status != ksKnown) base = RoundHalfEven(base * 0.667);
        } else {
            base = NominalUUAttackValue(ctx, fx, fy, e.Rank);
            if (base <= 0) base = -5000;
        }
        best = WeighThreat(base, d);
        bestX = fx;
        bestY = fy;
        bestD = d;
        bestOdds = odds;
    } else {
        // The AI attacker scans rows 1..4. A matched or known target's Value is raised by half,
        // and Negative is rebuilt from the raised Value through W(d + 1) / W(d). The highest Value
        // wins, and ties keep the first target in scan order.
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const TBoardSquare& t = ctx.AIBoard.at(x, y);
                if (t.Occupant != sdOpponent || reach[y][x] == rcUnreached) continue;
                const int d = table[y][x].Distance;
                if (!CheckFlagTarget(ctx, side, x, y, e.Rank, d)) continue;
                TWeighted w = WeighThreat(FlagTargetValue(ctx, x, y, e.Rank), d);
                if (t.Status == ksMatched || t.Status == ksKnown) w.Value = RoundHalfEven(w.Value * 1.5);
                w.Negative = IntMin(-1, RoundHalfEven(-static_cast<double>(w.Value) * W(d + 1) / W(d)));
                if (bestX == 0 || w.Value > best.Value) {
                    best = w;
                    bestX = x;
                    bestY = y;
                    bestD = d;
                    bestOdds = FlagPercent(x, y);
                }
            }
        if (bestX == 0) return;
    }
    // The chosen threat goes into the piece's analysis and the side's flag threat list. Its route
    // is then marked back from the target for IsUUTarget and the later passes.
    TPieceAnalysis& a = ctx.PieceAnalyses[e.Y][e.X];
    a.HasFlagThreat = 1;
    a.FlagTargetId = ctx.AIBoard.at(bestX, bestY).PieceId;
    a.FlagTargetX = static_cast<uint8_t>(bestX);
    a.FlagTargetY = static_cast<uint8_t>(bestY);
    a.FlagThreatDistance = static_cast<uint8_t>(bestD);
    a.FlagThreatValue = best.Value;
    a.FlagThreatNegative = best.Negative;
    StoreThreat(ctx, ctx.FlagThreats[side], ctx.FlagThreatCounts[side], e, {bestX, bestY}, bestD, bestOdds, best);
    MarkRoute(ctx.RouteTables[e.Y][e.X], rmFlagThreat, 0, bestX, bestY);
}

void CalcBombThreat(TSearchContext& ctx, const TMobileEntry& e, int side) {
    if (e.Rank != rkMiner) return;
    const TRouteTable& table = ctx.RouteTables[e.Y][e.X];
    const TReachMap& reach = ctx.ReachMaps[e.Y][e.X];
    const int enemy = OppositeSide(side);
    // An AI Eight scans rows 1..4 and an opponent Eight the last four rows; IntMax keeps the first
    // row on the board.
    const int firstRow = side == sdAI ? 1 : AIBoardRows - 3;
    const int lastRow = side == sdAI ? 4 : AIBoardRows;
    int bestX = 0, bestY = 0, bestD = 0;
    int32_t bestBase = 0;
    for (int y = IntMax(firstRow, 1); y <= lastRow; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            if (ctx.AIBoard.at(x, y).Occupant != enemy || reach[y][x] == rcUnreached) continue;
            if (!IsBombTarget(ctx, side, x, y)) continue;
            int32_t base = BombAttackValue(ctx, x, y, side);
            // A bomb pair beside a lake triples the base. The best target is chosen on the
            // unweighted base, and its distance is used only for weighting afterwards.
            if (IsBombPairBesideLake(ctx, x, y)) base *= 3;
            if (bestX == 0 || base > bestBase) {
                bestBase = base;
                bestX = x;
                bestY = y;
                bestD = table[y][x].Distance;
            }
        }
    if (bestX == 0) return;
    const TWeighted w = WeighThreat(bestBase, bestD);
    TPieceAnalysis& a = ctx.PieceAnalyses[e.Y][e.X];
    a.HasBombThreat = 1;
    a.BombTargetId = ctx.AIBoard.at(bestX, bestY).PieceId;
    a.BombTargetX = static_cast<uint8_t>(bestX);
    a.BombTargetY = static_cast<uint8_t>(bestY);
    a.BombThreatDistance = static_cast<uint8_t>(bestD);
    a.BombThreatValue = w.Value;
    a.BombThreatNegative = w.Negative;
    StoreThreat(ctx, ctx.BombThreats[side], ctx.BombThreatCounts[side], e, {bestX, bestY}, bestD, 0, w);
    MarkRoute(ctx.RouteTables[e.Y][e.X], rmBombThreat, 0, bestX, bestY);
}

// Finds the AI piece's best unknown unmoved target in rows 1..4 by weighted Value. It is kept only
// in the analysis and the route marks; no threat list gets an entry.
void CalcUUThreat(TSearchContext& ctx, const TMobileEntry& e) {
    const TRouteTable& table = ctx.RouteTables[e.Y][e.X];
    const TReachMap& reach = ctx.ReachMaps[e.Y][e.X];
    int bestX = 0, bestY = 0, bestD = 0;
    TWeighted best{};
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            if (ctx.AIBoard.at(x, y).Occupant != sdOpponent || reach[y][x] == rcUnreached) continue;
            if (!IsUUTarget(ctx, e, x, y)) continue;
            const int d = table[y][x].Distance;
            const TWeighted w = WeighThreat(AdjustedUUAttackValue(ctx, x, y, e.Rank), d);
            if (bestX == 0 || w.Value > best.Value) {
                best = w;
                bestX = x;
                bestY = y;
                bestD = d;
            }
        }
    if (bestX == 0) return;
    TPieceAnalysis& a = ctx.PieceAnalyses[e.Y][e.X];
    a.HasUUThreat = 1;
    a.UUTargetId = ctx.AIBoard.at(bestX, bestY).PieceId;
    a.UUTargetX = static_cast<uint8_t>(bestX);
    a.UUTargetY = static_cast<uint8_t>(bestY);
    a.UUThreatDistance = static_cast<uint8_t>(bestD);
    a.UUThreatValue = best.Value;
    a.UUThreatNegative = best.Negative;
    MarkRoute(ctx.RouteTables[e.Y][e.X], rmUUThreat, 0, bestX, bestY);
}

// Any failed filter gives arLose, and so does a prediction outside arWin..arUseful. The ratio
// filter, for example, needs a rank 6 target worth at least 500 * 0.15 = 75 against a rank 3
// attacker worth 500.
int ClassifyMobileTarget(TPositionContext& ctx, const TMobileEntry& a, int side, const TMobileEntry& t) {
    const int r = a.Rank;
    if (t.BelievedRank < 1 || t.BelievedRank > 10) return arLose;
    if (side == sdOpponent && t.Status == ksSpeculative && PieceClass(t.Rank) == 3) return arLose;
    if (t.Rank == rkScout) return arLose;
    if (r == 1 && t.Rank == rkSpy) return arLose;
    if (side == sdOpponent && a.Status != ksKnown && IsIgnorableAttacker(ctx, t.Rank, r, t.Status, a.Status)) return arLose;
    if (side == sdAI && IsSquareAttacked(ctx, t.X, t.Y, r, t.Value)) return arLose;
    if (side == sdOpponent && AdjacentAIBeater(ctx, t.X, t.Y, r)) return arLose;
    if (a.Status != ksKnown && !IsRankSafe(ctx, r, side) && r >= 1 && r <= 10 && t.Rank >= 1 && t.Rank <= 13 &&
        t.Value < a.Value * MobileTargetRatios[r][t.Rank])
        return arLose;
    // For an AI attack on a target that is neither matched nor known, the attacker's value is
    // scaled by a loss weight and by the percentage of unknowns that beat this rank; a target
    // worth less is dropped.
    if (side == sdAI && t.Status != ksMatched && t.Status != ksKnown && r >= 1 && r <= 10 &&
        t.Value < a.Value * LossWeights[10 + r] * ctx.SideStatistics.UnknownBeatMePercent[r][sdAI] / 100.0)
        return arLose;
    const int result = PredictBluffedAttack(ctx, {.Target = {t.X, t.Y},
                                                  .Rank = r,
                                                  .TargetRank = t.Rank,
                                                  .Side = side,
                                                  .TargetMoveCount = t.MoveCount,
                                                  .MoverValue = a.Value,
                                                  .TargetValue = t.Value,
                                                  .FromStatus = a.Status,
                                                  .ToStatus = t.Status,
                                                  .MoverClass = PieceClass(r)});
    return (result >= arWin && result <= arUseful) ? result : arLose;
}

// Tests this piece against every listed enemy piece, so both sides must be listed first. Opponent
// attackers take part only with the statuses shown. A win is valued at the target's value, a
// useful attack at the guessed outcome, and a draw at the attack outcome, which must be positive.
void CalcMobileThreats(TSearchContext& ctx, const TMobileEntry& e, int side) {
    if (side == sdOpponent && !(e.Status == ksIgnorer || e.Status == ksProtector || e.Status == ksRoutePersist ||
                                e.Status == ksExact || e.Status == ksMatched || e.Status == ksKnown))
        return;
    const int enemy = OppositeSide(side);
    const TRouteTable& table = ctx.RouteTables[e.Y][e.X];
    const TReachMap& reach = ctx.ReachMaps[e.Y][e.X];
    TPieceAnalysis& a = ctx.PieceAnalyses[e.Y][e.X];
    for (int k = 1; k <= ctx.MobileCounts[enemy]; ++k) {
        const TMobileEntry& t = ctx.MobileList[k][enemy];
        if (reach[t.Y][t.X] == rcUnreached) continue;
        const int c = ClassifyMobileTarget(ctx, e, side, t);
        int32_t value = 0;
        if (c == arWin) {
            value = t.Value;
        } else if (c == arUseful) {
            value = GuessedAttackOutcome(ctx, t.X, t.Y, e.Rank, e.Value);
        } else if (c == arDraw) {
            value = AttackOutcomeValue(ctx, {.Target = {t.X, t.Y},
                                             .Rank = e.Rank,
                                             .Side = side,
                                             .AttackerValue = e.Value,
                                             .TargetValue = t.Value,
                                             .AttackerStatus = e.Status,
                                             .TargetStatus = t.Status});
            if (value <= 0) continue;
        } else {
            continue;
        }
        TPieceAnalysis& ta = ctx.PieceAnalyses[t.Y][t.X];
        // Both caps are checked before anything is written, so the attacker's MobileThreats and
        // the target's ThreatenedBy stay in step.
        if (a.MobileThreatCount >= MaxListedMobiles || ta.ThreatenedByCount >= MaxListedMobiles) continue;
        const int d = table[t.Y][t.X].Distance;
        ctx.MobileThreatMakers[e.PieceId] = 1;
        ctx.MobileThreatTargets[t.PieceId] = 1;
        // The slot is 1-based for the route marks but stored at slot - 1 in MobileThreats.
        const int slot = ++a.MobileThreatCount;
        TMobileThreat& m = a.MobileThreats[slot - 1];
        m.Distance = static_cast<uint8_t>(d);
        m.TargetId = t.PieceId;
        m.TargetRank = t.BelievedRank;
        m.TargetX = t.X;
        m.TargetY = t.Y;
        m.Value = value;
        m.TargetStatus = t.Status;
        ++ctx.MobileThreatCount[t.PieceId];
        // Keeps the lowest rank number that threatens the target.
        if (e.Rank < ctx.StrongestThreatRank[t.PieceId]) ctx.StrongestThreatRank[t.PieceId] = e.Rank;
        TThreatenedBy& b = ta.ThreatenedBy[ta.ThreatenedByCount++];
        b.Distance = static_cast<uint8_t>(d);
        b.AttackerId = e.PieceId;
        b.AttackerRank = e.Rank;
        b.AttackerX = e.X;
        b.AttackerY = e.Y;
        b.Classification = static_cast<uint8_t>(c);
        MarkRoute(ctx.RouteTables[e.Y][e.X], rmMobileThreat, slot, t.X, t.Y);
    }
}

namespace {

// MarkStep: one square of a route walk: the mark toward (sx, sy), then on to the predecessors the
// first time the square is marked.
void MarkStep(TRouteTable& table, TRouteMarkKind kind, int t, int x, int y, int sx, int sy) {
    // Walks back from the target through the predecessors, depth first. Each square stores up to 3
    // marks, each naming the square the walk came from toward the target. The walk goes on only
    // from a square's first mark, so a square reached by several paths is expanded once. Mobile
    // threats count marks per target slot, which must be 1..MaxListedMobiles.
    if (!OnGrid(x, y)) return;
    TRouteSquare& sq = table[y][x];
    uint8_t* count;
    uint8_t(*marks)[2];
    switch (kind) {
    case rmBombProtect: count = &sq.BombProtectCount; marks = sq.BombProtectMarks; break;
    case rmBombThreat: count = &sq.BombThreatCount; marks = sq.BombThreatMarks; break;
    case rmFlagProtect: count = &sq.FlagProtectCount; marks = sq.FlagProtectMarks; break;
    case rmFlagThreat: count = &sq.FlagThreatCount; marks = sq.FlagThreatMarks; break;
    case rmUUThreat: count = &sq.UUThreatCount; marks = sq.UUThreatMarks; break;
    default: {
        if (t < 1 || t > MaxListedMobiles) return;
        count = &sq.MobileThreatCounts[t - 1];
        const int slot = *count;
        if (slot >= 3) return;
        sq.MobileThreatMarks[slot][t - 1][0] = static_cast<uint8_t>(sx);
        sq.MobileThreatMarks[slot][t - 1][1] = static_cast<uint8_t>(sy);
        ++*count;
        if (*count == 1)
            for (int p = 0; p < sq.PredecessorCount; ++p)
                MarkStep(table, kind, t, sq.Predecessors[p][0], sq.Predecessors[p][1], x, y);
        return;
    }
    }
    const int slot = *count;
    if (slot >= 3) return;
    marks[slot][0] = static_cast<uint8_t>(sx);
    marks[slot][1] = static_cast<uint8_t>(sy);
    ++*count;
    if (*count == 1)
        for (int p = 0; p < sq.PredecessorCount; ++p)
            MarkStep(table, kind, t, sq.Predecessors[p][0], sq.Predecessors[p][1], x, y);
}

}  // namespace

// The target square's own mark names itself, since the walk starts with (x, y) as both square and
// source.
void MarkRoute(TRouteTable& table, TRouteMarkKind kind, int targetIndex, int x, int y) {
    MarkStep(table, kind, targetIndex, x, y, x, y);
}

void CalcThreatsAndProtection(TSearchContext& ctx, int ply, int, int32_t& routesOfPly, int32_t& routesTotal, int32_t& squaresOfPly,
                              int32_t& squaresTotal) {
    ctx.AnalysisPly = static_cast<uint8_t>(ply);
    // Points the route counters at the caller's totals for this analysis only; they are cleared at
    // the end, so routes taken outside an analysis count nowhere.
    ctx.ThreatsScratch->Counters = {&routesOfPly, &routesTotal, &squaresOfPly, &squaresTotal};

    // Step 1. Listing and routing of both sides, then the room each listed piece has.
    ClearThreatTables(ctx);
    PrecalcSquareSideInfo(ctx);
    ListBothSidesAndRoutes(ctx);
    CalcListedFreeRanges(ctx);

    // Step 2. The opponent's threats and the AI's answers to them.
    for (int k = 1; k <= ctx.MobileCounts[sdOpponent]; ++k) {
        const TMobileEntry& e = ctx.MobileList[k][sdOpponent];
        CalcFlagThreat(ctx, e, sdOpponent);
        CalcBombThreat(ctx, e, sdOpponent);
        CalcMobileThreats(ctx, e, sdOpponent);
    }
    CalcFlagProtection(ctx, sdAI);
    CalcBombProtection(ctx, sdAI);
    // Runs only after the AI's flag and bomb protection against the opponent's threats.
    MarkCriticalThreats(ctx, ply);

    // Step 3. The AI's threats and the opponent's answers.
    for (int k = 1; k <= ctx.MobileCounts[sdAI]; ++k) {
        const TMobileEntry& e = ctx.MobileList[k][sdAI];
        CalcFlagThreat(ctx, e, sdAI);
        CalcBombThreat(ctx, e, sdAI);
        // Must follow the flag and bomb threats of the same piece, since IsUUTarget reads their
        // route marks.
        CalcUUThreat(ctx, e);
        CalcMobileThreats(ctx, e, sdAI);
    }
    CalcFlagProtection(ctx, sdOpponent);
    CalcBombProtection(ctx, sdOpponent);

    // Step 4. The route listings of the debug text file.
    if (ctx.Options->DebugEnabled && ctx.Options->DebugRoutes && ply <= ctx.Options->DebugLastPly) {
        WriteSideRouteListings(ctx, sdAI);
        WriteSideRouteListings(ctx, sdOpponent);
    }

    ctx.ThreatsScratch->Counters = {};
}

// A ply outside 1..MaxSearchPlies is ignored; otherwise the counters of that ply and the running
// totals are passed on.
void CalcThreatsAndProtection(TSearchContext& ctx, int ply, int side) {
    if (ply < 1 || ply > MaxSearchPlies) return;
    TSearchCounters& c = ctx.SearchState.Counters;
    CalcThreatsAndProtection(ctx, ply, side, c.RouteSearches[ply], c.TotalRouteSearches, ctx.RouteSquaresOfPly[ply],
                             ctx.TotalRouteSquares);
}
