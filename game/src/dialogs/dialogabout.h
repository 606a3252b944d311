// dialogabout.h -- the window TFormAbout; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
};

}  // namespace game
