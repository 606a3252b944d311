// hostcommon.h -- what the stand-in hosts share: opening the library and finding its functions by
// name, the library they load by default and the command-line options every host takes.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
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

// A host's library record lists its functions as TAVIK_HOST_FUNCTION(name) members and hands each to
// LoadLibrary through Functions(visit), TAVIK_HOST_VISIT(name) for each, in the same order.
#define TAVIK_HOST_FUNCTION(name) decltype(&::name) name = nullptr;
#define TAVIK_HOST_VISIT(name) visit(#name, name);

// LoadLibrary opens the library file and finds every function of the record; false, with a message for
// each one missing, when it cannot.
template <typename Library>
bool LoadLibrary(const char* program, const std::string& file, Library& library) {
    void* handle = OpenLibrary(program, file);
    if (!handle) return false;
    bool complete = true;
    library.Functions([&](const char* name, auto& target) { Resolve(handle, program, file, name, target, complete); });
    return complete;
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

// THostOptions: the command-line options every host takes.
struct THostOptions {
    int Games = 1;
    int MaxMoves = 400;
    unsigned Seed = std::random_device{}();
    int Skill = 1;
    int Time = 3;
    std::string Library;
    bool Quiet = false;
    bool Check = false;
};

// ParseOptions reads the command line into options: the options every host takes, the host's own
// through own(arg, value, index), which takes one (stepping index past its value) and answers true, or
// answers false for an option it does not know or a bad value. A bad command line prints usage and
// gives false; without --library the host loads DefaultLibrary().
template <typename Options, typename Own>
bool ParseOptions(int argc, char** argv, const char* usage, Options& options, Own own) {
    THostOptions& common = options;
    bool good = true;
    for (int i = 1; i < argc && good; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--games") {
            good = TakeNumber(value, 1, 100000, common.Games, i);
        } else if (arg == "--max-moves") {
            good = TakeNumber(value, 1, 1990, common.MaxMoves, i);
        } else if (arg == "--skill") {
            good = TakeNumber(value, 1, 3, common.Skill, i);
        } else if (arg == "--time") {
            good = TakeNumber(value, 3, 30, common.Time, i);
        } else if (arg == "--seed") {
            int seed = 0;
            good = TakeNumber(value, 0, 2147483647, seed, i);
            if (good) common.Seed = static_cast<unsigned>(seed);
        } else if (arg == "--library") {
            good = value != nullptr;
            if (good) common.Library = value;
            ++i;
        } else if (arg == "--quiet") {
            common.Quiet = true;
        } else if (arg == "--check") {
            common.Check = true;
        } else {
            good = own(arg, value, i);
        }
    }
    if (!good) {
        std::fputs(usage, stderr);
        return false;
    }
    if (common.Library.empty()) common.Library = DefaultLibrary();
    return true;
}

}  // namespace tavikhost
