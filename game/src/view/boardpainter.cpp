// boardpainter.cpp -- the rules' reports drawn on the main window.
#include "boardpainter.h"


#include "animations.h"
#include "boardview.h"
#include "implementmove.h"
#include "info.h"
#include "ini.h"
#include "messagebox.h"
#include "piecerep.h"
#include "sounds.h"

namespace game {

void TBoardPainter::SquareChanged(int x, int y, bool reveal, bool markLast) {
    if (View) View->DrawSquare(x, y, reveal, markLast);
}

void TBoardPainter::SquareHidden(int x, int y) {
    if (View) View->HideSquarePanel(x, y);
}

void TBoardPainter::BoardShownNow() {
    if (View) View->PanelBoard->repaint();
}

void TBoardPainter::AllChanged() {
    if (!View) return;
    View->DrawAllSquares();
    View->DrawAllTrays();
}

void TBoardPainter::GameReset() {
    if (View) View->StopDrag();
}

void TBoardPainter::TraySlotChanged(int slot, int rank, int side, bool normal) {
    if (View) View->DrawTraySlot(slot, rank, side, normal);
}

void TBoardPainter::PieceSlides(int x1, int y1, int x2, int y2, bool bounce) {
    if (View) View->AnimateMove(x1, y1, x2, y2, bounce);
}

void TBoardPainter::SlideEnded() {
    if (View) View->HideAnimatedPiece();
}

void TBoardPainter::Banner(const char* left, const char* right) {
    if (View) View->ShowBanner(left, right);
}

void TBoardPainter::BannerHidden() {
    if (View) View->HideBanner();
}

void TBoardPainter::Message(const char* text) { MessageDlg(text, MsgKind::Error, mbOK); }

void TBoardPainter::MoveAlert(int x, int y, bool attack) {
    if (ProgramOptions.MoveAlertsOption == 0 && !attack) {
        SquareHidden(x, y);
        BoardShownNow();
        Pause(FlashDelayMs());
        SquareChanged(x, y, false, false);
        BoardShownNow();
        Pause(FlashDelayMs());
    } else if (ProgramOptions.MoveAlertsOption == 1) {
        PlayMoveAlertSound();
    }
}

}  // namespace game
