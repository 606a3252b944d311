// regularfile.cpp -- a file opened for reading once, without waiting, kept only when it is a regular file.
#include "regularfile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

TRegularFile::TRegularFile(const std::string& path, int flags, int (*opener)(const char*, int, mode_t)) {
    const int openFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | flags;
    int fd;
    do fd = opener ? opener(path.c_str(), openFlags, 0) : ::open(path.c_str(), openFlags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A socket's file refuses every open with ENXIO: it is no file to read, as a fifo is not.
        ErrorNumber = errno;
        Verdict = ErrorNumber == ENOENT || ErrorNumber == ENOTDIR ? TOpenVerdict::Missing
                  : ErrorNumber == ENXIO                          ? TOpenVerdict::NotRegular
                                                                  : TOpenVerdict::Failed;
        return;
    }
    if (::fstat(fd, &Stat) != 0) {
        ErrorNumber = errno;
        Verdict = TOpenVerdict::Failed;
        ::close(fd);
        return;
    }
    if (!S_ISREG(Stat.st_mode)) {
        ErrorNumber = S_ISDIR(Stat.st_mode) ? EISDIR : ENXIO;
        Verdict = TOpenVerdict::NotRegular;
        ::close(fd);
        return;
    }
    // Reads of a regular file never wait anyway; the descriptor goes back to blocking so that a caller
    // handed it (a stream, a copy) sees an ordinary file.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    Fd = fd;
    Verdict = TOpenVerdict::Opened;
}

TRegularFile::TRegularFile(TRegularFile&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)), ErrorNumber(other.ErrorNumber), Verdict(other.Verdict), Stat(other.Stat) {
    other.Verdict = TOpenVerdict::Missing;
}

TRegularFile& TRegularFile::operator=(TRegularFile&& other) noexcept {
    if (this != &other) {
        Close();
        Fd = std::exchange(other.Fd, -1);
        ErrorNumber = other.ErrorNumber;
        Verdict = std::exchange(other.Verdict, TOpenVerdict::Missing);
        Stat = other.Stat;
    }
    return *this;
}

TRegularFile::~TRegularFile() { Close(); }

void TRegularFile::Close() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
}

int TRegularFile::Release() { return std::exchange(Fd, -1); }

std::FILE* TRegularFile::ReleaseStream(const char* mode) {
    if (Fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(Fd, mode);
    if (stream) Fd = -1;
    return stream;
}

ssize_t TRegularFile::ReadSome(void* buffer, size_t count) {
    ssize_t got;
    do got = ::read(Fd, buffer, count);
    while (got < 0 && errno == EINTR);
    return got;
}

bool TRegularFile::ReadAll(std::string& text, size_t limit) {
    text.clear();
    if (Fd < 0) return false;
    // Asking for one byte more than the file's size ends a regular file's read in one call: a shorter
    // read is its end.
    size_t chunk = Stat.st_size >= 0 ? static_cast<size_t>(Stat.st_size) + 1 : 4096;
    while (text.size() < limit) {
        const size_t held = text.size();
        const size_t want = std::min(chunk, limit - held);
        text.resize(held + want);
        const ssize_t got = ReadSome(text.data() + held, want);
        if (got < 0) {
            ErrorNumber = errno;
            text.clear();
            return false;
        }
        text.resize(held + static_cast<size_t>(got));
        if (static_cast<size_t>(got) < want) break;
        chunk = 4096;
    }
    return true;
}

std::string OpenVerdictText(const TRegularFile& file) {
    switch (file.Result()) {
    case TOpenVerdict::Opened: return {};
    case TOpenVerdict::Missing: return "there is no such file";
    case TOpenVerdict::NotRegular: return file.Error() == EISDIR ? "it is a folder" : "it is not an ordinary file";
    case TOpenVerdict::Failed: break;
    }
    return std::strerror(file.Error());
}

bool IsRegularFileOrMissing(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno == ENOENT || errno == ENOTDIR;
    return S_ISREG(status.st_mode);
}
