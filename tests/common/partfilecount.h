// partfilecount.h -- PartFilesBeside counts the part files a save made for path that are still beside
// it: the hidden files of its folder named "." + its file name + ".".
#pragma once

#include <filesystem>
#include <string>

inline int PartFilesBeside(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = "." + target.filename().string() + ".";
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) ++count;
    return count;
}
