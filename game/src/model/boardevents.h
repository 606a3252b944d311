// boardevents.h -- what the rules tell the window. The model changes GameBoard, the trays and the game
// state itself, then reports each step here in the order a player must see it; the window implements
// TBoardEvents and draws. With no window installed every report but the pause is ignored, so the rules
// run the same in a test without a window.
#pragma once

namespace game {

class TBoardEvents {
public:
    virtual ~TBoardEvents() = default;
    // SquareChanged: square (x, y) shows what GameBoard holds now; reveal shows a computer piece's rank,
    // markLast marks the square as the computer's last move.
    virtual void SquareChanged(int x, int y, bool reveal, bool markLast);
    // SquareHidden: the piece on (x, y) blinks out for the move alert.
    virtual void SquareHidden(int x, int y);
    // BoardShownNow: what changed on the board reaches the screen before the next pause.
    virtual void BoardShownNow();
    // AllChanged: every square and tray slot shows the state anew.
    virtual void AllChanged();
    // TraySlotChanged: a tray slot's piece was placed (normal false) or came back (normal true).
    virtual void TraySlotChanged(int slot, int rank, int side, bool normal);
    // PieceSlides: the piece of (x1, y1) slides to (x2, y2), bouncing back for an attack; the sliding
    // copy stays over the board until SlideEnded.
    virtual void PieceSlides(int x1, int y1, int x2, int y2, bool bounce);
    virtual void SlideEnded();
    // Banner: two words on the barrier banners; BannerHidden takes them away.
    virtual void Banner(const char* left, const char* right);
    virtual void BannerHidden();
    // Message: a step the rules refused, or a file the model could not write, explained to the user in
    // an error box.
    virtual void Message(const char* text);
    // MoveAlert: the computer's move from (x, y) is about to be shown, an attack or a move onto an empty
    // square. The window alerts the user as the Move Alerts option says: the piece blinks out and back
    // before a move onto an empty square, or the alert sound plays.
    virtual void MoveAlert(int x, int y, bool attack);
    // Pause: what the game reports next shows ms milliseconds later. Without a window the game is held
    // that long (SleepMs); the window waits on its timers instead and goes on with its event loop.
    virtual void Pause(int ms);
    // GameReset: the game was reset to none on the board; nothing the window holds of the game before (a
    // piece in the user's hand) stays.
    virtual void GameReset();
};

}  // namespace game
