// hostcommon.h -- what the stand-in hosts share: opening the library and finding its functions by
// name, the library they load by default, and reading a numeric command-line value.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tavikhost {

// OpenLibrary loads the library file; nullptr with a message naming the program when it cannot.
inline void* OpenLibrary(const char* program, const std::string& file) {
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) std::fprintf(stderr, "%s: cannot load %s: %s\n", program, file.c_str(), dlerror());
    return handle;
}

// Resolve points target at the library's function of the name; a missing one is reported and clears
// complete, so that every missing function is listed before the host gives up.
template <typename Function>
void Resolve(void* handle, const char* program, const std::string& file, const char* name, Function& target,
             bool& complete) {
    target = reinterpret_cast<Function>(dlsym(handle, name));
    if (!target) {
        std::fprintf(stderr, "%s: %s does not export %s\n", program, file.c_str(), name);
        complete = false;
    }
}

// DefaultLibrary is the library of the build the host sits in, else the one it was built against.
inline std::string DefaultLibrary() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "../../ai/libTavikAI.so";
        if (std::filesystem::exists(beside, ec)) return beside.lexically_normal().string();
    }
    return TAVIK_DEFAULT_LIBRARY;
}

// TakeNumber reads value, an option's argument, as a whole number in low..high into target and steps
// the argument index past it; false, with target and index untouched, when it is missing or bad.
inline bool TakeNumber(const char* value, int low, int high, int& target, int& index) {
    if (!value) return false;
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (!*value || *end || n < low || n > high) return false;
    target = static_cast<int>(n);
    ++index;
    return true;
}

}  // namespace tavikhost
