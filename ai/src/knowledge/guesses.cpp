// guesses.cpp -- guess bookkeeping on AIBoard: set, drop and re-aim a guess, the guess statistics, the
// first guesses of moved pieces and the guess upkeep after the opponent's move.
#include "guesses.h"

#include <cstring>

#include "global.h"
#include "mode.h"
#include "movecalc.h"
#include "knowledgecontext.h"
#include "predicates.h"

namespace {

// IsPiece: the square holds a piece of either side.
bool IsPiece(const TBoardSquare& square) { return square.Occupant == sdAI || square.Occupant == sdOpponent; }

// The place part of every guess message: " at (x, y) ".
std::string At(int x, int y) { return " at (" + std::to_string(x) + ", " + std::to_string(y) + ") "; }

// PossibleRanks is indexed from 0, so rank r is entry r - 1; a rank that is not mobile is never
// possible here, whatever the table says.
bool RankPossible(const TBoardSquare& square, int rank) { return IsMobileRank(rank) && square.PossibleRanks[rank - 1] != 0; }

}  // namespace

const char* KnowledgeStatusText(int status) {
    // Indexed by TKnowledgeStatus; matched and known carry no guess text.
    static const char* const Texts[9] = {"", "Speculative", "Ignorer", "Protector", "One move", "Route persist",
                                         "Exact", "", ""};
    // Codes outside 0..8 read as "" rather than past the table.
    return status >= 0 && status <= 8 ? Texts[status] : "";
}

uint8_t MostCommonUnknownRank(TPositionContext& ctx) {
    // The public count: the opponent's remaining pieces of each rank less those the rules have shown.
    // The true ranks a host may hand in for its records are never read.
    int counts[11] = {};  // [rank 1..10]
    for (int rank = 1; rank <= 10; ++rank) counts[rank] = ctx.AIRemainingPieces.of(rank, sdOpponent);
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            // Only a known status with a mobile believed rank removes a piece from the count; a
            // guessed rank, however firm, leaves it counted.
            if (square.Occupant == sdOpponent && square.Status == ksKnown && IsMobileRank(square.BelievedRank))
                --counts[square.BelievedRank];
        }
    }
    int best = 0;
    // counts[0] is 0, so the first rank with a positive count takes best, and >= lets a later,
    // weaker rank win a tie. Example: Threes 2, Fours 3, Fives 3 gives 5.
    for (int rank = 1; rank <= 7; ++rank) {
        if (counts[rank] > 0 && counts[rank] >= counts[best]) best = rank;
    }
    if (best != 0) return static_cast<uint8_t>(best);
    // Only when ranks 1..7 are all used up: Nine first, then Eight, then Ten, with Seven as the
    // last answer even if none is left.
    if (counts[rkScout] > 0) return rkScout;
    if (counts[rkMiner] > 0) return rkMiner;
    if (counts[rkSpy] > 0) return rkSpy;
    return rkSergeant;
}

void RecountGuessStatistics(TPositionContext& ctx) {
    std::memset(ctx.SideStatistics.GuessedPieces, 0, sizeof ctx.SideStatistics.GuessedPieces);
    std::memset(ctx.SideStatistics.GuessedBeatMe, 0, sizeof ctx.SideStatistics.GuessedBeatMe);
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            // Known pieces, unknown beliefs and immobile ranks are skipped, so only live guesses
            // of either side are counted.
            if (!IsPiece(square) || !IsMobileRank(square.BelievedRank) || square.Status == ksKnown) continue;
            const int rank = square.BelievedRank;
            const int other = OppositeSide(square.Occupant);
            // GuessedPieces is [rank][side holding the piece]; GuessedBeatMe is [threatened
            // rank][side that owns the threatened pieces].
            ++ctx.SideStatistics.GuessedPieces[rank][square.Occupant];
            // A guessed Spy threatens only the One; any other guessed rank every weaker mobile rank.
            if (rank == rkSpy) {
                ++ctx.SideStatistics.GuessedBeatMe[rkMarshal][other];
            } else {
                // Example: a guessed Three of the opponent adds one to GuessedBeatMe[4..10][sdAI].
                for (int beaten = rank + 1; beaten <= 10; ++beaten) ++ctx.SideStatistics.GuessedBeatMe[beaten][other];
            }
        }
    }
}

int CountConfidentGuesses(TPositionContext& ctx, int rank) {
    int count = 0;
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            // Unmoved pieces never count, however firm their guess.
            if (square.Occupant == sdOpponent && square.BelievedRank == rank && square.MoveCount > 0 &&
                ConfidentStatuses.Has(square.Status))
                ++count;
        }
    }
    return count;
}

void SetGuess(TPositionContext& ctx, int rank, int bound, int x, int y, int kind) {
    TBoardSquare& square = ctx.AIBoard.at(x, y);
    square.Status = static_cast<uint8_t>(kind);
    square.BelievedRank = static_cast<uint8_t>(rank);
    square.GuessBound = static_cast<uint8_t>(bound);
    // GuessMove dates the guess; ProtectionRule reads its age and Reguess restamps it.
    square.GuessMove = ctx.AIMoveNumber;
    if (ctx.Options->DebugEnabled && square.Occupant == sdOpponent)
        ShowMessage("Guess: " + std::to_string(rank) + At(x, y) + KnowledgeStatusText(kind));
    // Recounted on every call, so later guesses in the same board scan see statistics that include
    // this one.
    RecountGuessStatistics(ctx);
}

