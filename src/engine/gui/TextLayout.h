#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/gui/FontLibrary.h"
#include "engine/math/Math.h"

namespace eng {

// The text settings a layout needs (a subset of GuiStyle).
struct TextSettings {
    int fontSize = 14;
    bool bold = false;
    bool richText = true;
    bool wordWrap = false;
};

// Lays out one string: rich-text tags, line breaks at '\n', word wrapping at a width, and the
// size of the result. Reused from call to call; its buffers keep their capacity, so laying out
// text whose glyphs are cached does not allocate once the buffers have grown.
class TextLayout {
public:
    struct Glyph {
        const GlyphInfo* info = nullptr;
        float x = 0;          // pen position from the line's left edge, pixels
        uint32_t source = 0;  // index of the code point in the string
        char32_t cp = 0;
        uint32_t color = 0;  // RGBA8 from a <color> tag; 0 when the text colour applies
        int16_t size = 0;
        bool italic = false;
        bool space = false;  // white space: may hang past the wrap width
    };
    struct Line {
        uint32_t first = 0, count = 0;  // glyph range
        float width = 0;                // without trailing white space
        float top = 0;                  // from the top of the text
        float ascent = 0, height = 0;
    };

    // wrapWidth is used only when settings.wordWrap is on. Without fonts the layout is empty.
    void Build(FontLibrary& fonts, std::string_view text, const TextSettings& settings, float wrapWidth = 0);

    const std::vector<Glyph>& Glyphs() const { return glyphs; }
    const std::vector<Line>& Lines() const { return lines; }
    // Widest line and total height; an empty string is one line high.
    Vec2 Size() const { return size; }
    // Code points in the string (tags of rich text included when they were shown).
    uint32_t SourceCount() const { return sourceCount; }

private:
    void Wrap(FontLibrary& fonts, float width);
    void FinishLines(FontLibrary& fonts, int baseSize);

    std::vector<Glyph> glyphs;
    std::vector<Line> lines;
    std::vector<uint32_t> lineStarts;  // glyph index where each line begins
    Vec2 size{0};
    uint32_t sourceCount = 0;
};

}  // namespace eng
