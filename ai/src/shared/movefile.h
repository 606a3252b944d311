// movefile.h -- access to the temporary move file, the game's undo log of 256-byte square-change
// records, shared by the library and the game program (each on its own copy of the file name).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "geometry.h"
#include "tavik/records.h"

// SeekChangeLog positions an open move file at the first record whose ChangeMove is moveNumber or more,
// or after the last whole record when there is none, and returns that byte offset; -1 when the file
// cannot be read or positioned. A trailing partial record counts as the end.
long long SeekChangeLog(std::FILE* file, int32_t moveNumber);

// DeleteExistingFile removes the file when it exists and makes sure it is gone, retrying briefly
// while it lingers. Returns true when no file of that name is left.
bool DeleteExistingFile(const std::string& fileName);

// TChangeLogCheck follows a game's change records in file order and finds how far they describe the
// game whole and rebuild a legal board: first the start block (move 0, a record of every play square),
// then the records of each move in turn. A move is whole when its records hold its from-square, which
// the mover always leaves, and its to-square, which only a defender that won may leave unchanged.
// Records out of order, a move without records or a move that is not whole end what counts, so a torn
// or cut file is found wherever it breaks off. So does a record that does not fit the board rebuilt
// before it:
// - every square image fits its square: lakes hold nothing, a play square a piece of either side or
//   nothing, with its codes, counters and piece number in range (an opponent piece may lack its rank,
//   as on the online host's board before the game's end fills it in); an empty square has no piece
//   number;
// - the start block shows each square once, the same before and after, each piece numbered after its
//   own square;
// - a move's record finds its square as the records before it left it;
// - after each move the mover's square is empty, the target square holds what the outcome leaves
//   there (the mover, the defender or nothing), no piece number stands twice, no piece comes back or
//   appears, and exactly the pieces the outcome removes are gone;
// - a piece keeps its side, and its rank once the records show it (an opponent piece without a rank
//   may gain one, never change it).
class TChangeLogCheck {
public:
    // Fault tells why the records stop counting.
    enum class TFault { None, Missing, Unfit };

    // geometry is the board of the game's mode; history[1..moves] are the moves the records belong to.
    TChangeLogCheck(const TModeGeometry& geometry, const TMoveHistory& history, int32_t moves);

    void Add(const TMoveFileRecord& record);
    // WholeThrough is the last move m such that the start block and moves 1..m are whole and legal, 0
    // when only the start block is; -1 when the start block is not.
    int32_t WholeThrough() const;
    // Covers: the records rebuild every position up to the one after move lastMove. A game without
    // records covers no move at all, only the empty lastMove 0.
    bool Covers(int32_t lastMove) const;
    // Fault: Missing when the records after WholeThrough are cut, torn or out of order, Unfit when they
    // do not rebuild a legal board; None when nothing is wrong so far.
    TFault Fault() const;

private:
    bool ImageFits(const TBoardSquare& square, int x, int y) const;
    bool GroupWhole() const;
    bool GroupLegal() const;
    void CloseGroup();
    void Stop(TFault fault);

    TModeGeometry Geometry;
    int Columns, Rows;
    const TMoveHistory& History;
    int32_t Moves;
    long long Records = 0;
    int32_t Group = 0;        // ChangeMove of the records being read
    int32_t Whole = -1;       // last move known whole
    bool Stopped = false;     // the records broke off; nothing later counts
    TFault StopFault = TFault::None;
    bool FromSeen = false, ToSeen = false;
    TBoardSquare FromBefore{}, ToBefore{};  // the move's squares before it, once their records came
    int StartSquares = 0;
    bool StartSeen[12][12] = {};  // [column][row]
    TBoardSquare Board[12][12] = {};  // [column][row]: the board the records have rebuilt
    bool OnBoard[256] = {};   // [PieceId]: on the board after the last closed move
    uint8_t PieceSide[256] = {};  // [PieceId]: the side of the piece the start block numbered so
    uint8_t PieceRank[256] = {};  // [PieceId]: its rank, 0 while the records have not shown it
    int Pieces = 0;           // pieces on the board after the last closed move
};
