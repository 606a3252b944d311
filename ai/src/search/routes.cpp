// routes.cpp -- the route search (one breadth-first round per ply of moving, each reached square
// classified once by what the piece could do there) and the free range built on its tables.
#include "routes.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "mode.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "predicates.h"
#include "scanboard.h"
#include "threats.h"
#include "uuattackvalue.h"
#include "searchcontext.h"


namespace {


// NearSet: the squares of rows and columns 1..11 at most distance steps from (cx, cy) in both
// directions.
constexpr TSquareSet NearSet(int cx, int cy, int distance) {
    TSquareSet set{};
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x)
            if (x - cx <= distance && cx - x <= distance && y - cy <= distance && cy - y <= distance) set.Add(x, y);
    return set;
}

// NearSets[distance - 1][row][column]: NearSet of the square, distances 1 and 2.
struct TNearSets {
    TSquareSet Of[2][12][12];
};
constexpr TNearSets BuildNearSets() {
    TNearSets t{};
    for (int d = 1; d <= 2; ++d)
        for (int y = 1; y <= 11; ++y)
            for (int x = 1; x <= 11; ++x) t.Of[d - 1][y][x] = NearSet(x, y, d);
    return t;
}
constexpr TNearSets NearSets = BuildNearSets();

// NearSetOf: NearSet, from the table for a square of the play area.
TSquareSet NearSetOf(int cx, int cy, int distance) {
    return OnGrid(cx, cy) ? NearSets.Of[distance - 1][cy][cx] : NearSet(cx, cy, distance);
}




void UpdateSummaryReaders(TSearchContext& ctx) {
    TSummaryReaders& r = ctx.RouteScratch->SummaryReaders;
    if (r.Valid && std::memcmp(&r.Geometry, &AIMode.Geometry, sizeof r.Geometry) == 0) return;
    for (int cy = 1; cy <= 11; ++cy)
        for (int cx = 1; cx <= 11; ++cx) {
            TSquareSet& set = r.Of[cy][cx];
            set = {};
            for (int y = 1; y <= 11; ++y)
                for (int x = 1; x <= 11; ++x)
                    if (NeighbourSummaryReads(x, y, cx, cy)) set.Add(x, y);
        }
    r.Geometry = AIMode.Geometry;
    r.Valid = true;
}


// NewMemoGeneration: the memo of the running thread forgets everything.
void NewMemoGeneration(TSquareMemo& memo, uint32_t batch) {
    if (++memo.Generation == 0) {
        for (auto& rank : memo.UUValues)
            for (auto& row : rank)
                for (auto& e : row) e.Stamp = 0;
        for (auto& rank : memo.AIRisks)
            for (auto& row : rank)
                for (auto& e : row) e.Stamp = 0;
        for (auto& rank : memo.OpponentRisks)
            for (auto& row : rank)
                for (auto& e : row) e.Stamp = 0;
        for (auto& row : memo.Emptied)
            for (auto& e : row) e.Stamp = 0;
        memo.Generation = 1;
    }
    memo.Batch = batch;
}

bool IsPieceOf(const TBoardSquare& sq, int side) { return sq.Occupant == side; }

// IsCounteredStriker: an enemy striker of this rank and status that the routed piece need not fear
// more than it threatens it in turn.
bool IsCounteredStriker(TPositionContext& ctx, TRouteSearch& r, int enemyRank, int enemyStatus) {
    if (r.Rank == rkSpy && enemyRank == 1) return true;
    if (enemyRank == r.Rank) return true;
    return r.Side == sdAI && IsIgnorableAttacker(ctx, r.Rank, enemyRank, r.Status, enemyStatus);
}

// Memorable: (x, y) and the rank may use the memo, the square reading nothing within distance steps
// (in both directions) that the running search has changed.
[[gnu::always_inline]] inline bool Memorable(TRouteSearch& r, int x, int y, int rank, int distance) {
    if (!SearchCachesOn()) return false;
    if (!OnGrid(x, y) || rank < 1 || rank > 10) return false;
    return !r.NearChanged[distance - 1].Has(x, y);
}

// RememberedUUAttackValue: AdjustedUUAttackValue through the memo of the route search that asked the
// scan (search, a TRouteSearch); the scans call it back.
int32_t RememberedUUAttackValue(const void* search, TPositionContext& ctx, int x, int y, int rank) {
    TRouteSearch& r = *static_cast<TRouteSearch*>(const_cast<void*>(search));
    if (!Memorable(r, x, y, rank, 1)) return AdjustedUUAttackValue(ctx, x, y, rank);
    TSquareMemo& memo = *r.Memo;
    TSquareMemo::TUUValue& e = memo.UUValues[rank][y][x];
    if (e.Stamp != memo.Generation) {
        e.Value = AdjustedUUAttackValue(ctx, x, y, rank);
        e.Stamp = memo.Generation;
    }
    return e.Value;
}

// AIRisk: UUNeighbourScan's percent and offset and AdjacentOpponentBeater of (x, y) for the routed AI
// piece's rank.
void AIRisk(TPositionContext& ctx, TRouteSearch& r, int x, int y, uint8_t& percent, int32_t& offset, bool& beaten) {
    const int rank = r.Rank;
    auto work = [&] {
        uint8_t count = 0;
        UUNeighbourScan(ctx, x, y, rank, count, percent, offset, {RememberedUUAttackValue, &r});
        beaten = AdjacentOpponentBeater(ctx, x, y, rank);
    };
    if (!Memorable(r, x, y, rank, 2)) return work();
    TSquareMemo& memo = *r.Memo;
    TSquareMemo::TAIRisk& e = memo.AIRisks[rank][y][x];
    if (e.Stamp == memo.Generation) {
        percent = e.Percent;
        offset = e.Offset;
        beaten = e.Beaten != 0;
        return;
    }
    work();
    e = {memo.Generation, offset, percent, static_cast<uint8_t>(beaten ? 1 : 0)};
}

