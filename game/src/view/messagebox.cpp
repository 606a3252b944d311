// messagebox.cpp -- the message box over the main window, and the test hooks' defaults.
#include "messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdlib>

#include "textutils.h"

namespace game {

namespace {

QMessageBox::StandardButtons ToStandard(int buttons) {
    QMessageBox::StandardButtons result;
    if (buttons & mbOK) result |= QMessageBox::Ok;
    if (buttons & mbYes) result |= QMessageBox::Yes;
    if (buttons & mbNo) result |= QMessageBox::No;
    if (buttons & mbCancel) result |= QMessageBox::Cancel;
    if (buttons & mbAbort) result |= QMessageBox::Abort;
    if (buttons & mbRetry) result |= QMessageBox::Retry;
    if (buttons & mbIgnore) result |= QMessageBox::Ignore;
    return result;
}

int FromStandard(int button) {
    switch (button) {
        case QMessageBox::Yes: return mbYes;
        case QMessageBox::No: return mbNo;
        case QMessageBox::Cancel: return mbCancel;
        case QMessageBox::Abort: return mbAbort;
        case QMessageBox::Retry: return mbRetry;
        case QMessageBox::Ignore: return mbIgnore;
        default: return mbOK;
    }
}

int ShowMessageBox(const QString& text, MsgKind kind, int buttons) {
    const QMessageBox::Icon icon = kind == MsgKind::Error         ? QMessageBox::Critical
                                   : kind == MsgKind::Warning     ? QMessageBox::Warning
                                   : kind == MsgKind::Confirmation ? QMessageBox::Question
                                                                   : QMessageBox::Information;
    // A file's path stays on one line: the box widens for it rather than break it at its slashes.
    QMessageBox box(icon, "Tavik", KeepPathsWhole(text), ToStandard(buttons), ProgramWindow());
    return FromStandard(box.exec());
}

}  // namespace

std::function<int(const QString&, MsgKind, int)> MessageDlgFunction = ShowMessageBox;
std::function<int(QDialog*)> ShowModalFunction = [](QDialog* form) { return form->exec(); };
std::function<void(int)> HaltFunction = [](int code) { std::exit(code); };

QWidget* ProgramWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget)) return window;
    return nullptr;
}

int MessageDlg(const QString& text, MsgKind kind, int buttons) {
    return MessageDlgFunction ? MessageDlgFunction(text, kind, buttons) : mbOK;
}

int ExceptionBox(const QString& message) {
    return MessageDlg("ERROR: " + message, MsgKind::Error, mbAbort | mbRetry | mbIgnore);
}

int ShowModal(QDialog* form) { return form && ShowModalFunction ? ShowModalFunction(form) : QDialog::Rejected; }

}  // namespace game
