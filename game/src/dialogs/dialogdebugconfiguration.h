// dialogdebugconfiguration.h -- the window TFormDebugConfiguration; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormDebugConfiguration : public QDialog {
    Q_OBJECT
public:
    explicit TFormDebugConfiguration(QWidget* parent = nullptr);
};

}  // namespace game
