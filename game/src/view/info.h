// info.h -- the status line, the barrier banner and the three search callbacks that the library calls
// while it searches. Each change repaints its control at once: the search does not return to the
// event loop before the user is meant to see it.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace game {

// MinStatusFontPoints: the smallest status-line text that reads comfortably.
constexpr qreal MinStatusFontPoints = 9;
// StatusLineFont is the status panels' font: the desktop's own at its size, at least MinStatusFontPoints,
// made smaller (not below the minimum) only where a line of it would not fit a panel panelHeight high.
QFont StatusLineFont(int panelHeight);
// MinFittedStatusPoints: the smallest size the status fields' font is made to fit their texts.
constexpr qreal MinFittedStatusPoints = 5;
// LongestStatusTexts are the longest texts each status panel shows (its counter at the last move, the
// timer at 59:59, Best at 255 of 255, the longest skill level, the centre's longest texts of the
// program's own); StatusTextFits tells whether a text fits a panel's width at a font.
std::vector<std::pair<const QLabel*, QStringList>> LongestStatusTexts();
bool StatusTextFits(const QLabel* panel, const QFont& font, const QString& text);
// StatusFieldsFont is the one font of all the status fields at the current layout: the status line's
// font, made smaller in half points until every field's longest text fits its panel (not below
// MinFittedStatusPoints).
QFont StatusFieldsFont();
// SetStatusPanelText shows a text in a status panel and repaints the panel at once; an unchanged text
// does nothing (the search reports thousands of times). A text longer than the panel's longest (a name
// the player gave) is cut short with an ellipsis.
void SetStatusPanelText(QLabel* panel, const QString& text);
// FitStatusPanelFonts gives every status panel the fields' font again after the layout changed.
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