void Unguess(TPositionContext& ctx, int x, int y, bool force, const char* reason) {
    TBoardSquare& square = ctx.AIBoard.at(x, y);
    // A matched guess survives unless force is set; any other status is dropped.
    if (!force && square.Status == ksMatched) return;
    if (ctx.Options->DebugEnabled) ShowMessage("Unguess " + std::to_string(square.BelievedRank) + At(x, y) + reason);
    // The belief falls back to the unknown kind that fits whether the piece has ever moved.
    square.BelievedRank = square.MoveCount != 0 ? rkUnknownMoved : rkUnknownUnmoved;
    square.Status = ksNone;
    square.GuessMove = 0;
    square.GuessBound = 0;
    RecountGuessStatistics(ctx);
}

void Reguess(TPositionContext& ctx, int x, int y, const char* reason) {
    TBoardSquare& square = ctx.AIBoard.at(x, y);
    // A bound of 255, as MakeInitialGuesses gives, is clamped here to 9.
    const int top = IntMin(square.GuessBound, 9);
    int best = 0;
    int bestCount = 0;
    for (int rank = 1; rank <= top; ++rank) {
        const int count = ctx.SideStatistics.UnknownPieces[rank][sdOpponent];
        // >= sends ties to the weaker rank. Example: bound 5, unknown Twos 1, Fours 2, Fives 2
        // picks 5.
        if (square.PossibleRanks[rank - 1] != 0 && count > 0 && count >= bestCount) {
            best = rank;
            bestCount = count;
        }
    }
    if (best == 0) {
        Unguess(ctx, x, y, true, " No strong enough piece");
        return;
    }
    // Status and GuessBound are kept; only the rank and its move stamp change.
    square.BelievedRank = static_cast<uint8_t>(best);
    square.GuessMove = ctx.AIMoveNumber;
    if (ctx.Options->DebugEnabled) ShowMessage("Reguess: " + std::to_string(best) + At(x, y) + reason);
}

void MakeInitialGuesses(TPositionContext& ctx) {
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            // Only pieces that have moved get a first guess.
            if (!IsPiece(square) || square.MoveCount == 0) continue;
            // A square still marked ksNone is guessed even if it has a rank, so a moved piece
            // whose guess was just dropped gets a new one here.
            if (square.Status != ksNone && square.BelievedRank != 0) continue;
            if (square.Occupant == sdAI) {
                // The AI's own piece is modelled as suspected of its true rank, bounded by that
                // rank.
                SetGuess(ctx, square.Rank, square.Rank, x, y, ksSpeculative);
                continue;
            }
            // An unknown piece that could reach a flag whose guard is thinning may be a Miner on its way.
            if (RankPossible(square, rkMiner) && Picture.SideTotals[sdAI].UnknownUnmovedPieces <= 15 &&
                MoveDistance(x, y, Picture.AIFlagSquare.X, Picture.AIFlagSquare.Y, rkMiner) <= 5) {
                SetGuess(ctx, rkMiner, rkMiner, x, y, ksOneMove);
            } else {
                // Bound 255 leaves a later Reguess free to aim at any rank up to 9.
                SetGuess(ctx, MostCommonUnknownRank(ctx), 255, x, y, ksSpeculative);
            }
        }
    }
}

void DropSpeculativeGuesses(TPositionContext& ctx) {
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant != sdOpponent || square.Status != ksSpeculative) continue;
            const int rank = square.BelievedRank;
            // Guards the UnknownPieces index before the count.
            if (rank < 1 || rank > 12) continue;
            // Example: one unknown Marshal left and one Route persist Marshal guess on a moved
            // piece drop every Speculative Marshal guess.
            if (CountConfidentGuesses(ctx, rank) >= ctx.SideStatistics.UnknownPieces[rank][sdOpponent])
                Unguess(ctx, x, y, false, " enough confident guesses found");
        }
    }
}

void DropUnmovedSameRankGuesses(TPositionContext& ctx) {
    // First pass: which ranks a moved opponent piece confidently holds.
    bool held[11] = {};  // [rank 1..10]: some moved opponent piece confidently holds the rank
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant == sdOpponent && square.MoveCount != 0 && IsMobileRank(square.BelievedRank) &&
                ConfidentStatuses.Has(square.Status))
                held[square.BelievedRank] = true;
        }
    }
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            // Second pass: only unmoved opponent pieces with a guessed status.
            if (square.Occupant != sdOpponent || square.MoveCount != 0 || !GuessedStatuses.Has(square.Status)) continue;
            const int rank = square.BelievedRank;
            // Applies only to ranks 1..9 of which the opponent has exactly one left, so two pieces
            // cannot both be that rank.
            if (rank >= 1 && rank <= 9 && held[rank] && ctx.AIRemainingPieces.of(rank, sdOpponent) == 1)
                Unguess(ctx, x, y, false, " moved, same rank guess found");
        }
    }
}
