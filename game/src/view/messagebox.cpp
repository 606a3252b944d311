// messagebox.cpp -- the message box over the main window, and the test hooks' defaults.
#include "messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdlib>
#include <memory>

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
    const std::unique_ptr<QDialog> box(NewMessageBox(text, kind, buttons, ProgramWindow()));
    return FromStandard(box->exec());
}

}  // namespace

QDialog* NewMessageBox(const QString& text, MsgKind kind, int buttons, QWidget* parent) {
    const QMessageBox::Icon icon = kind == MsgKind::Error         ? QMessageBox::Critical
                                   : kind == MsgKind::Warning     ? QMessageBox::Warning
                                   : kind == MsgKind::Confirmation ? QMessageBox::Question
                                                                   : QMessageBox::Information;
    // A file's path stays on one line: the box widens for it rather than break it at its slashes.
    auto* box = new QMessageBox(icon, "Tavik", KeepPathsWhole(text), ToStandard(buttons), parent);
    FixDialogFrame(box);
    return box;
}

void FixDialogFrame(QDialog* dialog) {
    // A message box fixes its own size to its text when it is shown; a dialog given its size keeps that one
    // (its layout's own wish would shrink it).
    const bool sized = dialog->minimumSize() == dialog->maximumSize();
    if (qobject_cast<QMessageBox*>(dialog) == nullptr && !sized) {
        if (QLayout* layout = dialog->layout())
            layout->setSizeConstraint(QLayout::SetFixedSize);
        else
            dialog->setFixedSize(dialog->size());
    }
    // The window manager allows no resize and no maximise of a window whose least and largest sizes are
    // the same; the motif hints of a customised frame leave out minimise and maximise, so that a desktop
    // that honours them draws close only. (Openbox draws its three buttons on every dialog whatever the
    // hints say, and only refuses the maximise; a minimise there takes the main window along.)
    Qt::WindowFlags flags = dialog->windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
             Qt::MSWindowsFixedSizeDialogHint;
    dialog->setWindowFlags(flags);
}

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
