// dialogloadoppsetup.cpp -- the window TFormLoadOppSetup.
#include "dialogloadoppsetup.h"

namespace game {

TFormLoadOppSetup::TFormLoadOppSetup(QWidget* parent) : QDialog(parent) {
    setObjectName("FormLoadOppSetup");
    setWindowTitle("Load Setup");
    setModal(true);
}

}  // namespace game
