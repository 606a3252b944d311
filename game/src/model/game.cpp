// game.cpp -- the game's reset and its trays.
#include "game.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "boardevents.h"

namespace game {

namespace {

std::mt19937& Random() {
    static std::mt19937 generator;
    return generator;
}

void SeedRandom() {
    Random().seed(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

// The direction tables in their fixed scan order: jump, diagonal, orthogonal.
constexpr int32_t Directions[3][4][2] = {
    {{0, 2}, {2, 0}, {-2, 0}, {0, -2}},
    {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}},
    {{0, 1}, {1, 0}, {-1, 0}, {0, -1}}};

}  // namespace

TGame::TGame(TBoardEvents& events) : Events(events) {}

void TGame::ResetGame() {
    // Nothing made for the game that was on the board acts on the empty one.
    Flow.NewFlow();
    // Step 1. Timer calibration.
    CalibrateSleep();
    // Step 2. Empty histories (the board is emptied with step 4).
    std::memset(&GameMoveHistory, 0, sizeof GameMoveHistory);
    std::memset(&GamePositionHistory, 0, sizeof GamePositionHistory);
    // Step 3. Remaining pieces.
    for (int side = 1; side <= 2; ++side) {
        for (int rank = 1; rank <= 10; ++rank) RemainingPieces.of(rank, side) = PiecesPerRank[rank];
        RemainingPieces.of(rkFlag, side) = 1;
        RemainingPieces.of(rkBomb, side) = static_cast<uint8_t>(BombsPerSide);
    }
    // Step 4. The board emptied.
    EmptyBoard(GameBoard);
    // Step 5. Every piece back in the trays.
    for (int slot = 1; slot <= PiecesPerSide && slot <= 44; ++slot) {
        PieceList[slot].AIPlaced = 0;
        PieceList[slot].UserPlaced = 0;
    }
    // Step 6. Direction tables; fresh random sequence.
    std::memcpy(DirectionTables, Directions, sizeof DirectionTables);
    SeedRandom();
    // Step 7. Counters.
    LastMoveNumber = 0;
    CurrentMoveNumber = 1;
    AutoplaySpeed = 2;
    ComputerStarts = static_cast<uint8_t>(Random()() & 1u);
    LoadedLottoRank = 255;
    // Step 8. Names.
    GameFileName.clear();
    GameFileAuthor.clear();
    GameFileComment.clear();
    ComputerSetupName.clear();
    UserSetupName.clear();
    AISetupWasBombed = 0;
    // Step 9. State.
    GameStatus.State = gsIdle;
    GameStatus.Winner = 0;
    GameStatus.EndReason = 0;
    Events.GameReset();
    AIWillAcceptDraw = 0;
    // Step 10. Show it.
    Events.AllChanged();
}

void TGame::EmptyBoard(TBoard& board) const {
    std::memset(&board, 0, sizeof board);
    // Play squares empty, barriers left at 0; the back rows cannot hold ranks 1-3 or the Spy.
    for (int row = 1; row <= BoardRows; ++row) {
        for (int column = 1; column <= BoardColumns; ++column) {
            TBoardSquare& square = board.at(column, row);
            if (!IsBarrierSquare(column, row)) square.Occupant = sdEmpty;
            const bool backRow = row == 1 || row == BoardRows;
            for (int rank = 1; rank <= 10; ++rank) {
                const bool excluded = backRow && (rank <= 3 || rank == 10);
                square.PossibleRanks[rank - 1] = excluded ? 0 : 1;
            }
        }
    }
}

void TGame::TrayTakePiece(int rank, int side) {
    for (int slot = std::min(PiecesPerSide, 44); slot >= 1; --slot) {
        TPieceSlot& entry = PieceList[slot];
        uint8_t& placed = side == sdAI ? entry.AIPlaced : entry.UserPlaced;
        const int slotRank = side == sdAI ? entry.AIRank : entry.UserRank;
        if (slotRank == rank && !placed) {
            placed = 1;
            Events.TraySlotChanged(slot, rank, side, false);
            return;
        }
    }
}

void TGame::TrayReturnPiece(int rank, int side) {
    for (int slot = 1; slot <= PiecesPerSide && slot <= 44; ++slot) {
        TPieceSlot& entry = PieceList[slot];
        uint8_t& placed = side == sdAI ? entry.AIPlaced : entry.UserPlaced;
        const int slotRank = side == sdAI ? entry.AIRank : entry.UserRank;
        if (slotRank == rank && placed) {
            placed = 0;
            Events.TraySlotChanged(slot, rank, side, true);
            return;
        }
    }
}

}  // namespace game
