// Main.cpp -- the main window: its components, menu, start-up and the program block.
#include "Main.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

#include "application.h"
#include "boardmgt.h"
#include "datafolder.h"
#include "dialogabout.h"
#include "dialogaboutyourgames.h"
#include "dialogautoplaylog.h"
#include "dialogcommands.h"
#include "dialogdebugconfiguration.h"
#include "dialogloadaisetup.h"
#include "dialogloadoppsetup.h"
#include "dialognewgame.h"
#include "dialogopengame.h"
#include "dialogoptions.h"
#include "dialogreadme.h"
#include "dialogsavegame.h"
#include "dialogsavelog.h"
#include "dialogsavesetup.h"
#include "gamefile.h"
#include "movehistory.h"
#include "global.h"
#include "info.h"
#include "ini.h"
#include "menucmds.h"
#include "messagebox.h"
#include "movefile.h"
#include "piecerep.h"
#include "playgame.h"
#include "platform.h"
#include "quitsignals.h"
#include "setupcreation.h"
#include "textutils.h"
#include "turn.h"
#include "windowqueue.h"
#include "tavik/tavikai.h"

namespace game {

namespace {

// HelpFileName is the help beside the program.
std::string HelpFileName;

// CallbackView is the view the library's callbacks draw on: they carry no context of their own. The main
// window registers its view when it hands the library the callbacks and takes it back when it goes;
// while there is none they draw nothing. It is read on the window's thread only.
TBoardView* CallbackView = nullptr;

// The library's callbacks come on the search's thread: each goes through the turn's window queue, behind
// the ones before it and ahead of the search's answer, and draws on the window's thread on the registered
// view. Nothing thrown may cross back into the library.
void OnWindowThread(std::function<void(TBoardView&)> draw) {
    try {
        PostToWindow([draw = std::move(draw)] {
            if (CallbackView) draw(*CallbackView);
        });
    } catch (...) {
    }
}
void MoveTimerCallBack(uint8_t show) {
    OnWindowThread([show](TBoardView& view) { view.ShowMoveTimer(show); });
}
void BestMoveCallBack(uint8_t show, uint8_t best, uint8_t examined) {
    OnWindowThread([=](TBoardView& view) { view.ShowBestMove(show, best, examined); });
}
void ProgressBarCallBack(uint8_t show, uint8_t min, uint8_t max, uint8_t position) {
    OnWindowThread([=](TBoardView& view) { view.ShowMoveProgress(show, min, max, position); });
}
void WriteDebugCallBack(uint8_t x, uint8_t y, uint8_t digit) {
    OnWindowThread([=](TBoardView& view) { view.WriteDebugDigit(x, y, digit); });
}

std::string FromUtf16(const char16_t* text) {
    if (!text) return {};
    return QString::fromStdU16String(std::u16string(text)).toStdString();
}

}  // namespace

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("FormMain");
    setWindowTitle("Tavik");
    // CustomizeWindowHint makes the window manager honour the list: no maximize box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    CreateComponents();
    MenuCommands = std::make_unique<TMenuCommands>(*this);
    DialogCommands = std::make_unique<TDialogCommands>(*this);
    GameFiles = std::make_unique<TGameFileCommands>(*this);
    MoveHistory = std::make_unique<TMoveHistoryCommands>(*this);
    SetupCreation = std::make_unique<TSetupCreation>(*this);
    // While the window exists, the end of the program closes it for good, and an exception that
    // reaches the event loop is shown by its handler.
    EndApplicationFunction = [this] {
        ExitApproved = true;
        close();
        EndApplication();
    };
    if (auto* application = dynamic_cast<TApplication*>(QCoreApplication::instance()))
        application->ExceptionHandler = [this](QObject* sender, const QString& message) {
            MyExceptionHandler(sender, message);
        };
    CreateMenu();
    FormCreate();
}

TFormMain::~TFormMain() {
    // A search under way ends before the view it reports to goes.
    delete Turn;
    Turn = nullptr;
    if (CallbackView == View) CallbackView = nullptr;
    EndApplicationFunction = EndApplication;
    if (auto* application = dynamic_cast<TApplication*>(QCoreApplication::instance()))
        application->ExceptionHandler = nullptr;
    // The view holds the game: it goes before the game does, and the game's reports draw nothing after it.
    Painter.Attach(nullptr);
    delete View;
    View = nullptr;
}

