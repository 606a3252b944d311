// dialogopengame.h -- the window TFormOpenGame; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormOpenGame : public QDialog {
    Q_OBJECT
public:
    explicit TFormOpenGame(QWidget* parent = nullptr);
};

}  // namespace game
