// movefile.cpp -- seeking and deleting the temporary move file.
#include "movefile.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tavik/records.h"

// Rewinds, then reads up to 256 records at a time and scans their ChangeMove fields in file order;
// offset counts the whole records passed. The result is both returned and left as the stream
// position.
long long SeekChangeLog(std::FILE* file, int32_t moveNumber) {
    if (!file || std::fseek(file, 0, SEEK_SET) != 0) return -1;
    // Read in blocks: the file of a long game holds thousands of records and is scanned for every move.
    constexpr int BlockRecords = 256;
    // Static so the block stays off the stack, thread_local so calls on different threads never
    // share one buffer.
    static thread_local TMoveFileRecord block[BlockRecords];
    long long offset = 0;
    for (;;) {
        const size_t count = std::fread(block, sizeof(TMoveFileRecord), BlockRecords, file);
        for (size_t i = 0; i < count; ++i) {
            if (block[i].ChangeMove >= moveNumber) {
                // Example: a match at i = 3 of the second block gives (256 + 3) *
                // sizeof(TMoveFileRecord), since the first block's 256 records were already added
                // to offset.
                offset += static_cast<long long>(i) * static_cast<long long>(sizeof(TMoveFileRecord));
                return std::fseek(file, offset, SEEK_SET) == 0 ? offset : -1;
            }
        }
        offset += static_cast<long long>(count) * static_cast<long long>(sizeof(TMoveFileRecord));
        // fread counts only complete records, so a short block ends the scan and a trailing
        // partial record is never counted into offset.
        if (count < static_cast<size_t>(BlockRecords)) break;
    }
    // A short read caused by an error gives -1. At end of file the flag is cleared, and the stream
    // is placed just after the last whole record.
    if (std::ferror(file)) return -1;
    std::clearerr(file);
    return std::fseek(file, offset, SEEK_SET) == 0 ? offset : -1;
}

