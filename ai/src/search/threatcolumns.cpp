// threatcolumns.cpp -- T-M, E-T, T-F, T-B, T-U, F-P and B-P, and the passes that reconcile them.
#include "threatcolumns.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "debuglistings.h"
#include "global.h"
#include "mode.h"
#include "movecalc.h"
#include "positioninfo.h"
#include "predicates.h"
#include "routes.h"
#include "routestate.h"
#include "searchclock.h"
#include "searchstate.h"
#include "summarytable.h"
#include "searchcontext.h"

// Read through FreeCountFactor: a negative count reads index 0, and counts above 44 read 0.5.
const double FreeCountFactors[45] = {
    1.5, 1.0, 0.95, 0.9, 0.85, 0.8, 0.75, 0.7, 0.65, 0.6, 0.55,               // 0..10
    0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,   // 11..27
    0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};  // 28..44
// Indexed by j from 1 to 3 in RateColumnTM step 9; j is raised before use, so index 0 is never
// read there.
const double PincerFactors[4] = {0, 0.3, 0.225, 0.15};
const double FlankFactors[4] = {0, 0.2, 0.15, 0.1};
// Indexed by the number of positive or negative evasion terms in RateColumnET; counts above 36
// read 0.1.
const double EvadeCountFactors[37] = {
    0, 1.0, 0.75, 0.67, 0.5, 0.333, 0.25, 0.125, 0.1, 0.1, 0.1, 0.1, 0.0,       // 0..12
    0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1,   // 13..28
    0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};                                           // 29..36

// [rank][distance]: Proximity returns 1.0 for ranks outside 1..10 and clamps distance to at least
// 1, so row 0 and column 0 are not read through it.
const double ProximityFactors[11][16] = {
    {0},
    {0, 1.7, 1.6, 1.5, 1.4, 1.3, 1.2, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001},   // rank 1
    {0, 1.6, 1.5, 1.4, 1.3, 1.2, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001, 1.001},   // rank 2
    {0, 1.5, 1.4, 1.3, 1.2, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001, 1.001, 1.001},   // rank 3
    {0, 1.4, 1.3, 1.2, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001, 1.001, 1.001, 1.001},   // rank 4
    {0, 1.3, 1.2, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001},   // rank 5
    {0, 1.2, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001},   // rank 6
    {0, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001},   // rank 7
    {0, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001},   // rank 8
    {0, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001, 1.001},   // rank 9
    {0, 1.5, 1.4, 1.3, 1.2, 1.1, 1.05, 1.025, 1.012, 1.006, 1.003, 1.002, 1.001, 1.001, 1.001, 1.001},   // rank 10
};

