// messagebox.h -- the program's message boxes and modal windows, and its halt. Every box and modal run
// goes through the functions here so that tests can answer them.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

namespace game {

enum class MsgKind { Information, Warning, Error, Confirmation };
enum MsgButton { mbOK = 1, mbYes = 2, mbNo = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
// MessageDlgFunction shows a box with the given buttons and returns the one pressed.
extern std::function<int(const QString& text, MsgKind kind, int buttons)> MessageDlgFunction;
int MessageDlg(const QString& text, MsgKind kind, int buttons);
// ProgramWindow is the program's main window, which the boxes stand over; null while there is none.
QWidget* ProgramWindow();
// ExceptionBox shows an unexpected failure as the main window's handler does: "ERROR: " and the text,
// with Abort, Retry and Ignore.
int ExceptionBox(const QString& message);
// NewMessageBox makes the box that MessageDlgFunction shows by default (deleted on close is not set).
QDialog* NewMessageBox(const QString& text, MsgKind kind, int buttons, QWidget* parent);
// FixDialogFrame makes a dialog keep its size, and asks the window manager for a frame with a title and a
// close button only, as a desktop gives its fixed dialogs (no minimise, no maximise).
void FixDialogFrame(QDialog* dialog);
// ShowModalFunction runs a window modally and returns its result code.
extern std::function<int(QDialog* form)> ShowModalFunction;
int ShowModal(QDialog* form);
// HaltFunction ends the program at once with a code.
extern std::function<void(int code)> HaltFunction;

}  // namespace game
