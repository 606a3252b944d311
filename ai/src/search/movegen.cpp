// movegen.cpp -- search set-up and move generation.
#include "movegen.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "debuglistings.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "predicates.h"
#include "rules.h"
#include "scanboard.h"
#include "searchclock.h"
#include "twosquares.h"
#include "searchcontext.h"

namespace {

// The four orthogonal steps in generation order: row + 1, column + 1, row - 1, column - 1.
constexpr int StepX[4] = {0, 1, 0, -1};
// StepX and StepY are read in pairs by one index d. GenerateSquareMoves also doubles a step to
// find the Lieutenant's landing square.
constexpr int StepY[4] = {1, 0, -1, 0};
// The diagonal steps of a Five in generation order (column, row).
constexpr int DiagonalX[4] = {1, -1, -1, 1};
// Read in pairs: (1,1), (−1,−1), (−1,1), (1,−1).
constexpr int DiagonalY[4] = {1, -1, 1, -1};

// StoreNeighbourSummary writes the neighbour summary of (x, y) for the side into a move record's bytes.
void StoreNeighbourSummary(TPositionContext& ctx, int x, int y, int side, uint8_t summary[28]) {
    // Ties the memcpy below to the 28-byte arrays in the move record; if TNeighbourSummary changes
    // size, compilation stops.
    static_assert(sizeof(TNeighbourSummary) == 28);
    const TNeighbourSummary found = NeighbourSummary(ctx, x, y, side);
    std::memcpy(summary, &found, sizeof found);
}

// ScanUUNeighbours and ScanUUNeighboursExtra answer the count in bytes[0] and the percentage in
// bytes[1], and return the offset.
int32_t ScanUUNeighbours(TPositionContext& ctx, int x, int y, int rank, uint8_t bytes[2]) {
    // The offset starts at 0. bytes[0], bytes[1] and the offset are handed to UUNeighbourScan,
    // which answers through them.
    int32_t offset = 0;
    UUNeighbourScan(ctx, x, y, rank, bytes[0], bytes[1], offset);
    return offset;
}

int32_t ScanUUNeighboursExtra(TPositionContext& ctx, int x, int y, int rank, uint8_t bytes[2]) {
    int32_t offset = 0;
    UUNeighbourScanExtra(ctx, x, y, rank, bytes[0], bytes[1], offset);
    return offset;
}

// Usable: a special move may end on an empty square or on the other side's piece.
bool Usable(TPositionContext& ctx, int x, int y, int otherSide) {
    // Squares off the board and squares held by the mover's own side are refused.
    if (!OnBoard(x, y)) return false;
    const uint8_t occupant = ctx.AIBoard.at(x, y).Occupant;
    return occupant == sdEmpty || occupant == otherSide;
}

// ScoutGuess: at ply 2 an unknown opponent piece that could be a Nine on a clear line to the
// computer's flag, or to its Spy while only one enemy Marshal is left, is searched as a Nine.
bool ScoutGuess(TSearchContext& ctx, int x, int y, const TBoardSquare& sq) {
    // Applies only at ply 2 with range attacks on, to a piece not matched or known that still has
    // Scout among its possible ranks and stands on a row set in OpponentSetupRowSet. The Spy test
    // applies only while the computer's Spy remains and exactly one opponent Marshal is left.
    const TSearchState& s = ctx.SearchState;
    if (s.Ply != 2 || ctx.Options->RangeAttacksOff != 0) return false;
    if (sq.Status == ksMatched || sq.Status == ksKnown || sq.PossibleRanks[rkScout - 1] == 0) return false;
    if (!OpponentSetupRowSet[y]) return false;
    // Board columns start at 1, so an X of 0 means no flag square is recorded and the flag test is
    // skipped.
    if (Picture.AIFlagSquare.X != 0 && IsMultiSquareMove(ctx, x, y, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y)) return true;
    if (ctx.AIRemainingPieces.of(rkSpy, sdAI) == 0 || ctx.AIRemainingPieces.of(rkMarshal, sdOpponent) != 1) return false;
    const int spyX = FindRankColumn(ctx, rkSpy);
    const int spyY = FindRankRow(ctx, rkSpy);
    // FindRankColumn answering 0 means no Spy square was found, and then there is no guess.
    if (spyX == 0 || !IsMultiSquareMove(ctx, x, y, spyX, spyY)) return false;
    const TSearchMove& first = s.CurrentLine[1];
    // No guess is made when the line's first move was the Spy with a FromThreat of 2.
    return !(first.SearchRank == rkSpy && first.FromThreat == 2);
}

// Special moves and Scout runs beyond the first square are added with kind 1; single steps and
// power-square transfers are added with kind 0. Moves are added in this order: special, power,
// orthogonal.
void GenerateSquareMoves(TSearchContext& ctx, int x, int y, int rank, int believed) {
    const TPlyFrame& f = ctx.SearchState.Frame();
    const int other = f.OtherSide;
    const TBoardSquare& sq = ctx.AIBoard.at(x, y);
    // The computer's pieces may always make special moves; an opponent piece may do so only once
    // its Status is at least ksOneMove.
    const bool mayMoveSpecially = f.Side == sdAI || sq.Status >= ksOneMove;

    // Step 1. Special moves, which reveal the mover.
    if (mayMoveSpecially) {
        if (rank == rkCaptain && ctx.Options->DiagonalMovesOff == 0) {
            // A diagonal step is added when its square passes Usable: on the board and either
            // empty or held by the other side.
            for (int d = 0; d < 4; ++d)
                if (Usable(ctx, x + DiagonalX[d], y + DiagonalY[d], other))
                    AddMove(ctx, x, y, x + DiagonalX[d], y + DiagonalY[d], 1, rank, believed);
        } else if (rank == rkLieutenant && ctx.Options->JumpMovesOff == 0) {
            // A jump needs a piece of either side on the adjacent square and a Usable square two
            // steps away. For example, from (4,4) with d = 0 the middle square is (4,5) and the
            // landing square is (4,6).
            for (int d = 0; d < 4; ++d) {
                const int mx = x + StepX[d], my = y + StepY[d];
                if (!OnBoard(mx, my)) continue;
                const uint8_t middle = ctx.AIBoard.at(mx, my).Occupant;
                if ((middle == sdAI || middle == sdOpponent) && Usable(ctx, x + 2 * StepX[d], y + 2 * StepY[d], other))
                    AddMove(ctx, x, y, x + 2 * StepX[d], y + 2 * StepY[d], 1, rank, believed);
            }
        } else if (rank == rkSergeant && ctx.Options->BarrierMovesOff == 0) {
            // The crossing square is read from the AIBarrierCrossings table for this square; the
            // move is added only when the entry is Valid and the square is Usable.
            const TBarrierCrossing& crossing = AIBarrierCrossings[x][y];
            if (crossing.Valid && Usable(ctx, crossing.X, crossing.Y, other))
                AddMove(ctx, x, y, crossing.X, crossing.Y, 1, rank, believed);
        }
    }

    // Step 2. Power-square transfers along the power row.
    if (ctx.Options->PowerSquaresSetting != 2 && IsPowerSquare(x, y)) {
        // Transfers go to the other power columns of the same row. Setting 2 turns them off.
        // Setting 0 also allows landing on the other side's piece; any other setting allows empty
        // squares only.
        for (int c = 1; c <= AIBoardColumns; ++c) {
            if (c == x || !AIPowerColumns[c]) continue;
            const uint8_t occupant = ctx.AIBoard.at(c, y).Occupant;
            if (occupant == sdEmpty || (occupant == other && ctx.Options->PowerSquaresSetting == 0))
                AddMove(ctx, x, y, c, y, 0, rank, believed);
        }
    }

    // Step 3. The orthogonal steps, each followed by its Scout run.
    for (int d = 0; d < 4; ++d) {
        // Each direction first offers the adjacent square; own pieces and squares off the board
        // end that direction.
        int tx = x + StepX[d], ty = y + StepY[d];
        if (!OnBoard(tx, ty)) continue;
        const uint8_t occupant = ctx.AIBoard.at(tx, ty).Occupant;
        if (occupant != sdEmpty && occupant != other) continue;
        AddMove(ctx, x, y, tx, ty, 0, rank, believed);
        // The run continues only from an empty first square and only for a Scout.
        if (occupant != sdEmpty || rank != rkScout) continue;
        // Every empty square adds a kind-1 move. The first occupied square ends the run; it
        // becomes a move only if it holds the other side and range attacks are on. For example, a
        // Scout at (1,1) moving up gives (1,2) as kind 0, then (1,3) and beyond as kind 1.
        for (;;) {
            tx += StepX[d];
            ty += StepY[d];
            if (!OnBoard(tx, ty)) break;
            const uint8_t next = ctx.AIBoard.at(tx, ty).Occupant;
            if (next == sdEmpty) {
                AddMove(ctx, x, y, tx, ty, 1, rank, believed);
                continue;
            }
            if (next == other && ctx.Options->RangeAttacksOff == 0) AddMove(ctx, x, y, tx, ty, 1, rank, believed);
            break;
        }
    }
}


// True only for a single orthogonal step while jumps are on, when the square on the far side of
// the from-square holds the other side. For example, a step from (5,5) to (5,6) checks (5,4).
// AddMove then skips the shared to-square summary.
bool MoverLeavesAJump(TPositionContext& ctx, int fromX, int fromY, int toX, int toY, int otherSide) {
    if (ctx.Options->JumpMovesOff != 0 || std::abs(fromX - toX) + std::abs(fromY - toY) != 1) return false;
    const int bx = 2 * fromX - toX, by = 2 * fromY - toY;
    return TBoard::InArray(bx, by) && ctx.AIBoard.at(bx, by).Occupant == otherSide;
}

}  // namespace

