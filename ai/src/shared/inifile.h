// inifile.h -- the INI-file access both deliverables use: sections and keys compared without letter
// case, values read as text or whole numbers, and updates made in place so that every other line,
// comment and ordering of the file stays as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// TProfile is an INI file read once for reading many keys: each answer is the one ReadProfileString
// and ReadProfileInteger give for the file as it was read. A missing file reads as empty.
class TProfile {
public:
    explicit TProfile(const std::string& file);
    TProfile(const TProfile&) = delete;  // the entries point into the text
    TProfile& operator=(const TProfile&) = delete;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
    int ReadInteger(const std::string& section, const std::string& key, int def) const;

private:
    // TEntry is one "key=value" line under a section head, as views into Text, in file order.
    struct TEntry {
        std::string_view Section, Key, Value;
    };
    std::string Text;
    std::vector<TEntry> Entries;
};

// ReadProfileString returns the value of key in section, trimmed of surrounding blanks and of one pair
// of enclosing quotes; def when the file, the section or the key is missing.
std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& def);
// ReadProfileInteger returns the value as a decimal integer; def when missing or not a whole number.
int ReadProfileInteger(const std::string& file, const std::string& section, const std::string& key, int def);
// WriteProfileString sets key in section to value: the key's line is replaced where it stands, a new key
// goes to the end of its section, a new section to the end of the file. The file is rewritten through a
// temporary file, so a failed write leaves the old one whole. Returns false on a write failure;
// rewritten, when given, tells whether the file was written (a file that already reads so is not).
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value, bool* rewritten = nullptr);
