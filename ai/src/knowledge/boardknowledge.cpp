// boardknowledge.cpp -- the knowledge scan before every AI move: census, deductions by elimination,
// flag enclosures, material ratios and win percentages, with the pruning and odds steps in between.
#include "boardknowledge.h"

#include <cstring>

#include "bombflagodds.h"
#include "debugtext.h"
#include "global.h"
#include "guesses.h"
#include "implementmove.h"
#include "movecalc.h"
#include "piecevalues.h"
#include "positioninfo.h"
#include "predicates.h"
#include "pruning.h"
#include "rankodds.h"
#include "knowledgecontext.h"

namespace {

// Lakes and other non-piece squares hold neither side, so they never count as pieces here.
bool IsPiece(const TBoardSquare& square) { return square.Occupant == sdAI || square.Occupant == sdOpponent; }

// Counts are bytes; a count that the board contradicts (more known than alive) stays at 0.
uint8_t ByteCount(int count) { return static_cast<uint8_t>(IntMin(IntMax(count, 0), 255)); }

// IsPlaySquare: (x, y) is a square of the mode's board that is not a lake or guard square.
bool IsPlaySquare(TPositionContext& ctx, int x, int y) {
    // OnBoard is tested first so that at() is only read on the mode's board; by the code, a square
    // whose occupant is sdNone is not played on, while an empty square still is.
    return OnBoard(x, y) && ctx.AIBoard.at(x, y).Occupant != sdNone;
}

// The flood fill of the AI flag's enclosure. Reached and BombMark are [row 1..11][column 1..11].
struct TFlagFill {
    // Reached holds the depth at which the fill first entered a square, and nonzero means visited.
    // BombMark flags each Bomb that touches the region the fill reached, and those become the
    // FlagSealBomb marks.
    uint8_t Reached[12][12] = {};
    uint8_t BombMark[12][12] = {};
    // The fill sets Escaped once it enters a play square in row AIBoardRows - 4 or lower. With 10
    // rows, that means any square in rows 1..6, beyond the AI's last four rows.
    bool Escaped = false;

    // This is a depth-first recursion. Only a Bomb (by true Rank) stops it, so empty squares and
    // pieces of either side let it through. A Bomb is marked but not reached, so it can be marked
    // again from another side.
    void Visit(TPositionContext& ctx, int x, int y, int depth) {
        if (y <= AIBoardRows - 4 && IsPlaySquare(ctx, x, y)) {
            Escaped = true;
            return;
        }
        for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
            const int nx = x + AIDirectionTables[d].DX;
            const int ny = y + AIDirectionTables[d].DY;
            if (!IsPlaySquare(ctx, nx, ny) || Reached[ny][nx] != 0) continue;
            if (ctx.AIBoard.at(nx, ny).Rank == rkBomb) {
                BombMark[ny][nx] = 1;
                continue;
            }
            // The flag's neighbours are stored with depth 1, like the flag square itself, and each
            // further step adds 1. The value is capped at 255 to fit the byte. It is a path depth,
            // not a shortest distance.
            Reached[ny][nx] = static_cast<uint8_t>(IntMin(depth, 255));
            Visit(ctx, nx, ny, depth + 1);
        }
    }
};

// The fill from an opponent flag candidate: it escapes when it reaches a square past row 4; believed
// Bombs and unknown unmoved pieces block it. Visited is [row 1..11][column 1..11].
struct TCandidateFill {
    // Visited only marks squares that were entered. The starting candidate is marked by the
    // caller, so its own unknown unmoved belief does not stop the fill.
    uint8_t Visited[12][12] = {};
    bool Escaped = false;

    // Rows 1..4 are the opponent's setup rows, so reaching any play square in row 5 or beyond
    // counts as escaping.
    void Visit(TPositionContext& ctx, int x, int y) {
        if (y > 4 && IsPlaySquare(ctx, x, y)) {
            Escaped = true;
            return;
        }
        for (int d = DirOrthogonal; d < DirOrthogonal + 4; ++d) {
            const int nx = x + AIDirectionTables[d].DX;
            const int ny = y + AIDirectionTables[d].DY;
            if (!IsPlaySquare(ctx, nx, ny) || Visited[ny][nx] != 0) continue;
            const uint8_t believed = ctx.AIBoard.at(nx, ny).BelievedRank;
            if (believed == rkBomb || believed == rkUnknownUnmoved) continue;
            Visited[ny][nx] = 1;
            Visit(ctx, nx, ny);
        }
    }
};

