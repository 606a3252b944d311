// dialogoptions.cpp -- the window TFormOptions.
#include "dialogoptions.h"

namespace game {

TFormOptions::TFormOptions(QWidget* parent) : QDialog(parent) {
    setObjectName("FormOptions");
    setWindowTitle("Options");
    setModal(true);
}

}  // namespace game
