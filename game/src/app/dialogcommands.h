// dialogcommands.h -- the main menu's commands that open the options, about, statistics and debug
// dialogs, the help pages, the tutorial page and the update check. Each hands the user's turn back on
// the main window's board view when a game is under way.
#pragma once

namespace game {

class TBoardView;
struct TForms;
class TFormMain;
class TGame;

// TDialogCommands runs these commands for the main window, which owns it and makes it with itself; the
// view is the window's.
class TDialogCommands {
public:
    explicit TDialogCommands(TFormMain& window);

    void CmdToolsOptions();
    void CmdHelpTavikHelp();
    void CmdHelpTutorials();
    void CmdHelpAboutYourGames();
    void CmdHelpCheckForUpdate();
    void CmdHelpAboutTavik();

private:
    // Resume hands the turn back to the user while a game is being played; a finished game has no turn.
    void Resume();

    TFormMain& Window;
    TBoardView& View;
    TGame& Game;
};

void CmdDebugConfiguration(const TForms& forms);

}  // namespace game