// The squares the census remembers for the two deductions (0, 0 = none met).
TSquareRef FirstUnmovedUnknown;
// CountPiecesAndDeduceKnown resets both squares on each run. FirstUnmovedUnknown keeps the first
// such opponent piece in a row-by-row scan, and LastMovedUnknown the last one. Only steps 4 and 5
// there read them.
TSquareRef LastMovedUnknown;

}  // namespace

// The unknown count that is lowered is always the opponent's for that rank, so callers pass
// opponent squares. A count already at 0 stays 0 rather than wrapping around.
void MarkKnownPiece(TPositionContext& ctx, int x, int y, int rank) {
    TBoardSquare& square = ctx.AIBoard.at(x, y);
    square.Rank = static_cast<uint8_t>(rank);
    square.BelievedRank = static_cast<uint8_t>(rank);
    square.Status = ksKnown;
    uint8_t& unknown = ctx.SideStatistics.UnknownPieces[rank][sdOpponent];
    if (unknown > 0) --unknown;
    StoreKnownPiece(ctx, static_cast<uint8_t>(rank), square.PieceId);
    DebugMessage("Known (", x, ", ", y, ")");
}

// The option value 0 means matching is on, the same test MatchOpponentSetup uses. If known and
// matched opponent pieces believed to be some rank already account for every live piece of it, no
// guessed piece can also be that rank. For example, with one Marshal left and a known Marshal on
// the board, a guessed Marshal elsewhere is re-guessed.
void KnownAndMatchedTakePrecedence(TPositionContext& ctx) {
    if (ctx.Options->AIGameMode != gmClassic || ctx.Options->SetupMatchingOption != 0) return;
    for (int rank = 1; rank <= 10; ++rank) {
        int covered = 0;
        for (int y = 1; y <= AIBoardRows; ++y) {
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const TBoardSquare& square = ctx.AIBoard.at(x, y);
                if (square.Occupant == sdOpponent && square.BelievedRank == rank &&
                    MatchedOrKnownStatuses.Has(square.Status))
                    ++covered;
            }
        }
        // The covered count is taken before any Reguess, so re-guessing in this rank cannot change
        // the decision made for it.
        if (covered < ctx.AIRemainingPieces.of(rank, sdOpponent)) continue;
        for (int y = 1; y <= AIBoardRows; ++y) {
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const TBoardSquare& square = ctx.AIBoard.at(x, y);
                if (square.Occupant == sdOpponent && square.BelievedRank == rank && GuessedStatuses.Has(square.Status))
                    Reguess(ctx, x, y, "Known and matched take precedence");
            }
        }
    }
}

// The strongest ranks start at 255 because later steps lower them with IntMin, where a lower rank
// number is stronger. A value still at 255 afterwards means no such piece was found.
void ResetKnowledgeCounters(TPositionContext& ctx) {
    for (int side = sdAI; side <= sdOpponent; ++side) {
        TSideTotals& t = Picture.SideTotals[side];
        t.UnknownUnmovedPieces = t.UnknownMoved = t.UnknownUnmovedMobiles = t.UnknownMobiles = 0;
        t.StrongestUnknownMobile = 255;
        t.StrongestMobile = 255;
        t.WeakestUnknownMobile = 0;
    }
    TSideStatistics& s = ctx.SideStatistics;
    for (auto* table : {s.MobilesIBeat, s.MobilesBeatMe, s.UnknownPieces, s.UnknownIBeat, s.UnknownBeatMe,
                        s.UnknownIBeatPercent, s.UnknownBeatMePercent, s.UUIBeatPercent, s.UUBeatMePercent})
        std::memset(table, 0, sizeof s.UnknownPieces);
    // The flag is set again by steps 5, 17 and 18 of this scan, so it is cleared here on each run.
    Picture.OpponentFlagKnown = 0;
}

// The scan runs from the back row toward FirstAISetupRow and keeps the first AI Flag it finds.
// When no Flag is found, AIFlagSquare keeps the value it already had.
void LocateAIFlag(TPositionContext& ctx) {
    for (int y = AIBoardRows; y >= FirstAISetupRow && y >= 1; --y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant == sdAI && square.Rank == rkFlag) {
                Picture.AIFlagSquare = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
                return;
            }
        }
    }
}