int TFormMain::MenuBarHeight() const { return View->MenuBarHeight(); }

void TFormMain::CreateComponents() {
    View = new TBoardView(this, Game, Painter);
    Turn = new TTurn(*View, this);
    // The game's reports are drawn on the view while the window exists.
    Painter.Attach(View);
    View->ModeShown = [this](int mode) {
        ToolsModesClassic->setChecked(mode == gmClassic);
        ToolsModesEnhanced->setChecked(mode == gmEnhanced);
        ToolsModesBlitz->setChecked(mode == gmBlitz);
    };
}

QAction* TFormMain::AddItem(QMenu* menu, const char* name, const char* caption, const char* hint, QKeySequence key) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setStatusTip(hint);
    if (!key.isEmpty()) {
        item->setShortcut(key);
        MenuKeys.insert(key, item);
    }
    return item;
}

void TFormMain::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    MainFile = bar->addMenu("&File");
    MainFile->setObjectName("MainFile");
    FileNew = AddItem(MainFile, "FileNew", "&New...", " Start a new game", QKeySequence("Ctrl+N"));
    FileOpen = AddItem(MainFile, "FileOpen", "&Open...", " Resume a game you saved previously", QKeySequence("Ctrl+O"));
    FileSave = AddItem(MainFile, "FileSave", "&Save", " Save the current game", QKeySequence("Ctrl+S"));
    FileSaveAs = AddItem(MainFile, "FileSaveAs", "Save &As...", " Save the current game under a new name");
    FileClose = AddItem(MainFile, "FileClose", "&Close", " Close the current game");
    FileExit = AddItem(MainFile, "FileExit", "E&xit", " Exit Tavik");

    MainGame = bar->addMenu("&Game");
    MainGame->setObjectName("MainGame");
    GameUndo = AddItem(MainGame, "GameUndo", "&Undo", " Go back to your previous move", QKeySequence("Ctrl+Z"));
    GameRedo = AddItem(MainGame, "GameRedo", "&Redo", " Replay the next move", QKeySequence("Ctrl+Y"));
    GameStartOver = AddItem(MainGame, "GameStartOver", "&Start Over", " Start the game over");
    GameOfferDraw = AddItem(MainGame, "GameOfferDraw", "&Offer Draw", "Offer Tavik a draw");
    GameResign = AddItem(MainGame, "GameResign", "Resi&gn", "Resign the game");

    MainTools = bar->addMenu("&Tools");
    MainTools->setObjectName("MainTools");
    ToolsAutoplayGameLog =
        AddItem(MainTools, "ToolsAutoplayGameLog", "&Autoplay Game Log...", "Play back a completed game from a log");
    ToolsModesMenu = MainTools->addMenu("&Modes");
    ToolsModesMenu->setObjectName("ToolsModesMenu");
    ToolsModes = ToolsModesMenu->menuAction();
    ToolsModes->setObjectName("ToolsModes");
    ToolsModes->setStatusTip("Select a new game mode");
    ToolsModesClassic = AddItem(ToolsModesMenu, "ToolsModesClassic", "&Classic", "Select Classic mode");
    ToolsModesEnhanced = AddItem(ToolsModesMenu, "ToolsModesEnhanced", "&Enhanced", "Select Enhanced mode");
    ToolsModesBlitz = AddItem(ToolsModesMenu, "ToolsModesBlitz", "&Blitz", "Select Blitz mode");
    auto* modes = new QActionGroup(this);
    for (QAction* item : {ToolsModesClassic, ToolsModesEnhanced, ToolsModesBlitz}) {
        item->setCheckable(true);
        modes->addAction(item);
    }
    ToolsExploreDataFiles =
        AddItem(MainTools, "ToolsExploreDataFiles", "&Explore Data Files", "Explore your Tavik data files");
    ToolsOptions = AddItem(MainTools, "ToolsOptions", "&Options...", "Configure Tavik", QKeySequence(Qt::Key_F3));

    MainHelp = bar->addMenu("&Help");
    MainHelp->setObjectName("MainHelp");
    HelpTavikHelp = AddItem(MainHelp, "HelpTavikHelp", "&Tavik Help", "Get Help on Tavik", QKeySequence(Qt::Key_F1));
    // "&Tavik Help" has the T: Tutorials takes the U.
    HelpTutorials = AddItem(MainHelp, "HelpTutorials", "T&utorials", "Learn how to play");
    HelpGameHelp = AddItem(MainHelp, "HelpGameHelp", "Enable &Game Help", "");
    HelpSetupHelp = AddItem(MainHelp, "HelpSetupHelp", "Enable &Setup Help", "");
    HelpAboutYourGames =
        AddItem(MainHelp, "HelpAboutYourGames", "About &Your Games", "See how well you've been playing");
    HelpCheckForUpdate =
        AddItem(MainHelp, "HelpCheckForUpdate", "&Check For Update", "Check for the latest version of Tavik");
    HelpReadMe = AddItem(MainHelp, "HelpReadMe", "&Read Me", "View the Read Me information");
    HelpAboutTavik = AddItem(MainHelp, "HelpAboutTavik", "&About Tavik", " About Tavik");

    MainDebugMenu = bar->addMenu("&Debug");
    MainDebugMenu->setObjectName("MainDebugMenu");
    MainDebug = MainDebugMenu->menuAction();
    MainDebug->setObjectName("MainDebug");
    DebugShowLastAIMoveRatings = AddItem(MainDebugMenu, "DebugShowLastAIMoveRatings", "S&how last AI move ratings",
                                         "Show the ratings for the last AI move", QKeySequence(Qt::Key_F4));
    DebugRevealAIPieces = AddItem(MainDebugMenu, "DebugRevealAIPieces", "&Reveal AI pieces",
                                  "Display the AI piece ranks", QKeySequence(Qt::Key_F5));
    DebugOpenDebugFile = AddItem(MainDebugMenu, "DebugOpenDebugFile", "&Open debug file", "Open the debug file",
                                 QKeySequence(Qt::Key_F8));
    DebugConfiguration = AddItem(MainDebugMenu, "DebugConfiguration", "&Configuration...",
                                 "Configure the debug settings", QKeySequence(Qt::Key_F9));

    connect(FileNew, &QAction::triggered, this, &TFormMain::FileNewClick);
    connect(FileClose, &QAction::triggered, this, &TFormMain::FileCloseClick);
    connect(FileExit, &QAction::triggered, this, &TFormMain::FileExitClick);
    connect(FileOpen, &QAction::triggered, this, &TFormMain::FileOpenClick);
    connect(FileSave, &QAction::triggered, this, &TFormMain::FileSaveClick);
    connect(FileSaveAs, &QAction::triggered, this, &TFormMain::FileSaveAsClick);
    connect(ToolsAutoplayGameLog, &QAction::triggered, this, &TFormMain::ToolsAutoplayGameLogClick);
    connect(GameOfferDraw, &QAction::triggered, this, &TFormMain::GameOfferDrawClick);
    connect(GameResign, &QAction::triggered, this, &TFormMain::GameResignClick);
    connect(GameUndo, &QAction::triggered, this, &TFormMain::GameUndoClick);
    connect(GameRedo, &QAction::triggered, this, &TFormMain::GameRedoClick);
    connect(GameStartOver, &QAction::triggered, this, &TFormMain::GameStartOverClick);
    GameFiles->AutoplayGameLogProcedure = [this](std::function<void()> finished) { MoveHistory->AutoplayGameLog(std::move(finished)); };
    connect(ToolsExploreDataFiles, &QAction::triggered, this, &TFormMain::ToolsExploreDataFilesClick);
    connect(ToolsModesClassic, &QAction::triggered, this, &TFormMain::ToolsModesClassicClick);
    connect(ToolsModesEnhanced, &QAction::triggered, this, &TFormMain::ToolsModesEnhancedClick);
    connect(ToolsModesBlitz, &QAction::triggered, this, &TFormMain::ToolsModesBlitzClick);
    connect(HelpGameHelp, &QAction::triggered, this, &TFormMain::HelpGameHelpClick);
    connect(HelpSetupHelp, &QAction::triggered, this, &TFormMain::HelpSetupHelpClick);
    connect(HelpReadMe, &QAction::triggered, this, &TFormMain::HelpReadMeClick);
    connect(DebugRevealAIPieces, &QAction::triggered, this, &TFormMain::DebugRevealAIPiecesClick);
    connect(DebugOpenDebugFile, &QAction::triggered, this, &TFormMain::DebugOpenDebugFileClick);
    connect(ToolsOptions, &QAction::triggered, this, &TFormMain::ToolsOptionsClick);
    connect(HelpTavikHelp, &QAction::triggered, this, &TFormMain::HelpTavikHelpClick);
    connect(HelpTutorials, &QAction::triggered, this, &TFormMain::HelpTutorialsClick);
    connect(HelpAboutYourGames, &QAction::triggered, this, &TFormMain::HelpAboutYourGamesClick);
    connect(HelpCheckForUpdate, &QAction::triggered, this, &TFormMain::HelpCheckForUpdateClick);
    connect(HelpAboutTavik, &QAction::triggered, this, &TFormMain::HelpAboutTavikClick);
    connect(DebugConfiguration, &QAction::triggered, this, &TFormMain::DebugConfigurationClick);

    // Autoplay blanks the menu titles; the bar keeps its height meanwhile so that the board stays put.
    bar->setMinimumHeight(bar->sizeHint().height());

    // Commands whose features come later stay off until they exist.
    PendingCommands = {};
}

