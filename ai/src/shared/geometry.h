// geometry.h -- board geometry of the three game modes and the move tests that the library and the
// game program share. Every routine takes the board, the mode geometry and the move options it works
// on, so each deliverable runs them on its own copy of the game.
#pragma once

#include <cstdint>

#include "tavik/records.h"

// TBarrierCrossing: where a Sergeant crossing the lake from a square lands; Valid 0 = no crossing.
struct TBarrierCrossing {
    uint8_t Valid;
    uint8_t X;
    uint8_t Y;
};

// TModeCounts: the piece set of a mode, per side.
struct TModeCounts {
    uint8_t AIRankCounts[11];        // [1..10], pieces of each mobile rank
    uint8_t AIBombsPerSide;
    uint8_t AIMobilesPerSide;
    uint8_t AIPiecesPerSide;         // mobiles + bombs + the Flag
};

// The largest piece set of any mode (Enhanced); a piece list has this many entries.
constexpr int MaxPiecesPerSide = 44;

// TModeGeometry: the fixed board geometry of a game mode. Sets indexed [1..11] hold 1 for members.
struct TModeGeometry {
    uint8_t Mode;                    // TGameMode
    uint8_t Columns;                 // 10 or 11
    uint8_t Rows;                    // 10 or 11
    uint8_t FirstAISetupRow;         // 7 or 8
    uint8_t PowerRow;                // 6 in Enhanced, else 0
    uint8_t PowerColumns[12];        // [1..11], 1 on power-square columns
    uint8_t Enhanced;                // 1 in Enhanced
    uint8_t LakeMap[121];            // byte (row - 1) * 11 + (column - 1), nonzero on lakes
    TBarrierCrossing BarrierCrossings[12][12];  // [x][y], 1..11
    uint8_t AISetupRowSet[12];
    uint8_t OpponentSetupRowSet[12];
    uint8_t LaneColumnSet[12];
    uint8_t LaneStartColumnSet[12];
    uint8_t LakeColumnSet[12];
};

// TMoveOptions: the settings that change which moves exist and how attacks end. Names ending in Off
// hold 1 for off; the defaults are those of a new AI user.
struct TMoveOptions {
    uint8_t DiagonalMovesOff = 1;
    uint8_t JumpMovesOff = 1;
    uint8_t BarrierMovesOff = 1;
    uint8_t RangeAttacksOff = 0;
    uint8_t PowerSquaresSetting = 2;   // 0 moves and attacks, 1 moves only, 2 disabled
    uint8_t Aggression = 0;            // 1: an attack on an equal rank wins
    uint8_t OneTimeBombs = 0;          // 1: a struck Bomb leaves with its attacker
};

// BuildModeGeometry fills geometry for mode 0 Classic, 1 Enhanced or 2 Blitz; returns false and leaves
// geometry unchanged for any other mode.
bool BuildModeGeometry(int mode, TModeGeometry& geometry);
// BuildModeCounts fills counts for a mode: the fixed sets of Classic and Enhanced, or for Blitz the
// rank and bomb counts of custom with mobiles and pieces derived from them. False for a bad mode.
bool BuildModeCounts(int mode, const TModeCounts& custom, TModeCounts& counts);
// BuildPieceList writes the piece set in dealing order (Flag, Bombs, ranks 1..10 ascending), the same
// rank for both sides ([piece][side - 1]); entries past the set, or past MaxPiecesPerSide, are 0.
// Returns the number of entries written.
int BuildPieceList(const TModeCounts& counts, uint8_t list[MaxPiecesPerSide][2]);
// CustomCountsFit tells whether Blitz counts fit a side's four setup rows of ten squares: bombs, mobiles
// and the one Flag at most 40 pieces, with at least five mobile pieces.
bool CustomCountsFit(const uint8_t rankCounts[11], uint8_t bombs);

// IsPlaySquare: (x, y) lies on the play area of the geometry (lakes included).
bool IsPlaySquare(const TModeGeometry& geometry, int x, int y);
// IsLakeSquare: (x, y) is a lake of the geometry.
bool IsLakeSquare(const TModeGeometry& geometry, int x, int y);

// SquareIndex is the PieceId of a piece that starts on (x, y): x + (y - 1) * rows, kept to one byte.
uint8_t SquareIndex(const TModeGeometry& geometry, int x, int y);

