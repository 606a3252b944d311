// boardpainter.h -- the window's side of the game's events: each report of the rules becomes the drawing,
// sliding, banner, box or sound that shows it on the painter's board view.
#pragma once

#include <deque>
#include <functional>

#include "boardevents.h"
#include "gameflow.h"

namespace game {

class TBoardView;

class TBoardPainter : public TBoardEvents {
public:
    // A painter without a view draws nothing; its boxes, sounds and pauses go on.
    explicit TBoardPainter(TBoardView* view = nullptr);
    // Attach makes the painter draw on view from now on; nullptr for none. Steps kept or under way for the
    // view before are dropped, their done never called.
    void Attach(TBoardView* view);
    void SquareChanged(int x, int y, bool reveal, bool markLast) override;
    void SquareHidden(int x, int y) override;
    void BoardShownNow() override;
    void AllChanged() override;
    void TraySlotChanged(int slot, int rank, int side, bool normal) override;
    void PieceSlides(int x1, int y1, int x2, int y2, bool bounce) override;
    void SlideEnded() override;
    void Banner(const char* left, const char* right) override;
    void BannerHidden() override;
    void Message(const char* text) override;
    void MoveAlert(int x, int y, bool attack) override;
    void Pause(int ms) override;
    void GameReset() override;

    // The steps of a move. Between BeginSteps and PlaySteps the reports are kept as steps, each with a
    // copy of what its squares show at that moment, so that the game going on does not show early.
    // PlaySteps shows them in order, the pauses, slides and the alert tone on the window's timers while
    // the window goes on with its event loop, and calls done once the last has been shown. A report made
    // outside BeginSteps is a step of its own: shown at once when nothing plays, after the steps under
    // way otherwise, its pause and slide on the timers as well. Nothing here holds the window's thread.
    // From BeginSteps until done has been called, and while reports made outside BeginSteps play, the
    // painter tells the view's game flow that steps are shown (TGameFlow::StepsShown).
    void BeginSteps();
    // done takes the game flow's token when PlaySteps is called, and acts only if that flow is still the
    // one in play when the last step has been shown (TGameFlow::Guarded).
    void PlaySteps(std::function<void()> done);
    // Draws keeps a drawing of the view's own (a status text) as a step, in its place among the reports.
    void Draws(std::function<void()> draw);
    // WhenShown runs then once the steps under way have been shown (at once when none play): a control
    // pressed meanwhile acts after them, as it would after a pause that held the window, if the flow it
    // was pressed in is still the one in play then.
    void WhenShown(std::function<void()> then);

    // StepsAtOnce plays the steps one after the other without the event loop, their pauses made through
    // HoldAtOnce, each step in order: the tests' instant pacing. The program never sets it.
    static bool StepsAtOnce;
    // HoldAtOnce is the instant pacing's pause: the game's own pause without a window (TBoardEvents::Pause),
    // which the tests answer at once through the pause hook. The window's paths never reach it.
    void HoldAtOnce(int ms);

private:
    // A step shows one report and calls next when it is over: at once, or from a timer.
    using TStep = std::function<void(std::function<void()> next)>;
    void Add(TStep step);
    void PlayNext();
    // SetPlaying tells the flow whether steps are shown now (recording or running).
    void SetPlaying(bool recording, bool running);
    // Guarded wraps a continuation in the flow's token; without a view it runs as it is.
    std::function<void()> Guarded(std::function<void()> then) const;

    TBoardView* View;
    // Flow is the game flow of the view's game, while there is a view.
    TGameFlow* Flow = nullptr;
    std::deque<TStep> Steps;
    std::function<void()> Done;
    bool Recording = false;
    bool Running = false;
};

}  // namespace game
