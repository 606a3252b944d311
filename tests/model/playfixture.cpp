// playfixture.cpp -- small boards for the play tests.
#include "playfixture.h"

#include <cstring>
#include <vector>

#include "global.h"
#include "harnessgame.h"
#include "ini.h"
#include "modegeometry.h"
#include "movemanagement.h"
#include "twosquares.h"

namespace game {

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
    square.PieceId = SquareIndex(ProgramGeometry(), piece.X, piece.Y);
    if (piece.Rank >= 1 && piece.Rank <= 12) ++RemainingPieces.of(piece.Rank, piece.Side);
}

void PutAll(std::initializer_list<TPiece> pieces) {
    for (const TPiece& p : pieces) Put(p);
}

bool FindUserMove(int& x1, int& y1, int& x2, int& y2) {
    std::vector<harness::TMove> moves;
    const TModeGeometry& g = ProgramGeometry();
    const TMoveOptions o = ProgramMoveOptions();
    for (int r = 1; r <= BoardRows; ++r)
        for (int c = 1; c <= BoardColumns; ++c) {
            if (MovablePieces[GridIndex(c, r)] != 1) continue;
            for (int y = 1; y <= BoardRows; ++y)
                for (int x = 1; x <= BoardColumns; ++x) {
                    if (GameBoard.at(x, y).Occupant != sdEmpty) continue;
                    const bool ok = IsMoveAllowed(GameBoard.at(c, r).Rank, {{c, r}, {x, y}},
                                                  IsDiagonalMove(GameBoard, g, o, c, r, x, y),
                                                  IsJumpMove(GameBoard, g, o, c, r, x, y),
                                                  IsBarrierMove(GameBoard, g, o, c, r, x, y),
                                                  IsMultiSquareMove(GameBoard, g, o, c, r, x, y));
                    if (ok && !TwoSquaresViolation(GameMoveHistory, CurrentMoveNumber, ProgramOptions.TwoSquaresOption, c, r, x, y) &&
                        !BreaksMoreSquaresRule(c, r, x, y))
                        moves.push_back({c, r, x, y});
                }
        }
    if (moves.empty()) return false;
    const harness::TMove& m = moves[(CurrentMoveNumber * 7) % moves.size()];
    x1 = m.From.X;
    y1 = m.From.Y;
    x2 = m.To.X;
    y2 = m.To.Y;
    return true;
}

}  // namespace game
