// dialogautoplaylog.h -- the window TFormAutoplayLog, which picks a log of the current mode to replay.
#pragma once

#include "dialogopengame.h"

namespace game {

class TFormAutoplayLog : public TTextFilePickerForm {
    Q_OBJECT
public:
    TFormAutoplayLog(QWidget* parent, TGame& game);
};

}  // namespace game
