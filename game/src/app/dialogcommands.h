// dialogcommands.h -- the main menu's commands that open the options, about, statistics and debug
// dialogs, the help pages, the tutorial page and the update check. Each hands the user's turn back on
// the main window's board view (view) when a game is under way.
#pragma once

namespace game {

class TBoardView;

void CmdToolsOptions(TBoardView& view);
void CmdHelpTavikHelp(TBoardView& view);
void CmdHelpTutorials(TBoardView& view);
void CmdHelpAboutYourGames(TBoardView& view);
void CmdHelpCheckForUpdate(TBoardView& view);
void CmdHelpAboutTavik(TBoardView& view);
void CmdDebugConfiguration();

}  // namespace game
