// global.cpp -- the program's state, the game reset, the calibrated sleep and the program's end.
#include "global.h"

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "movefile.h"
#include "boardevents.h"
#include "platform.h"
#include "tavik/tavikai.h"

namespace game {

TBoard GameBoard;
TBoard StartingBoard;
TMoveHistory GameMoveHistory;
TPositionHistory GamePositionHistory;
TPieceCounts RemainingPieces;
int32_t CurrentMoveNumber = 1;
int32_t LastMoveNumber = 0;

uint8_t ComputerStarts = 0;
uint8_t AIWillAcceptDraw = 0;
uint8_t LoadedLottoRank = 255;
uint8_t AISetupWasBombed = 0;
uint8_t ComputerSetupRandom = 0;
uint8_t UserSetupRandom = 0;
std::string ComputerSetupName, UserSetupName, GameFileName, GameFileAuthor, GameFileComment, GameLogPath,
    UserSetupFile, WindowsUserName;

std::string DataFolder, ExeFolder, TempMoveFileName, ModeFolder = "Classic/", InstalledDataFolder;

uint8_t GameMode = gmClassic;
int BoardColumns = 10, BoardRows = 10, PiecesPerSide = 40, MobilesPerSide = 33, BombsPerSide = 6, PowerRow = 0;
uint8_t PowerColumns[12];
uint8_t PiecesPerRank[11];
TPieceSlot PieceList[45];
uint8_t BarrierGrid[121];
TBarrierCrossing BarrierCrossings[121];
std::bitset<12> LaneColumns;
int32_t DirectionTables[3][4][2];

uint8_t MovablePieces[121];
int32_t LastMoveTurn = 0;
uint8_t LastMoveMarked = 0, LastMoveX = 0, LastMoveY = 0, GameHelpShown = 0, AutoplaySpeed = 2, TimerTicked = 0;
int32_t MinimumSleepMs = 1;
TGameStatus GameStatus;
bool SearchRunning = false;

const int32_t AttackPauseMs[6] = {0, 1500, 1000, 500, 200, 50};
const int32_t StepDelayMs[6] = {0, 750, 500, 250, 100, 10};
const int32_t AnimationPauseMs[6] = {0, 375, 250, 125, 50, 0};

TDebugSettings DebugSettings = {0, 1, 1};

// A pause holds the thread. A move's steps, a Redo's, the setups' placement, the game's result and the
// Flag shown at its end no longer come here: the view plays them from its queue on timers. What still
// does has no step to continue from (the rules run without a window, the view's drawings made outside
// its steps, the setup's name shown while a setup is made), so no timer serves there yet.
std::function<void(int)> PauseFunction = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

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

double NowAsDays() {
    // Unix day 0 is day 25569 of the date-time scale.
    using namespace std::chrono;
    const auto now = system_clock::now();
    const double seconds = duration_cast<duration<double>>(now.time_since_epoch()).count();
    return 25569.0 + seconds / 86400.0;
}

void CalibrateSleep() {
    // The shortest sleep the system honours is measured by sleeping it; nothing here runs the event
    // loop, so a reset inside a handler cannot start other handlers.
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    MinimumSleepMs = ElapsedMilliseconds(t0, std::chrono::steady_clock::now());
}

void SleepMs(int32_t ms) {
    if (ms < MinimumSleepMs || ms <= 0) return;
    if (PauseFunction) PauseFunction(ms);
}

void ResetGame() {
    // Step 1. Timer calibration.
    TimerTicked = 0;
    CalibrateSleep();
    // Step 2. Empty histories and board.
    std::memset(&GameMoveHistory, 0, sizeof GameMoveHistory);
    std::memset(&GameBoard, 0, sizeof GameBoard);
    std::memset(&GamePositionHistory, 0, sizeof GamePositionHistory);
    // Step 3. Remaining pieces.
    for (int side = 1; side <= 2; ++side) {
        for (int rank = 1; rank <= 10; ++rank) RemainingPieces.of(rank, side) = PiecesPerRank[rank];
        RemainingPieces.of(rkFlag, side) = 1;
        RemainingPieces.of(rkBomb, side) = static_cast<uint8_t>(BombsPerSide);
    }
    // Step 4. Play squares empty, barriers left at 0; the back rows cannot hold ranks 1-3 or the Spy.
    for (int row = 1; row <= BoardRows; ++row) {
        for (int column = 1; column <= BoardColumns; ++column) {
            TBoardSquare& square = GameBoard.at(column, row);
            if (!IsBarrierSquare(column, row)) square.Occupant = sdEmpty;
            const bool backRow = row == 1 || row == BoardRows;
            for (int rank = 1; rank <= 10; ++rank) {
                const bool excluded = backRow && (rank <= 3 || rank == 10);
                square.PossibleRanks[rank - 1] = excluded ? 0 : 1;
            }
        }
    }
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
    BoardEvents->GameReset();
    AIWillAcceptDraw = 0;
    // Step 10. Show it.
    BoardEvents->AllChanged();
}

void TrayTakePiece(int rank, int side) {
    for (int slot = std::min(PiecesPerSide, 44); slot >= 1; --slot) {
        TPieceSlot& entry = PieceList[slot];
        uint8_t& placed = side == sdAI ? entry.AIPlaced : entry.UserPlaced;
        const int slotRank = side == sdAI ? entry.AIRank : entry.UserRank;
        if (slotRank == rank && !placed) {
            placed = 1;
            BoardEvents->TraySlotChanged(slot, rank, side, false);
            return;
        }
    }
}

void TrayReturnPiece(int rank, int side) {
    for (int slot = 1; slot <= PiecesPerSide && slot <= 44; ++slot) {
        TPieceSlot& entry = PieceList[slot];
        uint8_t& placed = side == sdAI ? entry.AIPlaced : entry.UserPlaced;
        const int slotRank = side == sdAI ? entry.AIRank : entry.UserRank;
        if (slotRank == rank && placed) {
            placed = 0;
            BoardEvents->TraySlotChanged(slot, rank, side, true);
            return;
        }
    }
}

int LibraryMessageCount = 0;

std::function<void()> EndApplicationFunction;

std::string TempSetupFilePath() { return DataFolder + "Temp.set"; }

void ExitProgram() {
    DeleteExistingFile(TempMoveFileName);
    DeleteExistingFile(TempSetupFilePath());
    AITerminate();
    if (EndApplicationFunction) EndApplicationFunction();
}

void FinalizeGame() {}

}  // namespace game