// OpponentRisk: ProtectorWeight of (x, y) for the routed opponent piece's rank and value, and
// AdjacentAIBeater for its rank.
void OpponentRisk(TPositionContext& ctx, TRouteSearch& r, int x, int y, int32_t& weight, bool& beaten) {
    const int rank = r.Rank;
    auto work = [&] {
        weight = ProtectorWeight(ctx, x, y, rank, r.Value, r.HiddenProtection);
        beaten = AdjacentAIBeater(ctx, x, y, rank);
    };
    if (!Memorable(r, x, y, rank, 1)) return work();
    TSquareMemo& memo = *r.Memo;
    TSquareMemo::TOpponentRisk& e = memo.OpponentRisks[rank][y][x];
    if (e.Stamp == memo.Generation && e.Value == r.Value && (e.HiddenProtection != 0) == r.HiddenProtection) {
        weight = e.Weight;
        beaten = e.Beaten != 0;
        return;
    }
    work();
    e = {memo.Generation, r.Value, weight, static_cast<uint8_t>(beaten ? 1 : 0),
         static_cast<uint8_t>(r.HiddenProtection ? 1 : 0)};
}

// AssessSquareRisk: chance in percent that the routed piece would stand safely on (x, y), and the
// loss it should expect there.
void AssessSquareRisk(TPositionContext& ctx, TRouteSearch& r, int x, int y, int strikerRank, int strikerStatus, int& safePercent, int32_t& weightedLoss) {
    safePercent = 100;
    weightedLoss = 0;
    const int rank = r.Rank;
    if (r.Side == sdAI) {
        uint8_t percent = 0;
        int32_t offset = 0;
        bool beaten = false;
        AIRisk(ctx, r, x, y, percent, offset, beaten);
        safePercent = 100 - percent;
        weightedLoss = WeightedLoss(rank, r.Value, percent, offset);
        if (beaten) {
            if (rank == 1 || rank == strikerRank)
                safePercent = 0;
            else if (!IsIgnorableAttacker(ctx, rank, strikerRank, r.Status, strikerStatus) &&
                     !AdjacentAIBeater(ctx, x, y, strikerRank))
                safePercent = 0;
        }
    } else {
        bool beaten = false;
        OpponentRisk(ctx, r, x, y, weightedLoss, beaten);
        if (beaten) {
            if (rank == 1 || rank == strikerRank)
                safePercent = 0;
            else if (!AdjacentOpponentBeater(ctx, x, y, strikerRank))
                safePercent = 0;
        }
    }
}

// TSquareRisk: AssessSquareRisk of one target, worked out only when the classification needs it
// (own pieces and contested empty squares never do).
struct TSquareRisk {
    TRouteSearch& r;
    int X, Y, StrikerRank, StrikerStatus;
    bool Known = false;
    int SafePercent = 100;
    int32_t WeightedLoss = 0;

    void Assess(TPositionContext& ctx) {
        if (Known) return;
        AssessSquareRisk(ctx, r, X, Y, StrikerRank, StrikerStatus, SafePercent, WeightedLoss);
        Known = true;
    }
    int Safe(TPositionContext& ctx) {
        Assess(ctx);
        return SafePercent;
    }
    // RiskReachCode: passable when the piece is likely safe and its expected loss is small.
    int ReachCode(TPositionContext& ctx) {
        Assess(ctx);
        return (SafePercent >= 50 && r.LossLimit > WeightedLoss) ? rcPassable : rcAtRisk;
    }
};

void RecordRouteSquare(TRouteSearch& r, int x, int y, int code, bool contested) {
    (*r.Reach)[y][x] = static_cast<uint8_t>(code);
    r.Rounds[y][x] = static_cast<uint8_t>(r.Round);
    TRouteSquare& sq = (*r.Table)[y][x];
    // Each square is recorded once. The search cleared the table first, marks included, unless it runs
    // for a trial, whose tables are read for distances and predecessors only.
    sq.Distance = static_cast<uint8_t>(r.Round);
    sq.PredecessorCount = 1;
    sq.Predecessors[0][0] = static_cast<uint8_t>(r.FromX);
    sq.Predecessors[0][1] = static_cast<uint8_t>(r.FromY);
    if (code == rcPassable) {
        int& n = r.FrontierCounts[r.Next];
        if (n < 121) r.Frontiers[r.Next][n++] = {static_cast<uint8_t>(contested ? 1 : 0), static_cast<uint8_t>(x),
                                                  static_cast<uint8_t>(y)};
    }
}

// FromHoldsUnmovedMatched: the square being expanded holds a never-moved piece of status Matched
// (the start square counts as holding the routed piece).
bool FromHoldsUnmovedMatched(TPositionContext& ctx, TRouteSearch& r) {
    const TBoardSquare& sq = ctx.AIBoard.at(r.FromX, r.FromY);
    const bool holds = sq.Occupant == sdAI || sq.Occupant == sdOpponent || (r.FromX == r.StartX && r.FromY == r.StartY);
    return holds && sq.MoveCount == 0 && sq.Status == ksMatched;
}

