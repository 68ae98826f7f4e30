/*
 * Turns characters into bitmaps in a glyph atlas, using up to three font files: regular, bold and
 * CJK. The paths come from fontconfig, asked once per process, or from the caller, and Open loads
 * them through FreeType. Glyph answers from its cache and rasterises on a miss, recording where in
 * the atlas the pixels went. A FreeType face has one current pixel size, shared by Rasterise and
 * Metrics, so both check it before use.
 */
#include "engine/gui/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

// Pairs a face with the size last set on it, so that FT_Set_Pixel_Sizes runs only on a change.
// Code that sets the size must update both.
struct FontLibrary::Face {
    FT_Face face = nullptr;
    int size = 0;  // pixel size currently set on the face
};

namespace {

// The file fontconfig matches for `pattern`, or "" when the match lacks `mustHave`.
std::string MatchFile(FcPattern* pattern, char32_t mustHave) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        FcCharSet* chars = nullptr;
        // Fontconfig offers its nearest match even when the family is not installed, so the
        // character set decides whether the file is of use.
        const bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                            FcCharSetHasChar(chars, mustHave);
        if (covers && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    // Takes ownership of the pattern passed in; callers must not use or destroy it afterwards.
    FcPatternDestroy(pattern);
    return file;
}

FcPattern* FamilyPattern(const char* family, int weight) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(p, FC_WEIGHT, weight);
    FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
    return p;
}

uint32_t GlyphKey(char32_t cp, int size, bool bold) {
    // The code point takes bits 0 to 20, the size bits 21 to 30 and bold bit 31, so a size must
    // stay below 1024 to keep clear of the bold bit. Bold 'A' (0x41) at size 16 gives 0x82000041.
    return static_cast<uint32_t>(cp & 0x1FFFFF) | (static_cast<uint32_t>(size) << 21) |
           (bold ? 1u << 31 : 0u);
}

FontPaths QueryFontconfig(std::string& error) {
    FontPaths paths;
    if (!FcInit()) {
        error = "fontconfig could not be initialised";
        return paths;
    }
    paths.regular = MatchFile(FamilyPattern("DejaVu Sans", FC_WEIGHT_REGULAR), U'Ж');
    paths.bold = MatchFile(FamilyPattern("DejaVu Sans", FC_WEIGHT_BOLD), U'Ж');
    if (paths.bold == paths.regular) paths.bold.clear();  // no real bold: it is synthesised
    FcPattern* cjk = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(cjk, FC_LANG, langs);
    FcLangSetDestroy(langs);
    paths.cjk = MatchFile(cjk, U'中');
    if (paths.regular.empty()) {
        // Any face with Cyrillic will do.
        paths.regular = MatchFile(FamilyPattern("sans-serif", FC_WEIGHT_REGULAR), U'Ж');
        // As a last resort the CJK file serves as the regular one too.
        if (paths.regular.empty() && !paths.cjk.empty()) paths.regular = paths.cjk;
    }
    if (paths.regular.empty())
        error = "fontconfig found no font with Latin and Cyrillic letters (install fonts-dejavu-core)";
    // Only file names are kept, so fontconfig's configuration and caches can go.
    FcFini();
    return paths;
}

}  // namespace

FontPaths FontPaths::FindSystemFonts(std::string& error) {
    // The installed fonts do not change while the game runs: ask once per process.
    static std::string firstError;
    // `firstError` must be declared first, as the query writes to it while `found` is being
    // initialised. Later calls hand out the same message again, empty when the query succeeded.
    static const FontPaths found = QueryFontconfig(firstError);
    error = firstError;
    return found;
}

FontLibrary::FontLibrary() {
    std::string why;
    const FontPaths paths = FontPaths::FindSystemFonts(why);
    if (paths.regular.empty()) {
        error = why;
        Log::Error("GUI fonts: {}; text will not be drawn", error);
        return;
    }
    Open(paths);
}

FontLibrary::FontLibrary(const FontPaths& paths) {
    Open(paths);
}

void FontLibrary::Open(const FontPaths& paths) {
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) {
        error = "FreeType could not be initialised";
        Log::Error("GUI fonts: {}; text will not be drawn", error);
        return;
    }
    // Stored before any face is opened, so the destructor releases the library even if no font
    // loads.
    library = ft;
    const std::string* files[3] = {&paths.regular, &paths.bold, &paths.cjk};
    for (int i = 0; i < 3; ++i) {
        if (files[i]->empty()) continue;
        FT_Face face = nullptr;
        // A bitmap-only font opens without error but cannot be scaled to the sizes asked for, so
        // its face is closed again and counts as a failure.
        if (FT_New_Face(ft, files[i]->c_str(), 0, &face) != 0 || !FT_IS_SCALABLE(face)) {
            if (face) FT_Done_Face(face);
            if (i == kRegular) {
                error = "cannot open font file " + *files[i];
            } else {
                Log::Warn("GUI fonts: cannot open {}; going on without it", *files[i]);
            }
            continue;
        }
        // Size 0 marks that none is set yet, so the first use sets one.
        faces[i] = new Face{face, 0};
    }
    // Without a regular face the CJK one takes its place, and the CJK slot is left empty. A bold
    // face alone is not enough.
    if (!faces[kRegular] && faces[kCjk]) std::swap(faces[kRegular], faces[kCjk]);
    if (!faces[kRegular]) {
        if (error.empty()) error = "no font file given";
        Log::Error("GUI fonts: {}; text will not be drawn", error);
        return;
    }
    glyphs.reserve(2048);
}

