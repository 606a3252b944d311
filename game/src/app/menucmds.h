// menucmds.h -- the commands behind the main menu; each menu handler of TFormMain calls one of these.
#pragma once

#include <QString>

namespace game {

// AskToSaveGame asks whether to save unsaved moves; true means go on with the command (false after
// Cancel, or when the save was cancelled or failed).
bool AskToSaveGame(const QString& suffix);
// SaveGameAs asks for a file and saves the game there; false when the user cancels or the save fails.
bool SaveGameAs();
// CmdFileNew starts a new game: the unsaved one offered for saving, the setups chosen, then setup
// creation or, with a random setup of the user's, play at once.
void CmdFileNew();
// ChooseNewGameSetups asks which setups the new game uses (ComputerSetupRandom, UserSetupRandom);
// false, with both unchanged, when the user cancels.
bool ChooseNewGameSetups();
void CmdFileExit();
void CmdFileClose();
void CmdToolsExploreDataFiles();
void SelectClassicMode();
void SelectEnhancedMode();
void SelectBlitzMode();
void ToggleGameHelp();
void ToggleSetupHelp();
void CmdHelpReadMe();
void CmdDebugRevealAIPieces();
void CmdDebugOpenDebugFile();
// SetHelpToggleCaptions gives the two help items the captions and hints of their options.
void SetHelpToggleCaptions();

}  // namespace game