// Must run before the first BeginPly. It clears the lines, counts, chosen marks and timers, then
// zeroes PassTemplate and sets its PassMark, which AppendPassCandidate copies.
void InitSearch(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    s.SearchStartTime = SearchNow();
    GameRecord.AINoMove = 0;
    GameRecord.AIAcceptsDraw = 0;
    s.SoleMoverThreatened = 0;
    std::memset(s.Chosen, 0, sizeof s.Chosen);
    s.BestRootPosition = 0;
    std::memset(&s.BestRootMove, 0, sizeof s.BestRootMove);
    std::memset(&s.PassTemplate, 0, sizeof s.PassTemplate);
    s.PassTemplate.PassMark = 1;
    s.RouteMilliseconds = s.ChaseMilliseconds = s.EvadeMilliseconds = 0;
    s.Ply = 0;
    std::memset(&s.CurrentLine, 0, sizeof s.CurrentLine);
    std::memset(&s.RootLine, 0, sizeof s.RootLine);
    std::memset(s.MoveCounts, 0, sizeof s.MoveCounts);
    std::memset(s.BestRatings, 0, sizeof s.BestRatings);
    // Levels outside 1..3 are refused where they enter; should one get here, search as the strongest.
    s.MaxPly = ctx.Options->SkillLevel == 1 ? 3 : ctx.Options->SkillLevel == 2 ? 5 : 7;
    // The full-width plies are set to 2 regardless of skill level.
    s.FullWidthPlies = 2;
    ctx.CriticalThreat = 0;
    s.FlagThreatFound = 0;
    s.TimeUp = 0;
    s.CutShort = 0;
    std::memset(s.TaskSplits, 0, sizeof s.TaskSplits);
    std::memset(ctx.CriticalThreatMarks, 0, sizeof ctx.CriticalThreatMarks);
    s.PositionsSearched = 0;
    std::memset(&s.Counters, 0, sizeof s.Counters);
}

