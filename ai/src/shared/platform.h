// platform.h -- dates, clocks and folders that both deliverables use.
#pragma once

#include <chrono>
#include <ctime>
#include <string>

// FormatDateMDY gives month/day/year without leading zeros, e.g. "3/7/2011", whatever the locale.
std::string FormatDateMDY(int year, int month, int day);
// FormatDateMDY of today's local date.
std::string FormatDateMDY();
// ElapsedMilliseconds gives minutes * 60000 + seconds * 1000 + milliseconds of finish - start; whole
// hours are dropped, so spans of an hour or more wrap.
int ElapsedMilliseconds(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point finish);
int ElapsedMilliseconds(long long spanMilliseconds);

// GetUserDataFolder is $TAVIK_DATA_DIR when set, else $XDG_DATA_HOME (default ~/.local/share) +
// "/Kolbrunn/Tavik/"; always with a trailing "/".
std::string GetUserDataFolder();
// ProgramFileName is the file name, without folder, of the running program.
std::string ProgramFileName();
// LoginName is the user's login name, or "" when it cannot be found.
std::string LoginName();
// WithSlash appends "/" to a folder name that lacks it.
std::string WithSlash(const std::string& folder);
