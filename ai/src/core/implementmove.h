// implementmove.h -- applying the moves and attacks that the host reports to AIBoard, and the
// new-game reset of the whole model.
#pragma once

#include <cstdint>

#include "tavik/records.h"

struct TPositionContext;

// TReportedMove: one move as the host reports it: the squares, the ranks and PieceIds of the mover and
// of the piece it attacks (rank and id 0 for a plain move), and the mover's side and the other one.
struct TReportedMove {
    TBoardMove Move;
    uint8_t MoverRank;
    uint8_t MoverId;
    uint8_t TargetRank;
    uint8_t TargetId;
    uint8_t MoverSide;
    uint8_t OtherSide;
};

// ResetPosition clears the board, the histories and the game's statistics for a new game of the current
// mode geometry (SetModeGeometry runs first): empty play squares, full piece counts, move number 1.
// ResetAIGame (newgame.h) runs it with the other layers' resets.
void ResetPosition(TPositionContext& ctx);

// TBookkeepingHooks: what the opponent statistics learn from the bookkeeping below. MatchOpponentSetup
// runs whenever an opponent piece's start rank becomes known and whenever a piece believed Flag or Bomb
// moves; RecordLottoAttack runs for an opponent attack on a mobile piece or a Bomb, before the attack
// is applied. The new-game set-up installs them (newgame.cpp); a hook left empty is skipped.
struct TBookkeepingHooks {
    void (*MatchOpponentSetup)(TPositionContext& ctx) = nullptr;
    void (*RecordLottoAttack)(TPositionContext& ctx, uint8_t attackerRank, uint8_t defenderRank, uint8_t column,
                              uint8_t row) = nullptr;
};
void SetBookkeepingHooks(const TBookkeepingHooks& hooks);

// ClearSquare empties (x, y), keeping what belongs to the square: BombStruck, FlagSealBomb, OriginRank
// and GuessBound.
void ClearSquare(TPositionContext& ctx, int x, int y);

// MovePiece carries the piece of (x1, y1) to (x2, y2) and empties (x1, y1). A special move kind 1..4
// reveals the rank it proves; kinds 0 and 5 carry the beliefs over.
void MovePiece(TPositionContext& ctx, int x1, int y1, int x2, int y2, int kind);

// ImplementMove applies a reported move onto an empty square.
void ImplementMove(TPositionContext& ctx, int x1, int y1, int x2, int y2);

// ImplementAttack applies a reported attack of the piece on move.From against the piece on move.To with
// the ranks the host reports for both; the opponent's piece is learned before the board changes.
void ImplementAttack(TPositionContext& ctx, TBoardMove move, uint8_t moverRank, uint8_t targetRank, uint8_t moverSide,
                     uint8_t otherSide);

// StoreKnownPiece records that the opponent piece with this PieceId has the rank: its start square's
// OriginRank. Setup matching then runs against the opponent's stored setups.
void StoreKnownPiece(TPositionContext& ctx, uint8_t rank, uint8_t pieceId);