// Must be paired with EndPly, because both Ply and AIMoveNumber move together. With MaxPly 5, ply
// 4 has NotLastPly set and AnalysisPly and RouteRatingPly clear (4 + 1 < 5 fails); ply 5 has all
// three clear.
void BeginPly(TSearchContext& ctx, int side, TSearchLine& parentLine) {
    TSearchState& s = ctx.SearchState;
    // Ply is incremented next and then used to index the per-ply arrays, so it must stay below
    // MaxSearchPlies.
    assert(s.Ply < MaxSearchPlies);
    ++s.Ply;
    ++ctx.AIMoveNumber;
    TPlyFrame& f = s.Frame();
    f.Side = static_cast<uint8_t>(side);
    f.OtherSide = OppositeSide(side);
    f.CutOff = 0;
    f.BestIsFlawed = 0;
    f.ParentLine = &parentLine;
    f.Position = 0;
    s.MoveCounts[s.Ply] = 0;
    s.BestRatings[s.Ply] = NoBestRating;
    f.NotLastPly = s.Ply < s.MaxPly;
    f.AnalysisPly = s.Ply + 1 < s.MaxPly;
    f.RouteRatingPly = s.Ply + 1 < s.MaxPly;
}

// Clears nothing in the frame; the next BeginPly at this depth overwrites it.
void EndPly(TSearchContext& ctx) {
    --ctx.SearchState.Ply;
    --ctx.AIMoveNumber;
}

