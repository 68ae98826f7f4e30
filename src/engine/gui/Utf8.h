#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// UTF-8 helpers for GUI text. Decoding never fails: a byte that does not start a valid,
// shortest-form sequence of a scalar value (no surrogates, at most U+10FFFF) reads as U+FFFD
// and consumes exactly that one byte, so decoding always moves forward.
namespace utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at byte `pos` and moves `pos` past it. `pos` must be < size.
char32_t Decode(std::string_view s, size_t& pos);
// Appends the encoding of `cp`; values that are not scalar values are written as U+FFFD.
void Append(std::string& out, char32_t cp);
size_t CountCodePoints(std::string_view s);
// Byte offset of code point number `index`; the string's size when index is past the end.
size_t ByteOffset(std::string_view s, size_t index);
// The first `count` code points of `s` (all of it when shorter), never cutting one in two.
inline std::string_view Prefix(std::string_view s, size_t count) {
    return s.substr(0, ByteOffset(s, count));
}

}  // namespace utf8
}  // namespace eng
