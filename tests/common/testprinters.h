// testprinters.h -- what a failed check shows of the values GoogleTest cannot print by itself, and the
// matchers the tests use (GoogleMock's, such as HasSubstr, which shows the text it searched). Every test
// program sees this header before its own first line (tests/CMakeLists.txt puts it on the compile line).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "tavik/records.h"

namespace testprinters {

// EnumName is the name of the enum type E as the compiler spells it.
template <typename E>
constexpr std::string_view EnumName() {
    // g++: "... EnumName() [with E = TStepResult; ...]", clang: "... EnumName() [E = TStepResult]".
    std::string_view name = __PRETTY_FUNCTION__;
    const size_t from = name.find("E = ");
    if (from == std::string_view::npos) return "enum";
    name.remove_prefix(from + 4);
    return name.substr(0, name.find_first_of(";]"));
}

}  // namespace testprinters

// A scoped enum shows as its type and number, "TStepResult(2)", in place of the bytes of an object
// (an unscoped one converts to a number, which GoogleTest prints itself).
template <typename E>
    requires(std::is_enum_v<E> && !std::is_convertible_v<E, int>)
std::ostream& operator<<(std::ostream& out, E value) {
    return out << testprinters::EnumName<E>() << '('
               << +static_cast<std::underlying_type_t<E>>(value) << ')';
}

// A square shows as "(x, y)", a move as "(x, y) to (x, y)".
inline void PrintTo(const TSquare& square, std::ostream* out) { *out << '(' << square.X << ", " << square.Y << ')'; }
inline void PrintTo(const TBoardMove& move, std::ostream* out) {
    PrintTo(move.From, out);
    *out << " to ";
    PrintTo(move.To, out);
}

// FileMode is a file's permission bits in octal, as ls and chmod write them ("0640").
inline std::string FileMode(unsigned mode) {
    std::string text;
    for (int shift = 9; shift >= 0; shift -= 3) text += static_cast<char>('0' + ((mode >> shift) & 7));
    return text;
}
