// bestline.h -- accepting a move's line as the ply's best, the cut-off, and the judgement of computer
// lines that lose in ways the ratings do not show. Each works on the current ply of SearchState.
#pragma once

#include <cstdint>

#include "searchstate.h"

struct TSearchContext;

// UpdateBestMove offers the line of move M (already given its Final) to the current ply.
void UpdateBestMove(TSearchContext& ctx, TSearchMove& m);
// FlawedSequenceCode gives 0 for a sound line, else the code 1..6 of the losing pattern it shows.
int FlawedSequenceCode(TSearchContext& ctx, const TSearchLine& line);
// RootMoveMayBeFlawed: some line under the top-level move m could give it a flawed-sequence code; false
// when every line is sound, whatever the replies.
bool RootMoveMayBeFlawed(TSearchContext& ctx, const TSearchMove& m);
// RefreshRootBound raises a top-level task's RootBound to what the merged and finished top-level moves
// now allow, and NoteRootImprovement is told of each ply-2 move the task accepts (aimove.cpp).
void RefreshRootBound(TSearchContext& ctx);
void NoteRootImprovement(TSearchContext& ctx, int32_t final);
// RefreshPly2Bound and NotePly2Improvement do the same for a ply-2 task and the ply-3 moves it accepts.
void RefreshPly2Bound(TSearchContext& ctx);
void NotePly2Improvement(TSearchContext& ctx, int32_t final, bool flawed);
// CompareLineRatings: at a computer ply, whether newLine wins the tie-break against oldLine.
bool CompareLineRatings(TSearchContext& ctx, const TSearchLine& newLine, const TSearchLine& oldLine);
// LineHasFlagCaptureReply: some opponent ply of the line takes the computer's flag.
bool LineHasFlagCaptureReply(TSearchContext& ctx, const TSearchLine& line);
// FindEarlierMoveOfPiece: the latest earlier move of the piece in CurrentLine; false (and an
// all-zero record) when it has none.
bool FindEarlierMoveOfPiece(TSearchContext& ctx, int pieceId, TSearchMove& found);
