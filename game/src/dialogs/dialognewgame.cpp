// dialognewgame.cpp -- the window TFormNewGame.
#include "dialognewgame.h"

namespace game {

TFormNewGame::TFormNewGame(QWidget* parent) : QDialog(parent) {
    setObjectName("FormNewGame");
    setWindowTitle("New Game");
    setModal(true);
}

}  // namespace game
