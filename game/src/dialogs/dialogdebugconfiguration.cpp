// dialogdebugconfiguration.cpp -- the window TFormDebugConfiguration.
#include "dialogdebugconfiguration.h"

namespace game {

TFormDebugConfiguration::TFormDebugConfiguration(QWidget* parent) : QDialog(parent) {
    setObjectName("FormDebugConfiguration");
    setWindowTitle("Debug Configuration");
    setModal(true);
}

}  // namespace game
