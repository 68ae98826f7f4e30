/*
 * Checks UTF-8 decoding, encoding and index conversion, with the focus on how malformed bytes turn
 * into U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/Utf8.h"

namespace eng {
namespace {

std::u32string DecodeAll(std::string_view s) {
    std::u32string out;
    // Decode moves pos itself. It has to advance on bad input as well, or this loop would never
    // end.
    for (size_t pos = 0; pos < s.size();) out.push_back(utf8::Decode(s, pos));
    return out;
}

TEST(Utf8, DecodesValidTextOfEveryLength) {
    EXPECT_EQ(DecodeAll("aЖ中😀"), std::u32string(U"aЖ中😀"));
    std::string round;
    for (char32_t cp : std::u32string(U"Привет, 世界!")) utf8::Append(round, cp);
    EXPECT_EQ(round, "Привет, 世界!");
    EXPECT_EQ(utf8::CountCodePoints("Привет"), 6u);
    // Cyrillic letters take two bytes each, so code point 2 starts at byte 4; an index past the
    // end gives the string's length.
    EXPECT_EQ(utf8::ByteOffset("Привет", 2), 4u);
    EXPECT_EQ(utf8::ByteOffset("ab", 9), 2u);
}

TEST(Utf8, InvalidBytesBecomeReplacementOneByteAtATime) {
    const char32_t R = utf8::kReplacement;
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // A failed sequence uses up one byte and decoding resumes at the next, so C3 followed by a
    // bracket keeps the bracket. The FF case splits its literal because a is a hex digit and would
    // extend the escape.
    const std::vector<Case> cases = {
        {"\x80", {R}},                       // lone continuation
        {"\xC3", {R}},                       // truncated at the end
        {"\xC3(", {R, U'('}},                // bad continuation
        {"\xC0\xAF", {R, R}},                // overlong '/'
        {"\xE0\x80\xAF", {R, R, R}},         // overlong three-byte
        {"\xED\xA0\x80", {R, R, R}},         // surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},  // above U+10FFFF
        {"\xFF"
         "a",
         {R, U'a'}},           // never valid
        {"\xE4\xB8", {R, R}},  // truncated 中
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.bytes), c.expected) << testing::PrintToString(c.bytes);
    std::string out;
    // Surrogates and values above U+10FFFF have no valid UTF-8 form, so each is written as U+FFFD,
    // the bytes EF BF BD.
    utf8::Append(out, 0xD800);
    utf8::Append(out, 0x110000);
    EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace eng
