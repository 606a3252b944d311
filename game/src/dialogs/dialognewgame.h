// dialognewgame.h -- the window TFormNewGame; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormNewGame : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewGame(QWidget* parent = nullptr);
};

}  // namespace game