// AIFlagBombedIn is cleared first, so a game that is not Classic, a flag off the board or a fill
// that escapes all leave it at 0. When the fill escapes, FlagSealBomb is left as it stands.
void CalcFlagEnclosure(TPositionContext& ctx) {
    Picture.AIFlagBombedIn = 0;
    if (ctx.Options->AIGameMode != gmClassic) return;
    const int fx = Picture.AIFlagSquare.X;
    const int fy = Picture.AIFlagSquare.Y;
    if (!IsPlaySquare(ctx, fx, fy)) return;
    TFlagFill fill;
    // The flag square is marked reached before the recursion starts, so the fill never enters it
    // again.
    fill.Reached[fy][fx] = 1;
    fill.Visit(ctx, fx, fy, 1);
    if (fill.Escaped) return;
    for (int y = IntMax(FirstAISetupRow, 1); y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) ctx.AIBoard.at(x, y).FlagSealBomb = fill.BombMark[y][x];
    }
    Picture.AIFlagBombedIn = 1;
}

// In Step 1, any piece whose status is not known counts as unknown, and this includes matched and
// guessed pieces. Step 2 works from every live piece, known or not. Step 3 then takes the known
// counts away from the live counts.
void CountPiecesAndDeduceKnown(TPositionContext& ctx) {
    TSideStatistics& s = ctx.SideStatistics;
    std::memset(s.KnownPieces, 0, sizeof s.KnownPieces);
    std::memset(s.MatchedPieces, 0, sizeof s.MatchedPieces);
    Picture.SideTotals[sdAI].KnownMobiles = Picture.SideTotals[sdOpponent].KnownMobiles = 0;
    FirstUnmovedUnknown = LastMovedUnknown = {0, 0};

    // Step 1. Known, matched and unknown pieces on the board.
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (!IsPiece(square)) continue;
            const int side = square.Occupant;
            const int believed = square.BelievedRank;
            TSideTotals& t = Picture.SideTotals[side];
            if (square.Status == ksKnown) {
                if (believed >= 1 && believed <= 12) ++s.KnownPieces[believed][side];
                if (IsMobileRank(believed)) ++t.KnownMobiles;
                continue;
            }
            if (square.Status == ksMatched && believed >= 1 && believed <= 12) ++s.MatchedPieces[believed][side];
            const TSquareRef here{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
            if (square.MoveCount == 0) {
                ++t.UnknownUnmovedPieces;
                if (side == sdOpponent && FirstUnmovedUnknown.X == 0) FirstUnmovedUnknown = here;
            } else {
                ++t.UnknownMoved;
                if (side == sdOpponent) LastMovedUnknown = here;
            }
        }
    }

    // Step 2. What each mobile rank beats and fears among the other side's live pieces.
    for (int side = sdAI; side <= sdOpponent; ++side) {
        const int other = OppositeSide(side);
        for (int rank = 1; rank <= 10; ++rank) {
            int iBeat = 0;
            int beatMe = 0;
            for (int q = 1; q <= 10; ++q) {
                // The two tests are separate, so a pair of ranks where each beats the other, or
                // neither does, adds to both counts or to neither.
                if (AttackBeats(rank, q)) iBeat += ctx.AIRemainingPieces.of(q, other);
                if (AttackBeats(q, rank)) beatMe += ctx.AIRemainingPieces.of(q, other);
            }
            s.MobilesIBeat[rank][side] = ByteCount(iBeat);
            s.MobilesBeatMe[rank][side] = ByteCount(beatMe);
        }
        for (int rank = 1; rank <= 10; ++rank) {
            // Rank 1 is the strongest, so the first rank with a live piece is the side's strongest
            // mobile. With none alive, the value keeps the 255 from the reset.
            if (ctx.AIRemainingPieces.of(rank, side) > 0) {
                Picture.SideTotals[side].StrongestMobile = static_cast<uint8_t>(rank);
                break;
            }
        }
    }

    // Step 3. Unknown pieces by rank and the unknown totals.
    for (int side = sdAI; side <= sdOpponent; ++side) {
        TSideTotals& t = Picture.SideTotals[side];
        for (int rank = 1; rank <= 12; ++rank) {
            s.UnknownPieces[rank][side] = ByteCount(ctx.AIRemainingPieces.of(rank, side) - s.KnownPieces[rank][side]);
            if (!IsMobileRank(rank) || s.UnknownPieces[rank][side] == 0) continue;
            t.StrongestUnknownMobile = static_cast<uint8_t>(IntMin(t.StrongestUnknownMobile, rank));
            if (rank != rkSpy) t.WeakestUnknownMobile = static_cast<uint8_t>(IntMax(t.WeakestUnknownMobile, rank));
        }
        // UnknownUnmovedMobiles takes the still-unknown Flags and Bombs away from the unmoved
        // unknown pieces, since those can never move. For example, 8 unmoved unknown pieces, with
        // one Flag and three Bombs unknown, give 4.
        t.UnknownMobiles = ByteCount(MobileCount(ctx, side) - t.KnownMobiles);
        t.UnknownUnmovedMobiles =
            ByteCount(t.UnknownUnmovedPieces - s.UnknownPieces[rkFlag][side] - s.UnknownPieces[rkBomb][side]);
    }

    TSideTotals& opponent = Picture.SideTotals[sdOpponent];
    // Step 4. The one unknown mobile has moved: it must be the one rank still unknown.
    if (opponent.UnknownMobiles == 1 && opponent.UnknownMoved == 1 && LastMovedUnknown.X != 0) {
        for (int rank = 1; rank <= 10; ++rank) {
            if (s.UnknownPieces[rank][sdOpponent] == 0) continue;
            TBoardSquare& square = ctx.AIBoard.at(LastMovedUnknown.X, LastMovedUnknown.Y);
            square.Rank = square.BelievedRank = static_cast<uint8_t>(rank);
            square.Status = ksKnown;
            s.UnknownPieces[rank][sdOpponent] = 0;
            opponent.UnknownMoved = 0;
            opponent.UnknownMobiles = 0;
            StoreKnownPiece(ctx, static_cast<uint8_t>(rank), square.PieceId);
            DebugMessage("Known ", rank, " at (", LastMovedUnknown.X, ", ", LastMovedUnknown.Y, ")");
            break;
        }
    }
    // Step 5. The last unmoved unknown piece with the Flag still unknown is the Flag.
    if (opponent.UnknownUnmovedPieces == 1 && s.UnknownPieces[rkFlag][sdOpponent] == 1 && FirstUnmovedUnknown.X != 0) {
        Picture.OpponentFlagKnown = 1;
        TBoardSquare& square = ctx.AIBoard.at(FirstUnmovedUnknown.X, FirstUnmovedUnknown.Y);
        square.Rank = square.BelievedRank = rkFlag;
        square.Status = ksKnown;
        s.UnknownPieces[rkFlag][sdOpponent] = 0;
        opponent.UnknownUnmovedPieces = 0;
        StoreKnownPiece(ctx, rkFlag, square.PieceId);
        DebugMessage("Known ", rkFlag, " at (", FirstUnmovedUnknown.X, ", ", FirstUnmovedUnknown.Y, ")");
    }
}