// ClassifyTarget: the reach code of (x, y) for the routed piece, 0 when it is not recorded.
int ClassifyTarget(TPositionContext& ctx, TRouteSearch& r, int x, int y, bool contested, TSquareRisk& risk) {
    const TBoardSquare& t = ctx.AIBoard.at(x, y);
    auto safeCode = [&] { return contested ? rcPassable : risk.ReachCode(ctx); };
    if (t.Occupant == sdEmpty) return safeCode();
    if (t.Occupant == r.Side) return rcStop;
    const int b = t.BelievedRank;
    const int fromBelieved = ctx.AIBoard.at(r.FromX, r.FromY).BelievedRank;
    if (r.Side == sdOpponent) {
        // The opponent's piece against an AI piece.
        if (b >= 1 && b <= 12) {
            if (AttackBeats(r.Rank, t.Rank)) return safeCode();
            if (r.Rank == b && ctx.Options->Aggression == 0) return rcTrade;
            return rcUnreached;
        }
        if (b == rkUnknownUnmoved) {
            const int result = PredictAttackResult(ctx, {x, y}, r.Rank, r.Side, risk.Safe(ctx), RememberedUUAttackValue(&r, ctx, x, y, r.Rank),
                                                   0, (r.Ply == 1 || r.Ply == 2) ? 1 : 0);
            if (result == arWin) {
                if (contested || fromBelieved == rkUnknownUnmoved) return rcStop;
                return risk.ReachCode(ctx);
            }
            if (result == arLose || result == arUseful) return rcLoses;
            if (result == arDraw) return rcTrade;
            return rcUnreached;
        }
        return rcUnreached;
    }
    // The AI's piece against an opponent piece.
    if (b >= 1 && b <= 10) {
        const int result = PredictBluffedAttack(ctx, {.Target = {x, y},
                                                      .Rank = r.Rank,
                                                      .TargetRank = b,
                                                      .Side = r.Side,
                                                      .TargetMoveCount = t.MoveCount,
                                                      .MoverValue = r.Value,
                                                      .TargetValue = PieceValue(ctx, x, y, b, r.EnemySide),
                                                      .FromStatus = r.Status,
                                                      .ToStatus = t.Status,
                                                      .MoverClass = PieceClass(r.Rank)});
        if (result == arWin) {
            if (contested) return rcPassable;
            if (t.MoveCount == 0 && t.Status == ksMatched && FromHoldsUnmovedMatched(ctx, r)) return rcStop;
            return risk.ReachCode(ctx);
        }
        if (result == arLose || result == arUseful) return rcLoses;
        if (result == arDraw) return rcTrade;
        return rcUnreached;
    }
    if (b == rkFlag || b == rkBomb) return AttackBeats(r.Rank, b) ? safeCode() : rcUnreached;
    if (b == rkUnknownUnmoved) {
        const int result =
            PredictAttackResult(ctx, {x, y}, r.Rank, r.Side, risk.Safe(ctx), RememberedUUAttackValue(&r, ctx, x, y, r.Rank), 0, 0);
        if (result == arWin) {
            if (contested || SideAheadLevel(ctx, sdOpponent) == 3) return rcPassable;
            if (fromBelieved == rkUnknownUnmoved) return rcStop;
            return risk.ReachCode(ctx);
        }
        if (result == arLose || result == arUseful) return rcLoses;
        if (result == arDraw) return rcTrade;
        return rcUnreached;
    }
    return rcUnreached;
}

// NoteResult: what an opponent route that beats an AI piece on (x, y) has reached.
void NoteResult(TPositionContext& ctx, TRouteSearch& r, int x, int y, int code) {
    const TBoardSquare& t = ctx.AIBoard.at(x, y);
    TRouteResult& res = *r.Result;
    if (r.Rank == rkScout && t.Rank == rkSpy && IsMultiSquareMove(ctx, r.StartX, r.StartY, x, y)) {
        res.SpyStrike = 1;
    } else if (t.Rank == rkFlag) {
        res.AIFlagReached = 1;
        res.AIFlagDistance = static_cast<uint8_t>(r.Round);
    } else if (t.Rank == rkBomb && t.FlagSealBomb != 0 &&
               MoveDistance(x, y, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, rkMiner) <= 2) {
        res.FlagBombReached = 1;
        if (code == rcPassable) res.FlagBombReachedSafely = 1;
        res.FlagBombDistance = static_cast<uint8_t>(r.Round);
    }
}

// TrialChanges: the summary of (x, y) during the running trial differs from the one before it may.
bool TrialChanges(TRouteSearch& r, int x, int y) {
    if (r.TrialReadersKnown && OnGrid(x, y)) return r.TrialReaders.Has(x, y);
    const TTrialSquares& t = *r.Trial;
    return NeighbourSummaryReads(x, y, t.FromX, t.FromY) || NeighbourSummaryReads(x, y, t.ToX, t.ToY) ||
           NeighbourSummaryReads(x, y, r.StartX, r.StartY);
}

// TStriker: the strongest striker of a neighbour summary, StrongestRank and StrongestStatus.
struct TStriker {
    uint8_t Rank, Status;
};

TStriker StrikerOf(const TNeighbourSummary& summary) { return {summary.StrongestRank, summary.StrongestStatus}; }

// TrialStriker: the strongest enemy striker of (x, y) during the running trial, where the trial may
// have changed the square's summary.
TStriker TrialStriker(TPositionContext& ctx, TRouteSearch& r, int x, int y) {
    if (!r.TrialReadersKnown || !OnGrid(x, y)) return StrikerOf(NeighbourSummary(ctx, x, y, r.EnemySide));
    // The one changed square the summary reads, if it reads just one.
    int cx = 0, cy = 0, reads = 0;
    for (int i = 0; i < 3; ++i) {
        const auto& c = r.Changed[i];
        if (!c.Readers->Has(x, y) || (reads == 1 && c.X == cx && c.Y == cy)) continue;
        ++reads;
        cx = c.X;
        cy = c.Y;
    }
    const int dx = x - cx, dy = y - cy;
    if (reads != 1 || dx < -2 || dx > 2 || dy < -2 || dy > 2 || ctx.AIBoard.at(cx, cy).Occupant != sdEmpty)
        return StrikerOf(NeighbourSummary(ctx, x, y, r.EnemySide));
    TSquareMemo& memo = *r.Memo;
    TSquareMemo::TEmptiedStrikers& e = memo.Emptied[cy][cx];
    if (e.Stamp != memo.Generation) {
        e.Stamp = memo.Generation;
        e.Known[0] = e.Known[1] = 0;
    }
    const int side = r.EnemySide - 1, k = (dy + 2) * 5 + dx + 2;
    uint8_t (&entry)[2] = e.Of[side][k];
    if (!((e.Known[side] >> k) & 1)) {
        const TStriker striker = StrikerOf(NeighbourSummary(ctx, x, y, r.EnemySide));
        entry[0] = striker.Rank;
        entry[1] = striker.Status;
        e.Known[side] |= uint32_t{1} << k;
    }
    return {entry[0], entry[1]};
}