namespace {


// Example: rank 1 at distance 3 gives 1.5; distance 20 gives 1.001; distance 0 reads as 1.
double Proximity(int rank, int distance) {
    if (rank < 1 || rank > 10) return 1.0;
    if (distance < 1) distance = 1;
    return distance > 15 ? 1.001 : ProximityFactors[rank][distance];
}

// No steps gives 0, which zeroes the whole rating in RateColumnTM and RateColumnET; steps past 15
// read index 15.
double DistanceWeight(int steps) { return steps < 1 ? 0.0 : DistanceWeights[std::min(steps, 15)]; }

double FreeCountFactor(int count) { return count > 44 ? 0.5 : FreeCountFactors[count < 0 ? 0 : count]; }

double EvadeCountFactor(int count) { return count > 36 ? 0.1 : EvadeCountFactors[count]; }

// TrialRouteCounters: the route counters of the trial moves' route searches at the ply.
TRouteCounters TrialRouteCounters(TSearchContext& ctx, int ply) {
    // Pointers into the trial scratch, so each route search adds to the ply's count and the
    // running total at once.
    TRouteColumnCounters& k = ctx.TrialScratch->Counters;
    return {&k.RoutesOfPly[ply], &k.RoutesTotal, &k.SquaresOfPly[ply], &k.SquaresTotal};
}

// RegionProduct: the proximity factors of the entries (other than the target) inside the box of the
// half-width around the target, cut at the square to when it lies inside the box.
double RegionProduct(TSquare to, int targetColumn, const TMobileThreat* entries, int count, int targetId,
                     int targetRank, int targetRow, int halfWidth) {
    // The box is clipped to the board. When the to-square lies inside it, the box is narrowed on
    // the to-square's side to end at it: with the target at column 5 and half-width 3 the box
    // spans 2..8, and a to-square at column 3 moves the low edge to 3.
    const int toX = to.X, toY = to.Y;
    int lowX = std::max(targetColumn - halfWidth, 1), highX = std::min(targetColumn + halfWidth, int{AIBoardColumns});
    int lowY = std::max(targetRow - halfWidth, 1), highY = std::min(targetRow + halfWidth, int{AIBoardRows});
    if (toX >= lowX && toX <= highX && toY >= lowY && toY <= highY) {
        if (toX < targetColumn) lowX = toX;
        if (toX > targetColumn) highX = toX;
        if (toY < targetRow) lowY = toY;
        if (toY > targetRow) highY = toY;
    }
    double p = 1.0;
    // No entry inside the box leaves the product at 1.0; each entry counts once.
    for (int k = 0; k < count; ++k) {
        const TMobileThreat& e = entries[k];
        if (e.TargetId == targetId || e.TargetX < lowX || e.TargetX > highX || e.TargetY < lowY || e.TargetY > highY)
            continue;
        // Distance is measured as a Marshal moves.
        p *= Proximity(targetRank, MoveDistance(targetColumn, targetRow, e.TargetX, e.TargetY, rkMarshal));
    }
    return p;
}

// StateAdjusted: a threat the move does not bring nearer is worth half, or counts against it.
int32_t StateAdjusted(int32_t v, int state) {
    // Integer division truncates: v = 7 gives 3 for state 1, -3 for state 2 and -7 for state 3.
    switch (state) {
    case 1: return v / 2;
    case 2: return -(v / 2);
    case 3: return -v;
    default: return v;
    }
}

// Only empty destinations and predicted wins get route-column ratings.
bool IsRatedResult(uint8_t result) { return result == arVacant || result == arWin; }

bool IsRatedMove(const TSearchMove& m) { return !m.PassMark && IsRatedResult(m.PredictedResult); }

// RateColumnTM: the mover's threats against enemy mobiles from its destination.
void RateColumnTM(TSearchContext& ctx, TSearchMove& m, TTrial& trial) {
    const TPlyFrame& f = ctx.SearchState.Frame();
    const int ply = ctx.SearchState.Ply;
    const TPieceAnalysis& mover = *trial.MoverAnalysis;
    // Capping at MaxListedMobiles lets positive and negative hold every kept entry.
    const int n = std::min<int>(mover.MobileThreatCount, MaxListedMobiles);
    struct TListed { uint8_t Id, Steps; int32_t Value; };
    TListed positive[MaxListedMobiles], negative[MaxListedMobiles];
    int positives = 0, negatives = 0;
    // sp sums the positive ratings and sn the negative ones (sn is never above 0).
    int64_t sp = 0, sn = 0;
    for (int k = 1; k <= n; ++k) {
        const TMobileThreat& e = mover.MobileThreats[k - 1];
        // Step 1-3. Targets the move strikes, that another piece takes anyway, or that a better move
        // of the same piece wins.
        if (m.ToX == e.TargetX && m.ToY == e.TargetY) continue;
        if (OtherWinningCapture(ctx, m.MoverId, e.TargetId)) continue;
        if (PieceHasBetterMove(ctx, m.MoverId, e.Value)) continue;
        // Step 4-6. One step nearer when the move follows the route.
        const bool onRoute = (*trial.MoverOldRoutes)[m.ToY][m.ToX].MobileThreatCounts[k - 1] != 0;
        const int s = onRoute ? e.Distance - 1 : e.Distance;
        if (onRoute && s == 1) m.MobileAdjacentMark = 1;
        const long double w = DistanceWeight(s);
        // Step 7. The target's room to move with the move made.
        const int ex = e.TargetX, ey = e.TargetY;
        if (!OnGrid(ex, ey)) continue;
        TRouteResult result{};
        const TPlacedPiece targetPiece{{ex, ey}, e.TargetRank, f.OtherSide, e.TargetStatus};
        // The target's routes are recomputed on the trial board, with the mover standing on its
        // to-square, into trial buffers reused for each entry.
        CalcTrialRouteDistances(ctx, targetPiece, ply, trial.Squares, trial.TargetRoutes, trial.TargetReach, result,
                                TrialRouteCounters(ctx, ply));
        // l is the target's room before the move; k2, from the free-range call below, is its room
        // with the move made.
        const int l = ctx.FreeRangeCounts[ey][ex];
        const TFreeRange range = CalcFreeRangeOf(ctx, targetPiece, 1, trial.TargetRoutes, trial.TargetReach, &trial.Moved,
                                                 ctx.TrialScratch->Arrivals);
        const uint8_t k2 = range.Count, support = range.SupportRank, spyCover = range.SpyCover, canStrike = range.CanStrike;
        // Step 8. The target's room before and after the move compared.
        int state, count;
        // Less room keeps the full value (state 0), more room negates it (state 3), the same room
        // halves it, or halves and negates it off the route. count is the smaller room: l = 5, k2
        // = 3 gives state 0 and factor 0.9.
        if (k2 < l) {
            state = 0;
            count = k2;
        } else if (k2 > l) {
            state = 3;
            count = l;
        } else {
            state = onRoute ? 1 : 2;
            count = k2;
        }
        const long double freeFactor = FreeCountFactor(count);
        // Step 9. Other attackers with clean wins pincer the target or flank it.
        double support2 = 1.0;  // a Double, as the factors it sums
        const TPieceAnalysis& target = ctx.PieceAnalyses[ey][ex];
        int j = 0;
        // Up to three other attackers of classification 1 add a factor each: a pincer one when the
        // target lies between that attacker and the mover's from-square on either axis, else a
        // flank one. A pincer then a flank give 1 + 0.3 + 0.15 = 1.45.
        for (int t = 0; t < std::min<int>(target.ThreatenedByCount, MaxListedMobiles) && j < 3; ++t) {
            const TThreatenedBy& by = target.ThreatenedBy[t];
            if (by.AttackerId == m.MoverId || by.Classification != 1) continue;
            ++j;
            support2 += IsBetween(ex, by.AttackerX, m.FromX) || IsBetween(ey, by.AttackerY, m.FromY) ? PincerFactors[j]
                                                                                                     : FlankFactors[j];
        }
        // Step 10-13. The route, the odds of the region and the value of the target give the rating.
        const long double y = CheckRouteTarget(ctx, e.TargetId, support, spyCover, canStrike) ? 3.0L : 1.0L;
        // RegionOddsProduct caps r at 2.0.
        const long double r = RegionOddsProduct(m.ToX, m.ToY, ex, mover.MobileThreats, n, e.TargetId, e.TargetRank, ey);
        // While the other side has a single mobile, its value is replaced by 5000.
        const long double u = MobileCount(ctx, f.OtherSide) == 1 ? 5000.0L : static_cast<long double>(e.Value);
        // Example: value 400, free factor 0.9, support 1, y 1, r 1 give RoundHalfEven(180 × w).
        int32_t v = RoundHalfEven(u * 0.5L * freeFactor * support2 * w * y * r);
        // The division by 15 comes after rounding and truncates.
        if (m.SearchRank == rkSpy && e.TargetRank == rkMarshal) v /= 15;
        // Step 14-15. The rating adjusted by the target's room, and kept by its sign.
        v = StateAdjusted(v, state);
        // Ratings of zero go in neither list.
        if (v > 0) {
            positive[positives++] = {e.TargetId, static_cast<uint8_t>(s), v};
            sp += v;
        } else if (v < 0) {
            negative[negatives++] = {e.TargetId, static_cast<uint8_t>(s), v};
            sn += v;
        }
    }
    // Ties go to the negative side: sp = 300 with sn = -300 stores -300 and lists the negative
    // entries; with no entries at all the rating is 0 and the count 0.
    const bool threatens = std::llabs(sn) < sp;
    const TListed* list = threatens ? positive : negative;
    const int size = threatens ? positives : negatives;
    if (threatens) m.MobileThreatMark = 1;
    m.Ratings[rcTM] = static_cast<int32_t>(threatens ? sp : sn);
    m.ThreatenedTargetCount = static_cast<uint8_t>(size);
    // The chosen list is copied in the order of mover.MobileThreats.
    for (int i = 0; i < size; ++i) {
        m.ThreatTargetIds[i] = list[i].Id;
        m.ThreatTargetSteps[i] = list[i].Steps;
        m.ThreatTargetValues[i] = list[i].Value;
    }
}

// RateColumnET: the value of getting away from the enemy mobiles that threaten the mover.
void RateColumnET(TSearchContext& ctx, TSearchMove& m, const TTrial& trial) {
    const TPlyFrame& f = ctx.SearchState.Frame();
    // A side's last mobile gets no evasion rating; Ratings[rcET] keeps whatever it held.
    if (MobileCount(ctx, f.Side) == 1) return;
    // A piece that cannot be saved gets no evasion value.
    if (CheckRouteTarget(ctx, m.MoverId, trial.OldSupport, trial.OldSpyCover, trial.OldCanStrike)) return;
    int64_t sp = 0, sn = 0;
    int i = 0, j = 0;
    // The other side's mobile list is read at 1..listed.
    const int listed = std::min<int>(ctx.MobileCounts[f.OtherSide], MaxListedMobiles);
    for (int q = 1; q <= listed; ++q) {
        const TMobileEntry& entry = ctx.MobileList[q][f.OtherSide];
        // Entries outside columns and rows 1..11 are skipped.
        if (entry.X < 1 || entry.X > 11 || entry.Y < 1 || entry.Y > 11) continue;
        // A Marshal disregards threats from a Spy.
        if (m.SearchRank == rkMarshal && entry.Rank == rkSpy) continue;
        // A piece the move takes has made way for the mover, whose threats never aim at itself.
        if (entry.X == m.ToX && entry.Y == m.ToY) continue;
        const TPieceAnalysis& a = ctx.PieceAnalyses[entry.Y][entry.X];
        const int count = std::min<int>(a.MobileThreatCount, MaxListedMobiles);
        const TRouteTable& routes = ctx.RouteTables[entry.Y][entry.X];
        for (int k = 0; k < count; ++k) {
            const TMobileThreat& x = a.MobileThreats[k];
            if (x.TargetId != m.MoverId) continue;
            // Both distances come from the threatening piece's route table. Moving away (dFrom 3,
            // dTo 4) rates at 3 steps; otherwise one step fewer, as the threat comes nearer.
            const int dFrom = routes[m.FromY][m.FromX].Distance, dTo = routes[m.ToY][m.ToX].Distance;
            const bool away = dFrom < dTo;
            const int s = away ? dFrom : dFrom - 1;
            const long double w = DistanceWeight(s);
            int state, freeCount;
            // State here follows the mover's own room: more room keeps the full value, less
            // negates it, the same halves it, or halves and negates it when the move is not away.
            // freeCount is the smaller room.
            if (trial.NewCount > trial.OldCount) {
                state = 0;
                freeCount = trial.OldCount;
            } else if (trial.NewCount < trial.OldCount) {
                state = 3;
                freeCount = trial.NewCount;
            } else {
                state = away ? 1 : 2;
                freeCount = trial.NewCount;
            }
            // The inverse of the half-width-2 product around the threatening piece lowers the
            // rating where several listed pieces crowd it.
            const long double r =
                RegionOddsInverse(entry.X, entry.Y, m.ToX, a.MobileThreats, count, m.MoverId, m.SearchRank, m.ToY);
            int32_t v = RoundHalfEven(static_cast<long double>(x.Value) * 0.5L * FreeCountFactor(freeCount) * w * r);
            v = StateAdjusted(v, state);
            // For an int32_t, v >= 1 is the same test as v > 0; zero counts in neither tally.
            if (v >= 1) {
                sp += v;
                ++i;
            } else if (v < 0) {
                sn += v;
                ++j;
            }
        }
    }
    // The sum of larger size wins, ties to sn, and is scaled by the count of its terms: two
    // positive terms totalling 400 give 400 × 0.75 = 300. With no terms, j is 0 and the factor 0,
    // so the rating is 0.
    m.Ratings[rcET] = std::llabs(sn) < sp ? RoundHalfEven(static_cast<long double>(sp) * EvadeCountFactor(i))
                                          : RoundHalfEven(static_cast<long double>(sn) * EvadeCountFactor(j));
}

// The five route-mark columns.
enum TMarkColumn { mcTF, mcTB, mcTU, mcFP, mcBP };

// One column's assignment read from the mover's piece analysis; Distance stays 0 for the
// protection columns.
struct TAssignment {
    bool Present;
    uint8_t Distance, Id, X, Y;   // the target (threats) or the intercepted attacker (protections)
    int32_t Value, Negative;
};

TAssignment AssignmentOf(const TPieceAnalysis& a, TMarkColumn column) {
    switch (column) {
    case mcTF:
        return {a.HasFlagThreat != 0, a.FlagThreatDistance, a.FlagTargetId, a.FlagTargetX, a.FlagTargetY,
                a.FlagThreatValue, a.FlagThreatNegative};
    case mcTB:
        return {a.HasBombThreat != 0, a.BombThreatDistance, a.BombTargetId, a.BombTargetX, a.BombTargetY,
                a.BombThreatValue, a.BombThreatNegative};
    case mcTU:
        return {a.HasUUThreat != 0, a.UUThreatDistance, a.UUTargetId, a.UUTargetX, a.UUTargetY, a.UUThreatValue,
                a.UUThreatNegative};
    case mcFP:
        return {a.FlagProtector != 0, 0, a.FlagProtectAttackerId, a.FlagProtectAttackerX, a.FlagProtectAttackerY,
                a.FlagProtectValue, a.FlagProtectNegative};
    case mcBP:
        return {a.BombProtector != 0, 0, a.BombProtectAttackerId, a.BombProtectAttackerX, a.BombProtectAttackerY,
                a.BombProtectValue, a.BombProtectNegative};
    }
    // Reached only for a value outside the enum; Present is then false and RateMarkColumn skips
    // the move.
    return {};
}

// Read at the to-square in the mover's route table: nonzero when the move follows the assigned
// route.
uint8_t MarkCount(const TRouteSquare& sq, TMarkColumn column) {
    switch (column) {
    case mcTF: return sq.FlagThreatCount;
    case mcTB: return sq.BombThreatCount;
    case mcTU: return sq.UUThreatCount;
    case mcFP: return sq.FlagProtectCount;
    case mcBP: return sq.BombProtectCount;
    }
    return 0;
}

int RatingIndex(TMarkColumn column) {
    switch (column) {
    case mcTF: return rcTF;
    case mcTB: return rcTB;
    case mcTU: return rcTU;
    case mcFP: return rcFP;
    case mcBP: return rcBP;
    }
    return rcTF;
}

void FollowAssignment(TSearchMove& m, TMarkColumn column, const TAssignment& a) {
    const bool threat = column == mcTF || column == mcTB || column == mcTU;
    // A move that strikes the assigned piece itself gets no rating; for a protection it is marked
    // as an intercept instead.
    if (m.TargetId == a.Id) {
        if (column == mcFP) m.FlagInterceptMark = 1;
        if (column == mcBP) m.BombInterceptMark = 1;
        return;
    }
    m.Ratings[RatingIndex(column)] = a.Value;
    switch (column) {
    case mcTF: m.FlagThreatMark = 1; break;
    case mcTB: m.BombThreatMark = 1; break;
    case mcTU: m.UUThreatMark = 1; break;
    case mcFP: m.FlagProtectMark = 1; break;
    case mcBP: m.BombProtectMark = 1; break;
    }
    uint8_t* info = column == mcTF ? m.FlagThreatInfo
                    : column == mcTB ? m.BombThreatInfo
                    : column == mcTU ? m.UUThreatInfo
                    : column == mcFP ? m.FlagProtectInfo
                                     : m.BombProtectInfo;
    // Threat info holds four bytes (distance, id, x, y); protection info holds three (id, x, y),
    // with no distance.
    if (threat) {
        info[0] = a.Distance;
        info[1] = a.Id;
        info[2] = a.X;
        info[3] = a.Y;
    } else {
        info[0] = a.Id;
        info[1] = a.X;
        info[2] = a.Y;
    }
}

void RateMarkColumn(TSearchContext& ctx, TMarkColumn column) {
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (!IsRatedMove(m)) continue;
        const TAssignment a = AssignmentOf(ctx.PieceAnalyses[m.FromY][m.FromX], column);
        if (!a.Present) continue;
        // On the route: the assignment's Value and marks are taken. A ply-1 flag threat of at
        // least 25 also raises the ply's FlagThreatFound.
        if (MarkCount(ctx.RouteTables[m.FromY][m.FromX][m.ToY][m.ToX], column) != 0) {
            FollowAssignment(m, column, a);
            if (column == mcTF && s.Ply == 1 && m.Ratings[rcTF] >= 25) s.FlagThreatFound = 1;
            continue;
        }
        // Leaving the route costs nothing for a piece that must flee, that ends beside its target, or
        // that takes an unknown unmoved piece on the way.
        if (IsAttackerLost(m.FromThreat)) continue;
        // A zero coordinate means there is no square, so the adjacency test is skipped.
        if (a.X >= 1 && a.Y >= 1 && MoveDistance(m.ToX, m.ToY, a.X, a.Y, m.SearchRank) == 1) continue;
        if ((column == mcTB || column == mcTU) && m.PredictedResult == arWin && m.TargetBelievedRank == 13) continue;
        // Any other departure from the route takes the assignment's Negative.
        m.Ratings[RatingIndex(column)] = a.Negative;
    }
}

