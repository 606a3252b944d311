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
// CompareLineRatings: at a computer ply, whether newLine wins the tie-break against oldLine.
bool CompareLineRatings(TSearchContext& ctx, const TSearchLine& newLine, const TSearchLine& oldLine);
// LineHasFlagCaptureReply: some opponent ply of the line takes the computer's flag.
bool LineHasFlagCaptureReply(TSearchContext& ctx, const TSearchLine& line);
// FindEarlierMoveOfPiece: the latest earlier move of the piece in CurrentLine; false (and an
// all-zero record) when it has none.
bool FindEarlierMoveOfPiece(TSearchContext& ctx, int pieceId, TSearchMove& found);
