// dialogautoplaylog.cpp -- the window TFormAutoplayLog.
#include "dialogautoplaylog.h"

namespace game {

TFormAutoplayLog::TFormAutoplayLog(QWidget* parent) : TTextFilePickerForm(parent, "Logs/", ".log", &ListLogFiles) {
    setObjectName("FormAutoplayLog");
}

}  // namespace game
