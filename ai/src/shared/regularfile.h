// regularfile.h -- a file opened for reading once, without waiting, and kept only when what was opened
// is a regular file. Every reader of a file that stands at a name goes through here: a fifo at the name
// would hold a plain open until a writer came, and a device or a socket is no file to read. What was
// opened is judged on its own descriptor, never by a second look at the name, so a file swapped in
// between cannot slip past.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

// TOpenVerdict: what stood at the name.
enum class TOpenVerdict {
    Opened,      // a regular file, open for reading
    Missing,     // nothing at the name (ENOENT, ENOTDIR)
    NotRegular,  // a folder, a fifo, a socket or a device
    Failed,      // the open or the look at what it opened failed; Error says why
};

// TRegularFile owns the descriptor of a regular file opened for reading; it closes it when it goes.
class TRegularFile {
public:
    TRegularFile() = default;
    // Opens path as described above. flags are added to O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK
    // (O_NOFOLLOW, say, or O_RDWR for a file that is also written); opener, when given, stands in for
    // ::open (a test's failing or counting one).
    explicit TRegularFile(const std::string& path, int flags = 0,
                          int (*opener)(const char* path, int flags, mode_t mode) = nullptr);
    TRegularFile(TRegularFile&& other) noexcept;
    TRegularFile& operator=(TRegularFile&& other) noexcept;
    TRegularFile(const TRegularFile&) = delete;
    TRegularFile& operator=(const TRegularFile&) = delete;
    ~TRegularFile();

    bool IsOpen() const { return Verdict == TOpenVerdict::Opened; }
    explicit operator bool() const { return IsOpen(); }
    TOpenVerdict Result() const { return Verdict; }
    // Error is the errno of a failure: ENOENT for Missing, EISDIR for a folder, ENXIO for a fifo, a socket
    // or a device (NotRegular), the open's or fstat's own for Failed; 0 once opened.
    int Error() const { return ErrorNumber; }
    int Descriptor() const { return Fd; }
    // Status is the fstat of what was opened (kept also when it was no regular file).
    const struct stat& Status() const { return Stat; }
    off_t Size() const { return Stat.st_size; }

    // ReadAll reads the rest of the file into text, at most limit bytes (more is left unread); false
    // with Error set when a read fails, and text then empty.
    bool ReadAll(std::string& text, size_t limit = static_cast<size_t>(-1));
    // ReadSome reads up to count bytes into buffer, going on after a signal; the bytes read, 0 at the
    // end, -1 with errno on a failure.
    ssize_t ReadSome(void* buffer, size_t count);
    // Release hands the descriptor over to the caller, who closes it.
    int Release();
    // ReleaseStream hands the file over as a stdio stream opened with mode ("rb", "r+b"), which the
    // caller closes; null when the file is not open or no stream could be made (the descriptor then
    // stays here).
    std::FILE* ReleaseStream(const char* mode);
    void Close();

private:
    int Fd = -1;
    int ErrorNumber = 0;
    TOpenVerdict Verdict = TOpenVerdict::Missing;
    struct stat Stat {};
};

// OpenVerdictText words the verdict for a message: "" when opened, "there is no such file", "it is a
// folder", "it is not an ordinary file" (a fifo, a socket or a device), or strerror of the failure.
std::string OpenVerdictText(const TRegularFile& file);

// IsRegularFileOrMissing tells, without opening it, whether path is (or leads through a link to) a
// regular file, or nothing at all: for a file another component opens by name itself (SQLite), checked
// just before the name is handed over.
bool IsRegularFileOrMissing(const std::string& path);
