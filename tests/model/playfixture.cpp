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

// Every board, history and piece-count structure is zeroed first. Then only non-lake squares are
// marked empty, so lake squares keep the zeroed value.
void EmptyBoard(TGame& game, int mode) {
    game.SetModeGeometry(mode);
    std::memset(&game.GameBoard, 0, sizeof game.GameBoard);
    std::memset(&game.GameMoveHistory, 0, sizeof game.GameMoveHistory);
    std::memset(&game.GamePositionHistory, 0, sizeof game.GamePositionHistory);
    std::memset(&game.RemainingPieces, 0, sizeof game.RemainingPieces);
    const TModeGeometry& geometry = game.ProgramGeometry();
    for (int y = 1; y <= game.BoardRows; ++y)
        for (int x = 1; x <= game.BoardColumns; ++x)
            if (!IsLakeSquare(geometry, x, y)) game.GameBoard.at(x, y).Occupant = sdEmpty;
    // Play starts from move 1 with no move recorded yet.
    game.CurrentMoveNumber = 1;
    game.LastMoveNumber = 0;
}

// The piece's id is the index of the square it starts on. Its rank is unknown to the other side
// until it moves.
void Put(TGame& game, const TPiece& piece) {
    TBoardSquare& square = game.GameBoard.at(piece.X, piece.Y);
    square.Occupant = static_cast<uint8_t>(piece.Side);
    square.Rank = static_cast<uint8_t>(piece.Rank);
    square.BelievedRank = rkUnknownUnmoved;
    square.PieceId = SquareIndex(game.ProgramGeometry(), piece.X, piece.Y);
    // Only ranks 1 to 12 are counted in the remaining pieces. Any other rank is placed on the
    // board without being counted.
    if (piece.Rank >= 1 && piece.Rank <= 12) ++game.RemainingPieces.of(piece.Rank, piece.Side);
}

void PutAll(TGame& game, std::initializer_list<TPiece> pieces) {
    for (const TPiece& p : pieces) Put(game, p);
}

// Each piece marked movable is tried against every empty square. A candidate is kept when it
// passes the move rules, the two-squares rule and the more-squares rule. The result is reported
// through the four out-parameters.
bool FindUserMove(TGame& game, int& x1, int& y1, int& x2, int& y2) {
    std::vector<harness::TMove> moves;
    const TModeGeometry& g = game.ProgramGeometry();
    const TMoveOptions o = ProgramMoveOptions();
    for (int r = 1; r <= game.BoardRows; ++r)
        for (int c = 1; c <= game.BoardColumns; ++c) {
            if (game.MovablePieces[GridIndex(c, r)] != 1) continue;
            for (int y = 1; y <= game.BoardRows; ++y)
                for (int x = 1; x <= game.BoardColumns; ++x) {
                    // Only empty targets are considered, so the chosen move never attacks a piece.
                    if (game.GameBoard.at(x, y).Occupant != sdEmpty) continue;
                    const bool ok = game.IsMoveAllowed(game.GameBoard.at(c, r).Rank, {{c, r}, {x, y}},
                                                  IsDiagonalMove(game.GameBoard, g, o, c, r, x, y),
                                                  IsJumpMove(game.GameBoard, g, o, c, r, x, y),
                                                  IsBarrierMove(game.GameBoard, g, o, c, r, x, y),
                                                  IsMultiSquareMove(game.GameBoard, g, o, c, r, x, y));
                    if (ok &&
                        !TwoSquaresViolation(game.GameMoveHistory, game.CurrentMoveNumber,
                                             ProgramOptions.TwoSquaresOption, c, r, x, y) &&
                        !game.BreaksMoreSquaresRule(c, r, x, y))
                        moves.push_back({c, r, x, y});
                }
        }
    // When no legal move exists, false is returned and the out-parameters are left unchanged.
    if (moves.empty()) return false;
    // The pick is repeatable but varies with the move number: at move 3 with 5 candidates, 21 % 5
    // picks the second one.
    const harness::TMove& m = moves[(game.CurrentMoveNumber * 7) % moves.size()];
    x1 = m.From.X;
    y1 = m.From.Y;
    x2 = m.To.X;
    y2 = m.To.Y;
    return true;
}

}  // namespace game
