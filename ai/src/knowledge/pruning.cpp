// pruning.cpp -- knowledge from what the players did not do: rank pruning of PossibleRanks and the
// upkeep of guesses that the last moves contradict or left stale.
#include "pruning.h"

#include <cstdio>
#include <cstdlib>

#include "debugtext.h"
#include "global.h"
#include "guesses.h"
#include "mode.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "predicates.h"
#include "scanboard.h"
#include "knowledgecontext.h"

namespace {

// The steps that read the last moves start at this move: earlier ones say too little.
constexpr int FirstPruningMove = 6;

// A square of a recorded move; Valid is false when the record is missing or its squares are not on
// the board (a damaged history prunes nothing).
struct TMoveSquares {
    // Stays false unless LastMove fills the record, so every early return in LastMove yields a
    // record that each pruning step rejects before it reads any square.
    bool Valid = false;
    int FromX = 0, FromY = 0, ToX = 0, ToY = 0;
    // Compared with mrNoAttack by the steps to tell a quiet move from a strike.
    uint8_t Outcome = 0;
    // Read only by PruneFleeingNeedsProtection, as the rank m that the fleeing piece is measured
    // against.
    uint8_t MoverRank = 0;
};

// LastMove(k): record AIMoveNumber - k.
TMoveSquares LastMove(TPositionContext& ctx, int k) {
    TMoveSquares m;
    // k = 1 is the latest move, k = 2 the one before it and k = 3 the one before that; with
    // AIMoveNumber 10, LastMove(ctx, 2) reads record 8.
    const int number = ctx.AIMoveNumber - k;
    // Numbers below 1 arise whenever k is not smaller than AIMoveNumber, so history slot 0 is
    // never read.
    if (number < 1 || number > MaxMoves) return m;
    const TMoveRecord& r = ctx.AIMoveHistory[number];
    // Both ends are checked so that later at() calls on FromX/FromY and ToX/ToY of a valid record
    // stay on the board.
    if (!OnBoard(r.FromX, r.FromY) || !OnBoard(r.ToX, r.ToY)) return m;
    m.Valid = true;
    m.FromX = r.FromX;
    m.FromY = r.FromY;
    m.ToX = r.ToX;
    m.ToY = r.ToY;
    m.Outcome = r.Outcome;
    m.MoverRank = r.MoverRank;
    return m;
}

// True only for orthogonal neighbours; a diagonal step gives 2 and the same square gives 0.
bool Adjacent(int x1, int y1, int x2, int y2) { return std::abs(x1 - x2) + std::abs(y1 - y2) == 1; }

// The rank names that some messages spell out; nullptr where the message gives the number.
const char* RankName(int rank) {
    if (rank == rkMarshal) return "One";
    if (rank == rkSpy) return "Spy";
    return nullptr;
}

// IsMobileRank is tested first so PossibleRanks is indexed at rank - 1 only for ranks that pass
// it.
bool Possible(const TBoardSquare& square, int rank) { return IsMobileRank(rank) && square.PossibleRanks[rank - 1] != 0; }

// ClearRank removes the rank from the piece on (x, y) when it is still possible; the message names
// the rank by name (by number when name is nullptr) and ends in why.
void ClearRank(TPositionContext& ctx, int x, int y, int rank, const char* name, const char* why) {
    TBoardSquare& square = ctx.AIBoard.at(x, y);
    // Already cleared or not mobile: nothing changes and nothing is logged, so several steps may
    // clear the same rank and it is logged once.
    if (!Possible(square, rank)) return;
    square.PossibleRanks[rank - 1] = 0;
    if (name) {
        DebugMessage("Not likely ", name, " (", x, ", ", y, ") ", why);
    } else {
        DebugMessage("Not likely ", rank, " (", x, ", ", y, ") ", why);
    }
}
void ClearRank(TPositionContext& ctx, int x, int y, int rank, const char* why) { ClearRank(ctx, x, y, rank, nullptr, why); }

// Guessed statuses count as unknown here; only ksKnown excludes a piece.
bool IsUnknownOpponent(const TBoardSquare& square) { return square.Occupant == sdOpponent && square.Status != ksKnown; }

// The rank of the strongest AI piece that could strike (x, y) next move; 255 when none.
int StrongestAINeighbour(TPositionContext& ctx, int x, int y) { return NeighbourSummary(ctx, x, y, sdAI).StrongestRank; }

// Moves 1 to 5 give too little history, so every step that calls this does nothing before move 6.
bool BeforePruningMove(TPositionContext& ctx) { return ctx.AIMoveNumber < FirstPruningMove; }

}  // namespace

