// dialogsavegame.h -- the window TFormSaveGame; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormSaveGame : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaveGame(QWidget* parent = nullptr);
};

}  // namespace game