// ExamineRouteSquare: the first visit of (x, y), a play square neither reached nor examined yet.
[[gnu::noinline]] void ExamineRouteSquare(TSearchContext& ctx, TRouteSearch& r, int x, int y, const TBoardSquare& t) {
    if (r.FromContested) {
        // From a contested square the piece only goes on by striking a striker that is itself countered.
        if (IsPieceOf(t, r.EnemySide) && IsCounteredStriker(ctx, r, t.BelievedRank, t.Status))
            RecordRouteSquare(r, x, y, rcStop, false);
        return;
    }
    r.Examined[y][x] = 1;
    if (ctx.Options->DebugEnabled) {
        ++*r.SquaresOfPly;
        ++*r.SquaresTotal;
    }
    const TStriker striker = r.Precomputed        ? StrikerOf(ctx.NeighbourSummaryTable[y][x][r.EnemySide])
                             : !r.Trial           ? StrikerOf(NeighbourSummary(ctx, x, y, r.EnemySide))
                             : TrialChanges(r, x, y) ? TrialStriker(ctx, r, x, y)
                                                  : StrikerOf(r.Trial->Summaries[y][x][r.EnemySide]);
    const int strikerRank = striker.Rank;
    const int strikerStatus = striker.Status;
    const bool contested = strikerRank >= 1 && strikerRank <= 10 && IsCounteredStriker(ctx, r, strikerRank, strikerStatus);
    TSquareRisk risk{r, x, y, strikerRank, strikerStatus};
    const int code = ClassifyTarget(ctx, r, x, y, contested, risk);
    if (code == rcUnreached) return;
    if (r.Side == sdOpponent && t.Occupant == sdAI && t.BelievedRank >= 1 && t.BelievedRank <= 12 &&
        AttackBeats(r.Rank, t.Rank))
        NoteResult(ctx, r, x, y, code);
    RecordRouteSquare(r, x, y, code, contested);
}

// VisitRouteSquare: the route reaches (x, y) from the square being expanded. Most visits find the
// square off the board, already reached (another predecessor at most) or already examined: those stay
// inline in the expanders.
[[gnu::always_inline]] inline void VisitRouteSquare(TSearchContext& ctx, TRouteSearch& r, int x, int y) {
    if (!TBoard::InArray(x, y)) return;
    const TBoardSquare& t = ctx.AIBoard.at(x, y);
    if (t.Occupant == sdNone) return;
    if ((*r.Reach)[y][x] != rcUnreached) {
        if (r.Rounds[y][x] != r.Round) return;
        TRouteSquare& sq = (*r.Table)[y][x];
        if (sq.PredecessorCount < 3) {
            sq.Predecessors[sq.PredecessorCount][0] = static_cast<uint8_t>(r.FromX);
            sq.Predecessors[sq.PredecessorCount][1] = static_cast<uint8_t>(r.FromY);
            ++sq.PredecessorCount;
        }
        return;
    }
    if (r.Examined[y][x]) return;
    ExamineRouteSquare(ctx, r, x, y, t);
}

// ExpandPowerSquaresOn: the power-square moves from the square being expanded, on row 6.
[[gnu::noinline]] void ExpandPowerSquaresOn(TSearchContext& ctx, TRouteSearch& r) {
    if (EnhancedBoard == 0 || ctx.Options->PowerSquaresSetting == 2) return;
    int targets[2];
    switch (r.FromX) {
    case 1: targets[0] = 6; targets[1] = 11; break;
    case 6: targets[0] = 1; targets[1] = 11; break;
    case 11: targets[0] = 1; targets[1] = 6; break;
    default: return;
    }
    for (int tx : targets) {
        const TBoardSquare& t = ctx.AIBoard.at(tx, 6);
        if (t.Occupant == sdEmpty || (ctx.Options->PowerSquaresSetting == 0 && t.Occupant == r.EnemySide)) VisitRouteSquare(ctx, r, tx, 6);
    }
}

// ExpandPowerSquares: only the squares of row 6 have power-square moves.
inline void ExpandPowerSquares(TSearchContext& ctx, TRouteSearch& r) {
    if (r.FromY == 6) ExpandPowerSquaresOn(ctx, r);
}

// CanJumpOver: a rank-6 piece may jump the square (x, y).
bool CanJumpOver(TPositionContext& ctx, TRouteSearch& r, int x, int y) {
    const TBoardSquare& m = ctx.AIBoard.at(x, y);
    if (m.Occupant == r.Side) return true;
    if (m.Occupant != r.EnemySide) return false;
    if (m.BelievedRank == rkBomb || m.BelievedRank == rkUnknownUnmoved) return true;
    return (ctx.AIMoveNumber == 1 || ctx.AIMoveNumber == 2) && !AttackRemovesDefender(m.BelievedRank, r.Rank);
}

