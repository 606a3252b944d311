// implementmove.cpp -- applying reported moves and attacks to AIBoard, and the new-game reset.
#include "implementmove.h"

#include <cassert>
#include <cstring>

#include "global.h"
#include "movecalc.h"
#include "positioninfo.h"
#include "positioncontext.h"
#include "predicates.h"

namespace {
// Reveal marks the piece on the square as known to both sides with the rank.
void Reveal(TBoardSquare& square, uint8_t rank) {
    square.Rank = rank;
    square.BelievedRank = rank;
    square.Status = ksKnown;
    std::memset(square.PossibleRanks, 0, sizeof square.PossibleRanks);
}

// The rank that each special move kind 1..4 proves: a Five, a Six, a Seven, a Nine.
constexpr uint8_t KindRank[5] = {0, 5, 6, 7, 9};

TBookkeepingHooks Hooks;

void MatchSetup(TPositionContext& ctx) {
    if (Hooks.MatchOpponentSetup) Hooks.MatchOpponentSetup(ctx);
}
}  // namespace

void SetBookkeepingHooks(const TBookkeepingHooks& hooks) { Hooks = hooks; }

void ClearSquare(TPositionContext& ctx, int x, int y) {
    assert(OnGrid(x, y));
    TBoardSquare& square = ctx.AIBoard.at(x, y);
    square.Occupant = sdEmpty;
    square.Rank = 0;
    square.BelievedRank = 0;
    square.PieceId = 0;
    square.Status = ksNone;
    square.GuessMove = 0;
    square.LastMove = 0;
    square.MoveCount = 0;
    std::memset(square.PossibleRanks, 0, sizeof square.PossibleRanks);
}

void StoreKnownPiece(TPositionContext& ctx, uint8_t rank, uint8_t pieceId) {
    const int x = IndexColumn(pieceId);
    const int y = IndexRow(pieceId);
    // An id that names no start square (an empty square's 0) has nothing to store.
    if (!OnBoard(x, y)) return;
    ctx.AIBoard.at(x, y).OriginRank = rank;
    MatchSetup(ctx);
}

void MovePiece(TPositionContext& ctx, int x1, int y1, int x2, int y2, int kind) {
    assert(OnGrid(x1, y1) && OnGrid(x2, y2));
    assert(kind >= smNone && kind <= smPowerTransfer);
    const TBoardSquare& from = ctx.AIBoard.at(x1, y1);
    TBoardSquare& to = ctx.AIBoard.at(x2, y2);
    // Step 1. The piece itself.
    to.Occupant = from.Occupant;
    to.PieceId = from.PieceId;
    to.Rank = from.Rank;
    std::memcpy(to.PossibleRanks, from.PossibleRanks, sizeof to.PossibleRanks);
    to.MoveCount = from.MoveCount + 1;
    to.LastMove = ctx.AIMoveNumber;
    if (kind >= smDiagonal && kind <= smMultiSquare) {
        // Step 2. The move proves the mover's rank.
        Reveal(to, KindRank[kind]);
        if (to.Occupant == sdOpponent) StoreKnownPiece(ctx, to.Rank, to.PieceId);
    } else {
        // Step 3. Nothing learned: beliefs travel with the piece, and it is no longer unmoved.
        to.BelievedRank = from.BelievedRank == rkUnknownUnmoved ? uint8_t{rkUnknownMoved} : from.BelievedRank;
        to.Status = from.Status;
        to.GuessBound = from.GuessBound;
        to.GuessMove = from.GuessMove;
        // A piece believed Flag or Bomb has moved, so the setup that made it so no longer holds.
        if (to.BelievedRank == rkFlag || to.BelievedRank == rkBomb) MatchSetup(ctx);
    }
    // Step 4. The source square emptied.
    ClearSquare(ctx, x1, y1);
}

void ImplementMove(TPositionContext& ctx, int x1, int y1, int x2, int y2) { MovePiece(ctx, x1, y1, x2, y2, SpecialMoveKind(ctx, x1, y1, x2, y2)); }