void TFormMain::CreatePieceComponents() {
    View->CreatePieceComponents();
    InstallBoardMouseRouting();
    InstallAutoplayControls();
    SetupCreation->InstallSetupControls([this] { Turn->StartNewGame(); });
}

void TFormMain::FormCreate() {
    // Step 1. Hidden while it is built.
    hide();
    // Step 2. Handlers: exceptions arrive through the application's notify, hints through event().
    // Step 3. Folders; a new data folder gets its tree and the installed defaults. What a killed Tavik
    // left in it is cleared only by the one that holds the folder (RunProgram has taken it; the lock
    // answers at once), never under a running game.
    ExeFolder = WithSlash(QCoreApplication::applicationDirPath().toStdString());
    DataFolder = GetUserDataFolder();
    const bool holder = LockDataFolder(DataFolder) == TFolderLock::Taken;
    CreateDataFolders(DataFolder, DefaultInstalledDataFolder());
    if (holder) RemoveStalePartFiles(DataFolder);
    // Step 4. Options and the screen.
    ReadIniOptions(Game.Events);
    CheckScreenSize();
    // Step 5. Show Ranks is never a starting view.
    if (ProgramOptions.TavikPieceRanksOption == 3) ProgramOptions.TavikPieceRanksOption = 0;
    // Step 6. Help toggles.
    MenuCommands->SetHelpToggleCaptions();
    // Step 7. Debug menu.
    MainDebug->setEnabled(ProgramOptions.DebugMenuOption == Enabled);
    MainDebug->setVisible(ProgramOptions.DebugMenuOption == Enabled);
    // Step 8. Help file.
    HelpFileName = ExeFolder + "help/index.html";
    // Step 9. Provisional temporary move file.
    TempMoveFileName = DataFolder + "Temp" + ".tmp";
    // Step 10. Board and tray controls.
    View->PanelAnimatedPiece->setEnabled(false);
    CreatePieceComponents();
    // Step 11. Layout and pictures. The window manager lets the window grow no smaller than the least
    // size its layout holds whole in (a corner drag would otherwise cut the board off).
    setMinimumSize(SmallestLayoutSize() + QSize(0, MenuBarHeight()));
    View->CalcLayoutMetrics();
    View->SetGameMode(ProgramOptions.LastModeOption);
    View->PanelSetupCoverAISide->hide();
    View->PanelSetupCoverAITray->hide();
    View->LoadPieceSet();
    View->PaintPowerSquares();
    View->DrawBarriers();
    // Step 12. An empty game on the board.
    Game.ResetGame();
    // Step 13. The library learns its name before anything else.
    AISetAIUserName(u"TavikAI");
    AISetMoveTimeLimit(ProgramOptions.TimeLimitOption);
    // Step 14. Both sides use the library's temporary move file. One left behind by a Tavik that did not
    // end normally (killed, or the machine gone down) belongs to no game: this program holds the
    // folder's lock, so no other is using it, and it goes before a game could take its records.
    if (const std::string name = FromUtf16(AIGetTempName()); !name.empty()) TempMoveFileName = name;
    if (holder) DeleteExistingFile(TempMoveFileName);
    // Step 15. Callbacks, which draw on this window's view.
    CallbackView = View;
    AIDLLSetMoveTimerCallBack(MoveTimerCallBack);
    AIDLLSetBestMoveCallBack(BestMoveCallBack);
    AIDLLSetProgressBarCallBack(ProgressBarCallBack);
    AIWriteDebugToBoardCallBack(WriteDebugCallBack);
}

