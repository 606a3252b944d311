// dialogautoplaylog.h -- the window TFormAutoplayLog; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormAutoplayLog : public QDialog {
    Q_OBJECT
public:
    explicit TFormAutoplayLog(QWidget* parent = nullptr);
};

}  // namespace game