// Callers skip pruning when the AI piece at stake is worth no more than this value; -5000 lies
// below anything PieceValue returns, so that result never makes them skip.
int32_t NoAttackValue(TPositionContext& ctx) {
    const TMoveSquares last = LastMove(ctx, 1);
    if (!last.Valid || last.Outcome != mrNoAttack) return -5000;
    // The mover's rank as the rules have shown it to both players (a Nine's run, an earlier attack), or
    // none: the rank its host reported with the move is hidden from the computer.
    const TBoardSquare& mover = ctx.AIBoard.at(last.ToX, last.ToY);
    const int rank = mover.Occupant == sdOpponent && mover.Status == ksKnown ? mover.BelievedRank : 0;
    // Only a known mobile mover gives a real threshold, and only when AdjacentProtector holds for
    // the square it left; then its own worth to the opponent is the threshold.
    if (IsMobileRank(rank) && AdjacentProtector(ctx, last.FromX, last.FromY, rank))
        return PieceValue(ctx, last.ToX, last.ToY, rank, sdOpponent);
    return -5000;
}

// Clears, on every piece of either side that is not known, each rank of which that side has no
// unknown pieces left.
void PruneByRemainingCounts(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            TBoardSquare& square = ctx.AIBoard.at(x, y);
            // Empty squares, squares of neither side and known pieces keep their PossibleRanks.
            if ((square.Occupant != sdAI && square.Occupant != sdOpponent) || square.Status == ksKnown) continue;
            for (int rank = 1; rank <= 10; ++rank) {
                if (ctx.SideStatistics.UnknownPieces[rank][square.Occupant] == 0) square.PossibleRanks[rank - 1] = 0;
            }
        }
    }
}

// After the AI piece of move k = 2 and a quiet opponent reply, each unknown opponent piece beside
// it, except the one that just moved, loses the ranks that would have beaten it.
void PruneNoAttackOnAIMover(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    const TMoveSquares last = LastMove(ctx, 1);
    const TMoveSquares mine = LastMove(ctx, 2);
    if (!last.Valid || !mine.Valid || last.Outcome != mrNoAttack) return;
    const TBoardSquare& moved = ctx.AIBoard.at(mine.ToX, mine.ToY);
    if (moved.Occupant != sdAI || moved.Status != ksKnown || PieceClass(moved.BelievedRank) == 3) return;
    const int a = moved.BelievedRank;
    // The strongest AI piece beside the one that moved, used to excuse ranks it could take back.
    const int p = StrongestAINeighbour(ctx, mine.ToX, mine.ToY);
    const char* const why = "no attack on AI piece that just moved";
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int x = mine.ToX + AIDirectionTables[d].DX;
        const int y = mine.ToY + AIDirectionTables[d].DY;
        const TBoardSquare& neighbour = ctx.AIBoard.at(x, y);
        // The square the opponent just moved to is left out, since its piece spent its turn
        // moving.
        if (!IsUnknownOpponent(neighbour) || (x == last.ToX && y == last.ToY)) continue;
        // A rank that would have won stayed its hand, unless the AI piece beside could have taken back.
        for (int rank = 1; rank <= 10; ++rank) {
            if (AttackBeats(rank, a) && !AttackBeats(p, rank)) ClearRank(ctx, x, y, rank, why);
        }
        // The guess goes as well when the believed rank itself would have won and could not be
        // taken back.
        if (AttackBeats(neighbour.BelievedRank, a) && !AttackBeats(p, neighbour.BelievedRank))
            Unguess(ctx, x, y, false, "unlikely guess: not attack on AI piece that just moved");
    }
}

