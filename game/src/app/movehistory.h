// movehistory.h -- the Game menu's steps through the history (undoredo does the work on the board), and
// game logs played back. Autoplay replays a log's plies two at a time under the Play, Pause, Stop, Save and speed
// controls of the main window, drawn on its board view, one pass at a time from the event loop. The main
// window holds the commands (TFormMain::MoveHistory) and they reach the view through it.
#pragma once

#include <cstdint>
#include <functional>

#include "undoredo.h"

namespace game {

class TFormMain;

class TMoveHistoryCommands {
public:
    explicit TMoveHistoryCommands(TFormMain& window) : Window(window) {}

    // The Game menu's commands.
    void CmdGameUndo();
    void CmdGameRedo();
    void CmdGameStartOver();

    // AutoplayGameLog starts the replay of the log GameLogPath and returns; the replay runs in states 5 to 7
    // from the event loop, paced by timers, and ends in state 0 with the options it changed restored, then
    // runs finished (the caller resets the game there).
    void AutoplayGameLog(std::function<void()> finished = nullptr);
    // PrepareAutoplay puts the log's start position on the board and shows the computer's first ply when it
    // began, so that every step starts with a user ply; it shows them on the view's timers and then calls
    // then with false, after the message, when the library does not take the position, else with true.
    void PrepareAutoplay(std::function<void(bool ready)> then = {});
    // AutoplayLoop starts the passes of the replay on the board as it stands: while the state is 5, 6 or 7
    // each pass makes a step (the next two plies between the pauses of the speed), shows the pause or saves;
    // the controls change the state between passes. It returns at once; finished runs when the state has
    // left 5 to 7.
    void AutoplayLoop(std::function<void()> finished = nullptr);
    // HideAutoplayControls hides the autoplay panel and gives the menu back.
    void HideAutoplayControls();

private:
    TFormMain& Window;
};

// AutoplayUnderWay is true from AutoplayGameLog or AutoplayLoop until the replay has ended.
bool AutoplayUnderWay();

// AutoplayPassDone is told after each pass; tests press the controls there.
extern std::function<void()> AutoplayPassDone;
// AutoplayWaitFunction runs done after ms milliseconds on a single-shot timer, the window going on
// meanwhile; tests make the replay's pauses instant.
extern std::function<void(int ms, std::function<void()> done)> AutoplayWaitFunction;

}  // namespace game
