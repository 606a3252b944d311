// ini.h -- the library's own option file, AIDataFolder + AIUserName + ".ini". It is edited by hand and
// only ever read here; every value is one word of a fixed list (or a whole number for the match threshold).
#pragma once

#include <string>

// Byte positions in CreateGameOptions: the proposed mode (its word's index), then the four option
// answers, each 0 Enabled and 1 Disabled.
enum : int {
    CreateGameMode = 0,
    CreateGameAggression = 1,
    CreateGameOneTimeBombs = 2,
    CreateGameRangeAttacks = 3,
    CreateGameRemainVisible = 4,
    CreateGameOptionCount = 5
};
// Byte positions in JoinGameOptions, one per offered game type, each 0 Enabled and 1 Disabled.
enum : int {
    JoinBarrage = 0,
    JoinClassic = 1,
    JoinCustom = 2,
    JoinPeloton = 3,
    JoinRPS = 4,
    JoinUL = 5,
    JoinGameOptionCount = 6
};

// IniFileName is the option file of the current AI user.
std::string IniFileName();

// ReadIniFile sets the option-file settings, the five rule settings and the Create Game and Join Game
// answers from the option file. A missing file or key, and a value that is not one of the key's words
// (matched exactly, letter case included), give the key's default.
void ReadIniFile();
