// dialogabout.cpp -- the window TFormAbout.
#include "dialogabout.h"

namespace game {

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("FormAbout");
    setWindowTitle("About Tavik");
    setModal(true);
}

}  // namespace game
