// dialogaboutyourgames.cpp -- the statistics dialog.
#include "dialogaboutyourgames.h"

#include "game.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogbuttons.h"
#include "global.h"
#include "messagebox.h"
#include "textutils.h"
#include "usersdb.h"

namespace game {

TTotalsPercent TotalsPercent(int won, int lost, int drawn, int played) {
    // With played at or below zero the function returns before any division, so share never
    // divides by zero.
    if (played <= 0) return {0, 0, 0};
    // Hand-edited rows can hold counts no game produced; held within the games played, every share
    // stays within 0..100 and the nudging below ends quickly.
    won = std::clamp(won, 0, played);
    lost = std::clamp(lost, 0, played);
    drawn = std::clamp(drawn, 0, played);
    // In whole numbers: a share such as 59 of 200 is exactly 29.5, which a division in floating point
    // may land just below the half.
    auto share = [played](int count) {
        // long long keeps 100 × count from overflowing int when count is near the int limit.
        const long long hundredfold = 100LL * count;
        const long long whole = hundredfold / played;
        const long long twiceRest = 2 * (hundredfold % played);
        // Halves round to even. For 59 of 200, hundredfold is 5900, whole is 29 and twiceRest is
        // 200, equal to played; 29 is odd, so the result is 30. For 1 of 8, whole is 12 and
        // twiceRest is 8, equal to played; 12 is even, so it stays 12.
        const bool up = twiceRest > played || (twiceRest == played && whole % 2 == 1);
        return static_cast<int>(whole + (up ? 1 : 0));
    };
    int w = share(won), l = share(lost), d = share(drawn);
    // Halves can overshoot. With 3, 3 and 2 of 8 the shares are 38, 38 and 25, which add to 101,
    // so wins drop to 37. Each step moves one point, and every share stays within 0..100, so both
    // loops end.
    while (w + l + d > 100) {
        if (w > 0)
            --w;
        else if (l > 0)
            --l;
        else
            --d;
    }
    // Thirds fall short. With 1, 1 and 1 of 3 each share is 33, adding to 99, so wins rise to 34.
    while (w + l + d < 100) {
        if (w < 100)
            ++w;
        else if (l < 100)
            ++l;
        else
            ++d;
    }
    return {w, l, d};
}

// Both group boxes are grids of caption and value labels. The values stay empty until FormActivate
// fills them on showing.
TFormAboutYourGames::TFormAboutYourGames(QWidget* parent, TGame& game) : QDialog(parent), Game(game) {
    setObjectName("FormAboutYourGames");
    setWindowTitle("About Your Games");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto label = [](QWidget* owner, const char* name, const QString& text) {
        auto* l = new QLabel(text, owner);
        l->setObjectName(name);
        return l;
    };

    GroupBoxCurrentGame = new QGroupBox(" Current game ", this);
    GroupBoxCurrentGame->setObjectName("GroupBoxCurrentGame");
    auto* current = new QGridLayout(GroupBoxCurrentGame);
    LabelGame = label(GroupBoxCurrentGame, "LabelGame", "Game:");
    LabelGameName = label(GroupBoxCurrentGame, "LabelGameName", "");
    LabelYourSetup = label(GroupBoxCurrentGame, "LabelYourSetup", "Your setup:");
    LabelYourSetupName = label(GroupBoxCurrentGame, "LabelYourSetupName", "");
    LabelTaviksSetup = label(GroupBoxCurrentGame, "LabelTaviksSetup", "Tavik's setup:");
    LabelTaviksSetupName = label(GroupBoxCurrentGame, "LabelTaviksSetupName", "");
    current->addWidget(LabelGame, 0, 0);
    current->addWidget(LabelGameName, 0, 1);
    current->addWidget(LabelYourSetup, 1, 0);
    current->addWidget(LabelYourSetupName, 1, 1);
    current->addWidget(LabelTaviksSetup, 2, 0);
    current->addWidget(LabelTaviksSetupName, 2, 1);
    current->setColumnStretch(1, 1);
    layout->addWidget(GroupBoxCurrentGame);

    GroupBox1 = new QGroupBox(" Totals (Classic mode, Designed setups) ", this);
    GroupBox1->setObjectName("GroupBox1");
    auto* totals = new QGridLayout(GroupBox1);
    LabelWins = label(GroupBox1, "LabelWins", "Wins:");
    LabelWinsValue = label(GroupBox1, "LabelWinsValue", "");
    LabelWinsPercent = label(GroupBox1, "LabelWinsPercent", "");
    LabelLosses = label(GroupBox1, "LabelLosses", "Losses:");
    LabelLossesValue = label(GroupBox1, "LabelLossesValue", "");
    LabelLossesPercent = label(GroupBox1, "LabelLossesPercent", "");
    LabelDraws = label(GroupBox1, "LabelDraws", "Draws:");
    LabelDrawsValue = label(GroupBox1, "LabelDrawsValue", "");
    LabelDrawsPercent = label(GroupBox1, "LabelDrawsPercent", "");
    QLabel* const lines[3][3] = {{LabelWins, LabelWinsValue, LabelWinsPercent},
                                 {LabelLosses, LabelLossesValue, LabelLossesPercent},
                                 {LabelDraws, LabelDrawsValue, LabelDrawsPercent}};
    // Each row holds caption, count and percent. The two number columns align right; the captions
    // keep the default alignment.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            totals->addWidget(lines[row][column], row, column,
                              column == 0 ? Qt::Alignment() : Qt::AlignRight);
    layout->addWidget(GroupBox1);

