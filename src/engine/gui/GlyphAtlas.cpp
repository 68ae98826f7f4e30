/*
 * Packs glyph bitmaps into fixed-size pages, left to right along shelves. Allocate works on the
 * last page only, so room left on earlier pages is not revisited, and Write copies the pixels into
 * the slot it returned. When the last allowed page has no room, full stays set until Reset.
 */
#include "engine/gui/GlyphAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace eng {

namespace {
constexpr int kWhiteBlock = 4;  // pixels; sampled in its middle so filtering stays white
}

GlyphAtlas::GlyphAtlas() {
    Reset();
}

void GlyphAtlas::AddPage() {
    Page p;
    p.pixels.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
    pages.push_back(std::move(p));
}

void GlyphAtlas::Reset() {
    pages.clear();
    full = false;
    AddPage();
    Page& first = pages.front();
    for (int y = 0; y < kWhiteBlock; ++y)
        std::memset(&first.pixels[static_cast<size_t>(y) * kPageSize], 255, kWhiteBlock);
    first.cursorX = kWhiteBlock + 1;
    first.shelfHeight = kWhiteBlock + 1;
}

// A bitmap too large for a whole page also gets page -1, but without setting full. With cursorX at
// 1000, a width of 30 needs 31 with its gutter, and 1031 exceeds 1024, so a new shelf starts.
GlyphAtlas::Slot GlyphAtlas::Allocate(int w, int h) {
    const int gw = w + 1, gh = h + 1;
    if (gw > kPageSize || gh > kPageSize) return {};
    Page* page = &pages.back();
    if (page->cursorX + gw > kPageSize) {  // next shelf
        page->shelfY += page->shelfHeight;
        page->shelfHeight = 0;
        page->cursorX = 0;
    }
    if (page->shelfY + gh > kPageSize) {
        if (static_cast<int>(pages.size()) >= kMaxPages) {
            full = true;
            return {};
        }
        AddPage();
        page = &pages.back();
    }
    Slot s{static_cast<int>(pages.size()) - 1, page->cursorX, page->shelfY};
    page->cursorX += gw;
    page->shelfHeight = std::max(page->shelfHeight, gh);
    return s;
}

void GlyphAtlas::Write(const Slot& slot, const uint8_t* bitmap, int w, int h, int pitch) {
    if (slot.page < 0) return;
    Page& page = pages[slot.page];
    for (int row = 0; row < h; ++row)
        std::memcpy(&page.pixels[static_cast<size_t>(slot.y + row) * kPageSize + slot.x],
                    bitmap + static_cast<std::ptrdiff_t>(row) * pitch, w);
    ++page.version;
}

}  // namespace eng
