// rules.cpp -- the five repetition and chase rules on the library's game.
#include "rules.h"

#include <cassert>
#include <cstring>

#include "global.h"
#include "mode.h"
#include "positioninfo.h"
#include "predicates.h"
#include "twosquares.h"
#include "positioncontext.h"

namespace {

// IsRecorded: k indexes the histories and its record holds a move.
bool IsRecorded(TPositionContext& ctx, int k) { return k >= 1 && k <= MaxMoves && ctx.AIMoveHistory[k].FromX != 0; }

// PlainDistance: single orthogonal steps between the squares on the empty board.
int PlainDistance(int x1, int y1, int x2, int y2) { return MoveDistance(x1, y1, x2, y2, rkMarshal); }

// IsChasePair: move k + 1 started one plain step from where move k ended and fled further away.
bool IsChasePair(TPositionContext& ctx, int k) {
    if (!IsRecorded(ctx, k) || !IsRecorded(ctx, k + 1)) return false;
    const TMoveRecord& chase = ctx.AIMoveHistory[k];
    const TMoveRecord& flight = ctx.AIMoveHistory[k + 1];
    return PlainDistance(flight.FromX, flight.FromY, chase.ToX, chase.ToY) == 1 &&
           PlainDistance(flight.ToX, flight.ToY, chase.ToX, chase.ToY) > 1;
}

// PositionAfter is the snapshot of AIBoard with the piece of (x1, y1) moved to (x2, y2).
TPositionSnapshot PositionAfter(TPositionContext& ctx, int x1, int y1, int x2, int y2) {
    TPositionSnapshot position;
    std::memset(&position, 0, sizeof position);
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) position.at(x, y) = ctx.AIBoard.at(x, y).PieceId;
    position.at(x2, y2) = ctx.AIBoard.at(x1, y1).PieceId;
    position.at(x1, y1) = 0;
    return position;
}

bool SamePosition(const TPositionSnapshot& a, const TPositionSnapshot& b) {
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// CandidateOnBoard: both squares of the candidate lie on the board, so the board may be read there.
bool CandidateOnBoard(int x1, int y1, int x2, int y2) { return OnBoard(x1, y1) && OnBoard(x2, y2); }

// OpponentNineFirstInLine: looking along the row and the column from (x2, y2), skipping the next square,
// the first piece met is an opponent piece believed a Nine.
bool OpponentNineFirstInLine(TPositionContext& ctx, int x2, int y2) {
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int dx = AIDirectionTables[d].DX, dy = AIDirectionTables[d].DY;
        if (!OnBoard(x2 + dx, y2 + dy)) continue;
        for (int x = x2 + 2 * dx, y = y2 + 2 * dy; OnBoard(x, y); x += dx, y += dy) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant == sdEmpty) continue;
            if (square.Occupant == sdOpponent && square.BelievedRank == rkScout) return true;
            break;
        }
    }
    return false;
}


// LatestMoveOf: the latest of the side's moves n - 2, n - 4, ... that moved the piece; 0 for none.
int LatestMoveOf(TPositionContext& ctx, uint8_t pieceId, int n) {
    assert(n - 2 <= MaxMoves);
    THistoryMemo& t = ctx.HistoryMemo;
    if (!t.Bracketed) {
        int k = n - 2;
        while (k >= 1 && ctx.AIMoveHistory[k].MoverId != pieceId) k -= 2;
        return k >= 1 ? k : 0;
    }
    if (!t.LatestKnown) {
        std::memset(t.Latest, 0, sizeof t.Latest);
        // From the oldest up, so the latest move of each piece is the one left standing.
        for (int k = (n - 2) % 2 != 0 ? 1 : 2; k <= n - 2; k += 2) t.Latest[ctx.AIMoveHistory[k].MoverId] = k;
        t.LatestKnown = true;
    }
    return t.Latest[pieceId];
}

