#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace eng {

// An RGBA image the GUI can draw: CPU pixels (row 0 at the top, 8 bits per channel) that the GL
// backend uploads when their version changes. A renderer texture can be shown instead by setting
// an external GL texture name, in which case the pixels are not used.
//
// The GUI keeps no reference to a texture beyond the frame it was drawn in, but a texture passed
// to a widget must stay alive until that frame has been drawn.
class GuiTexture {
public:
    static constexpr int kMaxSize = 4096;

    // Sizes are clamped to 1 .. kMaxSize.
    GuiTexture(int width, int height, Color fill = Color(1, 1, 1, 1));

    int Width() const { return width; }
    int Height() const { return height; }
    // Out-of-range coordinates are ignored (reads give transparent black).
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    // Call after writing the pixels so the next draw uploads them again.
    void MarkChanged() { ++version; }
    // Takes a copy of an RGBA image whose rows run bottom to top (the renderer's
    // Texture2D::Pixels()), resizing to it; marks the texture changed. Sizes are clamped as in the
    // constructor and missing bytes read as transparent black.
    void CopyBottomUp(int width, int height, const std::vector<uint8_t>& rgba);

    // A process-unique serial: the backend's cache key.
    uint64_t Id() const { return id; }
    uint64_t Version() const { return version; }

    // Adapter for textures that already live on the GPU (the renderer's Texture2D): when non-zero
    // this GL texture name is bound as is.
    uint32_t ExternalGlTexture() const { return externalGl; }
    void SetExternalGlTexture(uint32_t name) { externalGl = name; }

private:
    int width, height;
    std::vector<uint8_t> pixels;
    uint64_t id;
    uint64_t version = 1;
    uint32_t externalGl = 0;
};

}  // namespace eng
