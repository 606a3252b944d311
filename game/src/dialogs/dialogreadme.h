// dialogreadme.h -- the window TFormReadMe; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormReadMe : public QDialog {
    Q_OBJECT
public:
    explicit TFormReadMe(QWidget* parent = nullptr);
};

}  // namespace game
