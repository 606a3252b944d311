// dialogautoplaylog.cpp -- the window TFormAutoplayLog.
#include "dialogautoplaylog.h"

namespace game {

TFormAutoplayLog::TFormAutoplayLog(QWidget* parent, TGame& game)
    : TTextFilePickerForm(parent, game, "Logs/", ".log", &ListLogFiles) {
    setObjectName("FormAutoplayLog");
}

}  // namespace game
