// dialogaboutyourgames.h -- the window TFormAboutYourGames; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormAboutYourGames : public QDialog {
    Q_OBJECT
public:
    explicit TFormAboutYourGames(QWidget* parent = nullptr);
};

}  // namespace game
