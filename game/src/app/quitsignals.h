// quitsignals.h -- the program ended from outside: SIGTERM (a logout or a shutdown), SIGHUP (its
// terminal gone) and SIGINT (Ctrl+C in the terminal) close it as File > Exit does, without a question:
// the temporary move file and setup go, the library closes and the window closes.
#pragma once

namespace game {

// InstallQuitSignals routes the three signals to QuitWithoutQuestions, run from the event loop: the
// handler itself only writes the signal's number to a pipe that the event loop watches. A hang-up or
// interrupt ignored when the program started (nohup) stays ignored. False when the pipe cannot be made
// (the signals then keep their default action).
bool InstallQuitSignals();
// QuitWithoutQuestions ends the program as File > Exit does once the save question is answered No. A
// search under way is let finish first; a replay under way stops after its step; boxes and dialogs
// open at the moment close unanswered.
void QuitWithoutQuestions();
// QuitUnderWay: QuitWithoutQuestions has run; the event loop must not be entered (again).
bool QuitUnderWay();
// ForgetQuit lets a program started afresh in the same process (a test's) quit again.
void ForgetQuit();

}  // namespace game
