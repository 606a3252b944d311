// partfiles.cpp -- unique hidden part files beside a target, and finding those a killed process left.
#include "partfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

namespace {

constexpr int SuffixDigits = 8;

// Suffix is 32 random bits: the process id tells processes apart, these the saves of one.
unsigned Suffix() {
    thread_local std::mt19937 random = [] {
        std::seed_seq seed{static_cast<unsigned>(::getpid()),
                           static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()),
                           static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())};
        return std::mt19937(seed);
    }();
    return static_cast<unsigned>(random());
}

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// ProcessOf reads "<pid>-<eight hex digits>": the process id, or 0 when token is not of that form.
pid_t ProcessOf(std::string_view token) {
    const size_t dash = token.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || token.size() != dash + 1 + SuffixDigits) return 0;
    if (token[0] == '0') return 0;
    long long pid = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (token[i] < '0' || token[i] > '9') return 0;
        pid = pid * 10 + (token[i] - '0');
    }
    for (size_t i = dash + 1; i < token.size(); ++i)
        if (!IsLowerHex(token[i])) return 0;
    return pid <= 0x7FFFFFFF ? static_cast<pid_t>(pid) : 0;
}

// ProcessEnded: no process of that id runs (one of another user's still counts as running).
bool ProcessEnded(pid_t pid) {
    if (pid == ::getpid()) return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// CopyBytes copies what is left of from into to; false with errno when a read or write fails.
bool CopyBytes(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                if (put == 0) errno = EIO;
                return false;
            }
            done += put;
        }
    }
}

// Failed closes the source a failed KeepPartFile opened and clears its name, keeping errno.
bool Failed(int source, std::string& name) {
    const int error = errno;
    if (source >= 0) ::close(source);
    name.clear();
    errno = error;
    return false;
}

}  // namespace

std::string PartFileName(const std::string& target, const char* kind) {
    const size_t slash = target.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    char token[40];
    std::snprintf(token, sizeof token, "%ld-%08x", static_cast<long>(::getpid()), Suffix());
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + "." + token + "." + kind;
}

int CreatePartFile(const std::string& target, const char* kind, std::string& name,
                   int (*opener)(const char* path, int flags, mode_t mode)) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = PartFileName(target, kind);
        const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        const int descriptor = opener ? opener(name.c_str(), flags, 0666) : ::open(name.c_str(), flags, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    errno = EEXIST;
    return -1;
}

bool KeepPartFile(const std::string& target, const char* kind, std::string& name,
                  int (*linker)(const char* from, const char* to), int (*opener)(const char* path, int flags, mode_t mode)) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = PartFileName(target, kind);
        if ((linker ? linker : ::link)(target.c_str(), name.c_str()) == 0) return true;
        if (errno != EEXIST) break;
    }
    // No link: a copy, written only through the descriptor of the part file made for it.
    const int source = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat from {};
    if (source < 0 || ::fstat(source, &from) != 0) return Failed(source, name);
    const int descriptor = CreatePartFile(target, kind, name, opener);
    if (descriptor < 0) return Failed(source, name);
    bool copied = ::fchmod(descriptor, from.st_mode & 07777) == 0 && CopyBytes(source, descriptor);
    // The name must still be the file written: whatever was put there since would come back in place of
    // the earlier file, and is no file of ours to remove.
    struct stat written {}, named {};
    const bool ours = ::fstat(descriptor, &written) == 0 && ::lstat(name.c_str(), &named) == 0 &&
                      written.st_dev == named.st_dev && written.st_ino == named.st_ino;
    if (copied && !ours) {
        copied = false;
        errno = EEXIST;
    }
    if (::close(descriptor) != 0 && copied) copied = false;
    if (copied) {
        ::close(source);
        return true;
    }
    const int error = errno;
    if (ours) ::unlink(name.c_str());
    errno = error;
    return Failed(source, name);
}

int CreateInPlace(const std::string& target, const char* kind) {
    std::string name;
    const int descriptor = CreatePartFile(target, kind, name);
    if (descriptor < 0) return -1;
    if (::rename(name.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(name.c_str());
        errno = error;
        return -1;
    }
    return descriptor;
}

bool WriteInPlace(const std::string& target, std::string_view bytes, const char* kind) {
    std::string name;
    const int descriptor = CreatePartFile(target, kind, name);
    if (descriptor < 0) return false;
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t put = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            written = false;
            break;
        }
        done += static_cast<size_t>(put);
    }
    int error = written ? 0 : errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(name.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(name.c_str());
        errno = error;
    }
    return written;
}

std::vector<TPartFile> StalePartFiles(const std::string& folder) {
    std::vector<TPartFile> stale;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return stale;
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() < 2 || name[0] != '.') continue;
        for (const char* kind : PartFileKinds) {
            const std::string ending = std::string(".") + kind;
            if (name.size() <= ending.size() + 1 || name.substr(name.size() - ending.size()) != ending) continue;
            // ".<target>.<pid>-<hex>" without the kind: the target is all before the last dot.
            const std::string_view body = name.substr(1, name.size() - 1 - ending.size());
            const size_t dot = body.rfind('.');
            if (dot == std::string_view::npos || dot == 0) break;
            const pid_t pid = ProcessOf(body.substr(dot + 1));
            if (pid == 0 || !ProcessEnded(pid)) break;
            const std::string path = base + std::string(name);
            struct stat status {};
            if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) break;
            stale.push_back({path, kind, base + std::string(body.substr(0, dot))});
            break;
        }
    }
    ::closedir(dir);
    return stale;
}
