// textcodec.h -- the texts the library keeps (UTF-8) as the UTF-16 code units its hosts and game files
// take.
#pragma once

#include <string>
#include <string_view>

// Utf16 gives the UTF-16 code units of a UTF-8 text. A malformed or cut-off sequence, a surrogate or a
// code point beyond U+10FFFF costs one byte and becomes U+FFFD, so any byte string converts.
std::u16string Utf16(std::string_view utf8);
