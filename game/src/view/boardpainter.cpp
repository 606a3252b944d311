// boardpainter.cpp -- the rules' reports drawn on the main window.
#include "boardpainter.h"

#include "animations.h"
#include "boardview.h"
#include "info.h"
#include "messagebox.h"
#include "piecerep.h"
#include "sounds.h"

namespace game {

TBoardPainter BoardPainter;

void TBoardPainter::SquareChanged(int x, int y, bool reveal, bool markLast) { DrawSquare(x, y, reveal, markLast); }

void TBoardPainter::SquareHidden(int x, int y) { HideSquarePanel(x, y); }

void TBoardPainter::BoardShownNow() {
    if (BoardView) BoardView->PanelBoard->repaint();
}

void TBoardPainter::AllChanged() {
    DrawAllSquares();
    DrawAllTrays();
}

void TBoardPainter::TraySlotChanged(int slot, int rank, int side, bool normal) { DrawTraySlot(slot, rank, side, normal); }

void TBoardPainter::PieceSlides(int x1, int y1, int x2, int y2, bool bounce) { AnimateMove(x1, y1, x2, y2, bounce); }

void TBoardPainter::SlideEnded() { HideAnimatedPiece(); }

void TBoardPainter::Banner(const char* left, const char* right) { ShowBanner(left, right); }

void TBoardPainter::BannerHidden() { HideBanner(); }

void TBoardPainter::Message(const char* text) { MessageDlg(text, MsgKind::Error, mbOK); }

void TBoardPainter::Sound(TSound sound) {
    if (sound == TSound::MoveAlert) PlayMoveAlertSound();
}

}  // namespace game
