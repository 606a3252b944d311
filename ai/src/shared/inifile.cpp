// inifile.cpp -- private-profile style INI access.
#include "inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "partfiles.h"
#include "regularfile.h"

namespace {
int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
}  // namespace

int (*ProfileOpenFunction)(const char* path, int flags, mode_t mode) = OpenFile;

namespace {

std::string_view TrimView(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = ca - 'A' + 'a';
        if (cb >= 'A' && cb <= 'Z') cb = cb - 'A' + 'a';
        if (ca != cb) return false;
    }
    return true;
}

// ReadWholeFile reads the file straight into the text, without a stream buffer, opened through
// ProfileOpenFunction (regularfile.h: without waiting, and only a regular file is read). state tells
// whether the file was there and could be read; error is the errno of an unreadable one: EISDIR for a
// folder, 0 for a fifo, a socket or a device.
std::string ReadWholeFile(const std::string& file, TProfileState& state, int& error) {
    std::string text;
    state = TProfileState::Missing;
    error = 0;
    TRegularFile opened(file, 0, ProfileOpenFunction);
    switch (opened.Result()) {
        case TOpenVerdict::Missing: return text;  // only a file that is not there reads as empty
        case TOpenVerdict::NotRegular:
            state = TProfileState::Unreadable;
            error = opened.Error() == EISDIR ? EISDIR : 0;
            return text;
        case TOpenVerdict::Failed:
            state = TProfileState::Unreadable;
            error = opened.Error();
            return text;
        case TOpenVerdict::Opened: break;
    }
    if (!opened.ReadAll(text)) {
        state = TProfileState::Unreadable;
        error = opened.Error();
        return text;
    }
    state = TProfileState::Read;
    return text;
}

// SplitLines cuts the text at line feeds, each line without its carriage return; a last line needs no
// line feed. The lines are views into text.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// SectionName returns the name of a "[name]" line, or false when the line is no section head.
bool SectionName(std::string_view line, std::string_view& name) {
    const std::string_view t = TrimView(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return false;
    name = TrimView(t.substr(1, close - 1));
    return true;
}

// KeyOf gives the key of a "key=value" line; false for comments and lines without "=".
bool KeyOf(std::string_view line, std::string_view& key) {
    const std::string_view t = TrimView(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') return false;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = TrimView(t.substr(0, eq));
    return true;
}

// Folded is a name in lower case, the form names are looked up by.
std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// WriteTextAside writes text to a new part file beside file (partfiles.h, kind "writing": made new, never
// through a link) and renames it over file, which replaces a link there rather than following it.
bool WriteTextAside(const std::string& file, const std::string& text) {
    std::string temp;
    const int fd = CreatePartFile(file, "writing", temp, ProfileOpenFunction);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            const int error = put < 0 ? errno : EIO;
            ::close(fd);
            std::remove(temp.c_str());
            errno = error;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    if (::close(fd) != 0 || std::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        std::remove(temp.c_str());
        errno = error;
        return false;
    }
    return true;
}

}  // namespace

std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& def) {
    return TProfile(file).ReadString(section, key, def);
}

int ReadProfileInteger(const std::string& file, const std::string& section, const std::string& key, int def) {
    return TProfile(file).ReadInteger(section, key, def);
}

TProfile::TProfile(const std::string& file) {
    Text = ReadWholeFile(file, FileState, FileError);
    // The same lines SplitLines gives, looked at where they stand in the text; a key line counts only
    // under a section head.
    const std::string_view all(Text);
    std::string_view section;
    bool headSeen = false;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        const std::string_view t = TrimView(line);
        const size_t close = t.find(']');
        if (t.size() >= 2 && t.front() == '[' && close != std::string_view::npos) {
            section = TrimView(t.substr(1, close - 1));
            headSeen = true;
            continue;
        }
        if (!headSeen || t.empty() || t[0] == ';' || t[0] == '#') continue;
        const size_t eq = t.find('=');
        if (eq != std::string_view::npos) Entries.push_back({section, TrimView(t.substr(0, eq)), TrimView(t.substr(eq + 1))});
    }
}

std::string TProfile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
    for (const TEntry& entry : Entries) {
        if (!SameText(entry.Key, key) || !SameText(entry.Section, section)) continue;
        std::string v(entry.Value);
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return def;
}

int TProfile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    std::string text = ReadString(section, key, "");
    if (text.empty()) return def;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || value < -2147483647L - 1 || value > 2147483647L)
        return def;
    return static_cast<int>(value);
}

bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value, bool* rewritten) {
    return WriteProfileStrings(file, {TProfileEntry{section, key, value}}, rewritten);
}

