/*
 * Lays out text with loaded fonts and checks what drawing relies on: size, line breaks, fallback
 * faces and the style of each glyph. The fixture's tests share one FontLibrary, while each test
 * has its own TextLayout. Measure rebuilds that layout, and the checks then read its lines and
 * glyphs, so they see the latest Measure call only. The last test builds a library of its own from
 * a path that does not exist.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/gui/FontLibrary.h"
#include "engine/gui/GuiDrawList.h"
#include "engine/gui/TextLayout.h"

namespace eng {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the library is static to be loaded
    // once for the suite.
    static void SetUpTestSuite() { fonts = std::make_unique<FontLibrary>(); }
    static void TearDownTestSuite() { fonts.reset(); }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with a
    // library that failed to load.
    void SetUp() override { ASSERT_TRUE(fonts->Ok()) << fonts->Error(); }

    Vec2 Measure(std::string_view text, TextSettings s = {}, float width = 0) {
        layout.Build(*fonts, text, s, width);
        return layout.Size();
    }
    // Collects the code points of one line's slice of the glyph array, [first, first + count). The
    // index is not checked, so callers assert the number of lines first.
    std::u32string LineText(size_t line) const {
        std::u32string out;
        const auto& l = layout.Lines()[line];
        for (uint32_t i = l.first; i < l.first + l.count; ++i) out.push_back(layout.Glyphs()[i].cp);
        return out;
    }

    static std::unique_ptr<FontLibrary> fonts;
    TextLayout layout;
};

std::unique_ptr<FontLibrary> TextLayoutTest::fonts;

TEST_F(TextLayoutTest, MeasuresLinesBySizeBoldAndNewlines) {
    const Vec2 empty = Measure("");
    const float line14 = fonts->Metrics(14).lineHeight;
    EXPECT_GT(line14, 14.0f);
    EXPECT_LT(line14, 20.0f);
    EXPECT_EQ(empty, Vec2(0, line14));

    const Vec2 ab = Measure("Танк 12");
    EXPECT_GT(ab.x, 30.0f);
    EXPECT_FLOAT_EQ(ab.y, line14);
    EXPECT_GT(Measure("Танк 12 и ещё").x, ab.x);
    EXPECT_GT(Measure("Танк 12", {14, true}).x, ab.x);               // bold is wider
    EXPECT_NEAR(Measure("Танк 12", {28}).x, ab.x * 2, ab.x * 0.1f);  // glyphs scale with size

    // The final newline opens an empty third line, which counts in the height too.
    const Vec2 two = Measure("one\ntwo\n");
    EXPECT_FLOAT_EQ(two.y, line14 * 3);
    EXPECT_EQ(layout.Lines().size(), 3u);
    EXPECT_FLOAT_EQ(Measure("ab   ").x, Measure("ab").x);  // trailing spaces do not count
}

TEST_F(TextLayoutTest, ChineseFallsBackToTheCjkFace) {
    ASSERT_TRUE(fonts->HasCjk());
    const GlyphInfo* zhong = fonts->Glyph(U'中', 20, false);
    const GlyphInfo* missing = fonts->Glyph(0x10FFFD, 20, false);  // in no face: DejaVu's U+FFFD
    ASSERT_NE(zhong, nullptr);
    EXPECT_GE(zhong->page, 0);
    EXPECT_NEAR(zhong->advance, 20.0f, 2.0f);  // full width
    // A different advance shows that the glyph came from a real face and is not the replacement.
    EXPECT_NE(zhong->advance, missing->advance);
    const GlyphInfo* boldZhong = fonts->Glyph(U'中', 20, true);
    EXPECT_GT(boldZhong->advance, zhong->advance);  // synthetic bold: no bold CJK face
    // Pointers are compared: looking up other glyphs in between must neither move nor replace this
    // one.
    EXPECT_EQ(fonts->Glyph(U'中', 20, false), zhong) << "cached glyphs are found again";
}

TEST_F(TextLayoutTest, WrapsAtSpacesBetweenIdeographsAndInsideTooLongWords) {
    // In order: size 14, not bold, rich text on, wrapping on.
    TextSettings wrap{14, false, true, true};
    // Room for two words plus one pixel of slack for rounding, so five words break as 2 + 2 + 1.
    const float width = Measure("Очки врага").x + 1;
    Measure("Очки врага Очки врага Очки", wrap, width);
    ASSERT_EQ(layout.Lines().size(), 3u);
    // The space at the break stays in its line as a glyph, though the line's width leaves it out.
    EXPECT_EQ(LineText(0), U"Очки врага ");
    EXPECT_EQ(LineText(2), U"Очки");
    for (const auto& l : layout.Lines()) EXPECT_LE(l.width, width);

    // No spaces are needed here: eight ideographs at three a line give 3 + 3 + 2.
    Measure("中文中文中文中文", wrap, Measure("中文中").x + 1);
    ASSERT_EQ(layout.Lines().size(), 3u);
    EXPECT_EQ(LineText(0), U"中文中");

    Measure("Бронетранспортёр", wrap, 40);
    EXPECT_GT(layout.Lines().size(), 2u);
    for (const auto& l : layout.Lines()) EXPECT_LE(l.width, 40.0f);

    TextSettings noWrap{14, false, true, false};
    Measure("Очки врага Очки врага Очки", noWrap, width);
    EXPECT_EQ(layout.Lines().size(), 1u);
}

TEST_F(TextLayoutTest, RichTextTagsStyleTheTextAndShowLiterallyWhenOffOrMalformed) {
    Measure("a<b>b</b><i>c</i><color=#ff000080>d</color><size=30>e</size>");
    ASSERT_EQ(layout.Glyphs().size(), 5u);
    const auto& g = layout.Glyphs();
    EXPECT_EQ(g[1].info, fonts->Glyph(U'b', 14, true));
    EXPECT_TRUE(g[2].italic);
    EXPECT_FALSE(g[1].italic);
    // The last two hex digits are alpha: 80 is 128, hence 128 / 255.
    EXPECT_EQ(g[3].color, PackRgba8(Color(1, 0, 0, 128 / 255.0f)));
    EXPECT_EQ(g[4].size, 30);
    EXPECT_FLOAT_EQ(layout.Size().y, fonts->Metrics(30).lineHeight);
    // Before the e come 9 code points up to the bold end tag, 8 for the italic part, 17 + 1 + 8
    // for the coloured part and 9 for the size tag: 52.
    EXPECT_EQ(g[4].source, 52u);  // tags count as source code points

    Measure("<color=#00ff00>x</color>");
    EXPECT_EQ(layout.Glyphs()[0].color, PackRgba8(Color(0, 1, 0)));
    Measure("<color=red>x</color>");
    EXPECT_EQ(layout.Glyphs()[0].color, PackRgba8(Color(1, 0, 0)));

    const std::string literal[] = {"<b>x</b>",  "</b>x", "<color=#12>x", "<size=abc>x", "<unknown>x",
                                   "a < b > c", "<b"};
    for (const std::string& s : literal) {
        Measure(s, {14, false, false});
        // The strings are pure ASCII, so their byte size is also the glyph count when each
        // character is drawn.
        EXPECT_EQ(layout.Glyphs().size(), s.size()) << "rich text off: " << s;
    }
    for (const std::string& s : {std::string("</b>x"), std::string("<color=#12>x"), std::string("<unknown>x"),
                                 std::string("a < b > c"), std::string("<b")}) {
        Measure(s);
        EXPECT_EQ(layout.Glyphs().size(), s.size()) << "not a tag: " << s;
    }
}

TEST_F(TextLayoutTest, InvalidUtf8IsDrawnAsReplacementGlyphs) {
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that the string's end cuts
    // short.
    Measure("ok\xFF\xC3");
    ASSERT_EQ(layout.Glyphs().size(), 4u);
    EXPECT_EQ(layout.Glyphs()[2].cp, 0xFFFDu);
    EXPECT_EQ(layout.Glyphs()[3].cp, 0xFFFDu);
}

TEST(FontLibrary, WithoutAFontLogsOnceAndLaysOutNothing) {
    LogCapture log;
    FontLibrary none(FontPaths{"/nonexistent/font.ttf", "", ""});
    EXPECT_FALSE(none.Ok());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("/nonexistent/font.ttf"));
    EXPECT_EQ(none.Glyph(U'a', 14, false), nullptr);
    TextLayout layout;
    layout.Build(none, "Привет", {});
    EXPECT_TRUE(layout.Glyphs().empty());
    // Still one error: laying out text without a font must not log again, or text rebuilt each
    // frame would flood the log.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace eng
