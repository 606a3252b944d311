// ini.cpp -- the program's options file. One table describes every key (section, key, kind, words,
// default, range, member of the options record); the reader and the section writers walk it, so the
// file's order, words and defaults live in one place.
#include "ini.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "boardevents.h"
#include "game.h"
#include "global.h"
#include "tavik/tavikai.h"
#include "textutils.h"
#include "inifile.h"

namespace game {

TProgramOptions ProgramOptions;

const char* const DefaultPieceSetFolder = "Napoleonic\\";
const char* const DefaultGameBoardFolder = "Forest\\";
const char* const DefaultBackgroundFileName = "Green Felt";

namespace {

enum class Kind { Word, Level, Integer, Text, Folder, Blitz };

const char* const SecGamePlay = "Game Play";
const char* const SecAttacks = "Attacks";
const char* const SecSpecialMoves = "Special Moves";
const char* const SecRules = "Rules";
const char* const SecMemoryAids = "Memory Aids";
const char* const SecGraphics = "Graphics";
const char* const SecBlitz = "Blitz";
const char* const SecMiscellaneous = "Miscellaneous";

struct OptionKey {
    const char* Section;
    const char* Key;
    Kind KeyKind;
    std::vector<const char*> Words;  // word keys: the words in position order
    int DefaultValue;                // word keys: the default's position (Level: position + 1)
    int Low, High;                   // integer keys: the accepted range
    const char* DefaultText;         // text keys
    int TProgramOptions::*IntVar;
    std::string TProgramOptions::*TextVar;
    int CountIndex;                  // Blitz counts: the key's place in ProgramOptions.BlitzCounts; -1 for other keys
    bool Writable;
};

// The member of ProgramOptions a key sets, by the key's kind.
int& IntOf(const OptionKey& o) { return ProgramOptions.*o.IntVar; }
std::string& TextOf(const OptionKey& o) { return ProgramOptions.*o.TextVar; }
uint8_t& CountOf(const OptionKey& o) { return ProgramOptions.BlitzCounts[o.CountIndex]; }

const std::vector<const char*> OnOff = {"Enabled", "Disabled"};

using TNumberMember = int TProgramOptions::*;
using TTextMember = std::string TProgramOptions::*;

OptionKey Word(const char* section, const char* key, std::vector<const char*> words, int def, TNumberMember var,
               bool writable = true) {
    return {section, key, Kind::Word, std::move(words), def, 0, 0, nullptr, var, nullptr, -1, writable};
}
OptionKey Integer(const char* section, const char* key, int def, int low, int high, TNumberMember var,
                  bool writable = true) {
    return {section, key, Kind::Integer, {}, def, low, high, nullptr, var, nullptr, -1, writable};
}
OptionKey Folder(const char* section, const char* key, const char* def, TTextMember var, Kind kind) {
    return {section, key, kind, {}, 0, 0, 0, def, nullptr, var, -1, true};
}
OptionKey Count(const char* key, int def, int classicCount, int index) {
    return {SecBlitz, key, Kind::Blitz, {}, def, 0, classicCount, nullptr, nullptr, nullptr, index, true};
}

constexpr int MaxFormWidth = 3840;
constexpr int MaxFormHeight = 2560;

// The keys in file order. Ranges: time limits as the options dialog offers them; a flash delay that
// cannot freeze the window; colours within 24 bits; Blitz counts up to the Classic count of the rank.
const std::vector<OptionKey>& OptionTable() {
    using P = TProgramOptions;
    static const std::vector<OptionKey> table = {
        {SecGamePlay, "Level", Kind::Level, {"Beginner", "Intermediate", "Expert"}, 1, 0, 0, nullptr, &P::LevelOption,
         nullptr, -1, true},
        Integer(SecGamePlay, "Time Limit", 15, 3, 30, &P::TimeLimitOption),
        Word(SecGamePlay, "Move Alerts", {"Flash", "Tone", "None"}, 0, &P::MoveAlertsOption),
        Integer(SecGamePlay, "Flash Delay", 250, 0, 2000, &P::FlashDelayOption, false),
        Word(SecGamePlay, "Progress Bar", OnOff, Enabled, &P::ProgressBarOption),
        Word(SecGamePlay, "Timer Status", OnOff, Enabled, &P::TimerStatusOption),
        Word(SecGamePlay, "Best Move", OnOff, Enabled, &P::BestMoveOption),
        Word(SecAttacks, "Attack on Equal", {"Draw", "Win"}, 0, &P::AttackOnEqualOption),
        Word(SecAttacks, "Bombs Persist", OnOff, Enabled, &P::BombsPersistOption),
        Word(SecSpecialMoves, "Power Squares", {"Moves & Attacks", "Moves", "Disabled"}, 0, &P::PowerSquaresOption),
        Word(SecSpecialMoves, "Five Moves", OnOff, Disabled, &P::FiveMovesOption),
        Word(SecSpecialMoves, "Six Moves", OnOff, Disabled, &P::SixMovesOption),
        Word(SecSpecialMoves, "Seven Moves", OnOff, Disabled, &P::SevenMovesOption),
        Word(SecSpecialMoves, "Nine Attacks", OnOff, Enabled, &P::NineAttacksOption),
        Word(SecRules, "Two Squares", {"Three Moves", "Five Moves", "Disabled"}, 1, &P::TwoSquaresOption),
        Word(SecRules, "More Squares", OnOff, Enabled, &P::MoreSquaresOption),
        Word(SecRules, "Continuous Chase", {"Five Moves", "Ten Moves", "Disabled"}, 0, &P::ContinuousChaseOption),
        Word(SecRules, "Resumed Chase", OnOff, Enabled, &P::ResumedChaseOption),
        Word(SecRules, "Position Repetition", OnOff, Enabled, &P::PositionRepetitionOption),
        Word(SecMemoryAids, "Tavik's Piece Ranks", {"Reveal and Hide", "Show Known", "No Show", "Show Ranks"}, 0,
             &P::TavikPieceRanksOption),
        Word(SecMemoryAids, "Tavik's Moved Pieces", {"Highlight Moved", "No Highlight"}, 1, &P::TavikMovedPiecesOption),
        Word(SecMemoryAids, "Your Piece Ranks", {"No Show", "Show Known"}, 0, &P::YourPieceRanksOption),
        Word(SecMemoryAids, "Your Moved Pieces", {"Highlight Moved", "No Highlight"}, 1, &P::YourMovedPiecesOption),
        Word(SecGraphics, "Fill Barriers", OnOff, Disabled, &P::FillBarriersOption),
        Integer(SecGraphics, "Barriers Color", 0xFFFF80, 0, 0xFFFFFF, &P::BarriersColorOption),
        Integer(SecGraphics, "Barriers Font Color", 0x400040, 0, 0xFFFFFF, &P::BarriersFontColorOption),
        Integer(SecGraphics, "Gridlines Color", 0x8000, 0, 0xFFFFFF, &P::GridlinesColorOption),
        Folder(SecGraphics, "Piece Set Folder", DefaultPieceSetFolder, &P::PieceSetFolder, Kind::Folder),
        Folder(SecGraphics, "Game Board Folder", DefaultGameBoardFolder, &P::GameBoardFolder, Kind::Folder),
        Folder(SecGraphics, "Background File Name", DefaultBackgroundFileName, &P::BackgroundFileName, Kind::Text),
        Count("Bomb Count", 2, 6, 0),
        Count("One Count", 1, 1, 1),
        Count("Two Count", 1, 1, 2),
        Count("Three Count", 1, 2, 3),
        Count("Four Count", 1, 3, 4),
        Count("Five Count", 2, 4, 5),
        Count("Six Count", 2, 4, 6),
        Count("Seven Count", 2, 4, 7),
        Count("Eight Count", 2, 5, 8),
        Count("Nine Count", 4, 8, 9),
        Count("Spy Count", 1, 1, 10),
        Word(SecMiscellaneous, "First Launch", OnOff, Enabled, &P::FirstLaunchOption),
        Integer(SecMiscellaneous, "Form Width", 750, 750, MaxFormWidth, &P::FormWidthOption),
        Integer(SecMiscellaneous, "Form Height", 500, 500, MaxFormHeight, &P::FormHeightOption),
        Word(SecMiscellaneous, "Last Mode", {"Classic", "Enhanced", "Blitz"}, 0, &P::LastModeOption),
        Integer(SecMiscellaneous, "Autoplay Speed", 3, 1, 5, &P::AutoplaySpeedOption),
        Word(SecMiscellaneous, "Game Help", OnOff, Disabled, &P::GameHelpOption),
        Word(SecMiscellaneous, "Setup Help", OnOff, Disabled, &P::SetupHelpOption),
        Word(SecMiscellaneous, "Debug Menu", OnOff, Disabled, &P::DebugMenuOption, false),
        Word(SecMiscellaneous, "Debug Save", OnOff, Disabled, &P::DebugSaveOption, false),
    };
    return table;
}

void SetDefault(const OptionKey& o) {
    switch (o.KeyKind) {
        case Kind::Word:
        case Kind::Level:
        case Kind::Integer: IntOf(o) = o.DefaultValue; break;
        case Kind::Text:
        case Kind::Folder: TextOf(o) = o.DefaultText; break;
        case Kind::Blitz: CountOf(o) = static_cast<uint8_t>(o.DefaultValue); break;
    }
}

void ReadKey(const TProfile& file, const OptionKey& o) {
    switch (o.KeyKind) {
        case Kind::Word:
        case Kind::Level: {
            const int offset = o.KeyKind == Kind::Level ? 1 : 0;
            // Words match exactly; a text that is none of them gives the default, whatever was held.
            const std::string text = file.ReadString(o.Section, o.Key, o.Words[o.DefaultValue - offset]);
            IntOf(o) = o.DefaultValue;
            for (size_t i = 0; i < o.Words.size(); ++i)
                if (text == o.Words[i]) IntOf(o) = static_cast<int>(i) + offset;
            break;
        }
        case Kind::Integer: {
            const int value = file.ReadInteger(o.Section, o.Key, o.DefaultValue);
            IntOf(o) = value >= o.Low && value <= o.High ? value : o.DefaultValue;
            break;
        }
        case Kind::Blitz: {
            const int value = file.ReadInteger(o.Section, o.Key, o.DefaultValue);
            CountOf(o) = static_cast<uint8_t>(value >= o.Low && value <= o.High ? value : o.DefaultValue);
            break;
        }
        case Kind::Text: TextOf(o) = file.ReadString(o.Section, o.Key, o.DefaultText); break;
        case Kind::Folder: {
            // A folder option names one folder under its parent; anything else would reach outside it.
            const std::string text = file.ReadString(o.Section, o.Key, o.DefaultText);
            TextOf(o) = FolderOptionName(text).empty() ? std::string(o.DefaultText) : text;
            break;
        }
    }
}

std::string WordAt(const OptionKey& o, int value) {
    const int offset = o.KeyKind == Kind::Level ? 1 : 0;
    int position = value - offset;
    if (position < 0 || position >= static_cast<int>(o.Words.size())) position = o.DefaultValue - offset;
    // Show Ranks lives in memory only; the file keeps the view the user chose.
    if (o.IntVar == &TProgramOptions::TavikPieceRanksOption && position == 3) position = o.DefaultValue;
    return o.Words[position];
}

// The options held that may not be on file. IniUnreadable: Tavik.ini was there at start but could not
// be read, so the writers leave it alone for the rest of the run (it may hold options and sections of
// its own that a rewrite would lose). IniWriteFailed: a write failed and the player was told; every
// later write writes every option, and the first one that reaches the file ends the streak.
bool IniUnreadable = false;
bool IniWriteFailed = false;

std::string ValueOf(const OptionKey& o) {
    switch (o.KeyKind) {
        case Kind::Word:
        case Kind::Level: return WordAt(o, IntOf(o));
        case Kind::Integer: return std::to_string(IntOf(o));
        case Kind::Text:
        case Kind::Folder: return TextOf(o);
        case Kind::Blitz: return std::to_string(CountOf(o));
    }
    return {};
}

const OptionKey& Find(const char* key) {
    for (const OptionKey& o : OptionTable())
        if (std::string(o.Key) == key) return o;
    return OptionTable().front();  // unreachable for the fixed keys below
}

}  // namespace

TOptionValue OptionValue(const char* key) {
    TOptionValue value;
    for (const OptionKey& o : OptionTable()) {
        if (std::strcmp(o.Key, key) != 0) continue;
        if (o.IntVar) value.Number = &IntOf(o);
        if (o.CountIndex >= 0) value.Count = &CountOf(o);
        if (o.TextVar) value.Text = &TextOf(o);
        value.Default = o.DefaultValue;
        value.FileName = o.KeyKind == Kind::Text;
        if (o.KeyKind == Kind::Word || o.KeyKind == Kind::Level) {
            value.Low = o.KeyKind == Kind::Level ? 1 : 0;
            value.High = value.Low + static_cast<int>(o.Words.size()) - 1;
        } else {
            value.Low = o.Low;
            value.High = o.High;
        }
        break;
    }
    return value;
}

namespace {

// SectionKeys are the keys one writer writes, in its order: Game Play in the order of its dialog page,
// the other sections in table order.
std::vector<const OptionKey*> SectionKeys(const char* section) {
    std::vector<const OptionKey*> keys;
    if (section == SecGamePlay) {
        for (const char* key : {"Level", "Time Limit", "Move Alerts", "Timer Status", "Progress Bar", "Best Move"})
            keys.push_back(&Find(key));
        return keys;
    }
    for (const OptionKey& o : OptionTable())
        if (o.Section == section && o.Writable) keys.push_back(&o);
    return keys;
}

// The writers' sections, in the order of IniSection's bits.
const char* const WriterSections[] = {SecGamePlay,   SecAttacks, SecSpecialMoves, SecRules,
                                      SecMemoryAids, SecGraphics, SecBlitz,       SecMiscellaneous};

}  // namespace

void WriteIniSections(TBoardEvents& events, unsigned sections) {
    if (IniUnreadable) return;
    if (IniWriteFailed) sections = isEverySection;
    std::vector<TProfileEntry> entries;
    for (size_t i = 0; i < std::size(WriterSections); ++i)
        if (sections & (1u << i))
            for (const OptionKey* o : SectionKeys(WriterSections[i])) entries.push_back({o->Section, o->Key, ValueOf(*o)});
    const std::string file = IniFileName();
    if (WriteProfileStrings(file, entries)) {
        IniWriteFailed = false;
        return;
    }
    if (IniWriteFailed) return;
    IniWriteFailed = true;
    const std::string message = "The options could not be saved to " + file +
                                ". Options changed now last only until Tavik closes.";
    events.Message(message.c_str());
}

namespace {

// A Blitz army needs pieces that can move; fewer than five mobile pieces makes no game.
void CheckBlitzCounts() {
    int mobiles = 0;
    for (int i = 1; i <= 10; ++i) mobiles += ProgramOptions.BlitzCounts[i];
    if (mobiles >= 5) return;
    for (const OptionKey& o : OptionTable())
        if (o.KeyKind == Kind::Blitz) SetDefault(o);
}

// The window keeps a 3:2 shape; a stored size off that shape takes the height from the width.
void CheckFormSize() {
    const int height = static_cast<int>(std::nearbyint(ProgramOptions.FormWidthOption / 1.5));
    if (height >= 500 && height <= MaxFormHeight) {
        ProgramOptions.FormHeightOption = height;
    } else {
        ProgramOptions.FormWidthOption = 750;
        ProgramOptions.FormHeightOption = 500;
    }
}

struct DefaultsAtStart {
    DefaultsAtStart() { SetDefaultOptions(); }
} defaultsAtStart;

}  // namespace

std::string IniFileName() { return DataFolder + "Tavik" + ".ini"; }

std::string FolderOptionName(const std::string& option) {
    std::string name = option;
    while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    if (name.empty() || name == "." || name == "..") return {};
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return {};
    return name;
}

void SetDefaultOptions() {
    for (const OptionKey& o : OptionTable()) SetDefault(o);
}

void ReadIniOptions(TBoardEvents& events) {
    // While options held may not be on file, the file would take back what was changed: what is held
    // stays, and only the checks below run.
    if (!IniUnreadable && !IniWriteFailed) {
        // One read of the file for every key.
        const TProfile file(IniFileName());
        for (const OptionKey& o : OptionTable()) ReadKey(file, o);
        if (file.State() == TProfileState::Unreadable) {
            IniUnreadable = true;
            const std::string why = file.Error() != 0 ? std::strerror(file.Error()) : "not an ordinary file";
            const std::string message = "The options file " + IniFileName() + " cannot be read (" + why +
                                        "). Tavik starts with the default options and leaves the file as it "
                                        "is: options changed now last only until Tavik closes.";
            events.Message(message.c_str());
        }
    }
    CheckBlitzCounts();
    CheckFormSize();
    // Show Ranks is a debugging view the Debug menu sets in memory; it never comes back from the file.
    if (ProgramOptions.TavikPieceRanksOption == 3) ProgramOptions.TavikPieceRanksOption = 0;
}

void WriteGamePlayOptions(TBoardEvents& events) { WriteIniSections(events, isGamePlay); }
void WriteAttackOptions(TBoardEvents& events) { WriteIniSections(events, isAttacks); }
void WriteSpecialMoveOptions(TBoardEvents& events) { WriteIniSections(events, isSpecialMoves); }
void WriteRuleOptions(TBoardEvents& events) { WriteIniSections(events, isRules); }
void WriteMemoryAidOptions(TBoardEvents& events) { WriteIniSections(events, isMemoryAids); }
void WriteGraphicsOptions(TBoardEvents& events) { WriteIniSections(events, isGraphics); }
void WriteBlitzOptions(TBoardEvents& events) { WriteIniSections(events, isBlitz); }
void WriteMiscellaneousOptions(TBoardEvents& events) { WriteIniSections(events, isMiscellaneous); }

namespace {
uint8_t EnabledFlag(int option) { return option == Enabled ? 1 : 0; }
std::u16string ToUtf16(const std::string& text) { return QString::fromStdString(text).toStdU16String(); }
}  // namespace

void SendOptionsToAI(const TGame& game) {
    AISetMoveTimerState(EnabledFlag(ProgramOptions.TimerStatusOption));
    AISetBestMoveState(EnabledFlag(ProgramOptions.BestMoveOption));
    AISetProgressBarState(EnabledFlag(ProgramOptions.ProgressBarOption));
    // The library writes the author into the header line of the logs it saves.
    const std::u16string author = ToUtf16(OneLineText(game.GameFileAuthor));
    AISetCurrentGameAuthor(author.c_str());
    AISetAggression(ProgramOptions.AttackOnEqualOption == 1 ? 1 : 0);
    AISetOneTimeBombs(ProgramOptions.BombsPersistOption == Disabled ? 1 : 0);
    AISetFiveDiagonalMoves(EnabledFlag(ProgramOptions.FiveMovesOption));
    AISetSixJumpMoves(EnabledFlag(ProgramOptions.SixMovesOption));
    AISetSevenBarrierMoves(EnabledFlag(ProgramOptions.SevenMovesOption));
    AISetRangeAttacks(EnabledFlag(ProgramOptions.NineAttacksOption));
    AISetPowerSquares(static_cast<uint8_t>(ProgramOptions.PowerSquaresOption));
    AISetSkillLevel(static_cast<uint8_t>(ProgramOptions.LevelOption));
    AISetMoveTimeLimit(ProgramOptions.TimeLimitOption);
    AISetTwoSquaresRule(static_cast<uint8_t>('C' + std::clamp(ProgramOptions.TwoSquaresOption, 0, 2)));
    AISetMoreSquaresRule(EnabledFlag(ProgramOptions.MoreSquaresOption));
    AISetContinuousChaseRule(static_cast<uint8_t>('M' + std::clamp(ProgramOptions.ContinuousChaseOption, 0, 2)));
    AISetResumedChaseRule(EnabledFlag(ProgramOptions.ResumedChaseOption));
    AISetPositionRepetitionRule(EnabledFlag(ProgramOptions.PositionRepetitionOption));
    AISetGameMode(static_cast<uint8_t>('P' + std::min<int>(game.GameMode, gmBlitz)));
    if (game.GameMode == gmBlitz)
        AISetCustomPieceCount(ProgramOptions.BlitzCounts[1], ProgramOptions.BlitzCounts[2], ProgramOptions.BlitzCounts[3], ProgramOptions.BlitzCounts[4], ProgramOptions.BlitzCounts[5],
                              ProgramOptions.BlitzCounts[6], ProgramOptions.BlitzCounts[7], ProgramOptions.BlitzCounts[8], ProgramOptions.BlitzCounts[9], ProgramOptions.BlitzCounts[10],
                              ProgramOptions.BlitzCounts[0]);
    AISetOpponentSetupIsRandom(game.UserSetupRandom == 1 ? 1 : 0);
    AISetAISetupIsRandom(game.ComputerSetupRandom == 1 ? 1 : 0);
    AIDebugSettings(DebugSettings.DebugOn, DebugSettings.DebugRoutes, static_cast<uint8_t>(DebugSettings.LastPly));
}

}  // namespace game
