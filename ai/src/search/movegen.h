// movegen.h -- setting up one search and each of its plies, and the candidate moves of the side to
// move. Everything works on SearchState and the frame of the current ply.
#pragma once

#include <cstdint>

#include "searchstate.h"
#include "twosquares.h"

// TFromPart: the from-square's part of a move record is the same for every move of one piece: while
// GenerateMoves lists a piece's moves, the first move's part serves the rest.
struct TFromPart {
    bool Active;   // GenerateMoves is listing one piece's moves
    bool Known;    // the part below belongs to that piece
    int32_t MoverValue;
    uint8_t FromNeighbours[2][28];
    uint8_t FromUUScan[2], FromUUScanExtra[2];
    int32_t FromUUScanValue, FromUUScanExtraValue;
};

// TOtherSummaries: the other side's summary around each square as the ply's position stands, made
// when first asked while GenerateMoves runs. A move's to-square summary of the other side is the same
// once the mover has left, unless the from-square is the piece a Six of the other side would jump.
struct TOtherSummaries {
    bool Active;
    bool Known[12][12];
    uint8_t Summary[12][12][28];
};

// TListingWindow: the Two Squares window of the ply's position, counted once while GenerateMoves runs.
struct TListingWindow {
    bool Active;
    TTwoSquaresWindow Window;
};

// TMoveGenScratch: the move listing's scratch of one search thread.
struct TMoveGenScratch {
    TFromPart FromPart;
    TOtherSummaries OtherSummaries;
    TListingWindow ListingWindow;
};

struct TSearchContext;

// InitSearch resets the search state once per search.
void InitSearch(TSearchContext& ctx);
// BeginPly opens the next ply for side; its best line goes to parentLine.
void BeginPly(TSearchContext& ctx, int side, TSearchLine& parentLine);
// EndPly closes the current ply: the ply and the move number step back.
void EndPly(TSearchContext& ctx);
// CountMovedByLane rebuilds LaneMovedCounts (Classic only).
void CountMovedByLane(TSearchContext& ctx);
// GenerateMoves lists every move of the ply's side in the fixed generation order.
void GenerateMoves(TSearchContext& ctx);
// AddMove appends one move to the ply's list unless the list is full or the move breaks a rule of
// repetition (or moves an unmoved, merely guessed opponent piece onto an empty square).
void AddMove(TSearchContext& ctx, int fromX, int fromY, int toX, int toY, int kind, int rank, int believed);
// AppendPassCandidate adds the opponent's pass candidate when its list has room.
void AppendPassCandidate(TSearchContext& ctx);
// CheckSoleMover notes, at ply 1, whether the computer's only movable piece can be beaten or tied.
void CheckSoleMover(TSearchContext& ctx);
// ValueSoleMover gives every move of a ply's only movable piece the value 5000.
void ValueSoleMover(TSearchContext& ctx);
// PieceAtLineStart: the piece has made no earlier move in the line, or its first one left (fromX, fromY).
bool PieceAtLineStart(TSearchContext& ctx, int fromX, int fromY, int moverId);
