// gamefixture.cpp -- the game tests' fixture.
#include "gamefixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Main.h"
#include "animations.h"
#include "application.h"
#include "boardpainter.h"
#include "global.h"
#include "ini.h"
#include "messagebox.h"
#include "movehistory.h"
#include "sounds.h"
#include "turn.h"

// The leak check stops every thread of the process at exit, and its tracer now and then crashes on the
// threads the Qt platform libraries leave running; the program's tests therefore run without it (the
// library's tests keep it). AddressSanitizer's other checks stay on.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace game {

namespace {

// EnsureApplication makes one TApplication on the first call and returns that same one afterwards;
// it is never deleted. argc and argv are static because QApplication keeps referring to them for
// as long as it lives.
QApplication* EnsureApplication() {
    static int argc = 1;
    static char name[] = "tavik-test";
    static char* argv[] = {name, nullptr};
    static TApplication* application = nullptr;
    if (!application) {
        // The offscreen platform lets the windows be created without a display; a platform the
        // caller already set is kept.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        application = new TApplication(argc, argv);
    }
    return application;
}

// BaseFolder reads TAVIK_DATA_DIR once and caches it. This matters because SetUp later overwrites
// the variable with each test's own folder, and without the cache tests would nest folders. An
// unset or empty variable gives "/tmp/", and a missing slash is added, so "/data" becomes
// "/data/".
std::string& BaseFolder() {
    static std::string base;
    if (base.empty()) {
        const char* dir = std::getenv("TAVIK_DATA_DIR");
        base = dir && *dir ? dir : "/tmp/";
        if (base.back() != '/') base += '/';
    }
    return base;
}

}  // namespace

// Game uses the window's game once StartProgram has run, else OwnGame.
TGame& GameTest::Game() const { return FormMain ? FormMain->Game : *OwnGame; }

void GameTest::SetUp() {
    EnsureApplication();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // For example, base "/tmp/", suite "Animation" and test "FastestSpeedShowsNoSlide" give
    // "/tmp/Animation.FastestSpeedShowsNoSlide/". The folder is removed first so an earlier run
    // leaves nothing behind; errors are ignored through ec.
    Folder = BaseFolder() + info->test_suite_name() + "." + info->name() + "/";
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
    std::filesystem::create_directories(Folder, ec);
    // The environment variable and DataFolder both name the test's folder, so code reading either
    // one finds the same place.
    setenv("TAVIK_DATA_DIR", Folder.c_str(), 1);
    DataFolder = Folder;
    InstalledDataFolder = TAVIK_TEST_SHARE_DIR;
    SetDefaultOptions();
    // MessageAnswer is read when each box comes, so a test may change it after SetUp.
    MessageDlgFunction = [this](const QString& text, MsgKind, int) {
        Messages << text;
        return MessageAnswer;
    };
    // No modal window is run: its object name is recorded and 0 is returned at once.
    ShowModalFunction = [this](QDialog* form) {
        ModalForms << form->objectName();
        return 0;
    };
    PauseFunction = [this](int ms) { Pauses.push_back(ms); };
    // A move's steps are shown at once, in order, each pause recorded.
    TBoardPainter::StepsAtOnce = true;
    // The replay's pauses are recorded as pauses and end at once, from the event loop.
    AutoplayWaitFunction = [](int ms, std::function<void()> done) {
        // Only pauses longer than zero are recorded. done is posted on a zero-delay timer, so it
        // runs from the event loop and not inside the caller.
        if (ms > 0 && PauseFunction) PauseFunction(ms);
        QTimer::singleShot(0, qApp, std::move(done));
    };
    AutoplayPassDone = nullptr;
    // A halt throws, unwinding out of whatever the test called.
    HaltFunction = [](int) { throw std::runtime_error("halted"); };
}

// The windows never outlive their test.
void GameTest::TearDown() { StopProgram(); }

// CreateForms's unique_ptr is released so that FormMain owns the window until StopProgram.
void GameTest::StartProgram() { FormMain = CreateForms().release(); }

