// boardfixture.h -- the library set-up the AI tests share: a mode's board emptied or the game reset,
// and pieces put on squares. Each test file adds the few settings its own checks depend on.
#pragma once

#include <cstdint>
#include <cstring>

#include "newgame.h"
#include "geometry.h"
#include "global.h"
#include "implementmove.h"
#include "mode.h"
#include "movecalc.h"
#include "searchcontext.h"

struct TSearchContext;

// EmptyBoard gives a board of the geometry with every play square empty and the lakes and guard
// squares off the board.
inline void EmptyBoard(TBoard& board, const TModeGeometry& g) {
    std::memset(&board, 0, sizeof board);
    for (int y = 1; y <= g.Rows; ++y)
        for (int x = 1; x <= g.Columns; ++x)
            if (!IsLakeSquare(g, x, y)) board.at(x, y).Occupant = sdEmpty;
}

// ClearBoardOf makes the mode the library's and empties its board; no other state is touched.
inline void ClearBoardOf(uint8_t mode) {
    TSearchContext& ctx = MainSearchContext();
    GameOptions.AIGameMode = mode;
    InitGameMode(ctx, mode);
    EmptyBoard(ctx.AIBoard, AIMode.Geometry);
}

// StartFullSetGame: an empty board of the mode with both sides' full piece sets counted, no
// statistics, odds or marks, no knowledge and no special moves. Range attacks and power squares are
// left as they are.
inline void StartFullSetGame(uint8_t mode) {
    TSearchContext& ctx = MainSearchContext();
    ClearBoardOf(mode);
    std::memset(&ctx.SideStatistics, 0, sizeof ctx.SideStatistics);
    std::memset(Picture.SideTotals, 0, sizeof Picture.SideTotals);
    std::memset(Picture.UUWeightedOdds, 0, sizeof Picture.UUWeightedOdds);
    std::memset(Picture.UUMobileRankOdds, 0, sizeof Picture.UUMobileRankOdds);
    std::memset(Picture.BombNeighbourMarks, 0, sizeof Picture.BombNeighbourMarks);
    std::memset(ctx.CriticalThreatMarks, 0, sizeof ctx.CriticalThreatMarks);
    ctx.CriticalThreat = 0;
    for (int side = 1; side <= 2; ++side) {
        for (int r = 1; r <= 10; ++r) ctx.AIRemainingPieces.of(r, side) = AIRankCounts[r];
        ctx.AIRemainingPieces.of(rkFlag, side) = 1;
        ctx.AIRemainingPieces.of(rkBomb, side) = AIBombsPerSide;
        Picture.SideTotals[side].StrongestMobile = 255;
        Picture.SideTotals[side].StrongestUnknownMobile = 255;
    }
    GameOptions.Aggression = 0;
    GameOptions.OneTimeBombs = 0;
    GameOptions.DiagonalMovesOff = GameOptions.JumpMovesOff = GameOptions.BarrierMovesOff = 1;
    GameOptions.SetupIsRandom[1] = GameOptions.SetupIsRandom[2] = 0;
    Picture.AIFlagBombedIn = Picture.OpponentFlagBombedIn = 0;
    Picture.AIFlagSquare = {0, 0};
}

// ResetGameOf makes the mode the library's and resets the game the way a host's new game does.
inline void ResetGameOf(int mode) {
    TSearchContext& ctx = MainSearchContext();
    GameOptions.AIGameMode = static_cast<uint8_t>(mode);
    InitGameMode(ctx, static_cast<uint8_t>(mode));
    ResetAIGame(ctx);
}

// PutPiece puts a piece of the side on (x, y) with its true and believed rank and the status; the
// square's other fields stay as they were.
inline TBoardSquare& PutPiece(int x, int y, int side, int rank, int believed, int status = ksNone) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& s = ctx.AIBoard.at(x, y);
    s.Occupant = static_cast<uint8_t>(side);
    s.Rank = static_cast<uint8_t>(rank);
    s.BelievedRank = static_cast<uint8_t>(believed);
    s.Status = static_cast<uint8_t>(status);
    return s;
}

// PlaceCountedOpponent: an opponent piece counted alive as `rank` (0: not counted) that the computer
// believes to be `believed`; a known piece carries its believed rank as Rank too.
inline TBoardSquare& PlaceCountedOpponent(int x, int y, int rank, int believed = rkUnknownUnmoved,
                                          int status = ksNone, int moves = 0) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& s = PutPiece(x, y, sdOpponent, status == ksKnown ? believed : 0, believed, status);
    s.MoveCount = moves;
    s.PieceId = SquareIndex(x, y);
    if (rank >= 1 && rank <= 12) ++ctx.AIRemainingPieces.of(rank, sdOpponent);
    return s;
}

// PlaceCountedAI: a computer piece of the rank, counted alive; known to the opponent with status 8,
// otherwise believed unknown moved or unmoved by its move count.
inline TBoardSquare& PlaceCountedAI(int x, int y, int rank, int moves = 0, int status = ksNone) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& s =
        PutPiece(x, y, sdAI, rank, status == ksKnown ? rank : (moves ? rkUnknownMoved : rkUnknownUnmoved), status);
    s.MoveCount = moves;
    s.PieceId = SquareIndex(x, y);
    ++ctx.AIRemainingPieces.of(rank, sdAI);
    return s;
}

// PutSetupPiece puts a piece of the side on (x, y) as a setup leaves it: its true rank, unknown and
// unmoved to the other side, its PieceId the square number. The square's other fields stay.
inline TBoardSquare& PutSetupPiece(int x, int y, int side, int rank) {
    TSearchContext& ctx = MainSearchContext();
    TBoardSquare& s = ctx.AIBoard.at(x, y);
    s.Occupant = static_cast<uint8_t>(side);
    s.Rank = static_cast<uint8_t>(rank);
    s.BelievedRank = rkUnknownUnmoved;
    s.PieceId = SquareIndex(x, y);
    return s;
}