bool DeleteExistingFile(const std::string& fileName) {
    namespace fs = std::filesystem;
    // An empty name names no file, so there is nothing left to delete.
    if (fileName.empty()) return true;
    std::error_code ec;
    // A file held by a virus scanner or an indexer may take a moment to go; give up after about a second.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // symlink_status looks at a link itself, so a link at the name is removed, not its target.
        // The error_code forms of these calls never throw.
        if (!fs::exists(fs::symlink_status(fileName, ec))) return true;
        fs::remove(fileName, ec);
        if (!fs::exists(fs::symlink_status(fileName, ec))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

namespace {

// Compares the two images byte for byte, so every field, counters included, must agree.
bool SameSquare(const TBoardSquare& a, const TBoardSquare& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool IsPiece(const TBoardSquare& square) { return square.Occupant == sdAI || square.Occupant == sdOpponent; }

// PiecesRemoved is the number of pieces a move's outcome takes off the board.
int PiecesRemoved(uint8_t outcome) { return outcome == mrBothRemoved ? 2 : outcome == mrNoAttack ? 0 : 1; }

}  // namespace

// Board, StartSeen and the other arrays are indexed 1..11, so larger boards are clipped to 11.
// History is kept by reference and must outlive the check.
TChangeLogCheck::TChangeLogCheck(const TModeGeometry& geometry, const TMoveHistory& history, int32_t moves)
    : Geometry(geometry),
      Columns(geometry.Columns > 11 ? 11 : geometry.Columns),
      Rows(geometry.Rows > 11 ? 11 : geometry.Rows),
      History(history),
      Moves(moves < 0 ? 0 : moves > MaxMoves ? MaxMoves : moves) {}

// Only the first fault is kept; later calls change nothing.
void TChangeLogCheck::Stop(TFault fault) {
    if (Stopped) return;
    Stopped = true;
    StopFault = fault;
}

// Checks one image on its own, without the board. On a 10 by 10 board, piece numbers run from 1 to
// 100.
bool TChangeLogCheck::ImageFits(const TBoardSquare& square, int x, int y) const {
    if (IsLakeSquare(Geometry, x, y)) return square.Occupant == sdNone && square.PieceId == 0;
    if (square.Occupant == sdEmpty) {
        if (square.PieceId != 0) return false;
    } else if (IsPiece(square)) {
        // Only an opponent piece may carry a rank below rkMarshal, such as a rank it does not show
        // yet.
        const bool rankFits = square.Rank >= rkMarshal || square.Occupant == sdOpponent;
        if (!rankFits || square.Rank > rkBomb) return false;
        if (square.PieceId < 1 || square.PieceId > Columns * Rows) return false;
    } else {
        return false;
    }
    // A speculative guess keeps 255 as its bound.
    if (square.BelievedRank > rkUnknownMoved || square.OriginRank > rkBomb || square.Status > ksKnown) return false;
    if (square.GuessBound > rkUnknownMoved && square.GuessBound != 255) return false;
    for (int32_t moves : {square.GuessMove, square.LastMove, square.MoveCount})
        if (moves < 0 || moves > MaxMoves) return false;
    return true;
}

// The start block is whole once every square of the clipped area has a record, lake squares
// included. A group past Moves never is.
bool TChangeLogCheck::GroupWhole() const {
    if (Group == 0) return StartSquares == Columns * Rows;
    if (Group > Moves) return false;
    return FromSeen && (ToSeen || History[Group].Outcome == mrDefenderWon);
}

bool TChangeLogCheck::GroupLegal() const {
    if (Group == 0) return true;  // each start record was checked as it came
    const TMoveRecord& move = History[Group];
    const bool sides = (move.MoverSide == sdAI && move.OtherSide == sdOpponent) ||
                       (move.MoverSide == sdOpponent && move.OtherSide == sdAI);
    if (!sides || move.Outcome > mrBothRemoved) return false;
    const auto onArea = [this](int x, int y) { return x >= 1 && x <= Columns && y >= 1 && y <= Rows; };
    if (!onArea(move.FromX, move.FromY) || !onArea(move.ToX, move.ToY)) return false;
    if (move.FromX == move.ToX && move.FromY == move.ToY) return false;
    const TBoardSquare& fromAfter = Board[move.FromX][move.FromY];
    const TBoardSquare& toAfter = Board[move.ToX][move.ToY];
    // When the to-square has no record, as after a won defence, the rebuilt board still shows it
    // as it was before the move.
    const TBoardSquare& toBefore = ToSeen ? ToBefore : toAfter;
    // Before: the mover on its square, the target square empty or the other side's piece.
    if (FromBefore.Occupant != move.MoverSide) return false;
    const uint8_t target = move.Outcome == mrNoAttack ? uint8_t{sdEmpty} : move.OtherSide;
    if (toBefore.Occupant != target) return false;
    // After: the mover has left; the target square holds what the outcome leaves.
    if (fromAfter.Occupant != sdEmpty) return false;
    switch (move.Outcome) {
        case mrNoAttack:
        case mrAttackerWon:
            if (toAfter.Occupant != move.MoverSide || toAfter.PieceId != FromBefore.PieceId) return false;
            break;
        case mrDefenderWon:
            if (toAfter.Occupant != move.OtherSide || toAfter.PieceId != toBefore.PieceId) return false;
            break;
        default:
            if (toAfter.Occupant != sdEmpty) return false;
            break;
    }
    // The whole board: every piece number once, none new, and the outcome's losses exactly.
    bool seen[256] = {};
    int pieces = 0;
    for (int y = 1; y <= Rows; ++y)
        for (int x = 1; x <= Columns; ++x) {
            const TBoardSquare& square = Board[x][y];
            if (!IsPiece(square)) continue;
            // A number that is not in OnBoard was either removed by an earlier move or never on
            // the board after the last closed move.
            if (seen[square.PieceId] || !OnBoard[square.PieceId]) return false;
            seen[square.PieceId] = true;
            ++pieces;
        }
    // Example: with 80 pieces before and mrBothRemoved, exactly 78 must remain.
    return pieces == Pieces - PiecesRemoved(move.Outcome);
}

// The group must be whole and directly follow Whole, or the fault is Missing. A whole group that
// breaks a rule is Unfit. A good group becomes Whole, and its pieces become the reference for the
// next move.
void TChangeLogCheck::CloseGroup() {
    if (Stopped) return;
    if (!GroupWhole() || Group != Whole + 1) {
        Stop(TFault::Missing);
        return;
    }
    if (!GroupLegal()) {
        Stop(TFault::Unfit);
        return;
    }
    Whole = Group;
    std::memset(OnBoard, 0, sizeof OnBoard);
    Pieces = 0;
    for (int y = 1; y <= Rows; ++y)
        for (int x = 1; x <= Columns; ++x)
            if (IsPiece(Board[x][y])) {
                OnBoard[Board[x][y].PieceId] = true;
                ++Pieces;
            }
}

// Records counts even after a stop, so Covers and Fault can tell an empty log from a broken one.
void TChangeLogCheck::Add(const TMoveFileRecord& record) {
    ++Records;
    if (Stopped) return;
    // A lower ChangeMove is out of order. A higher one closes the open group, which must then be
    // followed by exactly Whole + 1. For example, records for move 5 after move 3 is whole stop as
    // Missing.
    if (record.ChangeMove != Group) {
        if (record.ChangeMove < Group) {
            Stop(TFault::Missing);
            return;
        }
        CloseGroup();
        if (Stopped) return;
        if (record.ChangeMove != Whole + 1) {
            Stop(TFault::Missing);
            return;
        }
        Group = record.ChangeMove;
        FromSeen = ToSeen = false;
    }
    const int x = record.X, y = record.Y;
    if (x < 1 || x > Columns || y < 1 || y > Rows || !ImageFits(record.SquareAfter, x, y) ||
        !ImageFits(record.SquareBefore, x, y)) {
        Stop(TFault::Unfit);
        return;
    }
    if (Group == 0) {
        // The start position: each square once, unchanged, its piece numbered after the square.
        const bool numbered = !IsPiece(record.SquareAfter) || record.SquareAfter.PieceId == SquareIndex(Geometry, x, y);
        if (StartSeen[x][y] || !SameSquare(record.SquareBefore, record.SquareAfter) || !numbered) {
            Stop(TFault::Unfit);
            return;
        }
        StartSeen[x][y] = true;
        ++StartSquares;
        Board[x][y] = record.SquareAfter;
        if (IsPiece(record.SquareAfter)) {
            PieceSide[record.SquareAfter.PieceId] = record.SquareAfter.Occupant;
            PieceRank[record.SquareAfter.PieceId] = record.SquareAfter.Rank;
        }
        return;
    }
    if (Group > Moves) {
        Stop(TFault::Missing);
        return;
    }
    // Every record of a move must find its square as the earlier records left it. This chains
    // several records of one square within a group.
    if (!SameSquare(record.SquareBefore, Board[x][y])) {
        Stop(TFault::Unfit);
        return;
    }
    // A piece stays what it was: a change of side or rank would give an army another piece.
    const TBoardSquare& after = record.SquareAfter;
    if (IsPiece(after)) {
        uint8_t& rank = PieceRank[after.PieceId];
        // A rank of 0 means not yet shown. Once a record shows a rank, it is fixed for that piece.
        if (PieceSide[after.PieceId] != after.Occupant || (rank != 0 && after.Rank != 0 && after.Rank != rank)) {
            Stop(TFault::Unfit);
            return;
        }
        if (rank == 0) rank = after.Rank;
    }
    const TMoveRecord& move = History[Group];
    // Only the first record of each end square is taken as its before-image.
    if (x == move.FromX && y == move.FromY && !FromSeen) {
        FromSeen = true;
        FromBefore = record.SquareBefore;
    }
    if (x == move.ToX && y == move.ToY && !ToSeen) {
        ToSeen = true;
        ToBefore = record.SquareBefore;
    }
    Board[x][y] = record.SquareAfter;
}

// Add leaves the last group open, so it is judged here without closing it. Whole stays -1 until
// the start block closes.
int32_t TChangeLogCheck::WholeThrough() const {
    if (Records == 0 || Stopped) return Whole;
    return GroupWhole() && Group == Whole + 1 && GroupLegal() ? Group : Whole;
}

bool TChangeLogCheck::Covers(int32_t lastMove) const {
    // With no records, nothing is rebuilt, so only lastMove 0 or less is covered.
    if (Records == 0) return lastMove <= 0;
    return WholeThrough() >= lastMove;
}

TChangeLogCheck::TFault TChangeLogCheck::Fault() const {
    if (Stopped) return StopFault;
    if (Records == 0 || WholeThrough() == Group) return TFault::None;
    // The open group is judged as CloseGroup would judge it: Unfit when it is whole and next in
    // line but illegal, otherwise Missing.
    return GroupWhole() && Group == Whole + 1 ? TFault::Unfit : TFault::Missing;
}
