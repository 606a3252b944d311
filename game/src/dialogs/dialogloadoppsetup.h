// dialogloadoppsetup.h -- the window TFormLoadOppSetup; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormLoadOppSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFormLoadOppSetup(QWidget* parent = nullptr);
};

}  // namespace game
