// textcodec.h -- the texts the library keeps (UTF-8) as the UTF-16 code units its hosts and game files
// take.
#pragma once

#include <string>
#include <string_view>

// Utf16 gives the UTF-16 code units of a UTF-8 text. A malformed or cut-off sequence, a surrogate or a
// code point beyond U+10FFFF costs one byte and becomes U+FFFD, so any byte string converts.
std::u16string Utf16(std::string_view utf8);

// OneByteTextFault names the characters of text that a file of one byte per character (the game file's
// text records and setup names) cannot hold as they are: those beyond U+00FF and the control characters
// (U+0000..U+001F, U+007F..U+009F). Each is named once, in order of first appearance, as "č" (U+010D),
// a control character by its number only; the list is empty when every character fits.
std::string OneByteTextFault(std::u16string_view text);

// CutTextMessage words the warning for a text longer than the field that keeps it, in one place for
// both deliverables: "The " text " of " owner " is longer than " room "; only its first " kept
// " characters are kept.", as in "The author of mine.gam is longer than a game file holds; only its
// first 40 characters are kept." The parts stand as given: nothing in them is read as a placeholder,
// so a file or setup name holding "%1" is shown as it is.
std::string CutTextMessage(std::string_view text, std::string_view owner, std::string_view room, int kept);
