// playfixture.cpp -- small boards for the play tests.
#include "playfixture.h"

#include <cstring>

#include "boardmgt.h"
#include "global.h"
#include "movemanagement.h"

namespace game {

// EmptyBoard zeroes the board, the histories and the piece counts, then marks every square that is
// not a lake as empty. SetModeGeometry must come first because ProgramGeometry and the board size
// depend on the mode.
void EmptyBoard(int mode) {
    SetModeGeometry(mode);
    std::memset(&GameBoard, 0, sizeof GameBoard);
    std::memset(&GameMoveHistory, 0, sizeof GameMoveHistory);
    std::memset(&GamePositionHistory, 0, sizeof GamePositionHistory);
    std::memset(&RemainingPieces, 0, sizeof RemainingPieces);
    const TModeGeometry& geometry = ProgramGeometry();
    for (int y = 1; y <= BoardRows; ++y)
        for (int x = 1; x <= BoardColumns; ++x)
            if (!IsLakeSquare(geometry, x, y)) GameBoard.at(x, y).Occupant = sdEmpty;
    CurrentMoveNumber = 1;
    LastMoveNumber = 0;
}

void Put(const TPiece& piece) {
    TBoardSquare& square = GameBoard.at(piece.X, piece.Y);
    square.Occupant = static_cast<uint8_t>(piece.Side);
    square.Rank = static_cast<uint8_t>(piece.Rank);
    square.BelievedRank = rkUnknownUnmoved;
    // Each piece's id is its starting square's index.
    square.PieceId = SquareIndex(ProgramGeometry(), piece.X, piece.Y);
    // Only ranks 1 to 12 are counted; other ranks are placed but left out of RemainingPieces.
    if (piece.Rank >= 1 && piece.Rank <= 12) ++RemainingPieces.of(piece.Rank, piece.Side);
}

// Pieces go on in order. A later piece on the same square overwrites the earlier one, but the
// earlier piece's count stays.
void PutAll(std::initializer_list<TPiece> pieces) {
    for (const TPiece& p : pieces) Put(p);
}

}  // namespace game
