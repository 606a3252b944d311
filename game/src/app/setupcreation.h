// setupcreation.h -- the user builds his setup before a new game: pieces dragged from his tray onto
// rows 1..4 and along them, taken back with the right button, or a whole setup loaded from one of his
// setup files or from the designed setups of the setups database. Done hands the setup to the new game
// as a setup file; Quit abandons it. It draws on the main window's board view.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "boardview.h"
#include "setups.h"

class QPushButton;
class QRadioButton;

namespace game {

class TFormMain;
class TGame;

// TSetupCreation is setup creation on the main window's board view; the window owns it and makes it
// with itself.
class TSetupCreation {
public:
    explicit TSetupCreation(TFormMain& window);

    // BeginSetupCreation enters state 1 with an empty setup area and the setup controls shown.
    void BeginSetupCreation();

    // What the board's drags do to the setup: a piece from tray slot slot placed on move.Move.To, a piece
    // moved along the setup area, a piece taken back to its tray slot (the board's right click). A square
    // a piece leaves is emptied whole: nothing of the piece stays to reach the game and the library.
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

    // LoadSetupForEditing puts the setup file ChosenSetupFilePath on rows 1..4; false for a file that
    // does not open (cannot be read, cut short, of another mode, no army), which is reported and changes
    // nothing of the setup on the board, its file or its names.
    bool LoadSetupForEditing();
    // LoadDatabaseSetup puts the user's side of designed setup DatabaseSetupNumber on rows 1..4.
    void LoadDatabaseSetup();

    // ShowSetupHelp shows the description of a rank in the status line when "Setup Help" is Enabled.
    void ShowSetupHelp(int rank);

    // InstallSetupControls connects the setup buttons, the database choice and the user's tray to the
    // routines above, and takes the routine that starts the game of a finished setup (Done); the main
    // window calls it once when it has made its controls.
    void InstallSetupControls(std::function<void()> startGame);

private:
    QPushButton* Button(const char* name) const;
    void Enable(const char* name, bool enabled) const;
    QList<QRadioButton*> DatabaseItems() const;
    // DatabaseItemIndex: 0 "Yours", 1 "Tavik's".
    int DatabaseItemIndex() const;
    void ShowCovers(bool shown);
    void RestoreAfterSetup();
    void FailedSetupFile(const QString& message);
    void ShowNeighbour(int step);
    // ShowSetupName shows "Setup: " + name in the status line for a second.
    void ShowSetupName(const std::string& name);

    // Held runs a setup control's handler once the steps under way have been shown, and only while the
    // flow it was pressed in is still the one in play (TBoardPainter::WhenShown).
    void Held(void (TSetupCreation::*handler)());
    // EndSetup begins and ends a setup's flow (new setup, Done, Quit): presses still held for the one
    // before are dropped.
    void EndSetup();

    TFormMain& Window;
    TBoardView& View;
    TGame& Game;
    // StartGame starts the game of the finished setup; InstallSetupControls hands it in.
    std::function<void()> StartGame;
};


}  // namespace game
