/*
 * Turns one string into positioned glyphs and measured lines. Build walks the text once, folding
 * rich-text tags into nesting state and making glyphs from the rest, while lineStarts records
 * where the hard breaks fall. Wrap then sets pen positions and splits those segments into lines,
 * and FinishLines measures the lines, so the steps must run in that order. A tag that does not
 * parse, or has no opener to close, stays in the text as ordinary characters.
 */
#include "engine/gui/TextLayout.h"

#include <algorithm>
#include <cctype>

#include "engine/gui/GuiDrawList.h"
#include "engine/gui/Utf8.h"

namespace eng {

namespace {

// Limit for nested color and size tags; an opening tag past it is shown as text. Bold and italic
// are plain counters without this limit.
constexpr int kMaxTagDepth = 16;
// Largest index of '>' counted from '<', so a tag body holds at most 31 bytes.
constexpr size_t kMaxTagLength = 32;

enum class TagKind { None, Bold, EndBold, Italic, EndItalic, Color, EndColor, Size, EndSize };

// length can be set while kind is still None, so test kind before using the other fields.
struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;  // bytes, all ASCII
    uint32_t color = 0;
    int size = 0;
};

// The casts matter: std::tolower is undefined for negative char values, which UTF-8 bytes can be.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes #RRGGBB, #RRGGBBAA or a colour name, optionally inside matching quotes. On failure out is
// left untouched.
bool ParseColor(std::string_view v, uint32_t& out) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9)) {
        // Alpha starts at 255, so the six-digit form is opaque.
        uint32_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            const int hi = HexDigit(v[i + 1]), lo = i + 2 < v.size() ? HexDigit(v[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            bytes[i / 2] = static_cast<uint32_t>(hi * 16 + lo);
        }
        // Red goes in the lowest byte: #FF8000 gives bytes 255, 128, 0, 255 and packs to
        // 0xFF0080FF.
        out = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
        if (out == 0) out = 1;  // 0 means "no override"; transparent either way
        return true;
    }
    struct Named {
        const char* name;
        Color color;
    };
    static constexpr Named kNames[] = {
        {"white", {1, 1, 1}},           {"black", {0, 0, 0}},         {"red", {1, 0, 0}},
        {"green", {0, 0.5f, 0}},        {"lime", {0, 1, 0}},          {"blue", {0, 0, 1}},
        {"yellow", {1, 0.92f, 0.016f}}, {"orange", {1, 0.65f, 0}},    {"cyan", {0, 1, 1}},
        {"magenta", {1, 0, 1}},         {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}},
    };
    for (const Named& n : kNames)
        if (EqualsNoCase(v, n.name)) {
            out = PackRgba8(n.color);
            return true;
        }
    return false;
}

// A tag at the start of `s` (which begins with '<'), or kind None.
Tag ParseTag(std::string_view s) {
    Tag t;
    const size_t close = s.find('>');
    if (close == std::string_view::npos || close > kMaxTagLength) return t;
    const std::string_view body = s.substr(1, close - 1);
    // Build advances its code point count by the tag's byte length, which is right only while the
    // two are equal, hence ASCII only.
    for (char c : body)
        if (static_cast<unsigned char>(c) >= 0x80) return t;
    t.length = close + 1;
    const size_t eq = body.find('=');
    const std::string_view name = body.substr(0, eq),
                           value = eq == std::string_view::npos ? "" : body.substr(eq + 1);
    if (eq == std::string_view::npos) {
        if (EqualsNoCase(name, "b"))
            t.kind = TagKind::Bold;
        else if (EqualsNoCase(name, "/b"))
            t.kind = TagKind::EndBold;
        else if (EqualsNoCase(name, "i"))
            t.kind = TagKind::Italic;
        else if (EqualsNoCase(name, "/i"))
            t.kind = TagKind::EndItalic;
        else if (EqualsNoCase(name, "/color"))
            t.kind = TagKind::EndColor;
        else if (EqualsNoCase(name, "/size"))
            t.kind = TagKind::EndSize;
    } else if (EqualsNoCase(name, "color")) {
        // An unknown colour leaves kind None, so the tag is printed instead of silently dropped.
        if (ParseColor(value, t.color)) t.kind = TagKind::Color;
    } else if (EqualsNoCase(name, "size")) {
        int n = 0;
        bool ok = !value.empty() && value.size() <= 3;
        for (char c : value) ok = ok && c >= '0' && c <= '9', n = n * 10 + (c - '0');
        if (ok && n >= FontLibrary::kMinSize && n <= FontLibrary::kMaxSize)
            t.kind = TagKind::Size, t.size = n;
    }
    return t;
}

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

