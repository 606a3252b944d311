// info.h -- the status line, the barrier banner and the three search callbacks that the library calls
// while it searches. Each change repaints its control at once: the search does not return to the
// event loop before the user is meant to see it.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

#include <cstdint>

namespace game {

// MinStatusFontPoints: the smallest status-line text that reads comfortably.
constexpr qreal MinStatusFontPoints = 9;
// StatusLineFont is the status panels' font: the desktop's own at its size, at least MinStatusFontPoints,
// made smaller (not below the minimum) only where a line of it would not fit a panel panelHeight high.
QFont StatusLineFont(int panelHeight);
// MinFittedStatusPoints: the smallest size a status panel's font is made to fit a long text into its width.
constexpr qreal MinFittedStatusPoints = 5;
// SetStatusPanelText shows a text in a status panel, its font fitted to the panel's width, and repaints
// the panel at once; an unchanged text does nothing (the search reports thousands of times).
void SetStatusPanelText(QLabel* panel, const QString& text);
// FitStatusPanelFonts fits every status panel's font to its text again after the layout changed.
void FitStatusPanelFonts();

// ShowStatus puts a text in the centre panel of the status line.
void ShowStatus(const QString& text);
// ShowBanner writes two words on the barrier banners; HideBanner hides them.
void ShowBanner(const QString& left, const QString& right);
void HideBanner();
// ShowWelcome greets the user by login name.
void ShowWelcome();

// ShowMoveCounter shows " Move: " and the move number, or nothing.
void ShowMoveCounter(uint8_t show);
// ShowSkillLevel shows the skill level's name, or nothing.
void ShowSkillLevel(uint8_t show);
// RefreshInfo sets the panels for the current state; ClearInfo hides the banner and empties them.
void RefreshInfo();
void ClearInfo();
// ShowYourMove shows "Your" "Move" and the panels of the user's turn.
void ShowYourMove();
// ShowGameResult shows the finished game's banner and text for three seconds.
void ShowGameResult();

// The library's callbacks (also called by the program).
void ShowMoveTimer(uint8_t show);
void ShowBestMove(uint8_t show, uint8_t best, uint8_t examined);
void ShowMoveProgress(uint8_t show, uint8_t min, uint8_t max, uint8_t position);

}  // namespace game