// KeepStrongest keeps one of the columns (the first of equals) and clears the others: the largest when
// any is positive, else the most negative.
void KeepStrongest(TSearchMove& m, const int* columns, int count) {
    // All zero leaves the columns untouched.
    bool anyPositive = false, anyNegative = false;
    for (int c = 0; c < count; ++c) {
        anyPositive = anyPositive || m.Ratings[columns[c]] > 0;
        anyNegative = anyNegative || m.Ratings[columns[c]] < 0;
    }
    if (!anyPositive && !anyNegative) return;
    int keep = -1;
    int32_t best = 0;
    for (int c = 0; c < count; ++c) {
        const int32_t v = m.Ratings[columns[c]];
        // Strict comparisons keep the first of equals: {0, 40, 40} keeps the second column, {-10,
        // -30} keeps -30, and {-10, 5} keeps 5.
        if (anyPositive ? v > best : v < best) {
            best = v;
            keep = c;
        }
    }
    for (int c = 0; c < count; ++c)
        if (c != keep) m.Ratings[columns[c]] = 0;
}

}  // namespace


// Half-width 3, capped at 2.0; an empty box gives 1.0.
double RegionOddsProduct(int toX, int toY, int targetColumn, const TMobileThreat* entries, int count, int targetId,
                         int targetRank, int targetRow) {
    return std::min(2.0, RegionProduct({toX, toY}, targetColumn, entries, count, targetId, targetRank, targetRow, 3));
}

