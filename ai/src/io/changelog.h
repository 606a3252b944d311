// changelog.h -- recording of reported moves: the move and position histories, the temporary move
// file (the game's undo log of changed squares) and the heartbeat file.
#pragma once

#include <cstdint>
#include <string>

#include "implementmove.h"
#include "tavik/records.h"

struct TPositionContext;

// StartChangeLog creates or empties the temporary move file and writes the start block, one record for
// every play square; then PreviousBoard and StartBoard take AIBoard. The file stays open for the game,
// each write flushed.
void StartChangeLog(TPositionContext& ctx);

// CloseChangeLog closes the temporary move file; the next write opens it again.
void CloseChangeLog();

// RecordMoveAndChanges records the move AIMoveNumber after it has been applied to AIBoard: its history
// record, the squares it changed (dropping any records of this move and later left from an earlier
// line of play), PreviousBoard, the position snapshot and the heartbeat. A move number outside the
// histories records nothing.
void RecordMoveAndChanges(TPositionContext& ctx, const TReportedMove& reported);

// MoveOutcome is the TMoveResult recorded for a move with these reported ranks.
uint8_t MoveOutcome(uint8_t moverRank, uint8_t targetRank);

// SquaresDiffer tells whether some byte of the two squares differs.
bool SquaresDiffer(const TBoardSquare& a, const TBoardSquare& b);

// FillInRealRanks writes the opponent's true ranks, taken from StartBoard, into every record of the
// temporary move file that shows an opponent piece without one.
void FillInRealRanks();

// HeartbeatFileName: the per-user heartbeat file of the data folder.
std::string HeartbeatFileName();
// WriteHeartbeat rewrites the heartbeat file with the current local time as a day count, when the
// option file enables it.
void WriteHeartbeat();
