// inifile.h -- the INI-file access both deliverables use: sections and keys compared without letter
// case, values read as text or whole numbers, and updates made in place so that every other line,
// comment and ordering of the file stays as it was.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// ProfileOpenFunction opens every file of this module, the INI file read and the replacement written
// beside it, with open()'s arguments and result; ::open unless a test puts a failing or counting one here.
extern int (*ProfileOpenFunction)(const char* path, int flags, mode_t mode);

// TProfileState: how an INI file was found. A file that exists but could not be read (no permission,
// a read error, a folder, a fifo or anything else but a regular file in its place) is Unreadable, never
// an empty file. A fifo is never waited on.
enum class TProfileState { Missing, Read, Unreadable };

// TProfile is an INI file read once for reading many keys: each answer is the one ReadProfileString
// and ReadProfileInteger give for the file as it was read. A missing or unreadable file reads as empty;
// State tells which.
class TProfile {
public:
    explicit TProfile(const std::string& file);
    TProfile(const TProfile&) = delete;  // the entries point into the text
    TProfile& operator=(const TProfile&) = delete;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;
    TProfileState State() const { return FileState; }
    // Error is the errno of an Unreadable file (EISDIR for a folder), 0 otherwise and for a name that is
    // neither a regular file nor a folder (a fifo, a socket, a device).
    int Error() const { return FileError; }

private:
    // TEntry is one "key=value" line under a section head, as views into Text, in file order.
    struct TEntry {
        std::string_view Section, Key, Value;
    };
    std::string Text;
    std::vector<TEntry> Entries;
    TProfileState FileState = TProfileState::Missing;
    int FileError = 0;
};

// TProfileEntry is one key to write: its section, its name and its value.
struct TProfileEntry {
    std::string Section, Key, Value;
};

// ReadProfileString returns the value of key in section, trimmed of surrounding blanks and of one pair
// of enclosing quotes; def when the file, the section or the key is missing.
std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& def);
// ReadProfileInteger returns the value as a decimal integer; def when missing or not a whole number.
int ReadProfileInteger(const std::string& file, const std::string& section, const std::string& key, int def);
// WriteProfileStrings sets every entry's key, in entry order, as that many WriteProfileString calls
// would, with one read of the file and at most one rewrite: a key's line is replaced where it stands
// (keeping the key's spelling), a new key goes to the end of its section, a new section to the end of
// the file, and every other line stays. The file is rewritten through a part file renamed over it
// (partfiles.h), so a failed write leaves the old one whole and a link at its name is replaced, never
// written through. A file that exists but cannot be read is never written over: that is
// a failure too. Returns false on a failure, with errno telling why; rewritten, when given, tells
// whether the file was written (a file that already reads so is not).
bool WriteProfileStrings(const std::string& file, const std::vector<TProfileEntry>& entries,
                         bool* rewritten = nullptr);
// WriteProfileString is WriteProfileStrings of one key.
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value, bool* rewritten = nullptr);
