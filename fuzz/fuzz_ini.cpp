// fuzz_ini -- the shared INI module on the bytes as an option file. The bytes are the program's
// Tavik.ini and the library's own option file; the library reads its file as it starts a user, the
// program reads every key of its file. One key of the input's own naming (its first line,
// "section/key=value") is then written and must read back as written; for one input in eight (by its
// length) the program also writes a section of its options back and reads them again, unchanged.
#include <string>

#include "fuzzsupport.h"
#include "global.h"
#include "ini.h"
#include "inifile.h"
#include "tavik/tavikai.h"

using namespace game;

namespace {

// Options is every option variable of the program as one text.
std::string Options() {
    std::string all;
    for (int value : {ProgramOptions.LevelOption, ProgramOptions.TimeLimitOption, ProgramOptions.MoveAlertsOption, ProgramOptions.FlashDelayOption, ProgramOptions.ProgressBarOption,
                      ProgramOptions.TimerStatusOption, ProgramOptions.BestMoveOption, ProgramOptions.AttackOnEqualOption, ProgramOptions.BombsPersistOption, ProgramOptions.PowerSquaresOption,
                      ProgramOptions.FiveMovesOption, ProgramOptions.SixMovesOption, ProgramOptions.SevenMovesOption, ProgramOptions.NineAttacksOption, ProgramOptions.TwoSquaresOption,
                      ProgramOptions.MoreSquaresOption, ProgramOptions.ContinuousChaseOption, ProgramOptions.ResumedChaseOption, ProgramOptions.PositionRepetitionOption,
                      ProgramOptions.TavikPieceRanksOption, ProgramOptions.TavikMovedPiecesOption, ProgramOptions.YourPieceRanksOption, ProgramOptions.YourMovedPiecesOption,
                      ProgramOptions.FillBarriersOption, ProgramOptions.BarriersColorOption, ProgramOptions.BarriersFontColorOption, ProgramOptions.GridlinesColorOption,
                      ProgramOptions.FirstLaunchOption, ProgramOptions.FormWidthOption, ProgramOptions.FormHeightOption, ProgramOptions.LastModeOption, ProgramOptions.AutoplaySpeedOption,
                      ProgramOptions.GameHelpOption, ProgramOptions.SetupHelpOption, ProgramOptions.DebugMenuOption, ProgramOptions.DebugSaveOption})
        all += std::to_string(value) + ",";
    for (uint8_t count : ProgramOptions.BlitzCounts) all += std::to_string(count) + ",";
    return all + ProgramOptions.PieceSetFolder + "|" + ProgramOptions.GameBoardFolder + "|" + ProgramOptions.BackgroundFileName;
}

// Plain: a text that the file keeps as it is, one line with no blank or quote at either end.
bool Plain(const std::string& text) {
    for (char c : text)
        if (c == '\r' || c == '\n') return false;
    if (text.empty()) return true;
    auto edge = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    return !edge(text.front()) && !edge(text.back());
}

}  // namespace

// The library finds its host's TavikShowMessage by name; the messages of refused calls are expected here.
extern "C" __attribute__((visibility("default"))) void TavikShowMessage(const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpProgramModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string library = fuzz::PrivateFolder() + "FuzzUser.ini";
    const std::string file = IniFileName();
    fuzz::CountInput();
    if (!fuzz::WriteBytes(file, data, size) || !fuzz::WriteBytes(library, data, size))
        fuzz::Fail("cannot write the option files");
    AISetAIUserName(u"FuzzUser");
    // The update settings' keys, read by the program from its own file with the same module.
    for (const char* key : {"Server", "User", "Password"}) ReadProfileString(file, "Update", key, "");
    ReadProfileString(file, "Web", "Website", "");

    ReadIniOptions(fuzz::ModelGame().Events);
    fuzz::Reached("every key read");
    // One input in eight also writes a section of the program's options back and reads them all again
    // (each costs some sixty more reads of the file).
    if (size % 8 == 0) {
        const std::string first = Options();
        switch (size / 8 % 8) {
            case 0: WriteGamePlayOptions(fuzz::ModelGame().Events); break;
            case 1: WriteAttackOptions(fuzz::ModelGame().Events); break;
            case 2: WriteSpecialMoveOptions(fuzz::ModelGame().Events); break;
            case 3: WriteRuleOptions(fuzz::ModelGame().Events); break;
            case 4: WriteMemoryAidOptions(fuzz::ModelGame().Events); break;
            case 5: WriteGraphicsOptions(fuzz::ModelGame().Events); break;
            case 6: WriteBlitzOptions(fuzz::ModelGame().Events); break;
            default: WriteMiscellaneousOptions(fuzz::ModelGame().Events); break;
        }
        ReadIniOptions(fuzz::ModelGame().Events);
        fuzz::Check(Options() == first, "an option reads otherwise after its section was written back");
        fuzz::Reached("a section written back, all read again");
    }

    // A key named by the input's first line: "section/key=value".
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string line = text.substr(0, text.find('\n'));
    const size_t slash = line.find('/'), equals = line.find('=');
    if (slash == std::string::npos || equals == std::string::npos || equals < slash) return 0;
    const std::string section = line.substr(0, slash), key = line.substr(slash + 1, equals - slash - 1),
                      value = line.substr(equals + 1);
    // Names that a section head or a key line cannot hold are not the module's to keep.
    if (!Plain(section) || !Plain(key) || !Plain(value) || section.empty() || key.empty()) return 0;
    for (char c : section)
        if (c == ']') return 0;
    for (char c : key)
        if (c == '=' || c == ';' || c == '#' || c == '[') return 0;
    if (key.front() == ';' || key.front() == '#') return 0;
    fuzz::Check(WriteProfileString(file, section, key, value), "a key cannot be written");
    fuzz::Check(ReadProfileString(file, section, key, "\x01") == value, "a written key reads otherwise");
    fuzz::Reached("a named key written and read back");
    return 0;
}