// IsPowerSquare: (x, y) is on the power row and one of its power columns (only in Enhanced).
inline bool IsPowerSquare(const TModeGeometry& geometry, int x, int y) {
    return geometry.PowerRow != 0 && y == geometry.PowerRow && x >= 1 && x <= 11 && geometry.PowerColumns[x] != 0;
}

// IsPathClear: the squares share a column or a row and every square strictly between them is empty,
// and so is (x2, y2) when includeTarget is set; true for the same square, false for squares on
// neither a common column nor a common row, or outside the board array.
bool IsPathClear(const TBoard& board, int x1, int y1, int x2, int y2, bool includeTarget);

// The special move tests. None looks at the mover's rank: the move is taken as legal for its piece,
// and the test tells what the move proves about it.
// IsDiagonalMove: diagonal moves are on and the move is one diagonal step.
bool IsDiagonalMove(const TBoard& board, const TModeGeometry& geometry, const TMoveOptions& options,
                    int x1, int y1, int x2, int y2);
// IsJumpMove: jump moves are on and the move goes two squares along a column or a row over a piece of
// either side.
bool IsJumpMove(const TBoard& board, const TModeGeometry& geometry, const TMoveOptions& options,
                int x1, int y1, int x2, int y2);
// IsBarrierMove: barrier moves are on and the move is the lake crossing from (x1, y1).
bool IsBarrierMove(const TBoard& board, const TModeGeometry& geometry, const TMoveOptions& options,
                   int x1, int y1, int x2, int y2);
// IsMultiSquareMove: the move runs more than one square along a clear column or row.
bool IsMultiSquareMove(const TBoard& board, const TModeGeometry& geometry, const TMoveOptions& options,
                       int x1, int y1, int x2, int y2);

// Special move kinds, tested in this order; the first that applies is the move's kind.
enum : uint8_t {
    smNone = 0, smDiagonal = 1, smJump = 2, smBarrier = 3, smMultiSquare = 4, smPowerTransfer = 5
};
// SpecialMoveKind returns the kind of the move: 1 diagonal (a Five), 2 jump (a Six), 3 barrier crossing
// (a Seven), 4 run (a Nine), 5 transfer between power squares (any mobile piece), 0 none.
uint8_t SpecialMoveKind(const TBoard& board, const TModeGeometry& geometry, const TMoveOptions& options,
                        int x1, int y1, int x2, int y2);

// MobileCount: live pieces of ranks 1..10 of the side in counts; 0 for a side other than 1 or 2.
inline int MobileCount(const TPieceCounts& counts, int side) {
    if (side != sdAI && side != sdOpponent) return 0;
    int n = 0;
    for (int r = 1; r <= 10; ++r) n += counts.of(r, side);
    return n;
}
// SpyFlagRowAllowed: false only for the Spy or the Flag on a lane column in row 3 or 4, the front rows
// of the opponent's setup.
bool SpyFlagRowAllowed(const TModeGeometry& geometry, int x, int y, int rank);

// The nine move-distance tables: the fewest single moves from one square to another on an empty board,
// 255 when either square is a lake.
enum TDistanceTable : uint8_t {
    dtPlain10, dtCaptain10, dtSergeant10,                 // 10 x 10 (Classic, Blitz)
    dtPlain11, dtCaptain11, dtSergeant11,                 // 11 x 11 without power squares
    dtPlain11Power, dtCaptain11Power, dtSergeant11Power,  // 11 x 11 with power-square transfers
    DistanceTableCount
};
// PrepareDistanceTables builds the tables if no reader has yet (the first reader builds them
// otherwise), so that a game's set-up pays for them and not its first search.
void PrepareDistanceTables();
// DistanceTableEntry reads a table at [y1][x1][y2][x2]; 255 for a square outside the table's board.
uint8_t DistanceTableEntry(TDistanceTable table, int x1, int y1, int x2, int y2);
// MoveDistance: the moves a piece of the rank needs from (x1, y1) to (x2, y2) in the mode. A Five uses
// the Captain table when diagonals are on, a Seven the Sergeant table when barrier moves are on, every
// other rank the plain table; Enhanced uses power squares unless they are disabled. 255 for a square
// outside the board, a bad mode or a bad power-square setting.
uint8_t MoveDistance(int mode, const TMoveOptions& options, int x1, int y1, int x2, int y2, int rank);
