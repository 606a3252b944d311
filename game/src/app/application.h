// application.h -- the application object: it connects the model to the window, and every exception
// that reaches the event loop is shown by the main window's handler and the program goes on.
#pragma once

#include <QApplication>
#include <QString>

#include <functional>

namespace game {

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // ExceptionHandler shows an exception that reached the event loop; the main window installs its own
    // while it exists. Without one the message goes to the standard error.
    std::function<void(QObject* receiver, const QString& message)> ExceptionHandler;
};

}  // namespace game