// A line may end after glyph i.
bool BreakAfter(const std::vector<TextLayout::Glyph>& g, size_t i, size_t end) {
    // Hyphens and spaces stay on the line they end; CJK text may break after any character.
    if (g[i].space || g[i].cp == '-' || IsCjk(g[i].cp)) return true;
    // A break is also allowed before a CJK character, as in Latin text followed by Chinese. The
    // ideographic space U+3000 lies in the CJK range too, and is excluded so that it hangs on the
    // old line instead of opening the next.
    return i + 1 < end && IsCjk(g[i + 1].cp) && !g[i + 1].space;
}

}  // namespace

void TextLayout::Build(FontLibrary& fonts, std::string_view text, const TextSettings& settings,
                       float wrapWidth) {
    glyphs.clear();
    lines.clear();
    lineStarts.clear();
    lineStarts.push_back(0);
    sourceCount = 0;
    size = Vec2(0);
    // The clearing above comes first, so a reused layout does not keep the previous string's
    // glyphs.
    if (!fonts.Ok()) return;

    // The stacks start uninitialised; entries are read only below their depth counter.
    int sizes[kMaxTagDepth], sizeDepth = 0;
    uint32_t colors[kMaxTagDepth];
    int colorDepth = 0, boldDepth = 0, italicDepth = 0;
    const int baseSize = std::clamp(settings.fontSize, FontLibrary::kMinSize, FontLibrary::kMaxSize);

    size_t pos = 0;
    while (pos < text.size()) {
        if (settings.richText && text[pos] == '<') {
            const Tag t = ParseTag(text.substr(pos));
            // When this ends up false, control falls through to Decode and the '<' becomes a
            // normal glyph.
            bool taken = true;
            switch (t.kind) {
                case TagKind::Bold:
                    boldDepth++;
                    break;
                case TagKind::EndBold:
                    // taken counts as 0 or 1 here, so a closing tag without an opener leaves the
                    // depth at 0.
                    taken = boldDepth > 0, boldDepth -= taken;
                    break;
                case TagKind::Italic:
                    italicDepth++;
                    break;
                case TagKind::EndItalic:
                    taken = italicDepth > 0, italicDepth -= taken;
                    break;
                case TagKind::Color:
                    if ((taken = colorDepth < kMaxTagDepth)) colors[colorDepth++] = t.color;
                    break;
                case TagKind::EndColor:
                    taken = colorDepth > 0, colorDepth -= taken;
                    break;
                case TagKind::Size:
                    if ((taken = sizeDepth < kMaxTagDepth)) sizes[sizeDepth++] = t.size;
                    break;
                case TagKind::EndSize:
                    taken = sizeDepth > 0, sizeDepth -= taken;
                    break;
                case TagKind::None:
                    taken = false;
                    break;
            }
            if (taken) {
                pos += t.length;
                sourceCount += static_cast<uint32_t>(t.length);
                continue;
            }
        }
        char32_t cp = utf8::Decode(text, pos);
        // Counted before any character is skipped, so source indexes the original string,
        // including tags, '\r' and '\n'.
        const uint32_t source = sourceCount++;
        // Dropping '\r' makes "\r\n" a single line break.
        if (cp == '\r') continue;
        if (cp == '\n') {
            // The next line begins at the glyph that will be added next. "a\nb" ends with
            // lineStarts 0, 1, 2, and "a\n" with 0, 1, 1, whose last segment is an empty line.
            lineStarts.push_back(static_cast<uint32_t>(glyphs.size()));
            continue;
        }
        if (cp == '\t' || (cp < 0x20 && cp != 0) || cp == 0x7F) cp = ' ';
        Glyph g;
        g.cp = cp;
        g.source = source;
        g.size = static_cast<int16_t>(sizeDepth ? sizes[sizeDepth - 1] : baseSize);
        g.info = fonts.Glyph(cp, g.size, settings.bold || boldDepth > 0);
        g.color = colorDepth ? colors[colorDepth - 1] : 0;
        g.italic = italicDepth > 0;
        g.space = IsSpace(cp);
        glyphs.push_back(g);
    }
    // End marker, so that segment i spans lineStarts[i] to lineStarts[i + 1]. An empty string
    // gives 0, 0 and thus one empty line.
    lineStarts.push_back(static_cast<uint32_t>(glyphs.size()));
    // A width of 0 turns wrapping off, but Wrap must still run to set x and create the lines.
    Wrap(fonts, settings.wordWrap ? wrapWidth : 0);
    FinishLines(fonts, baseSize);
}