// ChaseStartOf: the first of the unbroken chase steps n - 2, n - 4, ... ; 0 when move n - 2 chased nothing.
int ChaseStartOf(TPositionContext& ctx, int n) {
    THistoryMemo& t = ctx.HistoryMemo;
    if (t.Bracketed && t.ChaseKnown) return t.ChaseStart;
    int x, y;
    uint8_t chasedId;
    int start = 0;
    for (int k = n - 2; k >= 1 && IsChaseStep(ctx, k, x, y, chasedId); k -= 2) start = k;
    if (t.Bracketed) {
        t.ChaseStart = start;
        t.ChaseKnown = true;
    }
    return start;
}

}  // namespace

void BeginCandidateChecks(TPositionContext& ctx) {
    ctx.HistoryMemo.Bracketed = true;
    ctx.HistoryMemo.LatestKnown = ctx.HistoryMemo.ChaseKnown = false;
}

void EndCandidateChecks(TPositionContext& ctx) { ctx.HistoryMemo.Bracketed = false; }

bool IsChaseStep(TPositionContext& ctx, int k, int& x, int& y, uint8_t& chasedId) {
    if (!IsChasePair(ctx, k)) return false;
    const TMoveRecord& flight = ctx.AIMoveHistory[k + 1];
    if (!OnBoard(flight.ToX, flight.ToY)) return false;
    x = flight.ToX;
    y = flight.ToY;
    chasedId = flight.MoverId;
    return true;
}

int CountChaseSteps(TPositionContext& ctx, uint8_t chaserId, uint8_t chasedId, int m, bool stopAtGap) {
    int count = 0;
    for (int first = m - 2; first >= 1; first -= 2) {
        const bool counts = first + 1 <= MaxMoves && IsChasePair(ctx, first) &&
                            ctx.AIMoveHistory[first].MoverId == chaserId && ctx.AIMoveHistory[first + 1].MoverId == chasedId;
        if (counts) {
            ++count;
        } else if (stopAtGap) {
            break;
        }
    }
    return count;
}

bool TwoSquaresViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2) {
    return TwoSquaresViolation(ctx.AIMoveHistory, ctx.AIMoveNumber, GameOptions.TwoSquaresSetting, x1, y1, x2, y2);
}

bool MoreSquaresViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2) {
    const int n = ctx.AIMoveNumber;
    // Step 1. Cases that never break the rule, and undoing the previous move.
    if (GameOptions.MoreSquaresOff == 1 || n <= 11 || n > MaxMoves || !CandidateOnBoard(x1, y1, x2, y2)) return false;
    assert(n - 2 >= 1);
    const TMoveRecord& previous = ctx.AIMoveHistory[n - 2];
    if (x2 == previous.FromX && y2 == previous.FromY) return false;
    // Step 2. Where did the chase start?
    const int start = ChaseStartOf(ctx, n);
    if (start == 0) return false;
    // Step 3 and 4. The position after each of the chaser's moves of this chase.
    const TPositionSnapshot after = PositionAfter(ctx, x1, y1, x2, y2);
    for (int j = start; j < n; j += 2)
        if (SamePosition(after, GameRecord.AIPositionHistory[j])) return true;
    return false;
}

bool ContinuousChaseViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2, bool evading) {
    const int n = ctx.AIMoveNumber;
    // Step 1. Only with the rule on in a Classic game, not evading: a moved piece onto an empty square.
    if (GameOptions.AIGameMode != gmClassic || GameOptions.ContinuousChaseSetting > 1 || evading || n > MaxMoves ||
        !CandidateOnBoard(x1, y1, x2, y2))
        return false;
    const TBoardSquare& mover = ctx.AIBoard.at(x1, y1);
    if (ctx.AIBoard.at(x2, y2).Occupant != sdEmpty || mover.MoveCount <= 0) return false;
    // Step 2. No chase can be longer than the limit yet.
    const int limit = GameOptions.ContinuousChaseSetting == 0 ? 5 : 10;
    if (n <= limit) return false;
    // Step 3. The side's previous move chased the piece now standing on (x, y).
    int x, y;
    uint8_t chasedId;
    if (!IsChaseStep(ctx, n - 2, x, y, chasedId)) return false;
    // Step 4. The chase steps counted against the limit.
    return CountChaseSteps(ctx, mover.PieceId, ctx.AIBoard.at(x, y).PieceId, n, true) >= limit;
}

