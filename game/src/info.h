// info.h -- the status line, the barrier banner and the three search callbacks that the library calls
// while it searches. Each change repaints its control at once: the search does not return to the
// event loop before the user is meant to see it.
#pragma once

#include <QString>

#include <cstdint>

namespace game {

// ShowStatus puts a text in the centre panel of the status line.
void ShowStatus(const QString& text);
// ShowBanner writes two words on the barrier banners; HideBanner hides them.
void ShowBanner(const QString& left, const QString& right);
void HideBanner();
// ShowWelcome greets the user by login name.
void ShowWelcome();

// The library's callbacks (also called by the program).
void ShowMoveTimer(uint8_t show);
void ShowBestMove(uint8_t show, uint8_t best, uint8_t examined);
void ShowMoveProgress(uint8_t show, uint8_t min, uint8_t max, uint8_t position);

}  // namespace game
