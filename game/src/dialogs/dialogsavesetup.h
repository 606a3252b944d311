// dialogsavesetup.h -- the window TFormSaveSetup; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormSaveSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaveSetup(QWidget* parent = nullptr);
};

}  // namespace game
