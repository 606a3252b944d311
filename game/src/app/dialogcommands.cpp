// dialogcommands.cpp -- the menu commands of the dialogs and links. The game commands among them first
// suspend the user's turn and hand it back afterwards.
#include "dialogcommands.h"

#include "Main.h"
#include "dialogabout.h"
#include "dialogaboutyourgames.h"
#include "dialogdebugconfiguration.h"
#include "dialogoptions.h"
#include "global.h"
#include "playgame.h"
#include "updates.h"

namespace game {

namespace {

void Suspend() {
    if (FormMain) FormMain->SuspendGame();
}

// Resume hands the turn back to the user while a game is being played; a finished game has no turn.
void Resume() {
    if (GameStatus.State == gsPlaying || GameStatus.State == gsPlayingUnsaved) BeginUserTurn();
}

void Repaint() {
    if (FormMain) FormMain->repaint();
}

}  // namespace

void CmdToolsOptions() {
    Suspend();
    if (FormOptions) {
        FormOptions->InitializeForm();
        ShowModal(FormOptions);
    }
    Resume();
    Repaint();
}

void CmdHelpTavikHelp() {
    Suspend();
    OpenHelpContents();
    Resume();
}

void CmdHelpTutorials() {
    Suspend();
    OpenTutorialsPage();
    Resume();
}

void CmdHelpAboutYourGames() {
    Suspend();
    if (FormAboutYourGames) ShowModal(FormAboutYourGames);
    Repaint();
    Resume();
}

void CmdHelpCheckForUpdate() {
    Suspend();
    CheckForUpdate();
    Resume();
}

void CmdHelpAboutTavik() {
    Suspend();
    if (FormAbout) ShowModal(FormAbout);
    Repaint();
    Resume();
}

void CmdDebugConfiguration() {
    if (FormDebugConfiguration) ShowModal(FormDebugConfiguration);
}

}  // namespace game