void TFormMain::FormActivate() {
    // Only the first activation sets the game screen up. Later ones (after a dialog, or when the user
    // comes back from another window) leave the banner, the autoplay controls and the menu as the
    // game has them: resetting them there would hide "Your Move" and the replay's controls mid-game.
    if (InFormActivate || !FirstActivation) return;
    InFormActivate = true;
    // The sizes the window system reports, which a resize asked for may not become (SettleSize).
    if (QWindow* handle = windowHandle()) {
        handle->installEventFilter(this);
        ReportedSize = size();
    }
    View->HideBanner();
    View->PanelAutoplayGameControls->hide();
    UpdateMenus();
    show();
    repaint();
    if (ProgramOptions.FirstLaunchOption == Enabled) {
        ShowModal(Forms.ReadMe);
        ProgramOptions.FirstLaunchOption = Disabled;
        WriteMiscellaneousOptions(Game.Events);
    }
    ReadWindowsUserName();
    View->ShowWelcome();
    repaint();
    FirstActivation = false;
    activateWindow();
    setFocus();
    InFormActivate = false;
}

void TFormMain::MyExceptionHandler(QObject*, const QString& message) { ExceptionBox(message); }

void TFormMain::MyHintHandler(const QString& hint) {
    // An ordinary text of the status line: a close's notice stands over it (TBoardView::HoldNotice).
    View->ShowStatus(hint);
}