// Judges the opponent piece that moved on move k = 3 by the AI pieces it did not strike before the
// quiet last move.
void PruneNoAttackByMover(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    const TMoveSquares last = LastMove(ctx, 1);
    const TMoveSquares before = LastMove(ctx, 3);
    if (!last.Valid || !before.Valid || last.Outcome != mrNoAttack) return;
    // By default the piece is still where its earlier move ended, and that is also the square
    // whose neighbours are tested.
    int px = before.ToX;
    int py = before.ToY;
    int sx = before.ToX;
    int sy = before.ToY;
    // When the last move started from that square, the same piece moved on: it is followed to its
    // new square, and the square it left is the one whose neighbours it passed up.
    if (last.FromX == before.ToX && last.FromY == before.ToY) {
        px = last.ToX;
        py = last.ToY;
        sx = last.FromX;
        sy = last.FromY;
    }
    const TBoardSquare& piece = ctx.AIBoard.at(px, py);
    // Only unknown pieces whose believed rank is of PieceClass 1 are judged.
    if (!IsUnknownOpponent(piece) || PieceClass(piece.BelievedRank) != 1) return;
    // Filled by AdjacentDefenderRanks; lowest stays 255 if that call sets nothing.
    uint8_t beats[11] = {};
    uint8_t lowest = 255;
    AdjacentDefenderRanks(ctx, sx, sy, beats, lowest);
    const int32_t v = NoAttackValue(ctx);
    // When even the AI piece of rank lowest on that square is worth no more than the threshold,
    // passing it up says nothing, so nothing is pruned.
    if (PieceValue(ctx, sx, sy, lowest, sdAI) <= v) return;
    const char* const why = "no attack by Opponent piece that just moved";
    for (int rank = 1; rank <= 10; ++rank) {
        // A rank is cleared only when it was marked in beats and is itself worth more to the
        // opponent than the threshold.
        if (beats[rank] != 0 && PieceValue(ctx, 0, 0, rank, sdOpponent) > v) ClearRank(ctx, px, py, rank, why);
    }
    const int believed = piece.BelievedRank;
    if (IsMobileRank(believed) && beats[believed] != 0 && PieceValue(ctx, 0, 0, believed, sdOpponent) > v)
        Unguess(ctx, px, py, false, "unlikely guess: no attack on AI by Opponent piece that just moved");
}

// An unknown opponent piece that left a square one step from a firmly ranked AI piece of rank 1 to
// 6 (the mover of move k = 2) loses the ranks that had no reason to flee.
void PruneFleeing(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    const TMoveSquares last = LastMove(ctx, 1);
    const TMoveSquares mine = LastMove(ctx, 2);
    if (!last.Valid || !mine.Valid || last.Outcome != mrNoAttack) return;
    if (!IsUnknownOpponent(ctx.AIBoard.at(last.ToX, last.ToY))) return;
    const TBoardSquare& ai = ctx.AIBoard.at(mine.ToX, mine.ToY);
    const int a = ai.BelievedRank;
    if (ai.Occupant != sdAI || a < 1 || a > 6 || !FirmStatuses.Has(ai.Status)) return;
    // The square the opponent piece left must be one step from the AI piece, measured with the
    // One's movement.
    if (MoveDistance(last.FromX, last.FromY, mine.ToX, mine.ToY, rkMarshal) != 1) return;
    const int p = StrongestAINeighbour(ctx, mine.ToX, mine.ToY);
    const char* const why = "fleeing";
    // Against the One: the Spy is always cleared, and the One too when Aggression is on and no AI
    // Spy stands beside it.
    if (a == rkMarshal) {
        bool spyBeside = false;
        for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
            const TBoardSquare& n = ctx.AIBoard.at(mine.ToX + AIDirectionTables[d].DX, mine.ToY + AIDirectionTables[d].DY);
            // Tests the true Rank of the AI piece, not its BelievedRank.
            if (n.Occupant == sdAI && n.Rank == rkSpy) spyBeside = true;
        }
        if (ctx.Options->Aggression != 0 && !spyBeside) ClearRank(ctx, last.ToX, last.ToY, rkMarshal, RankName(rkMarshal), why);
        ClearRank(ctx, last.ToX, last.ToY, rkSpy, RankName(rkSpy), why);
        return;
    }
    // The band runs from three ranks stronger than a up to a, or up to a - 1 with Aggression off;
    // a = 5 with Aggression off clears 2, 3 and 4, and a = 2 clears only 1.
    const int top = ctx.Options->Aggression != 0 ? a : a - 1;
    for (int rank = IntMax(a - 3, 1); rank <= top; ++rank) {
        if (!AttackBeats(p, rank)) ClearRank(ctx, last.ToX, last.ToY, rank, RankName(rank), why);
    }
}