void ImplementAttack(TPositionContext& ctx, TBoardMove move, uint8_t moverRank, uint8_t targetRank, uint8_t moverSide,
                     uint8_t otherSide) {
    const int x1 = move.From.X, y1 = move.From.Y, x2 = move.To.X, y2 = move.To.Y;
    assert(OnBoard(x1, y1) && OnBoard(x2, y2));
    // Step 1. Learn the opponent's piece before the board changes.
    if (moverSide == sdAI) {
        StoreKnownPiece(ctx, targetRank, ctx.AIBoard.at(x2, y2).PieceId);
    } else if (moverSide == sdOpponent) {
        StoreKnownPiece(ctx, moverRank, ctx.AIBoard.at(x1, y1).PieceId);
    }

    // Step 2. The outcome by the defender's rank, after counting the opponent's lotto attacks on mobile
    // pieces and Bombs.
    if (moverSide == sdOpponent && ((targetRank >= rkMarshal && targetRank <= rkSpy) || targetRank == rkBomb) &&
        Hooks.RecordLottoAttack)
        Hooks.RecordLottoAttack(ctx, moverRank, targetRank, static_cast<uint8_t>(x2), static_cast<uint8_t>(y2));
    enum { NoEffect, AttackerWins, DefenderWins, BothRemoved } outcome = NoEffect;
    if (targetRank >= rkMarshal && targetRank <= rkSpy) {
        if (AttackBeats(moverRank, targetRank)) {
            outcome = AttackerWins;
        } else if (moverRank != targetRank || GameOptions.Aggression == 1) {
            outcome = DefenderWins;
        } else {
            outcome = BothRemoved;
        }
    } else if (targetRank == rkFlag) {
        outcome = AttackerWins;
    } else if (targetRank == rkBomb) {
        if (moverRank == rkMiner) {
            ctx.AIBoard.at(x2, y2).BombStruck = 1;
            outcome = AttackerWins;
        } else if (GameOptions.OneTimeBombs == 1) {
            ctx.AIBoard.at(x2, y2).BombStruck = 1;
            outcome = BothRemoved;
        } else {
            outcome = DefenderWins;
        }
    }

    switch (outcome) {
        case AttackerWins:  // Step 3. The attacker takes the square.
            Reveal(ctx.AIBoard.at(x1, y1), moverRank);
            MovePiece(ctx, x1, y1, x2, y2, SpecialMoveKind(ctx, x1, y1, x2, y2));
            DecrementRemaining(ctx, targetRank, otherSide);
            break;
        case DefenderWins:  // Step 4. The attacker leaves the board.
            Reveal(ctx.AIBoard.at(x2, y2), targetRank);
            ClearSquare(ctx, x1, y1);
            DecrementRemaining(ctx, moverRank, moverSide);
            break;
        case BothRemoved:  // Step 5. Both leave the board.
            ClearSquare(ctx, x1, y1);
            ClearSquare(ctx, x2, y2);
            DecrementRemaining(ctx, moverRank, moverSide);
            DecrementRemaining(ctx, targetRank, otherSide);
            break;
        case NoEffect:
            break;
    }
}

void ResetPosition(TPositionContext& ctx) {
    // Step 1. Histories, board and statistics emptied.
    std::memset(MatchedSetup, 0, sizeof MatchedSetup);
    std::memset(ctx.AIMoveHistory.data(), 0, sizeof ctx.AIMoveHistory);
    std::memset(&ctx.AIBoard, 0, sizeof ctx.AIBoard);
    std::memset(GameRecord.AIPositionHistory.data(), 0, sizeof GameRecord.AIPositionHistory);
    std::memset(&GameStats, 0, sizeof GameStats);

    // Step 2. Every side's pieces remaining.
    for (int side = 1; side <= 2; ++side) {
        for (int rank = 1; rank <= 10; ++rank) ctx.AIRemainingPieces.of(rank, side) = AIRankCounts[rank];
        ctx.AIRemainingPieces.of(rkFlag, side) = 1;
        ctx.AIRemainingPieces.of(rkBomb, side) = AIBombsPerSide;
    }

    // Step 3. Guard squares and lakes keep occupant 0.
    for (int y = 1; y <= AIBoardRows; ++y) {
        for (int x = 1; x <= AIBoardColumns; ++x) {
            TBoardSquare& square = ctx.AIBoard.at(x, y);
            if (AILakeMap[(y - 1) * 11 + (x - 1)] == 0) square.Occupant = sdEmpty;
            std::memset(square.PossibleRanks, 1, sizeof square.PossibleRanks);
        }
    }

    // Step 4-6. Direction tables, random numbers, and no flag located.
    Randomize();
    Picture.AIFlagSquare = {0, 0};
    Picture.AIFlagBombedIn = 0;
    Picture.OpponentFlagBombedIn = 0;

    // Step 8. (Step 7, the lotto defence, is the statistics' part: ResetAIGame in newgame.cpp.)
    Picture.StrongestLottoRank = 255;
    GameRecord.TotalAIMilliseconds = 0;
    ctx.AIMoveNumber = 1;
}
