// movemanagement.cpp -- the user's move checks on the program's board.
#include "movemanagement.h"

#include <cstdlib>
#include <cstring>

#include "game.h"
#include "ini.h"
#include "twosquares.h"

namespace game {

const char* const RefusedMoveMessage = "That piece can't move there.";
const char* const NoPieceMessage = "The piece on that square is not a valid piece, so it cannot be attacked.";
const char* const TwoSquaresMessage = "You can't move the same piece back and forth this many times.";
const char* const MoreSquaresMessage = "You can't chase a piece into a previous board position.";

// The geometry is a function-level static shared by every TGame, rebuilt only when the mode
// differs from the last one built. A GameMode past gmBlitz is treated as Classic.
const TModeGeometry& TGame::ProgramGeometry() const {
    static TModeGeometry geometry;
    static int builtMode = -1;
    const int mode = GameMode <= gmBlitz ? static_cast<int>(GameMode) : static_cast<int>(gmClassic);
    if (builtMode != mode) {
        BuildModeGeometry(mode, geometry);
        builtMode = mode;
    }
    return geometry;
}

TMoveOptions ProgramMoveOptions() {
    TMoveOptions options;
    // Each Enabled option becomes 0, meaning the shared routines leave that move kind on; any
    // other value turns it off.
    options.DiagonalMovesOff = ProgramOptions.FiveMovesOption == Enabled ? 0 : 1;
    options.JumpMovesOff = ProgramOptions.SixMovesOption == Enabled ? 0 : 1;
    options.BarrierMovesOff = ProgramOptions.SevenMovesOption == Enabled ? 0 : 1;
    options.RangeAttacksOff = ProgramOptions.NineAttacksOption == Enabled ? 0 : 1;
    options.PowerSquaresSetting = static_cast<uint8_t>(ProgramOptions.PowerSquaresOption);
    options.Aggression = ProgramOptions.AttackOnEqualOption == 1 ? 1 : 0;
    options.OneTimeBombs = ProgramOptions.BombsPersistOption == Disabled ? 1 : 0;
    return options;
}

// A result of 0 means no distance: it is given for squares off the grid, a mode past gmBlitz, or a
// PowerSquaresOption outside 0..2.
uint8_t TGame::SquareMoveDistance(int x1, int y1, int x2, int y2, int rank) const {
    if (!OnGrid(x1, y1) || !OnGrid(x2, y2)) return 0;
    if (GameMode > gmBlitz || ProgramOptions.PowerSquaresOption < 0 || ProgramOptions.PowerSquaresOption > 2) return 0;
    return MoveDistance(GameMode, ProgramMoveOptions(), x1, y1, x2, y2, rank);
}

// The tests run in a fixed order and the first match wins. A move that is both diagonal and a jump
// is reported as smDiagonal.
uint8_t TGame::EnabledSpecialMoveKind(int x1, int y1, int x2, int y2) const {
    const TModeGeometry& geometry = ProgramGeometry();
    const TMoveOptions options = ProgramMoveOptions();
    if (ProgramOptions.FiveMovesOption == Enabled && IsDiagonalMove(GameBoard, geometry, options, x1, y1, x2, y2))
        return smDiagonal;
    if (ProgramOptions.SixMovesOption == Enabled && IsJumpMove(GameBoard, geometry, options, x1, y1, x2, y2)) return smJump;
    if (ProgramOptions.SevenMovesOption == Enabled && IsBarrierMove(GameBoard, geometry, options, x1, y1, x2, y2))
        return smBarrier;
    if (ProgramOptions.NineAttacksOption == Enabled && IsMultiSquareMove(GameBoard, geometry, options, x1, y1, x2, y2))
        return smMultiSquare;
    if (ProgramOptions.PowerSquaresOption != 2 && IsPowerSquare(geometry, x1, y1) && IsPowerSquare(geometry, x2, y2))
        return smPowerTransfer;
    return smNone;
}

// The board's rank of the mover only screens out pieces that cannot move. The rank argument
// decides which special move may apply.
bool TGame::IsMoveAllowed(int rank, const TBoardMove& move, bool diagonal, bool jump, bool barrier, bool run) const {
    const int fromX = move.From.X, fromY = move.From.Y, toX = move.To.X, toY = move.To.Y;
    if (!OnGrid(fromX, fromY) || !OnGrid(toX, toY)) return false;
    // Step 1. Flags and Bombs never move.
    const int moverRank = GameBoard.at(fromX, fromY).Rank;
    if (moverRank < rkMarshal || moverRank > rkSpy) return false;
    // Step 2. Only a computer piece or an empty square can be the target.
    const uint8_t target = GameBoard.at(toX, toY).Occupant;
    if (target != sdAI && target != sdEmpty) return false;
    // Step 3. One of the moves the piece can make.
    const int dx = std::abs(toX - fromX), dy = std::abs(toY - fromY);
    // A single orthogonal step is open to every mobile piece, whatever the options.
    if ((dx == 0 && dy == 1) || (dx == 1 && dy == 0)) return true;
    if (rank == rkCaptain && ProgramOptions.FiveMovesOption == Enabled && diagonal) return true;
    if (rank == rkLieutenant && ProgramOptions.SixMovesOption == Enabled && jump) return true;
    if (rank == rkSergeant && ProgramOptions.SevenMovesOption == Enabled && barrier) return true;
    // A Scout's run may always end on an empty square; it may end on a computer piece only when
    // NineAttacksOption is Enabled.
    if (rank == rkScout && run && (ProgramOptions.NineAttacksOption == Enabled || target == sdEmpty)) return true;
    const TModeGeometry& geometry = ProgramGeometry();
    // Setting 2 turns power transfers off, setting 1 limits them to empty targets, and any other
    // setting also allows attacks. The IsSameSquare test keeps a piece from transferring onto its
    // own square.
    if (ProgramOptions.PowerSquaresOption != 2 && IsPowerSquare(geometry, fromX, fromY) && IsPowerSquare(geometry, toX, toY) &&
        !IsSameSquare(fromX, fromY, toX, toY) && (ProgramOptions.PowerSquaresOption != 1 || target == sdEmpty))
        return true;
    return false;
}

// The checks run in order (geometry, target, Two Squares, More Squares), and the first one that
// fails gives the verdict.
TMoveVerdict TGame::CheckMove(const TBoardMove& move) const {
    const int x1 = move.From.X, y1 = move.From.Y, x2 = move.To.X, y2 = move.To.Y;
    if (!OnGrid(x1, y1) || !OnGrid(x2, y2)) return {TMoveVerdict::Refused, RefusedMoveMessage};
    // Step 1. A move the piece can make; a piece put back on its own square was no move at all.
    const TModeGeometry& geometry = ProgramGeometry();
    const TMoveOptions options = ProgramMoveOptions();
    const bool diagonal = IsDiagonalMove(GameBoard, geometry, options, x1, y1, x2, y2);
    const bool jump = IsJumpMove(GameBoard, geometry, options, x1, y1, x2, y2);
    const bool barrier = IsBarrierMove(GameBoard, geometry, options, x1, y1, x2, y2);
    const bool run = IsMultiSquareMove(GameBoard, geometry, options, x1, y1, x2, y2);
    if (!IsMoveAllowed(GameBoard.at(x1, y1).Rank, move, diagonal, jump, barrier, run)) {
        // A piece dropped on its own square fails IsMoveAllowed because the target holds the mover
        // itself. It is sorted out here as NoMove rather than refused.
        if (x1 == x2 && y1 == y2) return {TMoveVerdict::NoMove, nullptr};
        return {TMoveVerdict::Refused, RefusedMoveMessage};
    }
    // Step 2. A target that is no piece at all cannot be attacked.
    const TBoardSquare& target = GameBoard.at(x2, y2);
    // Only a computer square with a rank outside rkMarshal..rkBomb is refused here; empty targets
    // pass.
    if (target.Occupant == sdAI && (target.Rank < rkMarshal || target.Rank > rkBomb))
        return {TMoveVerdict::NoPiece, NoPieceMessage};
    // Step 3. The rules against repetition.
    if (TwoSquaresViolation(GameMoveHistory, CurrentMoveNumber, ProgramOptions.TwoSquaresOption, x1, y1, x2, y2))
        return {TMoveVerdict::TwoSquares, TwoSquaresMessage};
    if (BreaksMoreSquaresRule(x1, y1, x2, y2)) return {TMoveVerdict::MoreSquares, MoreSquaresMessage};
    return {TMoveVerdict::Allowed, nullptr};
}

bool IsSameSquare(int x1, int y1, int x2, int y2) { return x1 == x2 && y1 == y2; }

// Ranks 1..4 map to class 0, 5..6 to 1, 8 to 3 and 10 to 4. Rank 9 maps to 2, or to 0 in Blitz,
// and any other rank, 7 included, maps to 2.
uint8_t TGame::RankClass(int rank) const {
    switch (rank) {
    case 1: case 2: case 3: case 4: return 0;
    case 5: case 6: return 1;
    case 8: return 3;
    case 9: return GameMode == gmBlitz ? 0 : 2;
    case 10: return 4;
    default: return 2;
    }
}

// On a 10-wide board, column 3 mirrors to 8 and column 10 to 1.
int MirrorCoordinate(int value, int size) { return size + 1 - value; }

void TGame::CountPiecesOnBoard() {
    // The counts are rebuilt from scratch. Squares that are neither side's piece, or whose rank is
    // outside rkMarshal..rkBomb, are skipped, and each count stops at 255.
    std::memset(&RemainingPieces, 0, sizeof RemainingPieces);
    for (int y = 1; y <= BoardRows && y <= 11; ++y)
        for (int x = 1; x <= BoardColumns && x <= 11; ++x) {
            const TBoardSquare& square = GameBoard.at(x, y);
            if ((square.Occupant != sdAI && square.Occupant != sdOpponent) || square.Rank < rkMarshal ||
                square.Rank > rkBomb)
                continue;
            uint8_t& count = RemainingPieces.of(square.Rank, square.Occupant);
            if (count < 255) ++count;
        }
}

bool AttackerWins(int attacker, int defender) {
    if (attacker < rkMarshal || attacker > rkSpy) return false;
    const bool equalWins = ProgramOptions.AttackOnEqualOption == 1;
    // Only the Spy takes the Marshal, unless Attack on Equal lets Marshal take Marshal.
    if (defender == rkMarshal) return attacker == rkSpy || (attacker == rkMarshal && equalWins);
    // A lower number is stronger: 3 takes 5, and 5 takes 5 only with Attack on Equal.
    if (defender >= rkGeneral && defender <= rkSpy) return attacker < defender || (attacker == defender && equalWins);
    if (defender == rkFlag) return true;
    if (defender == rkBomb) return attacker == rkMiner;
    return false;
}

// Move k is the threat and move k+1 the answer. The answer counts as an evasion when its piece
// started one Marshal step from the threat's destination and ended more than one step away. A
// FromX of 0 marks a record with no move.
bool TGame::IsChaseEvasion(int k) const {
    if (k < 1 || k + 1 > MaxMoves) return false;
    const TMoveRecord& threat = GameMoveHistory[k];
    const TMoveRecord& escape = GameMoveHistory[k + 1];
    if (threat.FromX == 0 || escape.FromX == 0) return false;
    return SquareMoveDistance(escape.FromX, escape.FromY, threat.ToX, threat.ToY, rkMarshal) == 1 &&
           SquareMoveDistance(escape.ToX, escape.ToY, threat.ToX, threat.ToY, rkMarshal) > 1;
}

bool TGame::BreaksMoreSquaresRule(int fromX, int fromY, int toX, int toY) const {
    const int n = CurrentMoveNumber;
    // Step 1. Cases that never break the rule.
    if (ProgramOptions.MoreSquaresOption == Disabled || n < 12 || n > MaxMoves) return false;
    if (!OnGrid(fromX, fromY) || !OnGrid(toX, toY)) return false;
    // GameMoveHistory[n - 2] is the user's own previous move. Going back to the square it left is
    // not judged by this rule.
    const TMoveRecord& previous = GameMoveHistory[n - 2];
    if (IsSameSquare(toX, toY, previous.FromX, previous.FromY)) return false;
    // Step 2. The first user move of the chase.
    int start = 0;
    // The walk goes back two moves at a time while each user move drew an evasion. With n = 20, if
    // 18 and 16 were answered by evasions but 14 was not, start is 16.
    for (int k = n - 2; k >= 1 && IsChaseEvasion(k); k -= 2) start = k;
    if (start == 0) return false;
    // Step 3. The position the move would make.
    TPositionSnapshot after{};
    for (int y = 1; y <= BoardRows && y <= 11; ++y)
        for (int x = 1; x <= BoardColumns && x <= 11; ++x) after.at(x, y) = GameBoard.at(x, y).PieceId;
    after.at(toX, toY) = after.at(fromX, fromY);
    after.at(fromX, fromY) = 0;
    // Step 4. Compared with the positions after the user's chase moves.
    for (int j = start; j < n; j += 2) {
        const TPositionSnapshot& earlier = GamePositionHistory[j];
        bool same = true;
        for (int y = 1; y <= BoardRows && y <= 11 && same; ++y)
            for (int x = 1; x <= BoardColumns && x <= 11; ++x)
                if (earlier.at(x, y) != after.at(x, y)) {
                    same = false;
                    break;
                }
        if (same) return true;
    }
    return false;
}

}  // namespace game
