// dialogloadaisetup.h -- TFormLoadAISetup, the picker of the computer's designed setups in the setups
// database, listed by number with a thumbnail of the user's side of the selected one.
#pragma once

#include "dialogloadoppsetup.h"

namespace game {

class TFormLoadAISetup : public TSetupPicker {
    Q_OBJECT
public:
    TFormLoadAISetup(QWidget* parent, TGame& game, const TBoardView* view = nullptr);

    void FormActivate();
    void ListBoxSetupsClick();
    void UpdateCurrentSetupInformation();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace game
