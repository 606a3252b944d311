// modegeometry.cpp -- the board of each mode: piece counts, the piece list, barriers and their
// crossings, power squares and lanes.
#include "modegeometry.h"

#include <cstring>

#include "game.h"
#include "ini.h"

namespace game {

namespace {

// PiecesPerRank of the fixed modes, [rank 1..10].
constexpr uint8_t ClassicPerRank[11] = {0, 1, 1, 2, 3, 4, 4, 4, 5, 8, 1};
// Index 0 is unused; the ten counts of each table sum to that mode's MobilesPerSide below: 33 for
// Classic, 36 for Enhanced.
constexpr uint8_t EnhancedPerRank[11] = {0, 1, 1, 2, 3, 4, 5, 5, 6, 8, 1};

// Marks one square as impassable; SetModeGeometry clears the whole grid before any call.
void SetBarrier(TGame& game, int column, int row) { game.BarrierGrid[GridIndex(column, row)] = 1; }

// A crossing goes one way only, so SetModeGeometry sets each pair twice, once from each side.
void SetCrossing(TGame& game, int fromX, int fromY, int toX, int toY) {
    TBarrierCrossing& c = game.BarrierCrossings[GridIndex(fromX, fromY)];
    c.Valid = 1;
    c.ToX = static_cast<uint8_t>(toX);
    c.ToY = static_cast<uint8_t>(toY);
}

// Slots are filled from 1 upward and slot 0 is never written.
void FillPieceList(TGame& game) {
    int slot = 0;
    auto add = [&slot, &game](uint8_t rank, int count) {
        // The slot < 44 bound keeps large Blitz counts within 44 entries; pieces past it are
        // dropped without notice.
        for (int i = 0; i < count && slot < 44; ++i) {
            ++slot;
            game.PieceList[slot].AIRank = rank;
            game.PieceList[slot].UserRank = rank;
        }
    };
    add(rkFlag, 1);
    add(rkBomb, game.BombsPerSide);
    // Ranks go in ascending order here, and the Spy is added after them.
    for (int rank = 1; rank <= 9; ++rank) add(static_cast<uint8_t>(rank), game.PiecesPerRank[rank]);
    add(rkSpy, game.PiecesPerRank[rkSpy]);
}

}  // namespace

bool TGame::SetModeGeometry(int mode) {
    // This range check relies on gmClassic, gmEnhanced and gmBlitz being numbered in that order.
    if (mode < gmClassic || mode > gmBlitz) return false;
    // Step 1. Counts.
    if (mode == gmBlitz) {
        int mobiles = 0;
        for (int rank = 1; rank <= 10; ++rank) {
            // BlitzCounts[1..10] are the mobile ranks, and BlitzCounts[0] is read below as the
            // Bomb count.
            PiecesPerRank[rank] = ProgramOptions.BlitzCounts[rank];
            mobiles += ProgramOptions.BlitzCounts[rank];
        }
        MobilesPerSide = mobiles;
        BombsPerSide = ProgramOptions.BlitzCounts[0];
        // The 1 added here is the Flag: 20 mobiles and 4 Bombs make 25 pieces.
        PiecesPerSide = mobiles + BombsPerSide + 1;
    } else {
        const uint8_t* perRank = mode == gmClassic ? ClassicPerRank : EnhancedPerRank;
        // The count of bytes copied comes from PiecesPerRank itself, which is read with ranks
        // 1..10 like the 11-entry tables.
        std::memcpy(PiecesPerRank, perRank, sizeof PiecesPerRank);
        PiecesPerSide = mode == gmClassic ? 40 : 44;
        MobilesPerSide = mode == gmClassic ? 33 : 36;
        BombsPerSide = mode == gmClassic ? 6 : 7;
    }
    // Step 2. Piece list: Flag, Bombs, ranks 1..9, Spy.
    FillPieceList(*this);
    // Step 3. Mode and board size.
    GameMode = static_cast<uint8_t>(mode);
    // The chosen mode is also stored in the options.
    ProgramOptions.LastModeOption = mode;
    // Enhanced is 11 by 11; Classic and Blitz share the 10 by 10 board.
    BoardColumns = mode == gmEnhanced ? 11 : 10;
    BoardRows = BoardColumns;
    // Step 4. Barriers, crossings, power squares, lanes.
    std::memset(BarrierGrid, 0, sizeof BarrierGrid);
    // All four parts are reset first so that nothing from the previous mode's board stays behind.
    for (TBarrierCrossing& c : BarrierCrossings) c.Valid = 0;
    std::memset(PowerColumns, 0, sizeof PowerColumns);
    LaneColumns.reset();
    if (mode == gmEnhanced) {
        // Enhanced has two barriers of columns 3-4 and 8-9 over rows 5..7. A crossing leaps each
        // barrier sideways (2 to 5, 7 to 10) or lengthwise from row 4 to row 8.
        for (int row = 5; row <= 7; ++row) {
            for (int column : {3, 4, 8, 9}) SetBarrier(*this, column, row);
            SetCrossing(*this, 2, row, 5, row);
            SetCrossing(*this, 5, row, 2, row);
            SetCrossing(*this, 7, row, 10, row);
            SetCrossing(*this, 10, row, 7, row);
        }
        for (int column : {3, 4, 8, 9}) {
            SetCrossing(*this, column, 4, column, 8);
            SetCrossing(*this, column, 8, column, 4);
        }
        // The three power squares are columns 1, 6 and 11 of row 6, the middle row of eleven.
        PowerColumns[1] = PowerColumns[6] = PowerColumns[11] = 1;
        PowerRow = 6;
        // The lanes are exactly the columns that hold no barrier square.
        for (int column : {1, 2, 5, 6, 7, 10, 11}) LaneColumns.set(column);
    } else {
        // Classic and Blitz have barriers in columns 3-4 and 7-8 over rows 5..6. Crossings run
        // from 2 to 5 and 6 to 9 across rows, and from row 4 to row 7 along columns.
        for (int row = 5; row <= 6; ++row) {
            for (int column : {3, 4, 7, 8}) SetBarrier(*this, column, row);
            SetCrossing(*this, 2, row, 5, row);
            SetCrossing(*this, 5, row, 2, row);
            SetCrossing(*this, 6, row, 9, row);
            SetCrossing(*this, 9, row, 6, row);
        }
        for (int column : {3, 4, 7, 8}) {
            SetCrossing(*this, column, 4, column, 7);
            SetCrossing(*this, column, 7, column, 4);
        }
        // With PowerColumns cleared and PowerRow 0, these modes have no power squares.
        PowerRow = 0;
        for (int column : {1, 2, 5, 6, 9, 10}) LaneColumns.set(column);
    }
    // ListSetupFiles adds ModeFolder to its path, so each mode keeps its own setup files.
    ModeFolder = mode == gmClassic ? "Classic/" : mode == gmEnhanced ? "Enhanced/" : "Blitz/";
    return true;
}

}  // namespace game
