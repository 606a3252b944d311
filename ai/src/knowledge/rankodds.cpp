// rankodds.cpp -- rank odds and the attack-win table. The weight of a rank on a square is the number
// of that rank's pieces still unknown, times (for a designed setup) how often players put that rank on
// that setup square; the square's weights share out its other-piece percent or, for a guessed piece,
// the whole 100.
#include "rankodds.h"

#include <cstring>
#include <string>

#include "bombflagodds.h"
#include "debugtext.h"
#include "global.h"
#include "guesses.h"
#include "movecalc.h"
#include "knowledgecontext.h"
#include "predicates.h"

namespace {

// TRankWeights: the first pass of a rank-odds step, [row 1..11][column 1..11][rank 1..10] beside the
// per-square totals [row][column]; relative weights, no unit.
struct TRankWeights {
    double Weight[12][12][11];
    double Total[12][12];
};
TRankWeights Weights;

// RankWeight: the weight of rank r for a piece of side whose start square (in board coordinates) is
// (column, row); 0 for a rank the piece cannot be or that has no unknown piece left.
double RankWeight(TPositionContext& ctx, const TBoardSquare& square, int side, int column, int row, int r) {
    const int unknown = ctx.SideStatistics.UnknownPieces[r][side];
    if (unknown <= 0 || square.PossibleRanks[r - 1] == 0) return 0;
    double w = unknown;
    if (ctx.Options->SetupIsRandom[side] == 0)
        w *= ModePriorWeight(PriorWeightsTotal, MirrorColumn(column, side), MirrorRow(row, side), r);
    return w;
}

}  // namespace

void ConvertUnlikelyMatches(TPositionContext& ctx) {
    if (ctx.Options->AIGameMode != gmClassic || ctx.Options->SetupMatchingOption != 0) return;
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant != sdOpponent || square.Status != ksMatched || square.BelievedRank < 1 ||
                square.BelievedRank > 10)
                continue;
            const TOddsTriple& odds = Picture.UUWeightedOdds[y][x];
            if (odds.Flag < 25 && odds.Bomb < 25) continue;
            DebugMessage("Convert match(", x, ", ", y, ")");
            square.BelievedRank = rkUnknownUnmoved;
            square.Status = ksNone;
            square.GuessBound = 0;
        }
}

void UpdateWeightedRankOdds(TPositionContext& ctx) {
    std::memset(Picture.UUMobileRankOdds, 0, sizeof Picture.UUMobileRankOdds);
    for (int side = sdAI; side <= sdOpponent; ++side) {
        const int first = side == sdAI ? FirstAISetupRow : 1, last = side == sdAI ? AIBoardRows : 4;
        std::memset(&Weights, 0, sizeof Weights);
        // Step 1. Weights of the unknown unmoved pieces of the side.
        for (int y = first; y <= last; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const TBoardSquare& square = ctx.AIBoard.at(x, y);
                if (square.Occupant != side || square.BelievedRank != rkUnknownUnmoved) continue;
                for (int r = 1; r <= 10; ++r) {
                    const double w = RankWeight(ctx, square, side, x, y, r);
                    Weights.Weight[y][x][r] = w;
                    Weights.Total[y][x] += w;
                }
            }
        // Step 2. Each square's other-piece percent shared by weight.
        for (int y = first; y <= last; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const double total = Weights.Total[y][x];
                if (total == 0) continue;
                const double other = Picture.UUWeightedOdds[y][x].Other;
                for (int r = 1; r <= 10; ++r)
                    Picture.UUMobileRankOdds[y][x][r] =
                        static_cast<uint8_t>(RoundHalfEven(Weights.Weight[y][x][r] / total * other));
            }
    }
}

void UpdateGuessedRankOdds(TPositionContext& ctx) {
    std::memset(Picture.GuessedRankOdds, 0, sizeof Picture.GuessedRankOdds);
    for (int side = sdAI; side <= sdOpponent; ++side) {
        std::memset(&Weights, 0, sizeof Weights);
        auto isGuessed = [side](const TBoardSquare& square) {
            return square.Occupant == side && GuessedStatuses.Has(square.Status);
        };
        // Step 1. Weights by the piece's start square.
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const TBoardSquare& square = ctx.AIBoard.at(x, y);
                if (!isGuessed(square)) continue;
                const int column = IndexColumn(square.PieceId), row = IndexRow(square.PieceId);
                for (int r = 1; r <= 10; ++r) {
                    const double w = OnBoard(column, row) ? RankWeight(ctx, square, side, column, row, r) : 0;
                    Weights.Weight[y][x][r] = w;
                    Weights.Total[y][x] += w;
                }
            }
        // Step 2. Percent of the whole; a rank still possible never reads 0.
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const TBoardSquare& square = ctx.AIBoard.at(x, y);
                if (!isGuessed(square)) continue;
                const double total = Weights.Total[y][x];
                for (int r = 1; r <= 10; ++r) {
                    if (ctx.SideStatistics.UnknownPieces[r][side] == 0 || square.PossibleRanks[r - 1] == 0) continue;
                    int percent = total != 0 ? RoundHalfEven(Weights.Weight[y][x][r] / total * 100) : 0;
                    Picture.GuessedRankOdds[y][x][r] = static_cast<uint8_t>(IntMax(percent, 1));
                }
            }
    }
}

void UpdateAttackWinTable(TPositionContext& ctx) {
    std::memset(Picture.UUAttackWinPercent, 0, sizeof Picture.UUAttackWinPercent);
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (square.Occupant != sdOpponent || square.BelievedRank != rkUnknownUnmoved) continue;
            const double bomb = Picture.UUWeightedOdds[y][x].Bomb, other = Picture.UUWeightedOdds[y][x].Other;
            for (int r = 1; r <= 10; ++r) {
                const double beatsBomb = r == rkMiner ? 100 : 0;
                Picture.UUAttackWinPercent[y][x][r] = RoundHalfEven(
                    bomb * beatsBomb / 100 + other * ctx.SideStatistics.UnknownIBeatPercent[r][sdAI] / 100);
            }
        }
}
