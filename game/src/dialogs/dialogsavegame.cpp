// dialogsavegame.cpp -- the window TFormSaveGame.
#include "dialogsavegame.h"

namespace game {

TFormSaveGame::TFormSaveGame(QWidget* parent) : QDialog(parent) {
    setObjectName("FormSaveGame");
    setWindowTitle("Save Game");
    setModal(true);
}

}  // namespace game