    ButtonOK = AddCentredOKButton(this, layout);
}

// The path is plain concatenation, so DataFolder must end with its separator.
std::string TFormAboutYourGames::ADODBUsersConnectionString() const {
    return DataFolder + "Databases/" + UsersDatabaseFile;
}

void TFormAboutYourGames::FormActivate() {
    // Step 1. Nothing from the last opening stays.
    for (QLabel* value : {LabelGameName, LabelYourSetupName, LabelTaviksSetupName, LabelWinsValue, LabelWinsPercent,
                          LabelLossesValue, LabelLossesPercent, LabelDrawsValue, LabelDrawsPercent})
        value->clear();
    // Step 2. The game on the board.
    if (Game.GameStatus.State != gsIdle) {
        if (Game.GameFileName.empty()) {
            LabelGameName->setText("New game");
        } else {
            const QString file = QString::fromStdString(Game.GameFileName);
            // lastIndexOf answers -1 when there is no '/', so mid(0) keeps the whole name. For
            // example, "Games/Opening.gam" is shown as "Opening".
            const QString name = file.mid(file.lastIndexOf(u'/') + 1);
            LabelGameName->setText(name.endsWith(".gam", Qt::CaseInsensitive) ? StripExtension(name, ".gam") : name);
        }
        // A nonzero random flag wins over any name the setup holds.
        if (Game.UserSetupRandom == 0)
            LabelYourSetupName->setText(Game.UserSetupName.empty() ? "New setup"
                                                                   : QString::fromStdString(Game.UserSetupName));
        else
            LabelYourSetupName->setText("Random setup");
        // The computer's setup is named by mode: Blitz setups are generated, and every other mode
        // shows a designed one.
        if (Game.ComputerSetupRandom == 0)
            LabelTaviksSetupName->setText(Game.GameMode == gmBlitz ? "Generated Blitz setup" : "Designed setup");
        else
            LabelTaviksSetupName->setText("Random setup");
    }
    // Step 3. The user's totals.
    ShowUserTotals();
}

void TFormAboutYourGames::ShowUserTotals() {
    TOpponentTotals row;
    std::string error;
    // The read has three outcomes. A failure shows its error box and returns, leaving the totals
    // as FormActivate cleared them.
    switch (ReadOpponentTotals(ADODBUsersConnectionString(), WindowsUserName, row, error)) {
        case TTotalsRead::NoRow:
            // No game recorded yet (no database, or no row for the user): the totals are zero.
            row = TOpponentTotals();
            break;
        case TTotalsRead::Failed:
            MessageDlg("ERROR: " + QString::fromStdString(error), MsgKind::Error, mbOK);
            return;
        case TTotalsRead::Found:
            break;
    }
    // A row without games counts as none at all, whatever else it holds.
    if (row.GamesPlayed <= 0) row.GamesWon = row.GamesLost = row.GamesDrawn = 0;
    // Percentages come from the counts shown. For example, 3 won, 1 lost and 0 drawn of 4 show
    // 75%, 25% and 0%.
    const TTotalsPercent percent = TotalsPercent(row.GamesWon, row.GamesLost, row.GamesDrawn, row.GamesPlayed);
    LabelWinsValue->setText(QString::number(row.GamesWon));
    LabelWinsPercent->setText(QString::number(percent.Wins) + "%");
    LabelLossesValue->setText(QString::number(row.GamesLost));
    LabelLossesPercent->setText(QString::number(percent.Losses) + "%");
    LabelDrawsValue->setText(QString::number(row.GamesDrawn));
    LabelDrawsPercent->setText(QString::number(percent.Draws) + "%");
}

// Filling before the base showEvent makes each showing reread the game and the database.
void TFormAboutYourGames::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}


}  // namespace game
