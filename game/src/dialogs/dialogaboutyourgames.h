// dialogaboutyourgames.h -- TFormAboutYourGames: the current game's and setups' names, and the user's
// wins, losses and draws against the computer as the users database counts them.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <string>

namespace game {

class TGame;

// TTotalsPercent: the three shares of a total, in whole percent adding up to 100.
struct TTotalsPercent {
    int Wins, Losses, Draws;
};
// TotalsPercent rounds each share (halves to even) and nudges the wins first, then losses, then
// draws, until the three add up to 100; counts are held within 0..played. With no game played every
// share is 0.
TTotalsPercent TotalsPercent(int won, int lost, int drawn, int played);

class TFormAboutYourGames : public QDialog {
    Q_OBJECT
public:
    TFormAboutYourGames(QWidget* parent, TGame& game);
    // Game is the game on the main window's board.
    TGame& Game;

    // FormActivate fills the dialog each time it is shown.
    void FormActivate();
    // ShowUserTotals fills the totals from the users database; zeros before any game is recorded.
    void ShowUserTotals();
    // ADODBUsersConnectionString is the users database file in the program's data folder.
    std::string ADODBUsersConnectionString() const;

    QGroupBox* GroupBoxCurrentGame;
    QLabel* LabelGame;
    QLabel* LabelGameName;
    QLabel* LabelYourSetup;
    QLabel* LabelYourSetupName;
    QLabel* LabelTaviksSetup;
    QLabel* LabelTaviksSetupName;
    QGroupBox* GroupBox1;
    QLabel* LabelWins;
    QLabel* LabelWinsValue;
    QLabel* LabelWinsPercent;
    QLabel* LabelLosses;
    QLabel* LabelLossesValue;
    QLabel* LabelLossesPercent;
    QLabel* LabelDraws;
    QLabel* LabelDrawsValue;
    QLabel* LabelDrawsPercent;
    QPushButton* ButtonOK;

protected:
    void showEvent(QShowEvent* event) override;
};


}  // namespace game
