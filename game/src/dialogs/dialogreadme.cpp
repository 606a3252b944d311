// dialogreadme.cpp -- the window TFormReadMe.
#include "dialogreadme.h"

namespace game {

TFormReadMe::TFormReadMe(QWidget* parent) : QDialog(parent) {
    setObjectName("FormReadMe");
    setWindowTitle("Read Me");
    setModal(true);
}

}  // namespace game
