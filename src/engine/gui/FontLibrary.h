#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/gui/GlyphAtlas.h"

namespace eng {

// Font files for the GUI: a Latin/Cyrillic face, its bold, and a CJK face used per glyph when
// the first has no glyph for a code point. Empty paths mean "none".
struct FontPaths {
    std::string regular, bold, cjk;

    // Asks fontconfig for DejaVu Sans (regular and bold) and for a face covering Chinese.
    // regular is empty (and `error` says why) when no usable face was found.
    static FontPaths FindSystemFonts(std::string& error);
};

// A rasterised glyph in the atlas. Pixel units; `left` and `top` place the bitmap relative to the
// pen on the baseline (top is upwards).
struct GlyphInfo {
    float advance = 0;
    int16_t left = 0, top = 0;
    uint16_t width = 0, height = 0;
    int16_t page = -1;  // -1: nothing to draw (space, or the atlas was full)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

struct LineMetrics {
    float ascent = 0;      // pixels above the baseline
    float lineHeight = 0;  // baseline to baseline
};

// FreeType faces and the glyph cache over one atlas. Lookups of glyphs already cached touch
// neither FreeType nor the heap. Without any usable font it logs one error and every lookup
// returns null, so callers skip the text.
class FontLibrary {
public:
    static constexpr int kMinSize = 1, kMaxSize = 400;  // pixel sizes are clamped to this range

    explicit FontLibrary(const FontPaths& paths);
    // Fonts found through fontconfig.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    bool Ok() const { return faces[0] != nullptr; }
    bool HasCjk() const { return faces[2] != nullptr; }
    const std::string& Error() const { return error; }

    // The glyph for `cp` at `pixelSize`, rasterising it on first use. Null only without fonts.
    const GlyphInfo* Glyph(char32_t cp, int pixelSize, bool bold);
    LineMetrics Metrics(int pixelSize);

    GlyphAtlas& Atlas() { return atlas; }
    // Empties the glyph cache and the atlas (when the atlas has filled up); call between frames.
    void ResetCache();

private:
    struct Face;
    enum { kRegular = 0, kBold = 1, kCjk = 2 };

    GlyphInfo Rasterise(char32_t cp, int pixelSize, bool bold);
    void Open(const FontPaths& paths);

    void* library = nullptr;  // FT_Library
    Face* faces[3] = {nullptr, nullptr, nullptr};
    std::unordered_map<uint32_t, GlyphInfo> glyphs;
    std::unordered_map<int, LineMetrics> metrics;
    GlyphAtlas atlas;
    std::string error;
};

}  // namespace eng