// Half-width 2. Every factor Proximity returns is at least 1.0, so the product is at least 1 and
// the result at most 1.
double RegionOddsInverse(int toX, int toY, int targetColumn, const TMobileThreat* entries, int count, int targetId,
                         int targetRank, int targetRow) {
    return 1.0 / RegionProduct({toX, toY}, targetColumn, entries, count, targetId, targetRank, targetRow, 2);
}

// Checks the whole current ply list, passes excepted, for a predicted win of the same piece on a
// target worth more than value where the attacker would not be lost.
bool PieceHasBetterMove(TSearchContext& ctx, int pieceId, int32_t value) {
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        const TSearchMove& m = s.ListMove(i);
        if (m.PassMark || m.MoverId != pieceId) continue;
        if (m.PredictedResult == arWin && m.TargetValue > value && !IsAttackerLost(m.ToThreat)) return true;
    }
    return false;
}

namespace {

bool NeedsRouteTrial(TSearchContext& ctx, const TSearchMove& m) {
    // Scouts and moves not rated get no trial; of the rest, only pieces that make or face mobile
    // threats get one.
    if (!IsRatedMove(m) || m.SearchRank == rkScout) return false;
    return ctx.MobileThreatMakers[m.MoverId] != 0 || ctx.MobileThreatTargets[m.MoverId] != 0;
}

// RateTrialMove: the route columns of one move, by a trial of it on the running thread's board.
void RateTrialMove(TSearchContext& ctx, TSearchMove& m) {
    const TPlyFrame& f = ctx.SearchState.Frame();
    const int ply = ctx.SearchState.Ply;
    // Timing runs only with debugging on.
    const bool timed = ctx.Options->DebugEnabled != 0;
    auto started = timed ? SearchNow() : std::chrono::steady_clock::time_point{};
    TTrial& trial = ctx.TrialScratch->Trial;
    // Step 1-2. The trial move: the from-square empties and the mover stands on the to-square.
    TBoardSquare& from = ctx.AIBoard.at(m.FromX, m.FromY);
    TBoardSquare& to = ctx.AIBoard.at(m.ToX, m.ToY);
    // to takes the mover's whole square record. Both squares stay changed until both columns are
    // rated, since each reads the trial board.
    const TBoardSquare savedFrom = from, savedTo = to;
    from.Occupant = sdEmpty;
    to = savedFrom;
    // These point at the mover's pre-move analysis and routes at the from-square.
    trial.MoverAnalysis = &ctx.PieceAnalyses[m.FromY][m.FromX];
    trial.MoverOldRoutes = &ctx.RouteTables[m.FromY][m.FromX];
    trial.Moved = {m.FromX, m.FromY, m.ToX, m.ToY, trial.MoverAnalysis, &trial.MoverRoutes, &trial.MoverReach, nullptr};
    // Step 3. The mover's routes from its destination.
    TRouteResult result{};
    trial.Squares = {m.FromX, m.FromY, m.ToX, m.ToY, ctx.TrialScratch->Summaries};
    const TPlacedPiece mover{{m.ToX, m.ToY}, m.SearchRank, f.Side, m.FromStatus};
    CalcTrialRouteDistances(ctx, mover, ply, trial.Squares, trial.MoverRoutes, trial.MoverReach, result,
                            TrialRouteCounters(ctx, ply));
    // Without threats to make, trial.Moved.Arrivals stays null.
    if (ctx.MobileThreatMakers[m.MoverId]) {
        FillArrivalMap(trial.MoverReach, trial.MoverRoutes, trial.MoverArrivals);
        trial.Moved.Arrivals = &trial.MoverArrivals;
    }
    // Step 4. Its room to move before and after.
    trial.OldCount = ctx.FreeRangeCounts[m.FromY][m.FromX];
    trial.OldSupport = ctx.FreeRangeSupportRank[m.FromY][m.FromX];
    trial.OldSpyCover = ctx.FreeRangeSpyCover[m.FromY][m.FromX];
    trial.OldCanStrike = ctx.FreeRangeCanStrike[m.FromY][m.FromX];
    const TFreeRange range = CalcFreeRangeOf(ctx, mover, 0, trial.MoverRoutes, trial.MoverReach, &trial.Moved,
                                             ctx.TrialScratch->Arrivals, &ctx.TrialScratch->Beaters);
    trial.NewCount = range.Count;
    trial.NewSupport = range.SupportRank;
    trial.NewSpyCover = range.SpyCover;
    trial.NewCanStrike = range.CanStrike;
    // Step 5-8. The threats the mover makes and the ones it evades rated, then the trial undone.
    if (ctx.MobileThreatMakers[m.MoverId]) RateColumnTM(ctx, m, trial);
    // Chase time covers the mover's threats; the clock restarts so evade time covers only the
    // evasion rating.
    if (timed) {
        ctx.SearchState.ChaseMilliseconds += static_cast<int32_t>(MillisecondsSince(started));
        started = SearchNow();
    }
    if (ctx.MobileThreatTargets[m.MoverId]) RateColumnET(ctx, m, trial);
    from = savedFrom;
    to = savedTo;
    if (timed) ctx.SearchState.EvadeMilliseconds += static_cast<int32_t>(MillisecondsSince(started));
}




}  // namespace

