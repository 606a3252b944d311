// boardpainter.h -- the window's side of the game's events: each report of the rules becomes the drawing,
// sliding, banner, box or sound that shows it on the painter's board view.
#pragma once

#include "boardevents.h"

namespace game {

class TBoardView;

class TBoardPainter : public TBoardEvents {
public:
    // A painter without a view draws nothing; its boxes, sounds and pauses go on.
    explicit TBoardPainter(TBoardView* view = nullptr) : View(view) {}
    // Attach makes the painter draw on view from now on; nullptr for none.
    void Attach(TBoardView* view) { View = view; }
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
    TBoardView* View;
};

}  // namespace game