// When an opponent piece of firm rank 2 to 6 flees a non-speculative AI piece of rank 5 to 10, the
// other opponent pieces beside the square it left lose ranks 1 to top.
void PruneNoProtectionOfFleeing(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    const TMoveSquares last = LastMove(ctx, 1);
    const TMoveSquares mine = LastMove(ctx, 2);
    if (!last.Valid || !mine.Valid || last.Outcome != mrNoAttack || mine.Outcome != mrNoAttack) return;
    const TBoardSquare& mover = ctx.AIBoard.at(last.ToX, last.ToY);
    const int f = mover.BelievedRank;
    if (mover.Occupant != sdOpponent || f < 2 || f > 6 || !FirmStatuses.Has(mover.Status)) return;
    const TBoardSquare& ai = ctx.AIBoard.at(mine.ToX, mine.ToY);
    const int a = ai.BelievedRank;
    if (ai.Occupant != sdAI || ai.Status == ksSpeculative || a < 5 || a > 10) return;
    if (MoveDistance(last.FromX, last.FromY, mine.ToX, mine.ToY, f) != 1) return;
    // With a = 7 and Aggression off, top is 6 and ranks 6 down to 1 are cleared on each such
    // neighbour.
    const int top = ctx.Options->Aggression != 0 ? a : a - 1;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int x = last.FromX + AIDirectionTables[d].DX;
        const int y = last.FromY + AIDirectionTables[d].DY;
        if ((x == last.ToX && y == last.ToY) || ctx.AIBoard.at(x, y).Occupant != sdOpponent) continue;
        for (int rank = top; rank >= 1; --rank) ClearRank(ctx, x, y, rank, "no protection of fleeing piece");
    }
}

// An opponent piece without a firm status that moved off after the AI move of k = 2 loses ranks up
// to that mover's rank when a stronger-numbered opponent piece of rank 2 to 6 was left next to the
// AI piece.
void PruneFleeingNeedsProtection(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    const TMoveSquares last = LastMove(ctx, 1);
    const TMoveSquares mine = LastMove(ctx, 2);
    if (!last.Valid || !mine.Valid || last.Outcome != mrNoAttack) return;
    const TBoardSquare& mover = ctx.AIBoard.at(last.ToX, last.ToY);
    if (mover.Occupant != sdOpponent || FirmStatuses.Has(mover.Status)) return;
    const int m = mine.MoverRank;
    int qx = 0;
    int qy = 0;
    // Looks for a neighbour of the square left that also touches the AI piece; when several do,
    // the last in direction order is kept.
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int x = last.FromX + AIDirectionTables[d].DX;
        const int y = last.FromY + AIDirectionTables[d].DY;
        if (Adjacent(x, y, mine.ToX, mine.ToY) && !(x == last.ToX && y == last.ToY) && OnBoard(x, y)) {
            qx = x;
            qy = y;
        }
    }
    // Board coordinates start at 1, so qx of 0 means no such square was found.
    if (qx == 0) return;
    const TBoardSquare& q = ctx.AIBoard.at(qx, qy);
    if (q.Occupant != sdOpponent || q.BelievedRank < 2 || q.BelievedRank > 6 || q.BelievedRank <= m) return;
    // With m = 4 and Aggression off, ranks 3, 2 and 1 are cleared; the cap keeps top at 10 or
    // below.
    const int top = IntMin(ctx.Options->Aggression != 0 ? m : m - 1, 10);
    for (int rank = top; rank >= 1; --rank) ClearRank(ctx, last.ToX, last.ToY, rank, "fleeing piece that needs protection");
}

// From move 100, an unknown opponent piece in row 4 of a column marked in LaneColumnSet that has
// never moved is taken not to be a Nine.
void PruneUnmovedNines(TPositionContext& ctx) {
    // Boards with fewer than 4 rows have no row 4 to read.
    if (ctx.AIMoveNumber < 100 || AIBoardRows < 4) return;
    for (int x = 1; x <= AIBoardColumns; ++x) {
        if (LaneColumnSet[x] == 0) continue;
        const TBoardSquare& square = ctx.AIBoard.at(x, 4);
        if (IsUnknownOpponent(square) && square.MoveCount == 0)
            ClearRank(ctx, x, 4, rkScout, "Nine", "not moved");
    }
}

void PruneLateStrongUU(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    // Rounded down to an even count: 41 pieces per side give 40.
    const int pieces = AIPiecesPerSide - AIPiecesPerSide % 2;
    if (pieces <= 0) return;
    // A real share: 33 percent, not the truncated figure, sets the line.
    if (Picture.SideTotals[sdOpponent].UnknownUnmovedPieces * 100.0 / pieces > 33) return;
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            // Status is not checked: any unmoved opponent piece loses ranks 1 to 3 where they are
            // still possible.
            if (square.Occupant != sdOpponent || square.MoveCount != 0) continue;
            for (int rank = 1; rank <= 3; ++rank)
                ClearRank(ctx, x, y, rank, "UU this late in game probably not this strong");
        }
    }
}

