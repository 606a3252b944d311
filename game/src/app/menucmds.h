// menucmds.h -- the commands behind the main menu; each menu handler of TFormMain calls one of these,
// through the object that holds the window and its board view where the command needs them.
#pragma once

#include <QString>

namespace game {

class TBoardView;
class TFormMain;
class TGame;

// AskToSaveGame asks whether to save the window's unsaved moves; true means go on with the command (false
// after Cancel, or when the save was cancelled or failed).
bool AskToSaveGame(TFormMain& window, const QString& suffix);
// SaveGameAs asks for a file and saves the window's game there; false when the user cancels or the save
// fails.
bool SaveGameAs(TFormMain& window);
void CmdFileExit(TFormMain& window);
void CmdToolsExploreDataFiles();
void CmdDebugOpenDebugFile();

// TMenuCommands runs the commands of the main menu that act on the main window or draw on its board
// view; the window owns it and makes it with itself; the view is the window's.
class TMenuCommands {
public:
    explicit TMenuCommands(TFormMain& window);

    // CmdFileNew starts a new game: the unsaved one offered for saving, the setups chosen, then setup
    // creation or, with a random setup of the user's, play at once.
    void CmdFileNew();
    // ChooseNewGameSetups asks which setups the new game uses (ComputerSetupRandom, UserSetupRandom);
    // false, with both unchanged, when the user cancels.
    bool ChooseNewGameSetups();
    void CmdFileClose();
    void SelectClassicMode();
    void SelectEnhancedMode();
    void SelectBlitzMode();
    void ToggleGameHelp();
    void ToggleSetupHelp();
    void CmdHelpReadMe();
    void CmdDebugRevealAIPieces();
    // SetHelpToggleCaptions gives the two help items the captions and hints of their options.
    void SetHelpToggleCaptions();

private:
    void SelectMode(int mode);

    TFormMain& Window;
    TBoardView& View;
    TGame& Game;
};

}  // namespace game
