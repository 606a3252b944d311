// platform.cpp -- dates, clocks and folders.
#include "platform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

std::string FormatDateMDY(int year, int month, int day) {
    return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

std::string FormatDateMDY() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted before formatting.
    return FormatDateMDY(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// Negative spans count as zero, and the modulo drops whole hours: a span of 3725500 ms (1 h 2 min
// 5.5 s) gives 125500.
int ElapsedMilliseconds(long long spanMilliseconds) {
    if (spanMilliseconds < 0) spanMilliseconds = 0;
    return static_cast<int>(spanMilliseconds % 3600000LL);
}

int ElapsedMilliseconds(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point finish) {
    return ElapsedMilliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(finish - start).count());
}

std::string WithSlash(const std::string& folder) {
    if (!folder.empty() && folder.back() == '/') return folder;
    return folder + "/";
}

std::string GetUserDataFolder() {
    // An empty variable counts as unset. The order is TAVIK_DATA_DIR, then XDG_DATA_HOME, then
    // HOME, then the password entry's home folder, and "." when none of these is known.
    if (const char* dir = std::getenv("TAVIK_DATA_DIR"); dir && *dir) return WithSlash(dir);
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
        }
        base = std::string(home ? home : ".") + "/.local/share";
    }
    return WithSlash(base) + "Kolbrunn/Tavik/";
}

std::string ProgramFileName() {
    std::error_code ec;
    // On Linux, /proc/self/exe is a link to the running executable. A failed read gives an empty
    // name rather than an error.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.filename().string();
}

std::string LoginName() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return pw->pw_name;
    return {};
}
