// global.cpp -- the program's state beside the game, the calibrated sleep and the program's end.
#include "global.h"

#include <chrono>
#include <thread>

#include "movefile.h"
#include "boardevents.h"
#include "platform.h"
#include "tavik/tavikai.h"

namespace game {

std::string WindowsUserName;

std::string DataFolder, ExeFolder, TempMoveFileName, InstalledDataFolder;

int32_t MinimumSleepMs = 1;

const int32_t AttackPauseMs[6] = {0, 1500, 1000, 500, 200, 50};
const int32_t StepDelayMs[6] = {0, 750, 500, 250, 100, 10};
const int32_t AnimationPauseMs[6] = {0, 375, 250, 125, 50, 0};

TDebugSettings DebugSettings = {0, 1, 1};

// A pause holds the thread. A move's steps, a Redo's, the setups' placement, the game's result and the
// Flag shown at its end no longer come here: the view plays them from its queue on timers. What still
// does has no step to continue from (the rules run without a window, the view's drawings made outside
// its steps, the setup's name shown while a setup is made), so no timer serves there yet.
std::function<void(int)> PauseFunction = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };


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
