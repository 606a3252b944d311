// movegen.h -- setting up one search and each of its plies, and the candidate moves of the side to
// move. Everything works on SearchState and the frame of the current ply.
#pragma once

#include <cstdint>

#include "searchstate.h"

// InitSearch resets the search state once per search.
void InitSearch();
// BeginPly opens the next ply for side; its best line goes to parentLine.
void BeginPly(int side, TSearchLine& parentLine);
// EndPly closes the current ply: the ply and the move number step back.
void EndPly();
// CountMovedByLane rebuilds LaneMovedCounts (Classic only).
void CountMovedByLane();
// GenerateMoves lists every move of the ply's side in the fixed generation order.
void GenerateMoves();
// AddMove appends one move to the ply's list unless the list is full or the move breaks a rule of
// repetition (or moves an unmoved, merely guessed opponent piece onto an empty square).
void AddMove(int fromX, int fromY, int toX, int toY, int kind, int rank, int believed);
// AppendPassCandidate adds the opponent's pass candidate when its list has room.
void AppendPassCandidate();
// CheckSoleMover notes, at ply 1, whether the computer's only movable piece can be beaten or tied.
void CheckSoleMover();
// ValueSoleMover gives every move of a ply's only movable piece the value 5000.
void ValueSoleMover();
// PieceAtLineStart: the piece has made no earlier move in the line, or its first one left (fromX, fromY).
bool PieceAtLineStart(int fromX, int fromY, int moverId);
