// debugtext.cpp -- the debug text file and the formats of its listings.
#include "debugtext.h"

#include <unistd.h>

#include <cstdio>

#include "global.h"
#include "partfiles.h"

namespace {
// The one open debug file, or null while closed; every writer checks it first, so a file that
// could not be created just drops the lines.
std::FILE* DebugFile = nullptr;
}  // namespace

std::string DebugFileName() { return Files.AIDataFolder + Files.AIUserName + "DEBUG.TXT"; }

bool DebugFileIsOpen() { return DebugFile != nullptr; }

void CreateDebugFile() {
    // Closing first means a second create never leaks the earlier handle.
    CloseDebugFile();
    // A new file in the name's place (partfiles.h): a link there is replaced, never written through.
    // Binary mode: the lines carry their own CR LF.
    const int descriptor = CreateInPlace(DebugFileName());
    if (descriptor < 0) return;
    DebugFile = ::fdopen(descriptor, "wb");
    // When fdopen fails, the descriptor is closed here and DebugFile stays null.
    if (!DebugFile) ::close(descriptor);
}

void CloseDebugFile() {
    if (!DebugFile) return;
    std::fclose(DebugFile);
    DebugFile = nullptr;
}

void WriteDebugLine(const std::string& line) {
    if (!DebugFile) return;
    std::fwrite(line.data(), 1, line.size(), DebugFile);
    // No flush follows, so lines reach the disk when the stdio buffer fills or at CloseDebugFile.
    std::fwrite("\r\n", 1, 2, DebugFile);
}

// Pads on the left, never cuts: FormatInt(-42, 5) gives "  -42" and FormatInt(123456, 3) gives
// "123456".
std::string FormatInt(int64_t value, int width) {
    const std::string digits = std::to_string(value);
    return static_cast<int>(digits.size()) >= width ? digits : Blanks(width - static_cast<int>(digits.size())) + digits;
}

std::string FormatReal(double value, int width, int decimals) {
    char buffer[64];
    // Width and decimals come from the arguments: (3.14159, 7, 2) gives "   3.14".
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    return buffer;
}

std::string FormatChar(char c, int width) { return FormatText(std::string(1, c), width); }

std::string FormatText(const std::string& text, int width) {
    const int length = static_cast<int>(text.size());
    return length >= width ? text : Blanks(width - length) + text;
}

std::string FormatBool(bool value) { return value ? " TRUE" : "FALSE"; }

char RankLetter(int rank) { return rank >= 0 && rank <= 14 ? RankLetters[rank] : ' '; }

char ThreatLetter(int code) {
    constexpr char Letters[] = "NPUGBL";
    // Taking the code modulo 128 ignores the 128 bit, so 130 reads as 2, 'U'; negative codes leave
    // a negative remainder and give a blank.
    const int c = code % 128;
    return c >= 0 && c <= 5 ? Letters[c] : ' ';
}

char CategoryLetter(int category) {
    // Category 2 and every value other than 0, 1 and 3 give 'S'.
    switch (category) {
    case 0: return 'W';
    case 1: return 'H';
    case 3: return 'L';
    default: return 'S';
    }
}

char StatusLetter(int status) {
    // Status 0 and every value outside 1..3 give 'N'.
    switch (status) {
    case 1: return 'I';
    case 2: return 'R';
    case 3: return 'T';
    default: return 'N';
    }
}

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
