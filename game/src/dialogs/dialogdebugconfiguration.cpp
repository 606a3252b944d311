// dialogdebugconfiguration.cpp -- the Debug Configuration dialog.
#include "dialogdebugconfiguration.h"

#include "game.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "global.h"
#include "ini.h"

namespace game {

// The dialog is a modal tool window. CustomizeWindowHint with only WindowTitleHint keeps the title
// but leaves out the title-bar buttons. OK stores the choices and sends them; Cancel rejects and
// leaves DebugSettings as it was.
TFormDebugConfiguration::TFormDebugConfiguration(QWidget* parent, TGame& game) : QDialog(parent), Game(game) {
    setObjectName("FormDebugConfiguration");
    setWindowTitle("Debug Configuration");
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setToolTip("Configure debug");
    setStatusTip("Configure debug");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    // Item order carries meaning. Index 0 is "Enabled", and last-ply index n stands for ply n + 1,
    // as FormActivate and ButtonOKClick map them.
    RadioGroupDebugState = new TRadioGroup("RadioGroupDebugState", " Debug Info  ", {"Enabled", "Disabled"}, this);
    RadioGroupDebugLastPly =
        new TRadioGroup("RadioGroupDebugLastPly", " Last ply ", {"1", "2", "3", "4", "5", "6", "7"}, this);
    groups->addWidget(RadioGroupDebugState);
    groups->addWidget(RadioGroupDebugLastPly);
    layout->addLayout(groups);
    CheckBoxDebugRoutes = new QCheckBox("Debug routes", this);
    CheckBoxDebugRoutes->setObjectName("CheckBoxDebugRoutes");
    layout->addWidget(CheckBoxDebugRoutes);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonOK = new QPushButton("OK", this);
    ButtonOK->setObjectName("ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton("Cancel", this);
    ButtonCancel->setObjectName("ButtonCancel");
    ButtonCancel->setAutoDefault(false);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormDebugConfiguration::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormDebugConfiguration::FormActivate() {
    // An autoplay still running is switched to paused before the settings show; nothing in this
    // dialog resumes it.
    if (Game.GameStatus.State == gsAutoplayRunning) Game.GameStatus.State = gsAutoplayPaused;
    RadioGroupDebugState->SetItemIndex(DebugSettings.DebugOn ? 0 : 1);
    // LastPly 1..7 maps to rows 0..6, so LastPly 3 selects "3".
    RadioGroupDebugLastPly->SetItemIndex(DebugSettings.LastPly - 1);
    CheckBoxDebugRoutes->setChecked(DebugSettings.DebugRoutes != 0);
}

void TFormDebugConfiguration::ButtonOKClick() {
    // Any row but 0, including no selection, counts as disabled.
    DebugSettings.DebugOn = RadioGroupDebugState->ItemIndex() == 0 ? 1 : 0;
    // A last ply the library could not take keeps the one it has.
    if (const int item = RadioGroupDebugLastPly->ItemIndex(); item >= 0) DebugSettings.LastPly = item + 1;
    DebugSettings.DebugRoutes = CheckBoxDebugRoutes->isChecked() ? 1 : 0;
    // Every option reaches the library before the dialog is accepted.
    SendOptionsToAI(Game);
    accept();
}

void TFormDebugConfiguration::showEvent(QShowEvent* event) {
    FormActivate();
    QDialog::showEvent(event);
}


}  // namespace game