void ExpandRouteSquare(TSearchContext& ctx, TRouteSearch& r) {
    const int x = r.FromX, y = r.FromY;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d)
        VisitRouteSquare(ctx, r, x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
    if (r.Rank == rkCaptain && ctx.Options->DiagonalMovesOff == 0)
        for (int d = DirDiagonal2; d < DirDiagonal2 + 4; ++d)
            VisitRouteSquare(ctx, r, x + AIDirectionTables[d].DX, y + AIDirectionTables[d].DY);
    if (r.Rank == rkLieutenant && ctx.Options->JumpMovesOff == 0) {
        for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
            const int dx = AIDirectionTables[d].DX, dy = AIDirectionTables[d].DY;
            const int tx = x + 2 * dx, ty = y + 2 * dy;
            if (!TBoard::InArray(tx, ty) || ctx.AIBoard.at(tx, ty).Occupant == sdNone) continue;
            if (CanJumpOver(ctx, r, x + dx, y + dy)) VisitRouteSquare(ctx, r, tx, ty);
        }
    }
    if (r.Rank == rkSergeant && ctx.Options->BarrierMovesOff == 0 && OnGrid(x, y)) {
        const TBarrierCrossing& c = AIBarrierCrossings[x][y];
        if (c.Valid != 0) VisitRouteSquare(ctx, r, c.X, c.Y);
    }
    ExpandPowerSquares(ctx, r);
}

void ExpandScoutLines(TSearchContext& ctx, TRouteSearch& r) {
    static constexpr int Lines[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};  // row + 1, row - 1, column + 1, column - 1
    for (const auto& line : Lines) {
        int x = r.FromX + line[0], y = r.FromY + line[1];
        if (!TBoard::InArray(x, y)) continue;
        VisitRouteSquare(ctx, r, x, y);
        while (ctx.AIBoard.at(x, y).Occupant == sdEmpty) {
            x += line[0];
            y += line[1];
            if (!TBoard::InArray(x, y)) break;
            const TBoardSquare& t = ctx.AIBoard.at(x, y);
            if (t.Occupant == sdEmpty) {
                VisitRouteSquare(ctx, r, x, y);
            } else {
                if (t.Occupant == r.EnemySide && ctx.Options->RangeAttacksOff == 0) VisitRouteSquare(ctx, r, x, y);
                break;
            }
        }
    }
    ExpandPowerSquares(ctx, r);
}

// TRouteRequest: one route search asked of RunRouteSearch: the piece routed, the trial move it runs in
// (nullptr: none), where its table, reach map and result go, and the debugging counts it adds to.
struct TRouteRequest {
    int Rank, X, Y, Side, Ply, Status;
    bool Precomputed;             // the enemy's neighbour summaries from NeighbourSummaryTable
    const TTrialSquares* Trial;
    TRouteTable& Table;
    TReachMap& Reach;
    TRouteResult& Result;
    TRouteCounters Counters;   // none null
};

void RunRouteSearch(TSearchContext& ctx, const TRouteRequest& request);

}  // namespace

void BeginRouteBatch(TSearchContext& ctx) {
    if (!SearchCachesOn()) return;   // no batch: every route search works everything out afresh
    UpdateSummaryReaders(ctx);
    if (++ctx.RouteScratch->BatchCount == 0) ctx.RouteScratch->BatchCount = 1;
    ctx.RouteScratch->BatchNumber = ctx.RouteScratch->BatchCount;
}

namespace {
// TAVIK_SEARCH_CACHES=off at start-up switches the caches off.
bool CachesFromEnvironment() {
    const char* text = std::getenv("TAVIK_SEARCH_CACHES");
    return !(text && std::strcmp(text, "off") == 0);
}
std::atomic<bool> CachesOn{CachesFromEnvironment()};
}  // namespace

bool SearchCachesOn() { return CachesOn.load(std::memory_order_relaxed); }

void SetSearchCaches(bool on) { CachesOn.store(on, std::memory_order_relaxed); }

void EndRouteBatch(TSearchContext& ctx) { ctx.RouteScratch->BatchNumber = 0; }

bool RouteBatchActive(TSearchContext& ctx) { return ctx.RouteScratch->BatchNumber != 0; }

int RouteSearchMaxRounds(int rank, int side, int ply, int status) {
    int limit = MaxRounds;
    if (side == sdOpponent) {
        if (rank == rkScout)
            limit = 2;
        else
            limit = (status == ksIgnorer || status == ksProtector || status == ksRoutePersist || status == ksExact ||
                     status == ksMatched || status == ksKnown)
                        ? 15
                        : 8;
    }
    const int rounds = limit - ply + 1;
    return rounds < 0 ? 0 : rounds;
}

namespace {

// CountingInto: the counters, each null one pointed at a spare of spares.
TRouteCounters CountingInto(const TRouteCounters& counters, int32_t (&spares)[4]) {
    return {counters.RoutesOfPly ? counters.RoutesOfPly : &spares[0],
            counters.RoutesTotal ? counters.RoutesTotal : &spares[1],
            counters.SquaresOfPly ? counters.SquaresOfPly : &spares[2],
            counters.SquaresTotal ? counters.SquaresTotal : &spares[3]};
}

}  // namespace

void CalcRouteDistances(TSearchContext& ctx, const TPlacedPiece& piece, int ply, bool usePrecomputedNeighbours,
                        TRouteTable& table, TReachMap& reach, TRouteResult& result, const TRouteCounters& counters) {
    int32_t spares[4] = {};
    RunRouteSearch(ctx, {piece.Rank, piece.Square.X, piece.Square.Y, piece.Side, ply, piece.Status, usePrecomputedNeighbours,
                         nullptr, table, reach, result, CountingInto(counters, spares)});
}

void CalcTrialRouteDistances(TSearchContext& ctx, const TPlacedPiece& piece, int ply, const TTrialSquares& trial,
                             TRouteTable& table, TReachMap& reach, TRouteResult& result, const TRouteCounters& counters) {
    int32_t spares[4] = {};
    RunRouteSearch(ctx, {piece.Rank, piece.Square.X, piece.Square.Y, piece.Side, ply, piece.Status, false, &trial, table,
                         reach, result, CountingInto(counters, spares)});
}