void TFormMain::UpdateMenus() {
    HoldSize();
    const uint8_t s = Game.GameStatus.State;
    // Setup creation and a running replay keep the menu off, whoever asks for the menu meanwhile.
    if (s == gsCreatingSetup || s == gsAutoplayRunning || s == gsAutoplayPaused || s == gsAutoplaySaveRequested) {
        DisableAllMenus();
        return;
    }
    const bool playing = s == gsPlaying || s == gsPlayingUnsaved;
    const bool undo = playing && ((Game.ComputerStarts == 1 && Game.CurrentMoveNumber >= 4) ||
                                  (Game.ComputerStarts == 0 && Game.CurrentMoveNumber >= 3));
    for (QAction* item : {FileNew, FileOpen, ToolsExploreDataFiles, ToolsOptions, HelpTavikHelp, HelpTutorials,
                          HelpGameHelp, HelpSetupHelp, HelpAboutYourGames, HelpAboutTavik})
        item->setEnabled(true);
    for (QAction* item : {FileSave, FileSaveAs, FileClose, DebugShowLastAIMoveRatings, DebugRevealAIPieces})
        item->setEnabled(playing);
    GameUndo->setEnabled(undo);
    GameRedo->setEnabled(playing && Game.CurrentMoveNumber + 1 <= Game.LastMoveNumber);
    GameStartOver->setEnabled(undo);
    GameOfferDraw->setEnabled(s == gsPlayingUnsaved);
    GameResign->setEnabled(s == gsPlayingUnsaved);
    for (QAction* item : {ToolsAutoplayGameLog, ToolsModes, HelpCheckForUpdate}) item->setEnabled(s == gsIdle);
    for (QAction* item : PendingCommands) item->setEnabled(false);
}

void TFormMain::DisableAllMenus() {
    HoldSize();
    for (QAction* item : {FileNew, FileOpen, FileSave, FileSaveAs, FileClose, GameUndo, GameRedo, GameStartOver,
                          GameOfferDraw, GameResign, ToolsAutoplayGameLog, ToolsModes, ToolsExploreDataFiles,
                          ToolsOptions, HelpTavikHelp, HelpTutorials, HelpGameHelp, HelpSetupHelp,
                          HelpAboutYourGames, HelpCheckForUpdate, HelpAboutTavik})
        item->setEnabled(false);
}

