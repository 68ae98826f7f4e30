/*
 * Stores an image as bytes and converts colours on the way in and out.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// Rounds to the nearest step: 0.5 becomes 128 and reads back as about 0.502.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(math::Clamp01(v) * 255.0f));
}

}  // namespace

// The pixel count uses the clamped members, which are declared before the pixels and so are set
// first.
Texture2D::Texture2D(int w, int h)
    : width(std::clamp(w, 1, kMaxSize)),
      height(std::clamp(h, 1, kMaxSize)),
      pixels(static_cast<size_t>(width) * height * 4, 255) {}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

}  // namespace eng
