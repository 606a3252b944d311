// textcodec.cpp -- UTF-8 to UTF-16, and the characters a one-byte text cannot hold.
#include "textcodec.h"

#include <cstdint>
#include <cstdio>

std::u16string Utf16(std::string_view utf8) {
    std::u16string result;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte sets the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx
        // gives 3 and 11110xxx gives 4. A continuation byte or a byte of 0xF8 and above gives 0,
        // which is invalid.
        const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        uint32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = length > 0 && i + length <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // A bad sequence advances only one byte, so the bytes after it are read again as new
        // leads. A cut-off "E2 82" at the end gives two U+FFFD: one for E2, whose three bytes do
        // not fit, and one for the stray 82.
        if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            result += u'\uFFFD';
            ++i;
            continue;
        }
        // A code point above the BMP becomes a surrogate pair. For U+1F600, c - 0x10000 = 0xF600,
        // which gives high 0xD800 + 0x3D = 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (c >> 10));
            result += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            result += static_cast<char16_t>(c);
        }
        i += length;
    }
    return result;
}

namespace {

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::string OneByteTextFault(std::u16string_view text) {
    std::string named;
    std::u32string seen;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        // Only a high surrogate followed by a low one is joined. A lone surrogate stays one unit
        // and is named by its number.
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        if (pair) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c <= 0xFF && !IsControl(c)) continue;
        // seen keeps each code point already named, so repeats add nothing.
        if (seen.find(static_cast<char32_t>(c)) != std::u32string::npos) continue;
        seen += static_cast<char32_t>(c);
        char number[16];
        // %04X pads to at least four hex digits: U+010D, while U+1F600 keeps all five.
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(c));
        if (!named.empty()) named += ", ";
        // A lone surrogate or a control character has no glyph to show.
        if (!IsControl(c) && !(c >= 0xD800 && c <= 0xDFFF)) {
            named += '"';
            AppendUtf8(named, c);
            named += "\" (";
            named += number;
            named += ')';
        } else {
            named += number;
        }
    }
    return named;
}

// The parts are appended as plain text, with no format string, so a "%" in any of them stays as it
// is.
std::string CutTextMessage(std::string_view text, std::string_view owner, std::string_view room, int kept) {
    std::string message = "The ";
    message.append(text).append(" of ").append(owner).append(" is longer than ").append(room);
    return message + "; only its first " + std::to_string(kept) + " characters are kept.";
}
