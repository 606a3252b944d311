// Main.h -- the main window TFormMain: its board view (the board, squares, trays, status line, setup and
// autoplay controls), the main menu and the handlers that route the user's actions by the game state;
// the program block that creates every window.
#pragma once

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QTimer>

#include <memory>

#include "boardevents.h"
#include "boardpainter.h"
#include "boardview.h"
#include "forms.h"
#include "game.h"
#include "messagebox.h"

namespace game {

class TDialogCommands;
class TGameFileCommands;
class TMenuCommands;
class TMoveHistoryCommands;
class TSetupCreation;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // Start-up and the application handlers.
    void FormCreate();
    void FormActivate();
    void MyExceptionHandler(QObject* sender, const QString& message);
    void MyHintHandler(const QString& hint);

    // CreatePieceComponents has the view create the square and tray controls and routes their mouse
    // actions, the autoplay and the setup controls to this window.
    void CreatePieceComponents();
    void UpdateMenus();
    void DisableAllMenus();
    // MenuBarHeight is the height the menu bar takes above the client area.
    int MenuBarHeight() const;

    // Menu handlers: each only calls its command.
    // SuspendGame is run first by the game commands: panels cleared, Game Help marks removed.
    void SuspendGame();

    // The mouse over the board's squares (no button down), answered by the game state: Game Help, the
    // setup help and the cursors.
    void BoardSharedMouseEnter(TSquare square);
    void BoardSharedMouseLeave(TSquare square);
    // InstallBoardMouseRouting has the board follow its mouse and hand this window its moves.
    void InstallBoardMouseRouting();
    // FormCanResize turns a proposed client size into the one the window takes (3:2, at least 750 x 500,
    // frozen while a setup is made or a log plays), stores it and lays the window out again.
    QSize FormCanResize(int newWidth, int newHeight);
    // IsZoomed tells whether the window manager has maximised the window or made it full screen: it then
    // keeps the size it was given, and the stored size is the one it is restored to.
    bool IsZoomed() const;
    // FitFreeArea makes a client size small enough, keeping 3:2 and not under 750 x 500, for the whole
    // window with its frame and menu bar to fit the free area of its screen.
    QSize FitFreeArea(QSize client) const;
    // HoldSize brings the window manager's size limits in line with the game state: while a setup is
    // made or a log plays the window is held at its stored size, otherwise it takes its usual limits.
    void HoldSize();
    // SettleSize takes the size the window manager gave the window once it has stood still: the window
    // becomes the size it accepts (FormCanResize), on its screen. The resize handler starts it after a
    // size of the window manager's (a step of the player's drag of the frame, or a restore).
    void SettleSize();

    // Autoplay controls.
    void InstallAutoplayControls();
    void SetAutoplaySpeedIndicator();
    void PanelAutoplaySpeedClick(int speed);
    void ButtonAutoplaySaveClick();
    // MediaPlayerAutoplayGameClick: button 0 Play, 1 Pause, 2 Stop.
    void MediaPlayerAutoplayGameClick(int button);

    void FileNewClick();
    void FileCloseClick();
    void FileExitClick();
    void FileOpenClick();
    void FileSaveClick();
    void FileSaveAsClick();
    void ToolsAutoplayGameLogClick();
    void GameOfferDrawClick();
    void GameResignClick();
    void GameUndoClick();
    void GameRedoClick();
    void GameStartOverClick();
    void ToolsExploreDataFilesClick();
    void ToolsModesClassicClick();
    void ToolsModesEnhancedClick();
    void ToolsModesBlitzClick();
    void HelpGameHelpClick();
    void HelpSetupHelpClick();
    void HelpReadMeClick();
    void DebugRevealAIPiecesClick();
    void DebugOpenDebugFileClick();
    void ToolsOptionsClick();
    void HelpTavikHelpClick();
    void HelpTutorialsClick();
    void HelpAboutYourGamesClick();
    void HelpCheckForUpdateClick();
    void HelpAboutTavikClick();
    void DebugConfigurationClick();

    // ExitApproved lets the window close; set only on the way out through ExitProgram.
    bool ExitApproved = false;
    // FirstActivation is set until the first activation has run.
    bool FirstActivation = true;
    // PendingCommands are the menu items whose commands do not exist yet; UpdateMenus keeps them off.
    QSet<QAction*> PendingCommands;

    // Painter draws the game's reports on the view while the view exists; Game is the game on the board,
    // made with the painter as its events object. The view and the commands hold it through this window.
    TBoardPainter Painter;
    TGame Game{Painter};
    // View owns the board's controls: everything in the client area.
    TBoardView* View = nullptr;
    // Forms are the dialog windows, children of this window, made with it by CreateForms.
    TForms Forms;
    // Turn takes the board's moves and runs the computer's answer beside the view.
    class TTurn* Turn = nullptr;

    // The commands behind the menu and the setup controls, each made with this window; they reach the
    // view through it.
    std::unique_ptr<TMenuCommands> MenuCommands;
    std::unique_ptr<TDialogCommands> DialogCommands;
    std::unique_ptr<TGameFileCommands> GameFiles;
    // MoveHistory steps through the game's history and replays game logs on the view.
    std::unique_ptr<TMoveHistoryCommands> MoveHistory;
    std::unique_ptr<TSetupCreation> SetupCreation;

