// trapped.h -- corrections to the predicted outcomes of a ply's strikes and the Att column: a
// threatened piece with no way out takes its strike as its best chance, some predictions are
// converted by fixed rules, moves not worth examining are skipped as flawed, and each strike's
// outcome becomes its attack rating. All work on the current ply of SearchState.
#pragma once

#include <cstdint>

struct TPositionContext;
struct TSearchContext;

struct TSearchMove;

// The passes, in the order the ply runs them: computer plies MarkTrappedAttackers, ConvertAIAttacks;
// opponent plies ConvertOpponentAttacks; then MarkFlawedMoves and RateAttackColumn on both.
void MarkTrappedAttackers(TSearchContext& ctx);
void ConvertAIAttacks(TSearchContext& ctx);
void ConvertOpponentAttacks(TSearchContext& ctx);
void MarkFlawedMoves(TSearchContext& ctx);
void RateAttackColumn(TSearchContext& ctx);

// FewSafeMovesEarlier: at no earlier ply did the piece have more than one safe move (true at ply 1).
bool FewSafeMovesEarlier(TSearchContext& ctx, int pieceId);
// PieceCanEscape: some move of the piece in the ply's list reaches a square from which it could step
// on without meeting a piece that beats it (side 1: other than the threatener itself).
bool PieceCanEscape(TSearchContext& ctx, int pieceId, int threatenerId, int side, int ply);
// NeighbourExposedToTarget: a computer piece beside (x, y), other than the mover, is at risk from the
// opponent piece believed t with the status that stands there.
bool NeighbourExposedToTarget(TPositionContext& ctx, int x, int y, int t, int targetStatus, int moverId);
// TargetBoxedIn: (x, y) is closed on three sides and its open side is guarded by a computer piece no
// unknown opponent mobile can beat or tie.
bool TargetBoxedIn(TPositionContext& ctx, int x, int y);
// OpponentAttackerTrapped: the opponent's striker of the move is threatened and cannot get away.
bool OpponentAttackerTrapped(TSearchContext& ctx, const TSearchMove& m);
// PieceHasSafeWin: the piece has a move in the ply's list that wins against a firmly believed target
// onto a square where it is not lost.
bool PieceHasSafeWin(TSearchContext& ctx, int pieceId);

// LogConvertedMove and LogFlawedMove count the code for the current ply and, while debugging, list it.
void LogConvertedMove(TSearchContext& ctx, int code, int fromX, int fromY, int toX, int toY);
void LogFlawedMove(TSearchContext& ctx, int code, int fromX, int fromY, int toX, int toY);
