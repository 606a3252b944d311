// dialogoptions.h -- the window TFormOptions; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormOptions : public QDialog {
    Q_OBJECT
public:
    explicit TFormOptions(QWidget* parent = nullptr);
};

}  // namespace game
