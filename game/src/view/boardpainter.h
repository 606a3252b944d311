// boardpainter.h -- the window's side of BoardEvents: each report of the rules becomes the drawing,
// sliding, banner, box or sound that shows it on the painter's board view.
#pragma once

#include "boardevents.h"

namespace game {

class TBoardView;

class TBoardPainter : public TBoardEvents {
public:
    // A painter without a view draws nothing; its boxes, sounds and pauses go on.
    explicit TBoardPainter(TBoardView* view = nullptr) : View(view) {}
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
    void GameReset() override;

private:
    TBoardView* const View;
};

// BoardPainter is the one the application installs while there is no main window; the window installs
// its view's own painter for its lifetime.
extern TBoardPainter BoardPainter;

}  // namespace game
