// global.h -- the game program's whole state for the one game on screen: the position buffers it trades
// with the library, the game's names and files, the mode geometry and the turn bookkeeping. Each block
// names the module that writes it.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

#include "tavik/records.h"

namespace game {

// TGameState: the code every window handler consults.
enum TGameState : uint8_t {
    gsIdle = 0,                 // no game on the board
    gsCreatingSetup = 1,        // the user is creating a setup
    gsPlaying = 2,              // playing, nothing unsaved
    gsPlayingUnsaved = 3,       // playing, with unsaved moves
    gsGameOver = 4,
    gsAutoplayRunning = 5,
    gsAutoplayPaused = 6,
    gsAutoplaySaveRequested = 7
};

// TGameStatus: the turn bookkeeping.
struct TGameStatus {
    uint8_t State;              // TGameState
    uint8_t Winner;             // TGameResult of the game that just ended, else 0
    uint8_t EndReason;          // TGameEndReason of that game, else 0
    double MoveElapsed;         // days
    double MoveStartTime;       // days since 30 December 1899
};

// TPieceSlot: one entry of the piece list; the entry's index is its tray slot for both sides.
struct TPieceSlot {
    uint8_t AIPlaced;
    uint8_t AIRank;
    uint8_t UserPlaced;
    uint8_t UserRank;
};

// TBarrierCrossing: where a rank-7 piece lands when it crosses the barrier beside its square.
struct TBarrierCrossing {
    uint8_t Valid;
    uint8_t ToX;
    uint8_t ToY;
};

// Block global: position buffers, exchanged raw with the library.
extern TBoard GameBoard;
extern TBoard StartingBoard;
extern TMoveHistory GameMoveHistory;          // [1..2000], record n = ply n
extern TPositionHistory GamePositionHistory;  // [1..2000], snapshot after ply n
extern TPieceCounts RemainingPieces;
extern int32_t CurrentMoveNumber;
extern int32_t LastMoveNumber;

// Block global: game facts.
extern uint8_t ComputerStarts;
extern uint8_t AIWillAcceptDraw;
extern uint8_t LoadedLottoRank;               // 255 = none
extern uint8_t AISetupWasBombed;
extern uint8_t ComputerSetupRandom;
extern uint8_t UserSetupRandom;
extern std::string ComputerSetupName;
extern std::string UserSetupName;
extern std::string GameFileName;
extern std::string GameFileAuthor;
extern std::string GameFileComment;
extern std::string GameLogPath;
extern std::string UserSetupFile;
extern std::string WindowsUserName;

// Block global: folders and files. Folders end in "/".
extern std::string DataFolder;
extern std::string ExeFolder;
extern std::string TempMoveFileName;
extern std::string ModeFolder;
// InstalledDataFolder holds the read-only default data copied into a new data folder; empty means
// ExeFolder + "../share/tavik/".
extern std::string InstalledDataFolder;

// Block boardmgt: mode geometry, filled by SetGameMode.
extern uint8_t GameMode;
extern int BoardColumns;
extern int BoardRows;
extern int PiecesPerSide;
extern int MobilesPerSide;
extern int BombsPerSide;
extern int PowerRow;                          // 0 when the mode has no power squares
extern uint8_t PowerColumns[12];              // [column 1..11], 1 on power-square columns
extern uint8_t PiecesPerRank[11];             // [rank 1..10], 10 = Spy
extern TPieceSlot PieceList[45];              // [slot 1..44]
extern uint8_t BarrierGrid[121];              // (row - 1) * 11 + (column - 1), 1 on a barrier square
extern TBarrierCrossing BarrierCrossings[121];  // same indexing
extern std::bitset<12> LaneColumns;           // [column 1..11]
extern int32_t DirectionTables[3][4][2];      // [jump, diagonal, orthogonal][direction][dx, dy]

// Block global: turn and display bookkeeping.
extern uint8_t MovablePieces[121];            // (row - 1) * 11 + (column - 1)
// The computer's last-move mark: set, its square, and the turn it belongs to (the CurrentMoveNumber of
// the position the computer's move left). It shows only on that turn of a game in play.
extern uint8_t LastMoveMarked;
extern uint8_t LastMoveX, LastMoveY;
extern int32_t LastMoveTurn;
extern uint8_t GameHelpShown;
extern uint8_t AutoplaySpeed;                 // 1..5
extern int32_t MinimumSleepMs;
extern uint8_t TimerTicked;
extern TGameStatus GameStatus;
// SearchRunning is set while the library searches the computer's move; the board takes no input then.
extern bool SearchRunning;

// Speed tables, milliseconds, [AutoplaySpeed 1..5].
extern const int32_t AttackPauseMs[6];
extern const int32_t StepDelayMs[6];
extern const int32_t AnimationPauseMs[6];

struct TDebugSettings {
    uint8_t DebugOn;
    uint8_t DebugRoutes;
    int32_t LastPly;                          // 1..7
};
extern TDebugSettings DebugSettings;

// GridIndex is the index of (column, row) in the 11 x 11 byte grids; both 1..11.
inline int GridIndex(int column, int row) { return (row - 1) * 11 + (column - 1); }
// OnGrid tells whether (column, row) lies in the 11 x 11 grid of the board tables, whatever the mode:
// what may be read or written in them.
inline bool OnGrid(int column, int row) { return column >= 1 && column <= 11 && row >= 1 && row <= 11; }
// OnBoard tells whether (column, row) lies on the current mode's board (so also in the grid).
inline bool OnBoard(int column, int row) { return OnGrid(column, row) && column <= BoardColumns && row <= BoardRows; }
// IsBoardSquare tells whether (column, row) is a square a piece can stand on in the current mode:
// on the play area and not a lake.
inline bool IsBoardSquare(int column, int row) {
    return OnBoard(column, row) && GameBoard.at(column, row).Occupant != sdNone;
}
// IsBarrierSquare tells whether (column, row) is a barrier square of the current mode.
inline bool IsBarrierSquare(int column, int row) {
    return OnGrid(column, row) && BarrierGrid[GridIndex(column, row)] != 0;
}

// PauseFunction blocks the thread for the given milliseconds; SleepMs goes through it so tests can
// make the waits instant.
extern std::function<void(int)> PauseFunction;

// ResetGame empties the game on screen: the board, histories, counts, trays and names, state 0.
void ResetGame();
// TrayTakePiece marks the highest-numbered free slot of the rank placed; TrayReturnPiece frees the
// lowest-numbered placed one. No matching slot changes nothing.
void TrayTakePiece(int rank, int side);
void TrayReturnPiece(int rank, int side);
// CalibrateSleep measures the system timer's real granularity into MinimumSleepMs.
void CalibrateSleep();
// SleepMs blocks for ms milliseconds when ms >= MinimumSleepMs; shorter delays return at once.
void SleepMs(int32_t ms);
// LibraryMessageCount counts the library's messages shown by the program, so that a command can tell
// whether the library has already explained a failure.
extern int LibraryMessageCount;
// TempSetupFilePath is the file that hands a setup not saved by the user to the new game: "Temp.set"
// in the data folder.
std::string TempSetupFilePath();
// EndApplicationFunction closes the main window for good and leaves the message loop; the application
// installs it.
extern std::function<void()> EndApplicationFunction;
// ExitProgram deletes the temporary files, tells the library, and ends the application.
void ExitProgram();
// FinalizeGame is the end-of-game hook; nothing is left to do there.
void FinalizeGame();
// NowAsDays is the current local time as days since 30 December 1899.
double NowAsDays();

}  // namespace game