void DeduceOpponentFlag(TPositionContext& ctx) {
    // This runs only outside Blitz and only when the opponent's setup is random, since the lane
    // rule below holds for random setups.
    if (ctx.Options->AIGameMode == gmBlitz || ctx.Options->SetupIsRandom[sdOpponent] == 0) return;
    // With the Flag already known there is nothing left to deduce.
    if (ctx.SideStatistics.UnknownPieces[rkFlag][sdOpponent] == 0) return;
    const int lastRow = IntMin(4, AIBoardRows);
    int unknown = 0;
    int eligible = 0;
    TSquareRef candidate{0, 0};
    for (int y = 1; y <= lastRow; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant != sdOpponent || square.BelievedRank != rkUnknownUnmoved) continue;
            ++unknown;
            // A random setup never puts the Flag in the front two rows of a lane.
            if ((y == 3 || y == 4) && LaneColumnSet[x] != 0) continue;
            ++eligible;
            candidate = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        }
    }
    // The Flag is marked only when exactly one square is still possible for it.
    if (eligible != 1) return;
    MarkKnownPiece(ctx, candidate.X, candidate.Y, rkFlag);
    Picture.OpponentFlagKnown = 1;
    --unknown;
    // Marking the Flag lowers only the unknown Flag count. If the remaining unknown unmoved pieces
    // in rows 1..4 then match the unknown Bombs, every one of them is a Bomb. For example, with
    // four candidates of which one is eligible, that one becomes the Flag, and if three Bombs are
    // still unknown the other three become Bombs.
    if (ctx.SideStatistics.UnknownPieces[rkBomb][sdOpponent] != unknown) return;
    for (int y = 1; y <= lastRow; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant == sdOpponent && square.BelievedRank == rkUnknownUnmoved) MarkKnownPiece(ctx, x, y, rkBomb);
        }
    }
}