    // Main menu.
    QMenu* MainFile;
    QAction* FileNew;
    QAction* FileOpen;
    QAction* FileSave;
    QAction* FileSaveAs;
    QAction* FileClose;
    QAction* FileExit;
    QMenu* MainGame;
    QAction* GameUndo;
    QAction* GameRedo;
    QAction* GameStartOver;
    QAction* GameOfferDraw;
    QAction* GameResign;
    QMenu* MainTools;
    QAction* ToolsAutoplayGameLog;
    QMenu* ToolsModesMenu;
    QAction* ToolsModes;
    QAction* ToolsModesClassic;
    QAction* ToolsModesEnhanced;
    QAction* ToolsModesBlitz;
    QAction* ToolsExploreDataFiles;
    QAction* ToolsOptions;
    QMenu* MainHelp;
    QAction* HelpTavikHelp;
    QAction* HelpTutorials;
    QAction* HelpGameHelp;
    QAction* HelpSetupHelp;
    QAction* HelpAboutYourGames;
    QAction* HelpCheckForUpdate;
    QAction* HelpReadMe;
    QAction* HelpAboutTavik;
    QMenu* MainDebugMenu;
    QAction* MainDebug;
    QAction* DebugShowLastAIMoveRatings;
    QAction* DebugRevealAIPieces;
    QAction* DebugOpenDebugFile;
    QAction* DebugConfiguration;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A menu key pressed while the board holds its input (steps are shown, the item off meanwhile, so
    // that Qt's shortcut map passes the key on as a key press) is kept among the board's held presses, and
    // its item acts in turn when it is on then.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetSquareCursor(int column, int row, Qt::CursorShape shape);
    // InResizeCorrection is set while the window puts itself back to the size it accepted.
    bool InResizeCorrection = false;
    // SizeHeld is set while the window is held at its stored size; HeldMinimum and HeldMaximum are the
    // limits it had before, and SizeHoldCheck looks for the end of the hold, whatever ended it.
    bool SizeHeld = false;
    QSize HeldMinimum, HeldMaximum;
    QTimer* SizeHoldCheck = nullptr;
    // SizeSettle runs SettleSize once the window manager's sizes have stopped coming, and again while a
    // size the window asked for is not yet confirmed.
    QTimer* SizeSettle = nullptr;
    // ReportedSize is the window's size as the window system last reported it (Qt takes a size asked
    // for as the window's at once); SettleRetries counts the requests of a size not yet confirmed.
    QSize ReportedSize;
    int SettleRetries = 0;
    bool SizeUnconfirmed() const;
    // AcceptSize makes the window the size it accepts for a client size and keeps it on its screen.
    void AcceptSize(QSize client);
    // KeepOnScreen moves the window back inside its screen's free area when its frame, at a client size,
    // would leave it.
    void KeepOnScreen(QSize client);
    void CreateComponents();
    void CreateMenu();
    // AddItem makes a menu item, with its key when it has one (kept in MenuKeys).
    QAction* AddItem(QMenu* menu, const char* name, const char* caption, const char* hint,
                     QKeySequence key = QKeySequence());
    // MenuKeys are the menu items' keys, each with its item, registered once as the menu is made.
    QHash<QKeySequence, QAction*> MenuKeys;
    bool InFormActivate = false;
};


// CreateForms is the program block without its message loop: application title, then every window:
// the main window first, which the caller owns, then the dialogs (Forms), its children.
std::unique_ptr<TFormMain> CreateForms();
// DestroyForms deletes the main window, and with it every dialog CreateForms made.
void DestroyForms(std::unique_ptr<TFormMain> window);
// DataFolderInUseMessage is told by a second start on a data folder a running Tavik holds (%1 the folder).
extern const char* const DataFolderInUseMessage;
// DataFolderNotLockedMessage is told by a start that cannot take the data folder's lock (%1 the folder,
// %2 why: "Tavik.lock is a folder", "Permission denied", ...).
extern const char* const DataFolderNotLockedMessage;
// DataFolderWithoutLocksMessage is told by a start on a data folder whose file system keeps no locks (%1
// the folder, %2 the system's text: "No locks available", ...); DataFolderReadOnlyMessage by one on a
// read-only file system (%1 the folder). Each says what the player can do: play from another folder.
extern const char* const DataFolderWithoutLocksMessage;
extern const char* const DataFolderReadOnlyMessage;
// TakeDataFolder takes the lock of the user's data folder for the rest of the run; when another Tavik
// holds it, or the lock cannot be taken (its file system keeps no locks, or is read-only, among the
// causes), the player is told and false comes back, nothing in the folder touched.
bool TakeDataFolder();
// RunProgram takes the data folder, creates the windows, shows the main window and runs the message
// loop; 1 at once when the folder is in use or its lock cannot be taken.
int RunProgram();
// EndApplication leaves the message loop; while the main window exists it closes the window for good
// first (TFormMain installs that as EndApplicationFunction).
void EndApplication();

}  // namespace game
