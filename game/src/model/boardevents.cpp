// boardevents.cpp -- the receiver a game without a window reports to: it ignores everything but the pauses.
#include "boardevents.h"

#include "global.h"

namespace game {

void TBoardEvents::SquareChanged(int, int, bool, bool) {}
void TBoardEvents::SquareHidden(int, int) {}
void TBoardEvents::BoardShownNow() {}
void TBoardEvents::AllChanged() {}
void TBoardEvents::TraySlotChanged(int, int, int, bool) {}
void TBoardEvents::PieceSlides(int, int, int, int, bool) {}
void TBoardEvents::SlideEnded() {}
void TBoardEvents::Banner(const char*, const char*) {}
void TBoardEvents::BannerHidden() {}
void TBoardEvents::Message(const char*) {}
void TBoardEvents::MoveAlert(int, int, bool) {}
void TBoardEvents::Pause(int ms) { SleepMs(ms); }
void TBoardEvents::GameReset() {}

}  // namespace game