void CheckOpponentFlagKnown(TPositionContext& ctx) {
    // This applies only to designed opponent setups. A believed Flag, which may come from a guess
    // or a match, counts as found. The check only ever sets the flag; step 2 is what clears it.
    if (ctx.Options->SetupIsRandom[sdOpponent] != 0) return;
    for (int y = 1; y <= IntMin(4, AIBoardRows); ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant == sdOpponent && square.BelievedRank == rkFlag) Picture.OpponentFlagKnown = 1;
        }
    }
}

// Only a mobile piece can have moved. When only one rank from 1 to 10 still has unknown opponent
// pieces, every moved opponent piece that is not yet known must be that rank. The unknown counts
// are not updated here.
void DeduceKnownMobile(TPositionContext& ctx) {
    int only = 0;
    for (int rank = 1; rank <= 10; ++rank) {
        if (ctx.SideStatistics.UnknownPieces[rank][sdOpponent] == 0) continue;
        if (only != 0) return;  // two ranks still unknown
        only = rank;
    }
    if (only == 0) return;
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant != sdOpponent || square.MoveCount == 0 || square.Status == ksKnown) continue;
            square.Rank = square.BelievedRank = static_cast<uint8_t>(only);
            square.Status = ksKnown;
            StoreKnownPiece(ctx, static_cast<uint8_t>(only), square.PieceId);
            DebugMessage("Known mobile (", x, ", ", y, ")");
        }
    }
}

void CalcMaterialRatios(TPositionContext& ctx) {
    // Index 0 is not used. Each side's entry ends as its lowest-numbered live rank, meaning its
    // strongest piece.
    int lowest[3] = {0, 10, 10};  // [side]: the side's strongest live mobile rank, 10 when none
    for (int side = sdAI; side <= sdOpponent; ++side) {
        TSideTotals& t = Picture.SideTotals[side];
        t.MobileValue = 0;
        t.MobileRatio = 0;
        t.SuperiorPieceCount = 0;
        for (int rank = 1; rank <= 10; ++rank) {
            const int count = ctx.AIRemainingPieces.of(rank, side);
            t.MobileValue += count * PieceValue(ctx, 0, 0, rank, side);
            if (count > 0 && lowest[side] == 10) lowest[side] = rank;
        }
    }
    for (int side = sdAI; side <= sdOpponent; ++side) {
        const int other = OppositeSide(side);
        TSideTotals& t = Picture.SideTotals[side];
        // A ratio is only written when the other side's count or value is nonzero.
        // MobileValueRatio is not reset above, so it keeps its previous value when that condition
        // fails.
        if (MobileCount(ctx, other) > 0) t.MobileRatio = static_cast<double>(MobileCount(ctx, side)) / MobileCount(ctx, other);
        if (Picture.SideTotals[other].MobileValue > 0)
            t.MobileValueRatio = static_cast<double>(t.MobileValue) / Picture.SideTotals[other].MobileValue;
        int superior = 0;
        // This counts the side's pieces that are stronger than everything the other side has. For
        // example, if the opponent's strongest live rank is 2, each of the side's rank 1 pieces
        // counts.
        for (int rank = 1; rank < lowest[other]; ++rank) superior += ctx.AIRemainingPieces.of(rank, side);
        t.SuperiorPieceCount = ByteCount(superior);
    }
}

