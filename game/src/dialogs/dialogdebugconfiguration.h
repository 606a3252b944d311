// dialogdebugconfiguration.h -- TFormDebugConfiguration: the AI library's debug output (debug info on
// or off, the last ply dumped, route listings) as DebugSettings holds it.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include "radiogroup.h"

namespace game {

class TGame;

class TFormDebugConfiguration : public QDialog {
    Q_OBJECT
public:
    TFormDebugConfiguration(QWidget* parent, TGame& game);
    // Game is the game on the main window's board.
    TGame& Game;

    // FormActivate pauses a running autoplay and shows DebugSettings.
    void FormActivate();
    // ButtonOKClick stores the choices in DebugSettings and sends every option to the library.
    void ButtonOKClick();

    TRadioGroup* RadioGroupDebugState;
    TRadioGroup* RadioGroupDebugLastPly;
    QCheckBox* CheckBoxDebugRoutes;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;
};


}  // namespace game