// The counts are always zeroed but are filled only in the classic game mode: computer pieces with
// a non-zero MoveCount standing on lane squares, counted per lane.
void CountMovedByLane(TSearchContext& ctx) {
    std::memset(ctx.LaneMovedCounts, 0, sizeof ctx.LaneMovedCounts);
    if (ctx.Options->AIGameMode != gmClassic) return;
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& sq = ctx.AIBoard.at(x, y);
            if (sq.Occupant == sdAI && sq.MoveCount != 0 && IsLaneSquare(x, y)) ++ctx.LaneMovedCounts[LaneNumber(x, y)];
        }
}

// Opens the scratch caches that AddMove reuses, scans the board row by row for the frame's side,
// then closes the caches. AddMove calls made outside this function therefore compute everything
// afresh.
void GenerateMoves(TSearchContext& ctx) {
    const int side = ctx.SearchState.Frame().Side;
    ctx.MoveGenScratch->OtherSummaries.Active = true;
    std::memset(ctx.MoveGenScratch->OtherSummaries.Known, 0, sizeof ctx.MoveGenScratch->OtherSummaries.Known);
    ctx.MoveGenScratch->ListingWindow.Active = true;
    // The TwoSquares window is computed once per generation and checked by AddMove while
    // ListingWindow is Active.
    ctx.MoveGenScratch->ListingWindow.Window = TwoSquaresWindow(ctx.AIMoveHistory, ctx.AIMoveNumber, ctx.Options->TwoSquaresSetting);
    BeginCandidateChecks(ctx);
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& sq = ctx.AIBoard.at(x, y);
            if (sq.Occupant != side) continue;
            int rank, believed;
            if (side == sdAI) {
                rank = sq.Rank;
                believed = sq.BelievedRank;
            } else {
                // Opponent moves are searched with the believed rank. ScoutGuess may replace it
                // with rkScout.
                rank = believed = sq.BelievedRank;
                if (ScoutGuess(ctx, x, y, sq)) rank = believed = rkScout;
            }
            // Ranks outside 1..10 generate no moves.
            if (rank < 1 || rank > 10) continue;
            // Known is cleared for each square, so the square's first AddMove computes the
            // from-square data and its later moves copy it.
            ctx.MoveGenScratch->FromPart.Active = true;
            ctx.MoveGenScratch->FromPart.Known = false;
            GenerateSquareMoves(ctx, x, y, rank, believed);
            ctx.MoveGenScratch->FromPart.Active = false;
        }
    ctx.MoveGenScratch->OtherSummaries.Active = false;
    ctx.MoveGenScratch->ListingWindow.Active = false;
    EndCandidateChecks(ctx);
}