void CalcWinPercentages(TPositionContext& ctx) {
    TSideStatistics& s = ctx.SideStatistics;
    // When Aggression is nonzero, an encounter between equal ranks counts both as a win and as a
    // loss.
    const bool equalWins = ctx.Options->Aggression != 0;
    for (int side = sdAI; side <= sdOpponent; ++side) {
        const int other = OppositeSide(side);
        const TSideTotals& o = Picture.SideTotals[other];
        for (int rank = 1; rank <= 10; ++rank) {
            int iBeat = 0;
            int beatMe = 0;
            for (int q = 1; q <= 10; ++q) {
                const int unknown = s.UnknownPieces[q][other];
                // Only unknown pieces of ranks 1..10 are counted here. A rank beats any
                // higher-numbered rank, and the Spy also beats the Marshal.
                if (q > rank || (rank == rkSpy && q == rkMarshal) || (q == rank && equalWins)) iBeat += unknown;
                if (rank > q || (q == rkSpy && rank == rkMarshal) || (q == rank && equalWins)) beatMe += unknown;
            }
            s.UnknownIBeat[rank][side] = ByteCount(iBeat);
            s.UnknownBeatMe[rank][side] = ByteCount(beatMe);
            if (o.UnknownMobiles > 0) {
                // These percentages are shares of the other side's unknown mobiles, and the
                // integer division truncates. For example, beatMe 5 out of 20 unknown mobiles
                // gives 25. Scaled by 8 unmoved mobiles out of 12 unmoved unknowns, that becomes
                // 8*25/12 = 16.
                s.UnknownBeatMePercent[rank][side] = ByteCount(beatMe * 100 / o.UnknownMobiles);
                s.UnknownIBeatPercent[rank][side] = ByteCount(iBeat * 100 / o.UnknownMobiles);
                if (o.UnknownUnmovedPieces > 0)
                    s.UUBeatMePercent[rank][side] =
                        ByteCount(o.UnknownUnmovedMobiles * s.UnknownBeatMePercent[rank][side] / o.UnknownUnmovedPieces);
            }
            // The 1 is the Flag, which every mobile beats.
            int beaten = o.UnknownUnmovedMobiles * s.UnknownIBeatPercent[rank][side] / 100 + 1;
            // A Miner also beats every unknown Bomb. For example, 8 unmoved mobiles at 50% give 4,
            // plus 1 for the Flag gives 5, plus 3 Bombs gives 8, and 8 out of 12 unmoved unknowns
            // gives 66.
            if (rank == rkMiner) beaten += s.UnknownPieces[rkBomb][other];
            if (o.UnknownUnmovedPieces > 0)
                s.UUIBeatPercent[rank][side] = ByteCount(beaten * 100 / o.UnknownUnmovedPieces);
        }
    }
}

// Only unknown unmoved squares in rows 1..4 whose Flag weight is at least 5 are tested. The first
// one that cannot escape sets the flag, and the scan stops there.
void CheckFlagCandidateSealed(TPositionContext& ctx) {
    Picture.OpponentFlagBombedIn = 0;
    if (ctx.Options->AIGameMode != gmClassic) return;
    for (int y = 1; y <= IntMin(4, AIBoardRows); ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.BelievedRank != rkUnknownUnmoved || Picture.UUWeightedOdds[y][x].Flag < 5) continue;
            TCandidateFill fill;
            fill.Visited[y][x] = 1;
            fill.Visit(ctx, x, y);
            if (!fill.Escaped) {
                Picture.OpponentFlagBombedIn = 1;
                return;
            }
        }
    }
}

// The order matters. Step 2 clears the counters that step 5 rebuilds, and step 4 needs the flag
// square from step 3. Steps 17, 19 and 21 read the unknown counts and totals from step 5. Step 31
// reads Picture.UUWeightedOdds as the steps before it leave them.
void UpdateBoardKnowledge(TPositionContext& ctx) {
    KnownAndMatchedTakePrecedence(ctx);   // 1
    ResetKnowledgeCounters(ctx);          // 2
    LocateAIFlag(ctx);                    // 3
    CalcFlagEnclosure(ctx);               // 4
    CountPiecesAndDeduceKnown(ctx);       // 5
    PruneByRemainingCounts(ctx);          // 6
    PruneNoAttackOnAIMover(ctx);          // 7
    PruneNoAttackByMover(ctx);            // 8
    PruneFleeing(ctx);                    // 9
    PruneNoProtectionOfFleeing(ctx);      // 10
    PruneFleeingNeedsProtection(ctx);     // 11
    PruneUnmovedNines(ctx);               // 12
    PruneLateStrongUU(ctx);               // 13
    PruneAggressiveSpy(ctx);              // 14
    UnguessDistantSpy(ctx);               // 15
    UnguessMovedProtector(ctx);           // 16
    // This works on the unknown counts from step 5 and lowers them through MarkKnownPiece. Step 19
    // then sees the updated counts.
    DeduceOpponentFlag(ctx);              // 17
    CheckOpponentFlagKnown(ctx);          // 18
    DeduceKnownMobile(ctx);               // 19
    CalcMaterialRatios(ctx);              // 20
    CalcWinPercentages(ctx);              // 21
    CalcAllBombFlagOdds(ctx);             // 22
    ConvertUnlikelyMatches(ctx);          // 23
    UpdateWeightedRankOdds(ctx);          // 24
    UpdateGuessedRankOdds(ctx);           // 25
    UpdateAttackWinTable(ctx);            // 26
    UnguessOneMoveGuesses(ctx);           // 27
    RecheckGuessedRanks(ctx);             // 28
    PruneStrongerWouldAttack(ctx);        // 29
    ElevateUnmovedProtectors(ctx);        // 30
    CheckFlagCandidateSealed(ctx);        // 31
}
