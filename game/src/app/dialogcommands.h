// dialogcommands.h -- the main menu's commands that open the options, about, statistics and debug
// dialogs, the help pages, the tutorial page and the update check.
#pragma once

namespace game {

void CmdToolsOptions();
void CmdHelpTavikHelp();
void CmdHelpTutorials();
void CmdHelpAboutYourGames();
void CmdHelpCheckForUpdate();
void CmdHelpAboutTavik();
void CmdDebugConfiguration();

}  // namespace game
