// datafolder.h -- the per-user data tree: made on first start and filled with the installed defaults
// (piece sets, boards, backgrounds, sounds, the setups database). A file that exists is kept, unless it
// is byte for byte a default of an earlier build: that one gives way to the default installed now.
#pragma once

#include <string>
#include <vector>

namespace game {

// TEarlierDefault names a default file we shipped earlier: its path under the data folder and the
// SHA-256 of its bytes (lower-case hex).
struct TEarlierDefault {
    std::string File;
    std::string Sha256;
};
extern std::vector<TEarlierDefault> EarlierDefaults;

// CreateDataFolders makes the folders of the data tree under dataFolder and copies in whatever of
// installedFolder's default data is missing, and replaces the files that are earlier defaults.
// Returns false when a folder could not be made.
bool CreateDataFolders(const std::string& dataFolder, const std::string& installedFolder);
// RemoveStalePartFiles clears what killed processes left in the folders files are saved and written to
// (the data folder itself, the mode folders of Games, Logs and Setups, and Logs itself): the part files
// of partfiles.h that StalePartFiles finds, and no other file; in the folders of the installed defaults
// (and below them) only a default's copy ("copying"). A "kept" file is an earlier game kept aside while a save ran: it goes back under
// its game's name when nothing has that name, goes when it is a second link of the file of that name,
// and else (the save had put its new file there) stays in sight as EarlierGameName of the game, when
// no file has that name either.
void RemoveStalePartFiles(const std::string& dataFolder);
// EarlierGameName is path with " (earlier)" before its extension: "mine.gam" gives "mine (earlier).gam".
std::string EarlierGameName(const std::string& path);
// DefaultInstalledDataFolder is InstalledDataFolder, else ExeFolder + "../share/tavik/".
std::string DefaultInstalledDataFolder();

// One game on one data folder: two programs on the same folder would write the same temporary move file
// and the same Tavik.ini. The lock is a flock on DataFolderLockName in the folder, taken for the rest of
// the process's life; the system lets it go when the process ends, however it ends, so a crash never
// leaves a folder locked. The file holds nothing and is never read.
enum class TFolderLock {
    Taken,          // this process holds the folder
    HeldElsewhere,  // another process holds it
    Unavailable     // the lock cannot be taken: the folder or its lock file cannot be made or opened, or
                    // something else than a regular file (a link, a folder, a fifo) has the lock file's name
};
extern const char* const DataFolderLockName;  // "Tavik.lock"
// LockDataFolder makes the folder itself when it is missing (nothing in it) and takes its lock, never
// through a link at the lock file's name and never waiting on what has it. A folder this process already
// holds answers Taken. Unavailable gives why in why, when given: "Tavik.lock is a link", "... is a
// folder", "... is not an ordinary file", or the system's text of the error ("Permission denied").
TFolderLock LockDataFolder(const std::string& dataFolder, std::string* why = nullptr);
// UnlockDataFolder lets the folder go before the process ends.
void UnlockDataFolder();

}  // namespace game
