// setupcreation.h -- the user builds his setup before a new game: pieces dragged from his tray onto
// rows 1..4 and along them, taken back with the right button, or a whole setup loaded from one of his
// setup files or from the designed setups of the setups database. Done hands the setup to the new game
// as a setup file; Quit abandons it.
#pragma once

#include <cstdint>
#include <string>

#include "boardview.h"
#include "setups.h"

namespace game {

// BeginSetupCreation enters state 1 with an empty setup area and the setup controls shown.
void BeginSetupCreation();

// What the board's drags do to the setup: a piece from tray slot slot placed on move.Move.To, a piece
// moved along the setup area, a piece taken back to its tray slot (the board's right click).
void SetupPlaceTrayPiece(int slot, const TUserMove& move);
void SetupMovePiece(const TBoardMove& move);
void SetupReturnPieceToTray(TSquare at);

// The setup controls.
void ClearUserSetupArea();
void SetupClear();
void SetupDatabaseChanged();
void SetupShowPrevious();
void SetupShowNext();
void SetupSelectFromList();
void SetupDone();
void SetupQuit();

// ShowSetupHelp shows the description of a rank in the status line when "Setup Help" is Enabled.
void ShowSetupHelp(int rank);
// ShowSetupName shows "Setup: " + name in the status line for a second.
void ShowSetupName(const std::string& name);
// LoadSetupForEditing puts the setup file ChosenSetupFilePath on rows 1..4. A refused file is reported
// and leaves an empty area with no file, name, or comment of its own (the author is the user).
void LoadSetupForEditing();
// LoadDatabaseSetup puts the user's side of designed setup DatabaseSetupNumber on rows 1..4.
void LoadDatabaseSetup();

// InstallSetupControls connects the setup buttons, the database choice and the user's tray to the
// routines above, and takes the routine that starts the game of a finished setup (Done); the main
// window calls it once when it has made its controls.
void InstallSetupControls(void (*startGame)());

}  // namespace game
