// modelfixture.cpp -- the model tests' fixture.
#include "modelfixture.h"

#include <cstdlib>
#include <filesystem>

#include "global.h"
#include "ini.h"

namespace game {

void ModelTest::SetUp() {
    const char* dir = std::getenv("TAVIK_DATA_DIR");
    static const std::string base = [dir] {
        // An unset or empty variable falls back to "/tmp/". A trailing slash is added when it is
        // missing.
        std::string b = dir && *dir ? dir : "/tmp/";
        if (b.back() != '/') b += '/';
        return b;
    }();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Each test gets its own folder, for example "/tmp/Suite.Name/".
    Folder = base + info->test_suite_name() + "." + info->name() + "/";
    std::error_code ec;
    // Any leftover folder from an earlier run is removed. Errors are caught in ec and ignored.
    std::filesystem::remove_all(Folder, ec);
    std::filesystem::create_directories(Folder, ec);
    setenv("TAVIK_DATA_DIR", Folder.c_str(), 1);
    DataFolder = Folder;
    SetDefaultOptions();
    PauseFunction = [this](int ms) { Pauses.push_back(ms); };
}

}  // namespace game
