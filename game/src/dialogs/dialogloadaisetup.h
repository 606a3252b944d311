// dialogloadaisetup.h -- the window TFormLoadAISetup; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormLoadAISetup : public QDialog {
    Q_OBJECT
public:
    explicit TFormLoadAISetup(QWidget* parent = nullptr);
};

}  // namespace game
