// dialogloadaisetup.cpp -- the window TFormLoadAISetup.
#include "dialogloadaisetup.h"

namespace game {

TFormLoadAISetup::TFormLoadAISetup(QWidget* parent) : QDialog(parent) {
    setObjectName("FormLoadAISetup");
    setWindowTitle("Load Tavik's Setup");
    setModal(true);
}

}  // namespace game
