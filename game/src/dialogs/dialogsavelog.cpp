// dialogsavelog.cpp -- the window TFormSaveLog.
#include "dialogsavelog.h"

namespace game {

TFormSaveLog::TFormSaveLog(QWidget* parent) : QDialog(parent) {
    setObjectName("FormSaveLog");
    setWindowTitle("Save Log");
    setModal(true);
}

}  // namespace game
