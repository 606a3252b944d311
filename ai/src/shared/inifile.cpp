// inifile.cpp -- private-profile style INI access.
#include "inifile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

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

// ReadWholeFile reads the file straight into the text: every key read reads the whole file again, so
// no stream buffer is set up for it.
std::string ReadWholeFile(const std::string& file, bool& exists) {
    std::string text;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    exists = fd >= 0;
    if (fd < 0) return text;
    // Asking for one byte more than the file's size ends a regular file's read in one call: a shorter
    // read is its end.
    struct stat status;
    size_t chunk = 4096;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0)
        chunk = static_cast<size_t>(status.st_size) + 1;
    for (;;) {
        const size_t held = text.size();
        text.resize(held + chunk);
        const ssize_t got = ::read(fd, text.data() + held, chunk);
        if (got < 0 && errno == EINTR) {
            text.resize(held);
            continue;
        }
        text.resize(held + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got < static_cast<ssize_t>(chunk)) break;
        chunk = 4096;
    }
    ::close(fd);
    return text;
}

// SplitLines cuts the text at line feeds, each line without its carriage return; a last line needs no
// line feed.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// SectionName returns the name of a "[name]" line, or false when the line is no section head.
bool SectionName(const std::string& line, std::string& name) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = Trim(t.substr(1, close - 1));
    return true;
}

// KeyOf splits "key=value"; false for comments and lines without "=".
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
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
    bool exists = false;
    Text = ReadWholeFile(file, exists);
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
    if (rewritten) *rewritten = false;
    bool exists = false;
    const std::string original = ReadWholeFile(file, exists);
    std::vector<std::string> lines = SplitLines(original);
    const std::string entry = key + "=" + value;
    int sectionStart = -1, lastInSection = -1, keyLine = -1;
    std::string keyName = key;
    bool inSection = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        std::string name, k, v;
        if (SectionName(lines[i], name)) {
            inSection = SameText(name, section);
            if (inSection && sectionStart < 0) {
                sectionStart = i;
                lastInSection = i;
            }
        } else if (inSection) {
            if (!Trim(lines[i]).empty()) lastInSection = i;
            if (keyLine < 0 && KeyOf(lines[i], k, v) && SameText(k, key)) {
                keyLine = i;
                keyName = k;  // an existing key keeps its spelling
            }
        }
    }
    if (keyLine >= 0) {
        lines[keyLine] = keyName + "=" + value;
    } else if (sectionStart >= 0) {
        lines.insert(lines.begin() + lastInSection + 1, entry);
    } else {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    }
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    // A file that already reads so is left alone: the options are written back unchanged at every
    // start, and each rewrite costs a new file and a rename.
    if (exists && text == original) return true;
    const std::string temp = file + ".tmp~";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.flush();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    if (rewritten) *rewritten = true;
    return true;
}
