// benchpositions.h -- the dealt positions of the search bench, shared by tavikbench and the thread-count
// check: both piece sets dealt at random over their setup rows, then, for the later stages, thinned and
// scattered over the board as after a long game (the opponent's moved pieces known). The deals come
// from a fixed generator and a seed, so every run searches the same boards.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "searchcontext.h"

namespace benchpositions {

enum TStage { stOpening, stMiddle, stEnd };

// BenchSeed is the seed of the bench's own position of the mode and stage.
inline uint32_t BenchSeed(int mode, int stage) { return static_cast<uint32_t>(1000 + 10 * mode + stage); }

inline std::mt19937& Dealer() {
    static std::mt19937 dealer;
    return dealer;
}

inline int DealBelow(int n) { return static_cast<int>(Dealer()() % static_cast<uint32_t>(n)); }

inline bool IsFreeSquare(TSearchContext& ctx, int x, int y) { return ctx.AIBoard.at(x, y).Occupant == sdEmpty; }

// DealSide places the side's whole piece set at random over its four setup rows.
inline void DealSide(TSearchContext& ctx, int side) {
    std::vector<std::pair<int, int>> squares;
    const int first = side == sdAI ? FirstAISetupRow : 1;
    for (int y = first; y < first + 4; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) squares.emplace_back(x, y);
    std::shuffle(squares.begin(), squares.end(), Dealer());
    for (int i = 0; i < AIPiecesPerSide; ++i) {
        const auto [x, y] = squares[i];
        TBoardSquare& sq = ctx.AIBoard.at(x, y);
        sq.Occupant = static_cast<uint8_t>(side);
        sq.Rank = AIMode.PieceList[i][side - 1];
        sq.PieceId = SquareIndex(x, y);
        sq.BelievedRank = side == sdAI ? 0 : rkUnknownUnmoved;
    }
}

// Thin takes away pieces of both sides, never the flags, until each side has keep mobiles.
inline void Thin(TSearchContext& ctx, int keep) {
    for (int side = 1; side <= 2; ++side) {
        std::vector<std::pair<int, int>> mobiles;
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                const TBoardSquare& sq = ctx.AIBoard.at(x, y);
                if (sq.Occupant == side && sq.Rank >= 1 && sq.Rank <= 10) mobiles.emplace_back(x, y);
            }
        std::shuffle(mobiles.begin(), mobiles.end(), Dealer());
        for (size_t i = keep; i < mobiles.size(); ++i) ClearSquare(ctx, mobiles[i].first, mobiles[i].second);
    }
}

// Scatter moves every mobile piece a step at a time to random free squares, as after a long game; the
// opponent's moved pieces are known.
inline void Scatter(TSearchContext& ctx, int stepsPerPiece) {
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            TBoardSquare& sq = ctx.AIBoard.at(x, y);
            if (sq.Occupant == sdAI || sq.Occupant == sdOpponent) sq.Reserved[0] = 0;
        }
    for (int round = 0; round < stepsPerPiece; ++round)
        for (int y = 1; y <= AIBoardRows; ++y)
            for (int x = 1; x <= AIBoardColumns; ++x) {
                TBoardSquare& sq = ctx.AIBoard.at(x, y);
                if ((sq.Occupant != sdAI && sq.Occupant != sdOpponent) || sq.Rank < 1 || sq.Rank > 10 ||
                    sq.Reserved[0] == round + 1)
                    continue;
                const int dx[4] = {0, 1, 0, -1}, dy[4] = {1, 0, -1, 0};
                const int d = DealBelow(4);
                const int tx = x + dx[d], ty = y + dy[d];
                if (tx < 1 || ty < 1 || tx > AIBoardColumns || ty > AIBoardRows || !IsFreeSquare(ctx, tx, ty)) continue;
                TBoardSquare& to = ctx.AIBoard.at(tx, ty);
                to = sq;
                to.MoveCount += 1;
                to.Reserved[0] = static_cast<uint8_t>(round + 1);
                if (to.Occupant == sdOpponent) {
                    to.BelievedRank = to.Rank;
                    to.Status = ksKnown;
                }
                ClearSquare(ctx, x, y);
            }
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) ctx.AIBoard.at(x, y).Reserved[0] = 0;
}

// CountPieces takes the remaining pieces and the computer's flag square from the board.
inline void CountPieces(TSearchContext& ctx) {
    std::memset(&ctx.AIRemainingPieces, 0, sizeof ctx.AIRemainingPieces);
    for (int y = 1; y <= AIBoardRows; ++y)
        for (int x = 1; x <= AIBoardColumns; ++x) {
            const TBoardSquare& sq = ctx.AIBoard.at(x, y);
            if ((sq.Occupant == sdAI || sq.Occupant == sdOpponent) && sq.Rank >= 1 && sq.Rank <= 12)
                ++ctx.AIRemainingPieces.of(sq.Rank, sq.Occupant);
            if (sq.Occupant == sdAI && sq.Rank == rkFlag) Picture.AIFlagSquare = {static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        }
}

// DealPosition lays out the position of the mode and stage dealt from the seed; the bench's own
// positions have the seeds BenchSeed(mode, stage).
inline void DealPosition(int mode, int stage, uint32_t seed) {
    TSearchContext& ctx = MainSearchContext();
    Dealer().seed(seed);
    GameOptions.AIGameMode = static_cast<uint8_t>(mode);
    if (mode == gmBlitz) {
        const uint8_t counts[11] = {0, 1, 1, 1, 2, 2, 2, 2, 3, 4, 1};
        std::memcpy(AIMode.CustomCounts.AIRankCounts, counts, sizeof counts);
        AIMode.CustomCounts.AIBombsPerSide = 4;
    }
    InitGameMode(ctx, GameOptions.AIGameMode);
    ResetAIGame(ctx);
    DealSide(ctx, sdAI);
    DealSide(ctx, sdOpponent);
    if (stage == stMiddle) {
        Thin(ctx, mode == gmBlitz ? 10 : 20);
        Scatter(ctx, 3);
        ctx.AIMoveNumber = 61;
    } else if (stage == stEnd) {
        Thin(ctx, 5);
        Scatter(ctx, 8);
        ctx.AIMoveNumber = 241;
    }
    CountPieces(ctx);
}

// SetBenchOptions: the options the positions are searched with at the level, every display hidden; by
// default no time limit, so that the count of positions searched stays the same from run to run.
inline void SetBenchOptions(int level, int32_t timeLimit = 1000000) {
    GameOptions.Aggression = 0;
    GameOptions.OneTimeBombs = 0;
    GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 0;
    GameOptions.RangeAttacksOff = 0;
    GameOptions.PowerSquaresSetting = 0;
    GameOptions.SkillLevel = static_cast<uint8_t>(level);
    GameOptions.MoveTimeLimit = timeLimit;
    GameOptions.TwoSquaresSetting = 0;
    GameOptions.MoreSquaresOff = 0;
    GameOptions.ContinuousChaseSetting = 0;
    GameOptions.ResumedChaseOff = 0;
    GameOptions.PositionRepetitionOff = 0;
    GameOptions.MoveTimerHidden = GameOptions.BestMoveHidden = GameOptions.ProgressBarHidden = 1;
    GameOptions.DebugEnabled = 0;
}

}  // namespace benchpositions