void RateRouteThreats(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    TTrialBatch& batch = ctx.TrialScratch->Batch;
    batch.Count = 0;
    // Moves are gathered first so the shared preparation below runs once for the whole batch.
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (!NeedsRouteTrial(ctx, m)) continue;
        batch.Moves[batch.Count++] = &m;
        if (ctx.Options->DebugEnabled) CountMobileRoute(ctx);   // the listing's count; a listing keeps the search serial
    }
    // The trials read the same position and write only their own move: they run side by side.
    if (batch.Count > 0) {
        // Starting from the main table's copy, Refresh recomputes only the summaries the few
        // differing squares reach.
        ctx.TrialScratch->SummaryTable = ctx.MainSummaryTable;   // the analysis of the ply read nearly the same board
        ctx.TrialScratch->SummaryTable.Refresh(ctx, ctx.TrialScratch->Summaries);
        FillArrivalMaps(ctx, ctx.TrialScratch->Arrivals);
        ClearBeaterArrivals(ctx.TrialScratch->Beaters);
        // Beater arrivals are filled once for each batch move's rank.
        for (int i = 0; i < batch.Count; ++i)
            FillBeaterArrivals(ctx, ctx.TrialScratch->Beaters, ctx.TrialScratch->Arrivals, ctx.SearchState.Frame().Side, batch.Moves[i]->SearchRank);
    }
    BeginRouteBatch(ctx);
    for (int item = 0; item < batch.Count; ++item) RateTrialMove(ctx, *batch.Moves[item]);
    EndRouteBatch(ctx);
}

