// test_main.cpp -- every test process works in a data folder of its own, which is also its current
// folder, and removes it when it ends.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    char pattern[] = "/tmp/tavik-test-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) return 2;
    const std::string dataFolder = std::string(folder) + "/";
    setenv("TAVIK_DATA_DIR", dataFolder.c_str(), 1);
    if (chdir(folder) != 0) return 2;
    int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return result;
}
