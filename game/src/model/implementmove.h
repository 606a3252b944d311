// implementmove.h -- a decided move carried out on the game's board (TGame's members defined in
// implementmove.cpp): the slide, the reveal of an attack, the losers back to their trays, the remaining
// pieces kept, and the game's end decided. Each step is reported to the game's events.
#pragma once

#include <cstdint>

#include "game.h"
#include "tavik/records.h"

namespace game {

// TReplay marks, while it lives, the moves carried out as replays of recorded plies. In play the
// computer's move comes with the move alert, slides and is marked as its last move, the user's move
// does not slide (he has dragged the piece there), and every attack puts up the "Attack!" banner. In a
// replay every move slides, none comes with the alert or the mark, and an attack puts up the banner only
// with attackBanner.
class TReplay {
public:
    TReplay(TGame& game, bool attackBanner);
    ~TReplay();
    TReplay(const TReplay&) = delete;
    TReplay& operator=(const TReplay&) = delete;

private:
    TGame& Game;
    bool WasReplaying;
    bool HadAttackBanner;
};

// FlashDelayMs is the Flash Delay option kept within 0..MaxFlashDelayMs, so a hand-edited value cannot
// freeze the program.
constexpr int MaxFlashDelayMs = 2000;
int FlashDelayMs();

}  // namespace game
