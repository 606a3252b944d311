// dialogautoplaylog.cpp -- the window TFormAutoplayLog.
#include "dialogautoplaylog.h"

namespace game {

TFormAutoplayLog::TFormAutoplayLog(QWidget* parent) : QDialog(parent) {
    setObjectName("FormAutoplayLog");
    setWindowTitle("Play Game Log");
    setModal(true);
}

}  // namespace game