bool ResumedChaseViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2, bool evading) {
    const int n = ctx.AIMoveNumber;
    // Step 1. Only with the rule on in a Classic game, not evading: a moved piece onto an empty square.
    if (GameOptions.AIGameMode != gmClassic || GameOptions.ResumedChaseOff != 0 || evading || n > MaxMoves ||
        !CandidateOnBoard(x1, y1, x2, y2))
        return false;
    const TBoardSquare& mover = ctx.AIBoard.at(x1, y1);
    if (ctx.AIBoard.at(x2, y2).Occupant != sdEmpty || mover.MoveCount <= 0) return false;
    // Step 2. The piece's latest move.
    const int k = LatestMoveOf(ctx, mover.PieceId, n);
    if (k < 1) return false;
    // Step 3. That move chased a piece, the chase was paused, the candidate comes back next to the
    // chased piece, which is still there, and the chase had gone on for two steps at least.
    int x, y;
    uint8_t chasedId;
    if (!IsChaseStep(ctx, k, x, y, chasedId) || k + 2 == n) return false;
    if (PlainDistance(x2, y2, x, y) > 1) return false;
    if (CountChaseSteps(ctx, mover.PieceId, chasedId, k + 2, true) < 2) return false;
    const TBoardSquare& chased = ctx.AIBoard.at(x, y);
    if (chased.PieceId != chasedId) return false;
    // Step 4. Something moved next to the chased piece since the chase paused.
    for (int d = DirEight; d < DirEight + 8; ++d) {
        const int nx = x + AIDirectionTables[d].DX, ny = y + AIDirectionTables[d].DY;
        if (!OnBoard(nx, ny)) continue;
        const TBoardSquare& neighbour = ctx.AIBoard.at(nx, ny);
        if (neighbour.LastMove <= k) continue;
        if (neighbour.Occupant == sdAI && AttackBeats(neighbour.Rank, chased.BelievedRank)) return false;
        if (neighbour.Occupant == sdOpponent && AttackBeats(mover.Rank, neighbour.BelievedRank)) return false;
    }
    // Step 5. The move also threatens another opponent piece.
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int nx = x2 + AIDirectionTables[d].DX, ny = y2 + AIDirectionTables[d].DY;
        if (!OnBoard(nx, ny) || (nx == x && ny == y)) continue;
        const TBoardSquare& neighbour = ctx.AIBoard.at(nx, ny);
        if (neighbour.Occupant == sdOpponent && AttackBeats(mover.Rank, neighbour.BelievedRank)) return false;
    }
    // Step 6. An opponent Nine could strike the destination.
    if (OpponentNineFirstInLine(ctx, x2, y2)) return false;
    // Step 7. Nothing excuses it: the chase is resumed.
    return true;
}

bool PositionRepetitionViolation(TPositionContext& ctx, int x1, int y1, int x2, int y2, bool evading) {
    const int n = ctx.AIMoveNumber;
    // Step 1. Only with the rule on in a Classic game of 12 moves, not evading, with five mobile pieces.
    if (GameOptions.AIGameMode != gmClassic || GameOptions.PositionRepetitionOff != 0 || n < 12 || evading || n - 2 > MaxMoves ||
        !CandidateOnBoard(x1, y1, x2, y2) || MobileCount(ctx, sdAI) < 5)
        return false;
    // Step 2. Undoing the side's previous move exactly is allowed.
    assert(n - 2 >= 1 && n - 2 <= MaxMoves);
    const TMoveRecord& previous = ctx.AIMoveHistory[n - 2];
    if (x1 == previous.ToX && y1 == previous.ToY && x2 == previous.FromX && y2 == previous.FromY) return false;
    // Step 3. Any earlier position, after either side's move.
    const TPositionSnapshot after = PositionAfter(ctx, x1, y1, x2, y2);
    for (int k = (n - 1 < MaxMoves ? n - 1 : MaxMoves); k >= 1; --k)
        if (SamePosition(after, GameRecord.AIPositionHistory[k])) return true;
    return false;
}
