// animations.h -- moves shown as movement: a piece slides from its square to its target (and back for
// an attack), and both setups appear piece by piece at game start. Every pause comes from the speed
// tables at AutoplaySpeed and waits on the view's timers (the tests' instant pacing holds it at once).
// The animations are the board view's (TBoardView, defined in animations.cpp); here are their pace and
// the program's random numbers.
#pragma once

namespace game {

// SlideMsPerPixel paces a slide so that it can be followed at every speed: the slide owes this many
// milliseconds per pixel; on the view's timers it takes them all, in the instant pacing it pays them in
// pauses of at least SlidePauseChunkMs.
// 0 slides at repaint speed.
extern int SlideMsPerPixel;
constexpr int SlidePauseChunkMs = 10;

// RandomBelow is the program's random number in 0..n - 1 (0 for n < 1).
int RandomBelow(int n);

}  // namespace game
