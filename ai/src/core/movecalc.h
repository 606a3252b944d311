// movecalc.h -- square and move geometry on the library's board: piece identifiers, mirroring, lanes
// and halves, and the special move kinds. Everything reads AIBoard and the mode geometry and changes
// nothing; the move tests are the shared routines of geometry.h run on the library's own state.
#pragma once

#include <cstdint>

#include "geometry.h"
#include "global.h"

struct TPositionContext;

// SquareIndex is the PieceId of a piece that starts on (x, y): x + (y - 1) * AIBoardRows, one byte.
uint8_t SquareIndex(int x, int y);
// IndexColumn and IndexRow turn a PieceId back into its start square; 0 when no mode is set.
uint8_t IndexColumn(int id);
uint8_t IndexRow(int id);
// FindRankColumn and FindRankRow give the square of the first AI piece of the rank, scanning rows
// from 1 and columns from 1 within a row; 0 when there is none.
uint8_t FindRankColumn(TPositionContext& ctx, int rank);
uint8_t FindRankRow(TPositionContext& ctx, int rank);

// MirrorRow and MirrorColumn turn a square into the side's own view: side 1 counts from the far edge,
// side 2 keeps it; any other side gives 0.
uint8_t MirrorRow(int y, int side);
uint8_t MirrorColumn(int x, int side);
// OppositeSide: 1 gives 2, 2 gives 1, anything else 0.
inline uint8_t OppositeSide(int side) { return side == sdAI ? sdOpponent : side == sdOpponent ? sdAI : 0; }

// IsBetween: v lies between a and b, both included, in either order.
bool IsBetween(int v, int a, int b);
// IsBetweenOnLine: the two squares share a column or a row and (px, py) lies strictly between them.
bool IsBetweenOnLine(int x1, int y1, int x2, int y2, int px, int py);
// IsLaneSquare: Classic only, a square of the three lanes beside the lakes (rows 4..7).
bool IsLaneSquare(int x, int y);
// LaneNumber: Classic only, rows 4..7: 1, 2 or 3 for the lanes of columns 1-2, 5-6, 9-10; else 0.
uint8_t LaneNumber(int x, int y);
// IsInOwnHalf: the row lies in the side's half of the board.
bool IsInOwnHalf(int y, int side);
// IsPowerSquare: (x, y) is a power square of the mode. Inline: the neighbour scans ask it of every
// square they summarise.
inline bool IsPowerSquare(int x, int y) { return ::IsPowerSquare(AIMode.Geometry, x, y); }

// The move tests of geometry.h on AIBoard with the library's options.
bool IsPathClear(TPositionContext& ctx, int x1, int y1, int x2, int y2, bool includeTarget);
bool IsDiagonalMove(TPositionContext& ctx, int x1, int y1, int x2, int y2);
bool IsJumpMove(TPositionContext& ctx, int x1, int y1, int x2, int y2);
bool IsBarrierMove(TPositionContext& ctx, int x1, int y1, int x2, int y2);
bool IsMultiSquareMove(TPositionContext& ctx, int x1, int y1, int x2, int y2);
// IsPlainMove: none of the four special moves above.
bool IsPlainMove(TPositionContext& ctx, int x1, int y1, int x2, int y2);
// SpecialMoveKind: smDiagonal, smJump, smBarrier, smMultiSquare, smPowerTransfer or smNone, the first
// that applies in that order.
uint8_t SpecialMoveKind(TPositionContext& ctx, int x1, int y1, int x2, int y2);
