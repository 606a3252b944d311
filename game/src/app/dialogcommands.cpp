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
#include "turn.h"
#include "updates.h"

namespace game {

// The window's View pointer is dereferenced here, so the window must have made its board view
// before it makes this object.
TDialogCommands::TDialogCommands(TFormMain& window) : Window(window), View(*window.View), Game(window.Game) {}

void TDialogCommands::Resume() {
    // Only these two states hand the turn back; in any other state the turn stays suspended after
    // the command.
    if (Game.GameStatus.State == gsPlaying || Game.GameStatus.State == gsPlayingUnsaved) Window.Turn->BeginUserTurn();
}

void TDialogCommands::CmdToolsOptions() {
    // The game is suspended and resumed even when there is no options form to show.
    Window.SuspendGame();
    if (Window.Forms.Options) {
        // The form is filled afresh each time, so it shows the options as they stand now.
        Window.Forms.Options->InitializeForm();
        ShowModal(Window.Forms.Options);
    }
    Resume();
    // The window is repainted after the turn resumes, so any option the dialog changed is drawn.
    Window.repaint();
}

void TDialogCommands::CmdHelpTavikHelp() {
    Window.SuspendGame();
    OpenHelpContents();
    Resume();
}

void TDialogCommands::CmdHelpTutorials() {
    Window.SuspendGame();
    OpenTutorialsPage();
    Resume();
}

void TDialogCommands::CmdHelpAboutYourGames() {
    Window.SuspendGame();
    if (Window.Forms.AboutYourGames) ShowModal(Window.Forms.AboutYourGames);
    Window.repaint();
    Resume();
}

void TDialogCommands::CmdHelpCheckForUpdate() {
    Window.SuspendGame();
    CheckForUpdate();
    Resume();
}

void TDialogCommands::CmdHelpAboutTavik() {
    Window.SuspendGame();
    if (Window.Forms.About) ShowModal(Window.Forms.About);
    Window.repaint();
    Resume();
}

// Unlike the member commands, this neither suspends nor resumes the user's turn.
void CmdDebugConfiguration(const TForms& forms) {
    if (forms.DebugConfiguration) ShowModal(forms.DebugConfiguration);
}

}  // namespace game
