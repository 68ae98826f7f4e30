#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// Coverage (one byte per pixel) pages that hold rasterised glyphs, packed in shelves. Page 0
// starts with a solid white block so fills and text share one texture and batch together.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kMaxPages = 8;

    struct Slot {
        int page = -1;
        int x = 0, y = 0;  // top-left pixel
    };

    GlyphAtlas();

    // Room for a w x h bitmap (plus a one-pixel gutter). page = -1 when every page is full.
    Slot Allocate(int w, int h);
    // Copies a w x h coverage bitmap with `pitch` bytes per row into the slot.
    void Write(const Slot& slot, const uint8_t* bitmap, int w, int h, int pitch);
    // Drops every glyph (the white block stays).
    void Reset();
    bool Full() const { return full; }

    int PageCount() const { return static_cast<int>(pages.size()); }
    const uint8_t* PagePixels(int page) const { return pages[page].pixels.data(); }
    // Bumped whenever a page's pixels change, so the backend knows to upload it again.
    uint64_t PageVersion(int page) const { return pages[page].version; }
    // Texture coordinates of the middle of the white block.
    static constexpr float kWhiteU = 1.5f / kPageSize, kWhiteV = 1.5f / kPageSize;

private:
    struct Page {
        std::vector<uint8_t> pixels;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
        uint64_t version = 1;
    };
    void AddPage();

    std::vector<Page> pages;
    bool full = false;
};

}  // namespace eng
