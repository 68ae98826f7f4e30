/*
 * Keeps an RGBA image in CPU memory, four bytes per pixel from the top row down, with a version
 * number that tells a cache when to upload again. SetPixel leaves the version alone so that many
 * writes can share one MarkChanged, while CopyBottomUp replaces size and contents and raises it
 * itself.
 */
#include "engine/gui/GuiTexture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng {

namespace {
uint64_t nextTextureId = 1;

// Rounds to nearest (0.5 gives 127.5, so 128), which lets a byte read by GetPixel be written back
// unchanged.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

GuiTexture::GuiTexture(int width, int height, Color fill)
    : width(std::clamp(width, 1, kMaxSize)), height(std::clamp(height, 1, kMaxSize)), id(nextTextureId++) {
    pixels.resize(static_cast<size_t>(this->width) * this->height * 4);
    for (int y = 0; y < this->height; ++y)
        for (int x = 0; x < this->width; ++x) SetPixel(x, y, fill);
}

void GuiTexture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

void GuiTexture::CopyBottomUp(int w, int h, const std::vector<uint8_t>& rgba) {
    width = std::clamp(w, 1, kMaxSize);
    height = std::clamp(h, 1, kMaxSize);
    const size_t row = static_cast<size_t>(width) * 4;
    pixels.assign(row * height, 0);
    for (int y = 0; y < height; ++y) {
        // With height 3, row 0 comes from source row 2. A source that ends mid-row fills what it
        // can, and the rest stays zero.
        const size_t from = static_cast<size_t>(height - 1 - y) * row;
        if (from >= rgba.size()) continue;
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(from), std::min(row, rgba.size() - from),
                    pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    MarkChanged();
}

Color GuiTexture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color(0, 0, 0, 0);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

}  // namespace eng