void RateColumnTF(TSearchContext& ctx) { RateMarkColumn(ctx, mcTF); }
void RateColumnTB(TSearchContext& ctx) { RateMarkColumn(ctx, mcTB); }
void RateColumnTU(TSearchContext& ctx) { RateMarkColumn(ctx, mcTU); }
void RateColumnFP(TSearchContext& ctx) { RateMarkColumn(ctx, mcFP); }
void RateColumnBP(TSearchContext& ctx) { RateMarkColumn(ctx, mcBP); }

// Over six columns, positive and negative totals are compared and the weaker side halved,
// truncating: TF 100 with TM -41 leaves TM at -20. Equal totals change nothing.
void BalanceThreatColumns(TSearchContext& ctx) {
    static constexpr int Columns[6] = {rcTF, rcTB, rcTU, rcTM, rcFP, rcBP};
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) {
        TSearchMove& m = s.ListMove(i);
        if (!IsRatedMove(m)) continue;
        int64_t p = 0, n = 0;
        for (int c : Columns) {
            if (m.Ratings[c] > 0) p += m.Ratings[c];
            if (m.Ratings[c] < 0) n -= m.Ratings[c];
        }
        if (n < p) {
            for (int c : Columns)
                if (m.Ratings[c] < 0) m.Ratings[c] /= 2;
        } else if (p < n) {
            for (int c : Columns)
                if (m.Ratings[c] > 0) m.Ratings[c] /= 2;
        }
    }
}

// Runs over every listed move, passes and unrated moves included; at most one of TF, TB and TU
// stays nonzero.
void KeepStrongestThreat(TSearchContext& ctx) {
    static constexpr int Columns[3] = {rcTF, rcTB, rcTU};
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) KeepStrongest(s.ListMove(i), Columns, 3);
}

// At most one of FP and BP stays nonzero.
void KeepStrongestProtection(TSearchContext& ctx) {
    static constexpr int Columns[2] = {rcFP, rcBP};
    TSearchState& s = ctx.SearchState;
    for (int i = 1; i <= s.MoveCounts[s.Ply]; ++i) KeepStrongest(s.ListMove(i), Columns, 2);
}