void GameTest::StopProgram() {
    // FormMain is set to null before the window is destroyed, so a second call does nothing.
    if (FormMain) DestroyForms(std::unique_ptr<TFormMain>(std::exchange(FormMain, nullptr)));
}

void GameTest::StartShownProgram() {
    // Each sound reports itself finished at once.
    SoundPlayFunction = [](const std::string&, std::function<void()> done) { done(); };
    StartProgram();
    FormMain->show();
    // Lets the show be handled before the test goes on.
    QApplication::processEvents();
    MinimumSleepMs = 1;
    SlideMsPerPixel = 0;
    ProgramOptions.LevelOption = 1;
    ProgramOptions.TimeLimitOption = 1;
}

void GameTest::AnswerBoxesByText() {
    MessageDlgFunction = [this](const QString& text, MsgKind, int buttons) {
        Messages << text;
        const auto answer = Answers.find(text);
        if (answer != Answers.end()) return answer->second;
        // Used when Answers has no entry for the text.
        return (buttons & mbNo) ? int(mbNo) : int(mbOK);
    };
}

void GameTest::WriteFile(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = Folder + relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode writes the text byte for byte.
    std::ofstream(path, std::ios::binary) << text;
}

// A missing file gives an empty string.
std::string GameTest::ReadFile(const std::string& relative) const {
    std::ifstream in(Folder + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QImage ImageOf(const QLabel* label) {
    return label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QPoint GameTest::SquareCentre(int column, int row) const {
    // SquarePanels is indexed row first; the panel's centre is mapped from the board panel's
    // coordinates to the screen.
    return FormMain->View->PanelBoard->mapToGlobal(FormMain->View->SquarePanels[row][column]->geometry().center());
}

QWidget* GameTest::SquareWidget(int column, int row) const {
    // A hidden panel means the square shows no piece, so the board's picture takes the mouse.
    if (!FormMain->View->SquarePanels[row][column]->isHidden()) return FormMain->View->SquareImages[row][column];
    return FormMain->View->ImageBoard;
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, target->mapFromGlobal(QPointF(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void GameTest::DragPiece(int x1, int y1, int x2, int y2) const {
    QWidget* source = SquareWidget(x1, y1);
    SendMouse(source, QEvent::MouseButtonPress, SquareCentre(x1, y1), Qt::LeftButton, Qt::LeftButton);
    SendMouse(SquareWidget(x2, y2), QEvent::MouseMove, SquareCentre(x2, y2), Qt::NoButton, Qt::LeftButton);
    // The release goes to the pressed widget, as a real press grabs the mouse.
    SendMouse(source, QEvent::MouseButtonRelease, SquareCentre(x2, y2), Qt::LeftButton, Qt::NoButton);
    WaitForTurn();
}

void WaitForEvents(int ms) {
    QTimer wake;
    wake.setSingleShot(true);
    // The timer exists only to wake WaitForMoreEvents after ms milliseconds.
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void WaitForAutoplay() {
    QElapsedTimer clock;
    clock.start();
    while (AutoplayUnderWay() && clock.elapsed() < 60000)
        WaitForEvents(50);
    ASSERT_FALSE(AutoplayUnderWay()) << "the replay did not end within a minute";
}

void GameTest::StartRandomGame() const {
    Game().ResetGame();
    Game().ComputerSetupRandom = Game().UserSetupRandom = 1;
    Game().ComputerStarts = 0;
    FormMain->Turn->StartNewGame();
}

void GameTest::WaitForTurn() const {
    QElapsedTimer clock;
    clock.start();
    // If the window is stopped meanwhile, the wait ends.
    while (FormMain && FormMain->Game.Flow.Busy() && clock.elapsed() < 60000)
        WaitForEvents(50);
    ASSERT_FALSE(FormMain && FormMain->Game.Flow.Busy()) << "the computer's turn did not end within a minute";
}

}  // namespace game
