// dialognewgame.h -- TFormNewGame: designed or random setups for both sides of a new game.
#pragma once

#include <QDialog>
#include <QPushButton>

#include "radiogroup.h"

namespace game {

class TGame;

class TFormNewGame : public QDialog {
    Q_OBJECT
public:
    TFormNewGame(QWidget* parent, TGame& game);
    // Game is the game on the main window's board.
    TGame& Game;

    // FormActivate puts both sides on "Designed", whatever was chosen last time.
    void FormActivate();
    // OKBtnClick sets ComputerSetupRandom and UserSetupRandom (1 random, 0 designed) and closes with OK.
    void OKBtnClick();
    void ButtonHelpClick();

    TRadioGroup* RadioGroupTaviksSetup;
    TRadioGroup* RadioGroupYourSetup;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* ButtonHelp;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace game
