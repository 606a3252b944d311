// info.h -- the status line's fonts and the fitting of its texts. The status line, the barrier banner
// and the three search callbacks that the library calls while it searches are the board view's
// (TBoardView, defined in info.cpp).
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace game {

// MinStatusFontPoints: the smallest status-line text that reads comfortably.
constexpr qreal MinStatusFontPoints = 9;
// StatusLineFont is the status panels' font: the desktop's own at its size, at least MinStatusFontPoints,
// made smaller (not below the minimum) only where a line of it would not fit a panel panelHeight high.
QFont StatusLineFont(int panelHeight);
// MinFittedStatusPoints: the smallest size the status fields' font is made to fit their texts.
constexpr qreal MinFittedStatusPoints = 5;
// StatusTextFits tells whether a text fits a panel's width at a font (the view's StatusFieldsFont fits
// the fields' longest texts, LongestStatusTexts, with it).
bool StatusTextFits(const QLabel* panel, const QFont& font, const QString& text);
// SetStatusPanelText shows a text in a status panel and repaints the panel at once; an unchanged text
// does nothing (the search reports thousands of times). A text longer than the panel's longest (a name
// the player gave) is cut short with an ellipsis.
void SetStatusPanelText(QLabel* panel, const QString& text);

}  // namespace game
