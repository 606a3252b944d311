// dialogaboutyourgames.cpp -- the window TFormAboutYourGames.
#include "dialogaboutyourgames.h"

namespace game {

TFormAboutYourGames::TFormAboutYourGames(QWidget* parent) : QDialog(parent) {
    setObjectName("FormAboutYourGames");
    setWindowTitle("About Your Games");
    setModal(true);
}

}  // namespace game
