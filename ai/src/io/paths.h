// paths.h -- the AI user and the folders the library writes into: the data folder chosen for the
// host program, the library's own folder, and the per-user initialisation that names the files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// GetLibraryFolder is the folder of the file holding this code (the shared library, or the program it
// is linked into), with a trailing "/"; "./" when it cannot be found.
std::string GetLibraryFolder();

// ChooseDataFolder decides the data folder: the override folder when one is given, else the per-user
// folder when the program's file name is exactly "tavik", else the library's folder.
std::string ChooseDataFolder(const char* overrideFolder, const std::string& programName,
                             const std::string& userDataFolder, const std::string& libraryFolder);
// GetDataFolder applies ChooseDataFolder to $TAVIK_DATA_DIR and the running program.
std::string GetDataFolder();

// SanitizeUserName turns a user name into a safe file-name part: letters, digits, blank, "-", "_" and
// "." are kept, anything else becomes "_". Empty names, names holding "/" or control characters, and
// names made only of dots are refused (nullopt), since the name is the stem of every file the library
// writes.
std::optional<std::string> SanitizeUserName(std::u16string_view name);

// InitializeAIUser sets up the library for AIUserName: data folder and file names, the option file,
// the move log and heartbeat, a fresh random seed and the default settings.
void InitializeAIUser();

// MoveLogFileName: the per-user move log of the data folder (the heartbeat file is changelog.h's).
std::string MoveLogFileName();