// Greedy wrapping: when a glyph does not fit, the line is cut after the last allowed break and the
// glyphs behind it move down. With 20-pixel glyphs and width 100, "aaa bbb" overflows at the
// second b (100 + 20); the line keeps "aaa " and the first b is placed again at x = 0.
void TextLayout::Wrap(FontLibrary& fonts, float width) {
    const bool wrap = width > 0;
    for (size_t seg = 0; seg + 1 < lineStarts.size(); ++seg) {
        const size_t begin = lineStarts[seg], end = lineStarts[seg + 1];
        size_t first = begin;
        long lastBreak = -1;  // the line may end after this glyph
        float x = 0;
        for (size_t i = begin; i < end; ++i) {
            Glyph& g = glyphs[i];
            const float advance = g.info->advance;
            // i > first keeps at least one glyph on a line, even one wider than the limit. Spaces
            // never trigger a wrap, and the 0.01 absorbs float rounding.
            if (wrap && !g.space && i > first && x + advance > width + 0.01f) {
                // With no break point on this line, the word itself is cut before glyph i.
                size_t start = lastBreak >= static_cast<long>(first) ? static_cast<size_t>(lastBreak) + 1 : i;
                lines.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(start - first)});
                first = start;
                x = 0;
                lastBreak = -1;
                // Carried glyphs need new x values, and their break points must be found again
                // because lastBreak was reset.
                for (size_t j = start; j < i; ++j) {
                    glyphs[j].x = x;
                    x += glyphs[j].info->advance;
                    if (BreakAfter(glyphs, j, end)) lastBreak = static_cast<long>(j);
                }
            }
            g.x = x;
            x += advance;
            if (BreakAfter(glyphs, i, end)) lastBreak = static_cast<long>(i);
        }
        lines.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(end - first)});
    }
}

void TextLayout::FinishLines(FontLibrary& fonts, int baseSize) {
    float top = 0, widest = 0;
    for (Line& line : lines) {
        // An empty line has no glyph to take a size from, so the base size gives it its height.
        int biggest = line.count ? 0 : baseSize;
        line.width = 0;
        for (uint32_t i = line.first; i < line.first + line.count; ++i) {
            const Glyph& g = glyphs[i];
            biggest = std::max<int>(biggest, g.size);
            // Inner spaces still count, through the x of the glyphs after them; trailing ones do
            // not widen the line.
            if (!g.space) line.width = std::max(line.width, g.x + g.info->advance);
        }
        const LineMetrics m = fonts.Metrics(biggest);
        line.ascent = m.ascent;
        line.height = m.lineHeight;
        line.top = top;
        top += line.height;
        widest = std::max(widest, line.width);
    }
    size = Vec2(widest, top);
}

}  // namespace eng