// The rejection checks come before the record is appended, so a rejected move leaves MoveCounts
// unchanged. The two repetition rules are logged as rule violations 1 and 2.
void AddMove(TSearchContext& ctx, int fromX, int fromY, int toX, int toY, int kind, int rank, int believed) {
    TSearchState& s = ctx.SearchState;
    const TPlyFrame& f = s.Frame();
    const int ply = s.Ply;
    // Step 1. A full list drops the move.
    if (s.MoveCounts[ply] >= MaxPlyMoves) return;
    // Step 2. Repetition rules, for both sides.
    if (ctx.MoveGenScratch->ListingWindow.Active ? TwoSquaresViolation(ctx.MoveGenScratch->ListingWindow.Window, fromX, fromY, toX, toY)
                             : TwoSquaresViolation(ctx, fromX, fromY, toX, toY)) {
        // While ListingWindow is active, the precomputed window is used; otherwise the full
        // history in the context is checked.
        LogRuleViolation(ctx, 1, fromX, fromY, toX, toY);
        return;
    }
    if (MoreSquaresViolation(ctx, fromX, fromY, toX, toY)) {
        LogRuleViolation(ctx, 2, fromX, fromY, toX, toY);
        return;
    }
    TBoardSquare& from = ctx.AIBoard.at(fromX, fromY);
    const TBoardSquare& to = ctx.AIBoard.at(toX, toY);
    // Step 3. An opponent piece known only by a guess has not shown it can move at all.
    if (f.Side == sdOpponent && from.MoveCount == 0 && from.Status >= ksSpeculative && from.Status <= ksExact &&
        to.Occupant == sdEmpty)
        return;

    // Step 4. Append a zero-filled record.
    const int n = ++s.MoveCounts[ply];
    // SortedMoves starts as the identity mapping, so the sorted order equals generation order
    // until a sort rewrites it.
    s.SortedMoves[ply][n] = static_cast<uint8_t>(n);
    TSearchMove& m = s.MoveLists[ply][n];
    // Every field the code below does not set stays zero.
    std::memset(&m, 0, sizeof m);

    // Step 5. The move and both squares.
    m.FromX = static_cast<uint8_t>(fromX);
    m.FromY = static_cast<uint8_t>(fromY);
    m.ToX = static_cast<uint8_t>(toX);
    m.ToY = static_cast<uint8_t>(toY);
    m.SearchRank = static_cast<uint8_t>(rank);
    m.MoverBelievedRank = static_cast<uint8_t>(believed);
    m.MoveKind = static_cast<uint8_t>(kind);
    // The board's true rank, piece and status are stored even when SearchRank is a belief or a
    // Scout guess.
    m.MoverTrueRank = from.Rank;
    m.MoverId = from.PieceId;
    m.FromStatus = from.Status;
    m.MoverMoveCount = from.MoveCount;
    m.TargetId = to.PieceId;
    m.TargetBelievedRank = to.BelievedRank;
    m.ToStatus = to.Status;
    m.TargetMoveCount = to.MoveCount;
    m.MoverClass = PieceClass(rank);

    const bool computer = f.Side == sdAI;
    TFromPart& part = ctx.MoveGenScratch->FromPart;
    // Later moves of the same square copy the cached from-square data; the UU scans are copied
    // only for the computer. On the first move, a side with one mobile piece values it at 5000 /
    // ply in integer division: 5000 at ply 1, 1666 at ply 3.
    if (part.Active && part.Known) {
        m.MoverValue = part.MoverValue;
        std::memcpy(m.FromNeighbours, part.FromNeighbours, sizeof m.FromNeighbours);
        if (computer) {
            std::memcpy(m.FromUUScan, part.FromUUScan, sizeof m.FromUUScan);
            std::memcpy(m.FromUUScanExtra, part.FromUUScanExtra, sizeof m.FromUUScanExtra);
            m.FromUUScanValue = part.FromUUScanValue;
            m.FromUUScanExtraValue = part.FromUUScanExtraValue;
        }
    } else {
        // Step 6. A side's last mobile is worth more the nearer the root.
        m.MoverValue = MobileCount(ctx, f.Side) == 1 ? 5000 / ply : PieceValue(ctx, fromX, fromY, rank, f.Side);

        // Step 7. The from-square's neighbourhood.
        StoreNeighbourSummary(ctx, fromX, fromY, f.OtherSide, m.FromNeighbours[0]);
        // Index 0 holds the summary for the other side and index 1 the summary for the mover's
        // side.
        StoreNeighbourSummary(ctx, fromX, fromY, f.Side, m.FromNeighbours[1]);
        if (computer) {
            // The UU scans are made only for computer moves; opponent records keep them zero.
            m.FromUUScanValue = ScanUUNeighbours(ctx, fromX, fromY, rank, m.FromUUScan);
            m.FromUUScanExtraValue = ScanUUNeighboursExtra(ctx, fromX, fromY, rank, m.FromUUScanExtra);
        }
        // Fills the cache from the square's first move, so every sibling move shares its value and
        // summaries.
        if (part.Active) {
            part.Known = true;
            part.MoverValue = m.MoverValue;
            std::memcpy(part.FromNeighbours, m.FromNeighbours, sizeof part.FromNeighbours);
            std::memcpy(part.FromUUScan, m.FromUUScan, sizeof part.FromUUScan);
            std::memcpy(part.FromUUScanExtra, m.FromUUScanExtra, sizeof part.FromUUScanExtra);
            part.FromUUScanValue = m.FromUUScanValue;
            part.FromUUScanExtraValue = m.FromUUScanExtraValue;
        }
    }

    // Step 8. The to-square's neighbourhood once the mover has left.
    TOtherSummaries& other = ctx.MoveGenScratch->OtherSummaries;
    // The other side's to-square summary is shared across moves unless the mover would leave the
    // other side a jump.
    const bool shared = other.Active && !MoverLeavesAJump(ctx, fromX, fromY, toX, toY, f.OtherSide);
    if (shared) {
        // A cached summary is computed once per destination in each generation, while the mover
        // still stands on its from-square.
        if (!other.Known[toY][toX]) {
            StoreNeighbourSummary(ctx, toX, toY, f.OtherSide, other.Summary[toY][toX]);
            other.Known[toY][toX] = true;
        }
        std::memcpy(m.ToNeighbours[0], other.Summary[toY][toX], sizeof m.ToNeighbours[0]);
    }
    // The mover is lifted off its square so the remaining summaries and UU scans of the to-square
    // do not see it. Nothing between this line and the restore may return, or the board would keep
    // an empty square.
    const TBoardSquare saved = from;
    from.Occupant = sdEmpty;
    // When the shared summary is refused, the other side's summary is computed now, with the
    // from-square empty.
    if (!shared) StoreNeighbourSummary(ctx, toX, toY, f.OtherSide, m.ToNeighbours[0]);
    StoreNeighbourSummary(ctx, toX, toY, f.Side, m.ToNeighbours[1]);
    if (computer) {
        m.ToUUScanValue = ScanUUNeighbours(ctx, toX, toY, rank, m.ToUUScan);
        m.ToUUScanExtraValue = ScanUUNeighboursExtra(ctx, toX, toY, rank, m.ToUUScanExtra);
    }
    // Puts the whole saved square back, not just its Occupant.
    from = saved;

    // Step 9. Nothing predicted or chosen yet.
    m.PredictedResult = arVacant;
    // Records start unexamined, in the normal sort category and with no threats; later passes fill
    // these in.
    m.SearchStatus = ssNotExamined;
    m.FromThreat = m.ToThreat = 0;
    m.SortCategory = scNormal;

    // Step 10. A piece keeps the win chance its earlier move in the line left it.
    m.WinPercent = 100;
    // Searches from ply 3 upward. The latest earlier move of the same MoverId in CurrentLine
    // passes on its WinPercent; for example, 60 at ply 1 gives 60 at ply 3. A piece with no
    // earlier move keeps 100.
    if (ply >= 3)
        for (int k = ply - 1; k >= 1; --k)
            if (s.CurrentLine[k].MoverId == m.MoverId) {
                m.WinPercent = s.CurrentLine[k].WinPercent;
                break;
            }
}

