// application.h -- the application object: it connects the model to the window, and every exception
// that reaches the event loop is shown by the main window's handler and the program goes on.
#pragma once

#include <QApplication>

namespace game {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace game
