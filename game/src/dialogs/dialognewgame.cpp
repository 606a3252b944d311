// dialognewgame.cpp -- the New Game dialog.
#include "dialognewgame.h"

#include "game.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dialogbuttons.h"
#include "global.h"
#include "updates.h"

namespace game {

TFormNewGame::TFormNewGame(QWidget* parent, TGame& game) : QDialog(parent), Game(game) {
    setObjectName("FormNewGame");
    setWindowTitle("New Game");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    RadioGroupTaviksSetup = new TRadioGroup("RadioGroupTaviksSetup", " Tavik's setup ", {"Designed", "Random"}, this);
    RadioGroupYourSetup = new TRadioGroup("RadioGroupYourSetup", " Your setup ", {"Designed", "Random"}, this);
    groups->addWidget(RadioGroupTaviksSetup);
    groups->addWidget(RadioGroupYourSetup);
    layout->addLayout(groups);
    auto* buttons = new QHBoxLayout;
    // Each button is made and added to the button row through AddButton in the order called, which
    // is also its order on screen.
    auto button = [this, buttons](const char* name, const char* caption) {
        return AddButton(this, buttons, name, caption);
    };
    buttons->addStretch();
    OKBtn = button("OKBtn", "OK");
    CancelBtn = button("CancelBtn", "Cancel");
    ButtonHelp = button("ButtonHelp", "Help");
    OKBtn->setDefault(true);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &TFormNewGame::OKBtnClick);
    // Cancel closes at once: the game's setup choices are written only by OKBtnClick.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormNewGame::ButtonHelpClick);
}

void TFormNewGame::FormActivate() {
    RadioGroupTaviksSetup->SetItemIndex(0);
    RadioGroupYourSetup->SetItemIndex(0);
    // Guarded because Button(0) may give no button; otherwise the first "Designed" choice gets the
    // focus.
    if (RadioGroupTaviksSetup->Button(0)) RadioGroupTaviksSetup->Button(0)->setFocus();
}

void TFormNewGame::OKBtnClick() {
    // Item 1 is "Random"; "Designed" and no choice at all (-1) both store 0.
    Game.ComputerSetupRandom = RadioGroupTaviksSetup->ItemIndex() == 1 ? 1 : 0;
    Game.UserSetupRandom = RadioGroupYourSetup->ItemIndex() == 1 ? 1 : 0;
    accept();
}

void TFormNewGame::ButtonHelpClick() { OpenHelpContents(); }

void TFormNewGame::showEvent(QShowEvent* event) {
    // Reset before the base show, so the window never appears with the last choices.
    FormActivate();
    QDialog::showEvent(event);
}

}  // namespace game