// A full list drops the pass. Otherwise the pass is a copy of PassTemplate, placed at the end of
// both the list and the sorted order.
void AppendPassCandidate(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    if (s.MoveCounts[s.Ply] >= MaxPlyMoves) return;
    const int n = ++s.MoveCounts[s.Ply];
    s.SortedMoves[s.Ply][n] = static_cast<uint8_t>(n);
    s.MoveLists[s.Ply][n] = s.PassTemplate;
}

// Returns at once if two candidates move different pieces. Otherwise the flag is set when the
// opponent's StrongestMobile is at most the mover's SearchRank, or when the mover is a Marshal and
// an opponent Spy remains. An empty list uses rank 0. The flag is only ever set here; InitSearch
// clears it.
void CheckSoleMover(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int count = s.MoveCounts[s.Ply];
    for (int m = 2; m <= count; ++m)
        if (s.ListMove(m).MoverId != s.ListMove(1).MoverId) return;
    const int r = count > 0 ? s.ListMove(1).SearchRank : 0;
    if (Picture.SideTotals[sdOpponent].StrongestMobile <= r || (r == rkMarshal && ctx.AIRemainingPieces.of(rkSpy, sdOpponent) != 0))
        s.SoleMoverThreatened = 1;
}

// Pass records are skipped. If every other candidate moves the same piece, each of them gets
// MoverValue 5000; a second piece, or no non-pass move at all, leaves the values unchanged.
void ValueSoleMover(TSearchContext& ctx) {
    TSearchState& s = ctx.SearchState;
    const int count = s.MoveCounts[s.Ply];
    int mover = -1;
    for (int m = 1; m <= count; ++m) {
        const TSearchMove& move = s.ListMove(m);
        if (move.PassMark) continue;
        if (mover >= 0 && move.MoverId != mover) return;
        mover = move.MoverId;
    }
    if (mover < 0) return;
    // All of the piece's moves get the value, so the passes that read it agree about the piece.
    for (int m = 1; m <= count; ++m)
        if (!s.ListMove(m).PassMark) s.ListMove(m).MoverValue = 5000;
}

// Plies 1 and 2 always answer true. Deeper plies find the piece's earliest move in CurrentLine and
// require it to have started from (fromX, fromY). A piece not yet moved in the line answers true.
bool PieceAtLineStart(TSearchContext& ctx, int fromX, int fromY, int moverId) {
    const TSearchState& s = ctx.SearchState;
    if (s.Ply <= 2) return true;
    for (int k = 1; k < s.Ply; ++k)
        if (s.CurrentLine[k].MoverId == moverId)
            return s.CurrentLine[k].FromX == fromX && s.CurrentLine[k].FromY == fromY;
    return true;
}