void TFormMain::FileNewClick() { MenuCommands->CmdFileNew(); }
void TFormMain::FileCloseClick() { MenuCommands->CmdFileClose(); }
void TFormMain::FileExitClick() {
    // During the computer's turn Exit waits for its move, as the window's close does: the save question
    // comes once the move is in the game.
    if (Game.Flow.Busy()) {
        Turn->CloseWhenDone();
        return;
    }
    CmdFileExit(*this);
}
void TFormMain::ToolsExploreDataFilesClick() { CmdToolsExploreDataFiles(); }
void TFormMain::ToolsModesClassicClick() {
    ToolsModesClassic->setChecked(true);
    MenuCommands->SelectClassicMode();
}
void TFormMain::ToolsModesEnhancedClick() {
    ToolsModesEnhanced->setChecked(true);
    MenuCommands->SelectEnhancedMode();
}
void TFormMain::ToolsModesBlitzClick() {
    ToolsModesBlitz->setChecked(true);
    MenuCommands->SelectBlitzMode();
}
void TFormMain::HelpGameHelpClick() { MenuCommands->ToggleGameHelp(); }
void TFormMain::HelpSetupHelpClick() { MenuCommands->ToggleSetupHelp(); }
void TFormMain::HelpReadMeClick() { MenuCommands->CmdHelpReadMe(); }
void TFormMain::DebugRevealAIPiecesClick() { MenuCommands->CmdDebugRevealAIPieces(); }
void TFormMain::DebugOpenDebugFileClick() { CmdDebugOpenDebugFile(); }
void TFormMain::FileOpenClick() { GameFiles->CmdFileOpen(); }
void TFormMain::FileSaveClick() { GameFiles->CmdFileSave(); }
void TFormMain::FileSaveAsClick() { GameFiles->CmdFileSaveAs(); }
void TFormMain::ToolsAutoplayGameLogClick() { GameFiles->CmdToolsAutoplayGameLog(); }
void TFormMain::ToolsOptionsClick() { DialogCommands->CmdToolsOptions(); }
void TFormMain::HelpTavikHelpClick() { DialogCommands->CmdHelpTavikHelp(); }
void TFormMain::HelpTutorialsClick() { DialogCommands->CmdHelpTutorials(); }
void TFormMain::HelpAboutYourGamesClick() { DialogCommands->CmdHelpAboutYourGames(); }
void TFormMain::HelpCheckForUpdateClick() { DialogCommands->CmdHelpCheckForUpdate(); }
void TFormMain::HelpAboutTavikClick() { DialogCommands->CmdHelpAboutTavik(); }
void TFormMain::DebugConfigurationClick() { CmdDebugConfiguration(Forms); }
void TFormMain::GameUndoClick() { MoveHistory->CmdGameUndo(); }
void TFormMain::GameRedoClick() { MoveHistory->CmdGameRedo(); }
void TFormMain::GameStartOverClick() { MoveHistory->CmdGameStartOver(); }

