// datafolder.h -- the per-user data tree: made on first start and filled with the installed defaults
// (piece sets, boards, backgrounds, sounds, the setups database). A file that exists is kept, unless it
// is byte for byte a default of an earlier build: that one gives way to the default installed now.
#pragma once

#include <string>
#include <vector>

struct statvfs;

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
// and the same Tavik.ini. The lock is a flock on the folder itself and one on DataFolderLockName in it,
// taken for the rest of the process's life; the system lets them go when the process ends, however it
// ends, so a crash never leaves a folder locked. The folder's own lock is what a second start meets
// whatever has become of the lock file's name (deleted, or a file, a link or a folder put in its place);
// the file's keeps out a Tavik that locks the file alone. The file holds nothing and is never read.
enum class TFolderLock {
    Taken,          // this process holds the folder
    HeldElsewhere,  // another process holds it
    Unavailable,    // the lock cannot be taken: the folder or its lock file cannot be made or opened, or
                    // something else than a regular file (a link, a folder, a fifo) has the lock file's name
    NoLocks,        // the folder's file system keeps no locks (flock fails with ENOLCK, EOPNOTSUPP, ...)
    ReadOnly        // the folder is on a read-only file system, where no game could be saved
};
extern const char* const DataFolderLockName;  // "Tavik.lock"
// LockDataFolder makes the folder itself when it is missing and takes its lock, never through a link at
// the lock file's name and never waiting on what has it. On a folder another process holds it makes and
// opens nothing there; else it makes nothing but the lock file, when missing. A folder this process
// already holds answers Taken. Any other answer gives why in why, when given: "Tavik.lock is a
// link", "... is a folder", "... is not an ordinary file", or the system's text of the error
// ("Permission denied", "No locks available", "Read-only file system").
TFolderLock LockDataFolder(const std::string& dataFolder, std::string* why = nullptr);
// FolderLockCall (::flock) and FolderStatusCall (::fstatvfs) are the calls the lock makes on what it
// opened; a test puts its own in their place to stand for a file system without locks or a read-only one.
extern int (*FolderLockCall)(int descriptor, int operation);
extern int (*FolderStatusCall)(int descriptor, struct statvfs* status);
// UnlockDataFolder lets the folder go before the process ends.
void UnlockDataFolder();

}  // namespace game