namespace {

// ClearRouteTable clears a table for a new search. A table of RouteTables holds nothing outside the
// squares its map in ReachMaps marks reached: each table starts cleared, a search writes only the
// squares it reaches, route marks follow routes, and a table is saved and put back together with its
// map. Such a table needs only those squares cleared (its map is read before the search clears or
// replaces it), and of them only what precedes the mobile-threat marks: those marks are never read
// beyond their counts, which are cleared. Any other table is cleared whole.
void ClearRouteTable(TSearchContext& ctx, TRouteTable& table) {
    const auto first = reinterpret_cast<uintptr_t>(&ctx.RouteTables[1][1]);
    const auto at = reinterpret_cast<uintptr_t>(&table);
    if (at < first || at - first >= sizeof ctx.RouteTables) {
        std::memset(&table, 0, sizeof table);
        return;
    }
    const int i = static_cast<int>((at - first) / sizeof(TRouteTable));
    const TReachMap& stored = ctx.ReachMaps[i / 11 + 1][i % 11 + 1];
    for (int y = 1; y <= 11; ++y)
        for (int x = 1; x <= 11; ++x)
            if (stored[y][x] != rcUnreached) std::memset(&table[y][x], 0, offsetof(TRouteSquare, MobileThreatMarks));
}

void RunRouteSearch(TSearchContext& ctx, const TRouteRequest& request) {
    const int rank = request.Rank, x = request.X, y = request.Y, side = request.Side, ply = request.Ply;
    const TTrialSquares* trial = request.Trial;
    TRouteTable& table = request.Table;
    TReachMap& reach = request.Reach;
    TRouteResult& result = request.Result;
    // Step 1. Set-up.
    // A trial's own tables are read only where the reach map says a square was reached, and each
    // reached square is cleared as it is recorded: only the reach map needs clearing there.
    if (!trial) ClearRouteTable(ctx, table);
    std::memset(&reach, 0, sizeof reach);
    result = {0, 0, 0, 0, 255, 255};
    if (!OnGrid(x, y) || (side != sdAI && side != sdOpponent)) return;
    if (ctx.Options->DebugEnabled) {
        ++*request.Counters.RoutesOfPly;
        ++*request.Counters.RoutesTotal;
    }
    TRouteSearch& r = ctx.RouteScratch->Search;
    TSquareMemo& memo = ctx.RouteScratch->Memo;
    if (ctx.RouteScratch->BatchNumber == 0 || memo.Batch != ctx.RouteScratch->BatchNumber) NewMemoGeneration(memo, ctx.RouteScratch->BatchNumber);
    r.Memo = &memo;
    r.Rank = rank;
    r.Side = side;
    r.EnemySide = OppositeSide(side);
    r.Ply = ply;
    r.Status = request.Status;
    r.StartX = x;
    r.StartY = y;
    r.Precomputed = request.Precomputed;
    r.Trial = trial;
    // In a batch, the squares whose summaries the trial (or the emptied start square) may change.
    r.TrialReadersKnown = trial && ctx.RouteScratch->BatchNumber != 0 && OnGrid(trial->FromX, trial->FromY) &&
                          OnGrid(trial->ToX, trial->ToY);
    if (r.TrialReadersKnown) {
        const TSquareSet& from = ctx.RouteScratch->SummaryReaders.Of[trial->FromY][trial->FromX];
        const TSquareSet& to = ctx.RouteScratch->SummaryReaders.Of[trial->ToY][trial->ToX];
        const TSquareSet& start = ctx.RouteScratch->SummaryReaders.Of[y][x];
        for (int i = 0; i < 2; ++i) r.TrialReaders.Bits[i] = from.Bits[i] | to.Bits[i] | start.Bits[i];
        r.Changed[0] = {trial->FromX, trial->FromY, &from};
        r.Changed[1] = {trial->ToX, trial->ToY, &to};
        r.Changed[2] = {x, y, &start};
    }
    for (int d = 1; d <= 2; ++d) {
        TSquareSet& changed = r.NearChanged[d - 1];
        changed = NearSetOf(x, y, d);
        if (trial) {
            changed.AddAll(NearSetOf(trial->FromX, trial->FromY, d));
            changed.AddAll(NearSetOf(trial->ToX, trial->ToY, d));
        }
    }
    r.Value = PieceValue(ctx, x, y, rank, side);
    r.LossLimit = static_cast<double>(r.Value) / 3.0;
    r.Table = &table;
    r.Reach = &reach;
    r.Result = &result;
    r.SquaresOfPly = request.Counters.SquaresOfPly;
    r.SquaresTotal = request.Counters.SquaresTotal;
    std::memset(r.Examined, 0, sizeof r.Examined);
    std::memset(&table[y][x], 0, sizeof table[y][x]);
    reach[y][x] = rcPassable;  // table entry: distance 0, no predecessor, no marks
    r.Rounds[y][x] = 0;

    // Routes may pass back over the start square, so it reads as empty while the search runs.
    TBoardSquare& start = ctx.AIBoard.at(x, y);
    const uint8_t savedOccupant = start.Occupant;
    start.Occupant = sdEmpty;
    r.HiddenProtection = side == sdOpponent && HiddenProtectionPossible(ctx, rank);

    // Step 2 and 3. One round per ply of moving, each over the squares the last one reached passably.
    const int rounds = RouteSearchMaxRounds(rank, side, ply, request.Status);
    int current = 0;
    r.FrontierCounts[0] = 1;
    r.Frontiers[0][0] = {0, static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
    for (int round = 1; round <= rounds && r.FrontierCounts[current] > 0; ++round) {
        r.Round = round;
        r.Next = 1 - current;
        r.FrontierCounts[r.Next] = 0;
        for (int i = 0; i < r.FrontierCounts[current]; ++i) {
            const TFrontierEntry& e = r.Frontiers[current][i];
            r.FromX = e.X;
            r.FromY = e.Y;
            r.FromContested = e.Contested != 0;
            if (rank == rkScout)
                ExpandScoutLines(ctx, r);
            else
                ExpandRouteSquare(ctx, r);
        }
        current = r.Next;
    }
    start.Occupant = savedOccupant;
}

// ListedForArrival: the analysis on the square is of a listed piece that could strike another.
bool ListedForArrival(const TPieceAnalysis& a) {
    return (a.Side == sdAI || a.Side == sdOpponent) && a.Rank >= 1 && a.Rank <= 9;
}


}  // namespace

void FillArrivalMap(const TReachMap& reach, const TRouteTable& table, uint8_t (&map)[144]) {
    std::memset(map, 255, sizeof map);
    for (int sy = 1; sy <= AIBoardRows; ++sy)
        for (int sx = 1; sx <= AIBoardColumns; ++sx)
            if (reach[sy][sx] == rcPassable) map[sy * 12 + sx] = table[sy][sx].Distance;
}

void FillArrivalMaps(TSearchContext& ctx, TArrivalMaps& maps) {
    ++ctx.RouteScratch->ArrivalFills;
    for (int py = 1; py <= AIBoardRows; ++py)
        for (int px = 1; px <= AIBoardColumns; ++px)
            if (ListedForArrival(ctx.PieceAnalyses[py][px]))
                FillArrivalMap(ctx.ReachMaps[py][px], ctx.RouteTables[py][px], maps[py][px]);
}

namespace {

// IsBeaterOf: the analysis is of a listed piece of enemySide that beats the rank.
bool IsBeaterOf(const TPieceAnalysis& a, int enemySide, int rank) {
    return a.Side == enemySide && a.Rank >= 1 && a.Rank <= 9 && AttackBeats(a.Rank, rank);
}

// FillBeatersWithout: FillBeaterArrivals leaving out the piece on (skipX, skipY).
void FillBeatersWithout(TKnowledgeContext& ctx, TBeaterArrivals& beaters, const TArrivalMaps& arrivals, int side, int rank, int skipX,
                        int skipY) {
    if ((side != sdAI && side != sdOpponent) || rank < 1 || rank > 12 || beaters.Known[side][rank]) return;
    uint8_t (&at)[144] = beaters.At[side][rank];
    std::memset(at, 255, sizeof at);
    const int enemySide = OppositeSide(side);
    for (int py = 1; py <= AIBoardRows; ++py)
        for (int px = 1; px <= AIBoardColumns; ++px) {
            if ((px == skipX && py == skipY) || !IsBeaterOf(ctx.PieceAnalyses[py][px], enemySide, rank)) continue;
            const uint8_t (&map)[144] = arrivals[py][px];
            for (int i = 0; i < 144; ++i) at[i] = map[i] < at[i] ? map[i] : at[i];
        }
    beaters.Known[side][rank] = true;
}


// BeatersWithout: the running thread's entry for the side and rank (1..12) without the piece on (x, y);
// only within a route batch.
const uint8_t (&BeatersWithout(TSearchContext& ctx, const TArrivalMaps& arrivals, int x, int y, int side, int rank))[144] {
    TLeftBeaters& left = ctx.RouteScratch->LeftBeaters;
    if (left.Batch != ctx.RouteScratch->BatchNumber || left.Fill != ctx.RouteScratch->ArrivalFills || left.Arrivals != &arrivals || left.X != x ||
        left.Y != y) {
        left.Batch = ctx.RouteScratch->BatchNumber;
        left.Fill = ctx.RouteScratch->ArrivalFills;
        left.Arrivals = &arrivals;
        left.X = x;
        left.Y = y;
        ClearBeaterArrivals(left.Beaters);
    }
    FillBeatersWithout(ctx, left.Beaters, arrivals, side, rank, x, y);
    return left.Beaters.At[side][rank];
}

}  // namespace

void ClearBeaterArrivals(TBeaterArrivals& beaters) { std::memset(beaters.Known, 0, sizeof beaters.Known); }

void FillBeaterArrivals(TKnowledgeContext& ctx, TBeaterArrivals& beaters, const TArrivalMaps& arrivals, int side, int rank) {
    FillBeatersWithout(ctx, beaters, arrivals, side, rank, 0, 0);
}

TFreeRange CalcFreeRangeOf(TSearchContext& ctx, const TPlacedPiece& piece, int withDetails, const TRouteTable& table,
                           const TReachMap& reach, const TMovedPiece* moved, const TArrivalMaps& arrivals,
                           const TBeaterArrivals* beaters) {
    const int rank = piece.Rank, x = piece.Square.X, y = piece.Square.Y, side = piece.Side;
    TFreeRange range;
    uint8_t& count = range.Count;
    uint8_t& supportRank = range.SupportRank;
    uint8_t& spyCover = range.SpyCover;
    uint8_t& canStrike = range.CanStrike;
    count = 0;
    supportRank = 255;
    spyCover = 0;
    canStrike = 0;
    if (!OnGrid(x, y) || (side != sdAI && side != sdOpponent)) return range;
    const int enemySide = OppositeSide(side);

    // Step 1. When the nearest enemy that beats the piece can arrive on each square.
    uint8_t arrivalAt[144];
    std::memset(arrivalAt, 255, sizeof arrivalAt);
    auto nearer = [&](const uint8_t (&map)[144]) {
        for (int i = 0; i < 144; ++i) arrivalAt[i] = map[i] < arrivalAt[i] ? map[i] : arrivalAt[i];
    };
    // The entry made without the trial move holds unless the move takes away or brings in such an enemy.
    const bool known = beaters && rank >= 1 && rank <= 12 && beaters->Known[side][rank] &&
                       !(moved && (IsBeaterOf(ctx.PieceAnalyses[moved->FromY][moved->FromX], enemySide, rank) ||
                                   IsBeaterOf(ctx.PieceAnalyses[moved->ToY][moved->ToX], enemySide, rank) ||
                                   IsBeaterOf(*moved->Analysis, enemySide, rank)));
    // Within a batch, the pieces other than the mover give the same entry in every trial of the mover,
    // unless the to-square held such an enemy.
    const bool moverOnly = !known && moved && ctx.RouteScratch->BatchNumber != 0 && rank >= 1 && rank <= 12 &&
                           !IsBeaterOf(ctx.PieceAnalyses[moved->ToY][moved->ToX], enemySide, rank);
    if (known) std::memcpy(arrivalAt, beaters->At[side][rank], sizeof arrivalAt);
    if (moverOnly) {
        std::memcpy(arrivalAt, BeatersWithout(ctx, arrivals, moved->FromX, moved->FromY, side, rank), sizeof arrivalAt);
        if (IsBeaterOf(*moved->Analysis, enemySide, rank)) {
            if (moved->Arrivals) {
                nearer(*moved->Arrivals);
            } else {
                uint8_t map[144];
                FillArrivalMap(*moved->Reach, *moved->Routes, map);
                nearer(map);
            }
        }
    }
    for (int py = 1; py <= AIBoardRows && !known && !moverOnly; ++py)
        for (int px = 1; px <= AIBoardColumns; ++px) {
            const bool isMover = moved && px == moved->ToX && py == moved->ToY;
            if (moved && px == moved->FromX && py == moved->FromY) continue;
            const TPieceAnalysis& a = isMover ? *moved->Analysis : ctx.PieceAnalyses[py][px];
            if (!IsBeaterOf(a, enemySide, rank)) continue;
            if (isMover) {
                uint8_t map[144];
                FillArrivalMap(*moved->Reach, *moved->Routes, map);
                nearer(map);
            } else {
                nearer(arrivals[py][px]);
            }
        }
    auto arrival = [&](int sy, int sx) { return arrivalAt[sy * 12 + sx]; };

    auto countFree = [&](int sx, int sy) {
        if (count < 255) ++count;
        if (!withDetails) return;
        const TNeighbourSummary& own = ctx.NeighbourSummaryTable[sy][sx][side];
        if (own.StrongestRank >= 1 && own.StrongestRank <= 10 && !(own.StrongestX == x && own.StrongestY == y) &&
            own.StrongestRank < supportRank)
            supportRank = own.StrongestRank;
        if (own.SpyAdjacent != 0 && !(own.SpyX == x && own.SpyY == y)) spyCover = 1;
        const TBoardSquare& t = ctx.AIBoard.at(sx, sy);
        if (t.Occupant == enemySide && t.BelievedRank >= 1 && t.BelievedRank <= 10 &&
            AttackRemovesDefender(rank, t.BelievedRank))
            canStrike = 1;
    };

    // Step 2. The piece's own square, then the squares at each further distance that it reaches before
    // any such enemy; the scan ends after a distance whose free squares are all stops.
    const bool ownSquareFree = side == sdAI ? !AdjacentOpponentBeater(ctx, x, y, rank) : !AdjacentProtector(ctx, x, y, rank);
    if (ownSquareFree) countFree(x, y);
    // One scan sorts the squares by distance, each distance in scan order.
    uint8_t squaresAt[MaxRounds + 1][121][2];
    int countAt[MaxRounds + 1] = {};
    bool passableAt[MaxRounds + 1] = {};
    for (int sy = 1; sy <= AIBoardRows; ++sy)
        for (int sx = 1; sx <= AIBoardColumns; ++sx) {
            const int code = reach[sy][sx];
            if (code < rcPassable || code > rcAtRisk) continue;
            const int dist = table[sy][sx].Distance;
            if (dist < 1 || dist > MaxRounds || dist >= arrival(sy, sx)) continue;
            uint8_t* square = squaresAt[dist][countAt[dist]++];
            square[0] = static_cast<uint8_t>(sx);
            square[1] = static_cast<uint8_t>(sy);
            if (code == rcPassable) passableAt[dist] = true;
        }
    for (int d = 1; d <= MaxRounds; ++d) {
        for (int i = 0; i < countAt[d]; ++i) countFree(squaresAt[d][i][0], squaresAt[d][i][1]);
        if (!passableAt[d]) break;
    }
    return range;
}

// The arrival maps of the listed pieces, shared by the free ranges of one pass, and their beaters.

namespace {

void ListedFreeRange(TSearchContext& ctx, int item) {
    const int aiCount = IntMin(ctx.MobileCounts[sdAI], MaxListedMobiles);
    const int side = item < aiCount ? sdAI : sdOpponent;
    const TMobileEntry& e = ctx.MobileList[side == sdAI ? item + 1 : item + 1 - aiCount][side];
    const TFreeRange range = CalcFreeRangeOf(ctx, {{e.X, e.Y}, e.Rank, side}, 1, ctx.RouteTables[e.Y][e.X],
                                             ctx.ReachMaps[e.Y][e.X], nullptr, ctx.ListedArrivals, &ctx.ListedBeaters);
    ctx.FreeRangeCounts[e.Y][e.X] = range.Count;
    ctx.FreeRangeSupportRank[e.Y][e.X] = range.SupportRank;
    ctx.FreeRangeSpyCover[e.Y][e.X] = range.SpyCover;
    ctx.FreeRangeCanStrike[e.Y][e.X] = range.CanStrike;
}

}  // namespace

void CalcListedFreeRanges(TSearchContext& ctx) {
    FillArrivalMaps(ctx, ctx.ListedArrivals);
    ClearBeaterArrivals(ctx.ListedBeaters);
    for (int side = sdAI; side <= sdOpponent; ++side)
        for (int k = 1; k <= IntMin(ctx.MobileCounts[side], MaxListedMobiles); ++k)
            FillBeaterArrivals(ctx, ctx.ListedBeaters, ctx.ListedArrivals, side, ctx.MobileList[k][side].Rank);
    // Each piece's free range reads the tables of all and writes its own square.
    const int count = IntMin(ctx.MobileCounts[sdAI], MaxListedMobiles) + IntMin(ctx.MobileCounts[sdOpponent], MaxListedMobiles);
    for (int item = 0; item < count; ++item) ListedFreeRange(ctx, item);
}