bool TFormMain::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        MyHintHandler(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TFormMain::closeEvent(QCloseEvent* e) {
    if (ExitApproved) {
        e->accept();
        return;
    }
    // The title bar's close takes the File > Exit path: the save question, then the clean-up. While
    // an autoplay loop is under way the window stays; during the computer's turn it closes once the
    // computer's move is in.
    e->ignore();
    if (Game.Flow.Busy()) {
        Turn->CloseWhenDone();
        return;
    }
    const uint8_t s = Game.GameStatus.State;
    if (!isEnabled() || s == gsAutoplayRunning || s == gsAutoplayPaused || s == gsAutoplaySaveRequested) return;
    CmdFileExit(*this);
    if (ExitApproved) e->accept();
}

std::unique_ptr<TFormMain> CreateForms() {
    QCoreApplication::setApplicationName("Tavik");
    auto window = std::make_unique<TFormMain>();
    TFormMain* owner = window.get();
    TForms& forms = owner->Forms;
    forms.About = new TFormAbout(owner);
    forms.DebugConfiguration = new TFormDebugConfiguration(owner, owner->Game);
    forms.SaveSetup = new TFormSaveSetup(owner, owner->Game);
    forms.NewGame = new TFormNewGame(owner, owner->Game);
    forms.OpenGame = new TFormOpenGame(owner, owner->Game);
    forms.Options = new TFormOptions(owner, owner->Game, owner->View);
    forms.AutoplayLog = new TFormAutoplayLog(owner, owner->Game);
    forms.SaveGame = new TFormSaveGame(owner, owner->Game);
    forms.SaveLog = new TFormSaveLog(owner, owner->Game);
    forms.LoadOppSetup = new TFormLoadOppSetup(owner, owner->Game, owner->View);
    forms.LoadAISetup = new TFormLoadAISetup(owner, owner->Game, owner->View);
    forms.AboutYourGames = new TFormAboutYourGames(owner, owner->Game);
    forms.ReadMe = new TFormReadMe(owner);
    // The dialogs of one size; the file pickers and save dialogs may be resized, the debug settings are a
    // tool window without buttons.
    for (QDialog* dialog : std::initializer_list<QDialog*>{forms.About, forms.NewGame, forms.Options,
                                                           forms.AboutYourGames, forms.ReadMe})
        FixDialogFrame(dialog);
    return window;
}

void DestroyForms(std::unique_ptr<TFormMain> window) {
    // The other windows are children of the main window and go with it.
    window.reset();
}

const char* const DataFolderInUseMessage =
    "Tavik is already running with the data folder %1\n\nOnly one Tavik at a time can play from a data "
    "folder. Switch to the Tavik window that is open.";

const char* const DataFolderNotLockedMessage =
    "Tavik cannot lock the data folder %1 (%2).\n\nOnly one Tavik at a time can play from a data folder; "
    "Tavik checks this with the file Tavik.lock in that folder. Make sure that you can write to the folder and "
    "that Tavik.lock is an ordinary file you can open, or remove it. Then start Tavik again.";

const char* const DataFolderWithoutLocksMessage =
    "Tavik cannot play from the data folder %1: the disk it is on does not support file locks (%2), and "
    "Tavik needs them to make sure that only one Tavik at a time plays from a data folder.\n\nTo play, "
    "use a data folder on a disk of this computer: start Tavik with the environment variable "
    "TAVIK_DATA_DIR set to that folder, for example from a terminal:\n\n"
    "TAVIK_DATA_DIR=/path/to/folder tavik\n\nTavik makes the folder when it is missing. To keep your "
    "games, setups and options, copy what is in %1 there first.";

const char* const DataFolderReadOnlyMessage =
    "Tavik cannot play from the data folder %1: the disk it is on is read-only, and Tavik keeps your "
    "options and the game in play in its data folder.\n\nTo play, use a data folder on a disk you can "
    "write to: start Tavik with the environment variable TAVIK_DATA_DIR set to that folder, for example "
    "from a terminal:\n\nTAVIK_DATA_DIR=/path/to/folder tavik\n\nTavik makes the folder when it is "
    "missing. To keep your games, setups and options, copy what is in %1 there first.";

bool TakeDataFolder() {
    const std::string folder = GetUserDataFolder();
    std::string why;
    switch (LockDataFolder(folder, &why)) {
        case TFolderLock::Taken: return true;
        case TFolderLock::HeldElsewhere:
            MessageDlg(QString(DataFolderInUseMessage).arg(QString::fromStdString(folder)), MsgKind::Information, mbOK);
            return false;
        case TFolderLock::Unavailable:
            // Without the lock this start cannot know that no other Tavik plays from the folder.
            MessageDlg(QString(DataFolderNotLockedMessage).arg(QString::fromStdString(folder), QString::fromStdString(why)),
                       MsgKind::Error, mbOK);
            return false;
        case TFolderLock::NoLocks:
            MessageDlg(QString(DataFolderWithoutLocksMessage).arg(QString::fromStdString(folder), QString::fromStdString(why)),
                       MsgKind::Error, mbOK);
            return false;
        case TFolderLock::ReadOnly:
            MessageDlg(QString(DataFolderReadOnlyMessage).arg(QString::fromStdString(folder)), MsgKind::Error, mbOK);
            return false;
    }
    return false;
}

int RunProgram() {
    // The signals first: once the folder's lock is seen taken, a signal from outside closes the program
    // in order. One game on one data folder: a second start on a folder in use, or on one whose lock
    // cannot be taken, ends before it touches it.
    InstallQuitSignals();
    if (!TakeDataFolder()) return 1;
    std::unique_ptr<TFormMain> window = CreateForms();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred on the free area; on a screen smaller than the window its title bar stays on the
        // screen, so that the player can still reach it to move or maximise the window.
        const QRect free = screen->availableGeometry();
        QRect frame = window->frameGeometry();
        frame.moveCenter(free.center());
        window->move(std::max(frame.left(), free.left()), std::max(frame.top(), free.top()));
    }
    window->show();
    window->FormActivate();
    // A signal handled before the loop runs (during the first activation's Read Me) has closed it all.
    const int result = QuitUnderWay() ? 0 : QApplication::exec();
    DestroyForms(std::move(window));
    return result;
}

void EndApplication() { QCoreApplication::exit(0); }

}  // namespace game
