// datafolder.cpp -- the per-user data tree.
#include "datafolder.h"

#include <filesystem>

#include "global.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// Folders of the tree; the three mode folders go under Setups, Games and Logs.
const char* const PlainFolders[] = {"Databases", "Sounds", "Piece Sets", "Game Boards", "Backgrounds"};
const char* const ModeFolders[] = {"Setups", "Games", "Logs"};
const char* const Modes[] = {"Classic", "Enhanced", "Blitz"};
// Installed folders whose files are copied in.
const char* const DefaultFolders[] = {"Databases", "Sounds", "Piece Sets", "Game Boards", "Backgrounds", "Setups"};

void CopyMissing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return;
    for (fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (ec) break;
        std::error_code step;
        if (it->is_directory(step)) {
            fs::create_directories(target, step);
        } else if (it->is_regular_file(step) && !fs::exists(target, step)) {
            fs::create_directories(target.parent_path(), step);
            fs::copy_file(it->path(), target, fs::copy_options::skip_existing, step);
        }
    }
}

}  // namespace

bool CreateDataFolders(const std::string& dataFolder, const std::string& installedFolder) {
    bool made = true;
    const fs::path root(dataFolder);
    auto make = [&made](const fs::path& folder) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!fs::is_directory(folder, ec)) made = false;
    };
    make(root);
    for (const char* folder : PlainFolders) make(root / folder);
    for (const char* folder : ModeFolders)
        for (const char* mode : Modes) make(root / folder / mode);
    if (!installedFolder.empty())
        for (const char* folder : DefaultFolders) CopyMissing(fs::path(installedFolder) / folder, root / folder);
    return made;
}

std::string DefaultInstalledDataFolder() {
    if (!InstalledDataFolder.empty()) return InstalledDataFolder;
    return ExeFolder + "../share/tavik/";
}

}  // namespace game
