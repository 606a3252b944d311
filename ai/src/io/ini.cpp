// ini.cpp -- reading the library's option file through the shared INI module.
#include "ini.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "global.h"
#include "inifile.h"

namespace {

constexpr std::string_view EnabledWords[] = {"Enabled", "Disabled"};
constexpr std::string_view MoveCountWords[] = {"Three Moves", "Five Moves", "Disabled"};
constexpr std::string_view ChaseWords[] = {"Five Moves", "Ten Moves", "Disabled"};
constexpr std::string_view ModeWords[] = {"Classic", "Barrage", "Ultimate Lightning", "Peloton",
                                          "Rock Paper Scissors", "Custom"};

constexpr int Enabled = 0;
constexpr int Disabled = 1;

// WordIndex returns the position of value in words, or -1 when it is none of them.
template <size_t N>
int WordIndex(const std::string& value, const std::string_view (&words)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (value == words[i]) return static_cast<int>(i);
    return -1;
}

// ReadWord gives the index of the key's word; the default's index when the key is missing or its
// value is not a word of the list.
template <size_t N>
uint8_t ReadWord(const TProfile& file, const char* section, const char* key,
                 const std::string_view (&words)[N], int defaultIndex) {
    const std::string value = file.ReadString(section, key, std::string(words[defaultIndex]));
    const int index = WordIndex(value, words);
    return static_cast<uint8_t>(index < 0 ? defaultIndex : index);
}

// SetByte stores value at position index of an options text, lengthening it with zeros.
void SetByte(std::string& options, int index, uint8_t value) {
    if (static_cast<int>(options.size()) < index + 1) options.resize(index + 1, '\0');
    options[index] = static_cast<char>(value);
}

}  // namespace

std::string IniFileName() { return Files.AIDataFolder + Files.AIUserName + ".ini"; }

void ReadIniFile() {
    // One read of the file for every key.
    const TProfile file(IniFileName());

    GameOptions.HeartbeatOption = ReadWord(file, "Miscellaneous", "Heartbeat", EnabledWords, Disabled);
    GameOptions.MoveLoggingOption = ReadWord(file, "Miscellaneous", "Move Logging", EnabledWords, Disabled);

    GameOptions.BombedFlagsOption = ReadWord(file, "Game Options", "Bombed Flags", EnabledWords, Disabled);
    GameOptions.LottoDefenseOption = ReadWord(file, "Game Options", "Lotto Defense", EnabledWords, Enabled);
    GameOptions.SetupMatchingOption = ReadWord(file, "Game Options", "Setup Matching", EnabledWords, Disabled);
    // Only the low byte counts, so 260 means 4 and -1 means 255.
    GameOptions.MatchThreshold = static_cast<uint8_t>(file.ReadInteger("Game Options", "Match Threshold", 5) & 0xFF);
    GameOptions.BluffDefenseOption = ReadWord(file, "Game Options", "Bluff Defense", EnabledWords, Enabled);

    GameOptions.TwoSquaresSetting = ReadWord(file, "Rules Options", "Two Squares", MoveCountWords, 1);
    GameOptions.MoreSquaresOff = ReadWord(file, "Rules Options", "More Squares", EnabledWords, Enabled);
    GameOptions.ContinuousChaseSetting = ReadWord(file, "Rules Options", "Continuous Chase", ChaseWords, 0);
    GameOptions.ResumedChaseOff = ReadWord(file, "Rules Options", "Resumed Chase", EnabledWords, Enabled);
    GameOptions.PositionRepetitionOff = ReadWord(file, "Rules Options", "Position Repetition", EnabledWords, Enabled);

    SetByte(GameOptions.CreateGameOptions, CreateGameMode, ReadWord(file, "Create Game", "Mode", ModeWords, 0));
    SetByte(GameOptions.CreateGameOptions, CreateGameAggression,
            ReadWord(file, "Create Game", "Aggression", EnabledWords, Disabled));
    SetByte(GameOptions.CreateGameOptions, CreateGameOneTimeBombs,
            ReadWord(file, "Create Game", "One Time Bombs", EnabledWords, Disabled));
    SetByte(GameOptions.CreateGameOptions, CreateGameRangeAttacks,
            ReadWord(file, "Create Game", "Range Attacks", EnabledWords, Enabled));
    SetByte(GameOptions.CreateGameOptions, CreateGameRemainVisible,
            ReadWord(file, "Create Game", "Remain Visible", EnabledWords, Disabled));

    struct TJoinKey {
        const char* Key;
        int Index;
    };
    for (const TJoinKey& join : {TJoinKey{"Barrage", JoinBarrage}, TJoinKey{"Classic", JoinClassic},
                                 TJoinKey{"Custom", JoinCustom}, TJoinKey{"Peloton", JoinPeloton},
                                 TJoinKey{"RPS", JoinRPS}, TJoinKey{"UL", JoinUL}})
        SetByte(GameOptions.JoinGameOptions, join.Index, ReadWord(file, "Join Game", join.Key, EnabledWords, Enabled));
}
