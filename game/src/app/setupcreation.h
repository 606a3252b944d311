// setupcreation.h -- the user builds his setup before a new game: pieces dragged from his tray onto
// rows 1..4 and along them, taken back with the right button, or a whole setup loaded from one of his
// setup files or from the designed setups of the setups database. Done hands the setup to the new game
// as a setup file; Quit abandons it. The routines draw on the board view they are given, the main
// window's.
#pragma once

#include <cstdint>
#include <string>

#include "boardview.h"
#include "setups.h"

namespace game {

// BeginSetupCreation enters state 1 with an empty setup area and the setup controls shown.
void BeginSetupCreation(TBoardView& view);

// What the board's drags do to the setup: a piece from tray slot slot placed on move.Move.To, a piece
// moved along the setup area, a piece taken back to its tray slot (the board's right click). A square a
// piece leaves is emptied whole: nothing of the piece stays to reach the game and the library.
void SetupPlaceTrayPiece(TBoardView& view, int slot, const TUserMove& move);
void SetupMovePiece(TBoardView& view, const TBoardMove& move);
void SetupReturnPieceToTray(TBoardView& view, TSquare at);

// The setup controls.
void ClearUserSetupArea(TBoardView& view);
void SetupClear(TBoardView& view);
void SetupDatabaseChanged(TBoardView& view);
void SetupShowPrevious(TBoardView& view);
void SetupShowNext(TBoardView& view);
void SetupSelectFromList(TBoardView& view);
void SetupDone(TBoardView& view);
void SetupQuit(TBoardView& view);

// ShowSetupHelp shows the description of a rank in the status line when "Setup Help" is Enabled.
void ShowSetupHelp(TBoardView& view, int rank);
// ShowSetupName shows "Setup: " + name in the status line for a second.
void ShowSetupName(TBoardView& view, const std::string& name);
// LoadSetupForEditing puts the setup file ChosenSetupFilePath on rows 1..4; false for a file that does
// not open (cannot be read, cut short, of another mode, no army), which is reported and changes nothing
// of the setup on the board, its file or its names.
bool LoadSetupForEditing(TBoardView& view);
// LoadDatabaseSetup puts the user's side of designed setup DatabaseSetupNumber on rows 1..4.
void LoadDatabaseSetup(TBoardView& view);

// InstallSetupControls connects the setup buttons, the database choice and the user's tray to the
// routines above, and takes the routine that starts the game of a finished setup (Done); the main
// window calls it once when it has made its controls.
void InstallSetupControls(TBoardView& view, void (*startGame)(TBoardView& view));

}  // namespace game
