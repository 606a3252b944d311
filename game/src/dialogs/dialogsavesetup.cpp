// dialogsavesetup.cpp -- the window TFormSaveSetup.
#include "dialogsavesetup.h"

namespace game {

TFormSaveSetup::TFormSaveSetup(QWidget* parent) : QDialog(parent) {
    setObjectName("FormSaveSetup");
    setWindowTitle("Save Setup");
    setModal(true);
}

}  // namespace game
