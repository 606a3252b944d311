// positionalcolumns.h -- the remaining rating columns of a ply's candidate moves: freedom of the
// destination (F-S), stepping aside (Zug), revealing the mover (Rev), a lone piece's escape (LPE), the
// risk from unknown pieces beside the destination (AUU, AGP), the corrections against earlier moves
// of the line (C-A, C-D, C-O, C-F) and the last ply's look at the other captures (TER); and the mark of
// moves that show the opponent what the mover is. All work on the current ply of SearchState.
#pragma once

#include <cstdint>

#include "searchstate.h"

// TShareScratch: the shares of the ply's moves in one another's sums, read once from the large move
// records: Gain when a move wins a capture of another target, else Base (the loss of a piece it leaves
// unprotected, or 0).
struct TShareScratch {
    struct TShare {
        uint8_t MoverId, TargetId;
        bool Wins;
        int32_t Gain, Base;
    };
    TShare Shares[MaxPlyMoves + 1];     // [list index]
    int Winners[MaxPlyMoves + 1];       // the list indexes of the winning moves
    int64_t BaseOfPiece[256];           // [PieceId]: the Base sum of the piece's moves; all 0 between uses
};

struct TSearchContext;

// RevealPenalties and FlagNeighbourPenalties[rank 1..10], in points.
constexpr int32_t RevealPenalties[11] = {0, 25, 25, 20, 15, 5, 5, 5, 10, 5, 25};
constexpr int32_t FlagNeighbourPenalties[11] = {0, 0, 0, 0, 0, 20, 20, 25, 15, 30, 0};

// The passes, in the order the ply runs them.
void MarkElevateGuessMoves(TSearchContext& ctx);
void RateColumnFS(TSearchContext& ctx);
void RateColumnZug(TSearchContext& ctx);
void RateColumnRev(TSearchContext& ctx);
void RateColumnLPE(TSearchContext& ctx);
void RateColumnAUU(TSearchContext& ctx);
void RateColumnAGP(TSearchContext& ctx);
void RateOpponentUUColumns(TSearchContext& ctx);
void RateColumnCA(TSearchContext& ctx);
void RateColumnCD(TSearchContext& ctx);
void RateColumnCO(TSearchContext& ctx);
void RateColumnCF(TSearchContext& ctx);
void RateColumnTER(TSearchContext& ctx);

// OtherSideCanReach: a listed enemy mobile that beats the rank reaches (x, y) within three moves (and,
// for a Six, Seven or Nine, the mover's side has no unknown piece that could answer it).
bool OtherSideCanReach(TSearchContext& ctx, int x, int y, int rank);
// EarlierRevealSum: the Rev charged to the piece's moves at the earlier plies of the line.
int32_t EarlierRevealSum(TSearchContext& ctx, int moverId);
