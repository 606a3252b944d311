// dialogsavelog.h -- the window TFormSaveLog; its controls are added with its own feature.
#pragma once

#include <QDialog>

namespace game {

class TFormSaveLog : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaveLog(QWidget* parent = nullptr);
};

}  // namespace game
