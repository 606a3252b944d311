// menucmds.h -- the commands behind the main menu; each menu handler of TFormMain calls one of these,
// with its board view where the command draws.
#pragma once

#include <QString>

namespace game {

class TBoardView;

// AskToSaveGame asks whether to save unsaved moves; true means go on with the command (false after
// Cancel, or when the save was cancelled or failed).
bool AskToSaveGame(const QString& suffix);
// SaveGameAs asks for a file and saves the game there; false when the user cancels or the save fails.
bool SaveGameAs();
// CmdFileNew starts a new game: the unsaved one offered for saving, the setups chosen, then setup
// creation or, with a random setup of the user's, play at once.
void CmdFileNew(TBoardView& view);
// ChooseNewGameSetups asks which setups the new game uses (ComputerSetupRandom, UserSetupRandom);
// false, with both unchanged, when the user cancels.
bool ChooseNewGameSetups();
void CmdFileExit();
void CmdFileClose(TBoardView& view);
void CmdToolsExploreDataFiles();
void SelectClassicMode(TBoardView& view);
void SelectEnhancedMode(TBoardView& view);
void SelectBlitzMode(TBoardView& view);
void ToggleGameHelp(TBoardView& view);
void ToggleSetupHelp(TBoardView& view);
void CmdHelpReadMe();
void CmdDebugRevealAIPieces(TBoardView& view);
void CmdDebugOpenDebugFile();
// SetHelpToggleCaptions gives the two help items the captions and hints of their options.
void SetHelpToggleCaptions();

}  // namespace game