// Runs only while the opponent still has a Spy and the AI still has its One.
void PruneAggressiveSpy(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    if (ctx.AIRemainingPieces.of(rkSpy, sdOpponent) == 0 || ctx.AIRemainingPieces.of(rkMarshal, sdAI) == 0) return;
    const TMoveSquares last = LastMove(ctx, 1);
    if (!last.Valid) return;
    const TBoardSquare& mover = ctx.AIBoard.at(last.ToX, last.ToY);
    if (mover.Occupant != sdOpponent || !GuessedStatuses.Has(mover.Status) || !Possible(mover, rkSpy)) return;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const TBoardSquare& n = ctx.AIBoard.at(last.ToX + AIDirectionTables[d].DX, last.ToY + AIDirectionTables[d].DY);
        // An AI neighbour counts only if it is not the One, MayMeetStrongerUnknown holds for its
        // rank, and no opponent piece beside the mover could strike it back.
        if (n.Occupant != sdAI || n.Rank == rkMarshal || !MayMeetStrongerUnknown(ctx, n.Rank, sdAI) ||
            AdjacentOpponentBeater(ctx, last.ToX, last.ToY, n.Rank))
            continue;
        // A Spy does not walk up to a piece that could strike it back unanswered.
        ClearRank(ctx, last.ToX, last.ToY, rkSpy, "Spy", "aggressive move");
        if (mover.BelievedRank == rkSpy) Unguess(ctx, last.ToX, last.ToY, false, "unlikely guess");
        // The first such neighbour settles it; the remaining directions are not looked at.
        return;
    }
}

void UnguessDistantSpy(TPositionContext& ctx) {
    if (BeforePruningMove(ctx) || ctx.AIRemainingPieces.of(rkMarshal, sdAI) == 0) return;
    // The square of the AI One, the point that distances are measured from.
    const int oneX = FindRankColumn(ctx, rkMarshal);
    const int oneY = FindRankRow(ctx, rkMarshal);
    for (int y = 1; y <= IntMin(4, AIBoardRows); ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant != sdOpponent || square.BelievedRank != rkSpy || !GuessedStatuses.Has(square.Status) ||
                square.MoveCount != 0)
                continue;
            // Unguessed only when at least three moves from the One and guessed more than 10 moves
            // ago: GuessMove 40 is dropped at move 51 but kept at move 50.
            if (MoveDistance(x, y, oneX, oneY, rkSpy) >= 3 && ctx.AIMoveNumber - square.GuessMove > 10)
                Unguess(ctx, x, y, false, "guessed, unmoved Spy not near One");
        }
    }
}

// Has no BeforePruningMove check, so it runs from the first move.
void UnguessMovedProtector(TPositionContext& ctx) {
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant != sdOpponent || square.Status != ksProtector || square.BelievedRank < 1 ||
                square.BelievedRank > 9)
                continue;
            // The piece must have moved after it was guessed and the guess must be more than 25
            // moves old.
            if (square.LastMove > square.GuessMove && ctx.AIMoveNumber - square.GuessMove > 25)
                Unguess(ctx, x, y, false, "guessed, moved protector");
        }
    }
}

void UnguessOneMoveGuesses(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            // From move 6 on, each ksOneMove guess of the opponent is dropped when this runs.
            if (square.Occupant == sdOpponent && square.Status == ksOneMove) Unguess(ctx, x, y, false, "one move guess");
        }
    }
}