FontLibrary::~FontLibrary() {
    for (Face*& f : faces) {
        // Faces go before the library, because FT_Done_FreeType frees the faces still open and
        // closing them afterwards would touch freed memory.
        if (f) FT_Done_Face(f->face);
        delete f;
        f = nullptr;
    }
    if (library) FT_Done_FreeType(static_cast<FT_Library>(library));
}

const GlyphInfo* FontLibrary::Glyph(char32_t cp, int pixelSize, bool bold) {
    if (!Ok()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    const uint32_t key = GlyphKey(cp, pixelSize, bold);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return &it->second;
    // Failed results are cached as well, so a glyph that found no room in the atlas is not tried
    // again until ResetCache. That call also ends the life of the pointers returned here.
    return &glyphs.emplace(key, Rasterise(cp, pixelSize, bold)).first->second;
}

GlyphInfo FontLibrary::Rasterise(char32_t cp, int pixelSize, bool bold) {
    int which = bold && faces[kBold] ? kBold : kRegular;
    FT_UInt index = FT_Get_Char_Index(faces[which]->face, cp);
    // Index 0 means that the face lacks the character. The CJK face is chosen only if it has it;
    // otherwise the first choice stays.
    if (index == 0 && faces[kCjk]) {
        if (FT_UInt cjk = FT_Get_Char_Index(faces[kCjk]->face, cp)) which = kCjk, index = cjk;
    }
    // Falls back to the replacement character U+FFFD. If that is missing too, index 0 draws the
    // font's own missing-glyph shape.
    if (index == 0) index = FT_Get_Char_Index(faces[which]->face, 0xFFFD);
    // Also true for a bold character that came from the CJK face, even when a real bold font is
    // loaded.
    const bool synthesise = bold && which != kBold;

    Face& f = *faces[which];
    if (f.size != pixelSize) {
        FT_Set_Pixel_Sizes(f.face, 0, pixelSize);
        f.size = pixelSize;
    }
    GlyphInfo g;
    if (FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return g;
    FT_GlyphSlot slot = f.face->glyph;
    // Must come before rendering, while the slot still holds an outline. It also widens the
    // advance, which is why that is read later.
    if (synthesise) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    // FreeType gives the advance in 64ths of a pixel: 640 means 10 pixels.
    g.advance = slot->advance.x / 64.0f;
    const FT_Bitmap& bm = slot->bitmap;
    // A space has no pixels but does have an advance, so it returns here without taking atlas
    // room.
    if (bm.width == 0 || bm.rows == 0 || bm.pitch <= 0) return g;
    const GlyphAtlas::Slot s = atlas.Allocate(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    if (s.page < 0) {
        Log::WarnOnce("gui-atlas-full", "GUI glyph atlas is full; new glyphs are skipped until it is reset");
        // The advance is already set, so the text after a skipped glyph keeps its position.
        return g;
    }
    atlas.Write(s, bm.buffer, static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.pitch);
    g.left = static_cast<int16_t>(slot->bitmap_left);
    g.top = static_cast<int16_t>(slot->bitmap_top);
    g.width = static_cast<uint16_t>(bm.width);
    g.height = static_cast<uint16_t>(bm.rows);
    g.page = static_cast<int16_t>(s.page);
    constexpr float inv = 1.0f / GlyphAtlas::kPageSize;
    // Turns pixels into fractions of the page. Were a page 512 wide, a glyph 16 wide at x = 128
    // would span u from 0.25 to 0.28125.
    g.u0 = s.x * inv, g.v0 = s.y * inv;
    g.u1 = (s.x + g.width) * inv, g.v1 = (s.y + g.height) * inv;
    return g;
}

LineMetrics FontLibrary::Metrics(int pixelSize) {
    if (!Ok()) return {};
    pixelSize = std::clamp(pixelSize, kMinSize, kMaxSize);
    auto it = metrics.find(pixelSize);
    if (it != metrics.end()) return it->second;
    // Line metrics come from the regular face alone, so bold or CJK characters do not change the
    // line height.
    Face& f = *faces[kRegular];
    if (f.size != pixelSize) {
        FT_Set_Pixel_Sizes(f.face, 0, pixelSize);
        f.size = pixelSize;
    }
    const FT_Size_Metrics& m = f.face->size->metrics;
    LineMetrics lm{m.ascender / 64.0f, m.height / 64.0f};
    return metrics.emplace(pixelSize, lm).first->second;
}

void FontLibrary::ResetCache() {
    // Cached glyphs hold atlas coordinates, so both must be emptied together. Line metrics do not
    // depend on the atlas and stay.
    glyphs.clear();
    atlas.Reset();
}

}  // namespace eng
