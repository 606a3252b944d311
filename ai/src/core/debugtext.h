// debugtext.h -- the debug text file a search with debugging on writes, the number formats and
// letters every listing in it shares, and the debug messages of the knowledge scan. The search opens and closes the file (debuglistings.h); the
// knowledge dump and the search's listings write into it. Every writer does nothing while the file is
// closed, so a file that could not be created just loses the listing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "global.h"

// DebugFileName: AIDataFolder + AIUserName + "DEBUG.TXT".
std::string DebugFileName();
// DebugFileIsOpen: the current search has its debug text file open.
bool DebugFileIsOpen();
// WriteDebugLine appends one line (CR LF ended) when the file is open.
void WriteDebugLine(const std::string& line);
// CreateDebugFile closes the file when it is open and creates it afresh.
void CreateDebugFile();
// CloseDebugFile closes the file when it is open.
void CloseDebugFile();

// Number formats of the listings. FormatInt is n:w (right-aligned in w, never cut), FormatReal r:w:d
// (fixed notation, d decimals, point separator), FormatChar c:w and FormatText a text likewise,
// FormatBool "TRUE" or "FALSE" right-aligned in 5; Blanks is n spaces.
std::string FormatInt(int64_t value, int width);
std::string FormatReal(double value, int width, int decimals);
std::string FormatChar(char c, int width);
std::string FormatText(const std::string& text, int width);
std::string FormatBool(bool value);
std::string Blanks(int n);

// Letters of the listings: a rank by RankLetters (blank outside 0..14), a square threat code (taken
// modulo 128), a sort category and a search status.
char RankLetter(int rank);
char ThreatLetter(int code);
char CategoryLetter(int category);
char StatusLetter(int status);

namespace DebugText {
inline void Append(std::string& text, std::string_view part) { text += part; }
inline void Append(std::string& text, int number) { text += std::to_string(number); }
}  // namespace DebugText

// DebugMessage joins the parts (texts and numbers) and shows them in an information box while
// debugging is on; otherwise it does nothing and builds no text, so the scan before a move stays off
// the heap.
template <typename... Parts>
void DebugMessage(const Parts&... parts) {
    if (!GameOptions.DebugEnabled) return;
    std::string text;
    (DebugText::Append(text, parts), ...);
    ShowMessage(text);
}
