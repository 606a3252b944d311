// global.h -- the game program's state beside the game (game.h owns that): its folders and files, the
// timer, the debug settings and the program's end, with the records the game's state is made of.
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

// Block global: folders and files. Folders end in "/".
extern std::string DataFolder;
extern std::string ExeFolder;
extern std::string TempMoveFileName;
// InstalledDataFolder holds the read-only default data copied into a new data folder; empty means
// ExeFolder + "../share/tavik/".
extern std::string InstalledDataFolder;

// Block global: the shortest sleep the system honours.
extern int32_t MinimumSleepMs;
extern std::string WindowsUserName;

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
// PauseFunction blocks the thread for the given milliseconds; SleepMs goes through it so tests can
// make the waits instant.
extern std::function<void(int)> PauseFunction;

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