// Drops or changes guesses on opponent pieces whose believed rank has no unknown pieces left, and
// drops old guesses on unmoved pieces.
void RecheckGuessedRanks(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant != sdOpponent || !GuessedStatuses.Has(square.Status)) continue;
            const int rank = square.BelievedRank;
            if (IsMobileRank(rank) && ctx.SideStatistics.UnknownPieces[rank][sdOpponent] == 0) {
                if (square.MoveCount == 0) {
                    // Holds the longest message, " No unknown 10", with room to spare; snprintf
                    // cuts anything longer.
                    char reason[24];
                    std::snprintf(reason, sizeof reason, " No unknown %d", rank);
                    Unguess(ctx, x, y, true, reason);
                } else if (rank == rkSpy) {
                    // A moved piece taken for the Spy that cannot be one is most likely the One it hunted.
                    if (ctx.SideStatistics.UnknownPieces[rkMarshal][sdOpponent] > 0) {
                        square.BelievedRank = rkMarshal;
                        square.GuessMove = ctx.AIMoveNumber;
                        DebugMessage("Reguess: 1 at (", x, ", ", y, ")");
                    } else {
                        Unguess(ctx, x, y, true, " No unknown Spy");
                    }
                } else if (rank == rkScout) {
                    Unguess(ctx, x, y, true, " No unknown Nines");
                } else {
                    Reguess(ctx, x, y, " No unknowns this rank");
                }
                // A guess settled above is not tested again as an unmoved defender.
                continue;
            }
            // Guesses whose GuessBound is not of PieceClass 1, that are not the Spy, on pieces
            // that never moved, are dropped once they are 30 or more moves old.
            if (PieceClass(square.GuessBound) != 1 && rank != rkSpy && square.MoveCount == 0 &&
                ctx.AIMoveNumber - square.GuessMove >= 30)
                Unguess(ctx, x, y, false, " unmoved defender");
        }
    }
}

// After a quiet last move, each other unknown opponent piece of PieceClass 1 that left an adjacent
// AI piece alone loses the ranks that would have beaten it.
void PruneStrongerWouldAttack(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    const TMoveSquares last = LastMove(ctx, 1);
    if (!last.Valid || last.Outcome != mrNoAttack) return;
    // Depends only on the last move, so it is taken once for the whole board.
    const int32_t v = NoAttackValue(ctx);
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (!IsUnknownOpponent(square) || PieceClass(square.BelievedRank) != 1 || (x == last.ToX && y == last.ToY))
                continue;
            uint8_t beats[11] = {};
            uint8_t lowest = 255;
            AdjacentDefenderRanks(ctx, x, y, beats, lowest);
            // Unlike PruneNoAttackByMover, the ranks cleared below are not weighed by their own
            // worth against the threshold.
            if (PieceValue(ctx, x, y, lowest, sdAI) <= v) continue;
            for (int rank = 1; rank <= 10; ++rank) {
                if (beats[rank] != 0) ClearRank(ctx, x, y, rank, "no attack");
            }
            if (beats[square.BelievedRank] != 0) Unguess(ctx, x, y, false, "stronger would have attacked");
        }
    }
}

// When the AI move of k = 2 was quiet and the opponent then moved next to a known AI piece it
// beats, each AI piece beside that one without a known status that beats the mover is raised to
// ksExact.
void ElevateUnmovedProtectors(TPositionContext& ctx) {
    if (BeforePruningMove(ctx)) return;
    const TMoveSquares last = LastMove(ctx, 1);
    const TMoveSquares mine = LastMove(ctx, 2);
    if (!last.Valid || !mine.Valid || mine.Outcome != mrNoAttack) return;
    const TBoardSquare& mover = ctx.AIBoard.at(last.ToX, last.ToY);
    if (mover.Occupant != sdOpponent) return;
    const int m = mover.BelievedRank;
    for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
        const int ax = last.ToX + AIDirectionTables[d].DX;
        const int ay = last.ToY + AIDirectionTables[d].DY;
        const TBoardSquare& threatened = ctx.AIBoard.at(ax, ay);
        // The mover's BelievedRank decides the threat, so an opponent piece with no belief
        // threatens only as far as AttackBeats allows for that value.
        if (threatened.Occupant != sdAI || threatened.Status != ksKnown || !AttackBeats(m, threatened.BelievedRank))
            continue;
        // The mover threatens a known AI piece; the AI pieces beside it that beat the mover are taken as
        // protectors the opponent has firmly placed.
        for (int e = DirOrthogonal; e < DirOrthogonal + 4; ++e) {
            const int qx = ax + AIDirectionTables[e].DX;
            const int qy = ay + AIDirectionTables[e].DY;
            TBoardSquare& q = ctx.AIBoard.at(qx, qy);
            if (q.Occupant != sdAI || q.Status == ksKnown || !AttackBeats(q.BelievedRank, m)) continue;
            q.Status = ksExact;
            DebugMessage("Elevate guess: ", q.BelievedRank, " at (", qx, ", ", qy, ") unmoved protector");
        }
    }
}
