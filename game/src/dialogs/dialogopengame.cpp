// dialogopengame.cpp -- the window TFormOpenGame.
#include "dialogopengame.h"

namespace game {

TFormOpenGame::TFormOpenGame(QWidget* parent) : QDialog(parent) {
    setObjectName("FormOpenGame");
    setWindowTitle("Open Game");
    setModal(true);
}

}  // namespace game
