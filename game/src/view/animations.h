// animations.h -- moves shown as movement: a piece slides from its square to its target (and back for
// an attack), and both setups appear piece by piece at game start. Every pause comes from the speed
// tables at AutoplaySpeed and goes through SleepMs; the calls block until the animation has ended.
#pragma once

namespace game {

// SlideMsPerPixel paces a slide so that it can be followed at every speed: the slide owes this many
// milliseconds per pixel and pays them through SleepMs in pauses of at least SlidePauseChunkMs.
// 0 slides at repaint speed.
extern int SlideMsPerPixel;
constexpr int SlidePauseChunkMs = 10;

// AnimateMove slides the piece drawn on the source square to the target square; with bounce it slides
// it back again. The sliding panel stays visible where it ended: the caller hides it.
void AnimateMove(int fromColumn, int fromRow, int toColumn, int toRow, bool bounce);
// HideAnimatedPiece hides the sliding panel.
void HideAnimatedPiece();
// AnimateComputerPlacement draws the computer's setup square by square while its tray greys out in an
// order that gives nothing away.
void AnimateComputerPlacement();
// AnimateUserPlacement draws the user's setup square by square, rows 4 down to 1, then pauses.
void AnimateUserPlacement();
// RandomBelow is the program's random number in 0..n - 1 (0 for n < 1).
int RandomBelow(int n);

}  // namespace game