bool WriteProfileStrings(const std::string& file, const std::vector<TProfileEntry>& entries, bool* rewritten) {
    if (rewritten) *rewritten = false;
    TProfileState state;
    int error = 0;
    const std::string original = ReadWholeFile(file, state, error);
    if (state == TProfileState::Unreadable) {
        errno = error;
        return false;
    }
    const std::vector<std::string_view> lines = SplitLines(original);

    // Step 1. One pass over the file finds, for each section written to, its first head, its last
    // line that is not blank (under any of its heads) and the first line of each of its keys.
    // TKeyPlace is where a key's line stands: a line of the file, or a line added below (Line < 0).
    struct TKeyPlace {
        int Line = -1;
        size_t Added = 0;
        std::string Spelling;
    };
    struct TSectionPlace {
        int Head = -1;       // -1: the file lacks the section
        int Last = -1;       // the line new keys go after; for a section added at the end, unused
        int Block = -1;      // the section added at the end, as an index of Blocks
        std::unordered_map<std::string, TKeyPlace> Keys;
    };
    std::unordered_map<std::string, TSectionPlace> sections;
    for (const TProfileEntry& entry : entries) sections.try_emplace(Folded(entry.Section));
    TSectionPlace* current = nullptr;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        std::string_view name;
        if (SectionName(lines[i], name)) {
            const auto found = sections.find(Folded(name));
            current = found == sections.end() ? nullptr : &found->second;
            if (current && current->Head < 0) current->Head = current->Last = i;
            continue;
        }
        if (!current) continue;
        if (!TrimView(lines[i]).empty()) current->Last = i;
        std::string_view key;
        if (KeyOf(lines[i], key)) current->Keys.try_emplace(Folded(key), TKeyPlace{i, 0, std::string(key)});
    }

    // Step 2. The entries in order: a key that stands somewhere is replaced there; a new key of a
    // section of the file goes after the section's last line, one of a new section at the end of it.
    std::deque<std::string> added;                             // the lines made here
    std::unordered_map<int, std::string> replaced;             // [line of the file] new text
    std::map<int, std::vector<size_t>> inserted;               // [line of the file] added lines after it
    std::vector<std::vector<size_t>> blocks;                   // the sections added at the end, in order
    // lastLineBlank: the text so far ends in a blank line (or holds none).
    auto lastLineBlank = [&] {
        if (!blocks.empty()) return false;
        if (lines.empty()) return true;
        const int last = static_cast<int>(lines.size()) - 1;
        if (inserted.count(last)) return false;
        const auto line = replaced.find(last);
        return TrimView(line != replaced.end() ? std::string_view(line->second) : lines[last]).empty();
    };
    for (const TProfileEntry& entry : entries) {
        TSectionPlace& place = sections[Folded(entry.Section)];
        const std::string folded = Folded(entry.Key);
        const auto known = place.Keys.find(folded);
        if (known != place.Keys.end()) {
            std::string& line = known->second.Line >= 0 ? replaced[known->second.Line] : added[known->second.Added];
            line = known->second.Spelling + "=" + entry.Value;
            continue;
        }
        if (place.Head < 0 && place.Block < 0) {
            // A new section, parted by a blank line from a last line that is not blank.
            std::vector<size_t> block;
            if (!lastLineBlank()) {
                added.emplace_back();
                block.push_back(added.size() - 1);
            }
            added.push_back("[" + entry.Section + "]");
            block.push_back(added.size() - 1);
            place.Block = static_cast<int>(blocks.size());
            blocks.push_back(std::move(block));
        }
        added.push_back(entry.Key + "=" + entry.Value);
        place.Keys.emplace(folded, TKeyPlace{-1, added.size() - 1, entry.Key});
        if (place.Head >= 0) {
            inserted[place.Last].push_back(added.size() - 1);
        } else {
            blocks[static_cast<size_t>(place.Block)].push_back(added.size() - 1);
        }
    }

    // Step 3. The new text, every line ended by CR LF; a file that already reads so is left alone: the
    // options are written back unchanged at every start, and each rewrite costs a new file and a rename.
    std::string text;
    text.reserve(original.size() + lines.size() + 64 * added.size() + 2);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const auto line = replaced.find(i);
        text += line != replaced.end() ? std::string_view(line->second) : lines[i];
        text += "\r\n";
        const auto after = inserted.find(i);
        if (after == inserted.end()) continue;
        for (size_t n : after->second) {
            text += added[n];
            text += "\r\n";
        }
    }
    for (const std::vector<size_t>& block : blocks)
        for (size_t n : block) {
            text += added[n];
            text += "\r\n";
        }
    if (state == TProfileState::Read && text == original) return true;
    if (!WriteTextAside(file, text)) return false;
    if (rewritten) *rewritten = true;
    return true;
}
