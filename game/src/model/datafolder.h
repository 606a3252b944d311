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
// DefaultInstalledDataFolder is InstalledDataFolder, else ExeFolder + "../share/tavik/".
std::string DefaultInstalledDataFolder();

}  // namespace game
