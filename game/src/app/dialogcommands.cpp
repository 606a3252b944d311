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
void Resume(TBoardView& view) {
    if (GameStatus.State == gsPlaying || GameStatus.State == gsPlayingUnsaved) BeginUserTurn(view);
}

void Repaint() {
    if (FormMain) FormMain->repaint();
}

}  // namespace

void CmdToolsOptions(TBoardView& view) {
    Suspend();
    if (FormOptions) {
        FormOptions->InitializeForm();
        ShowModal(FormOptions);
    }
    Resume(view);
    Repaint();
}

void CmdHelpTavikHelp(TBoardView& view) {
    Suspend();
    OpenHelpContents();
    Resume(view);
}

void CmdHelpTutorials(TBoardView& view) {
    Suspend();
    OpenTutorialsPage();
    Resume(view);
}

void CmdHelpAboutYourGames(TBoardView& view) {
    Suspend();
    if (FormAboutYourGames) ShowModal(FormAboutYourGames);
    Repaint();
    Resume(view);
}

void CmdHelpCheckForUpdate(TBoardView& view) {
    Suspend();
    CheckForUpdate();
    Resume(view);
}

void CmdHelpAboutTavik(TBoardView& view) {
    Suspend();
    if (FormAbout) ShowModal(FormAbout);
    Repaint();
    Resume(view);
}

void CmdDebugConfiguration() {
    if (FormDebugConfiguration) ShowModal(FormDebugConfiguration);
}

}  // namespace game
