// datafolder.h -- the per-user data tree: made on first start and filled with the installed defaults
// (piece sets, boards, backgrounds, sounds, the setups database), never overwriting a file that exists.
#pragma once

#include <string>

namespace game {

// CreateDataFolders makes the folders of the data tree under dataFolder and copies in whatever of
// installedFolder's default data is missing. Returns false when a folder could not be made.
bool CreateDataFolders(const std::string& dataFolder, const std::string& installedFolder);
// DefaultInstalledDataFolder is InstalledDataFolder, else ExeFolder + "../share/tavik/".
std::string DefaultInstalledDataFolder();

}  // namespace game
