#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/GpuResource.h"

namespace eng {

// An RGBA image written pixel by pixel on the CPU. Pixel (0, 0) is the bottom-left corner, as in
// texture coordinates. Sampling is bilinear and clamps at the edges. Changes reach the GPU at the
// next Apply.
class Texture2D {
public:
    static constexpr int kMaxSize = 4096;

    // Sizes are clamped to 1 .. kMaxSize. Starts opaque white.
    Texture2D(int width, int height);
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }

    // Writes outside the image are ignored; reads clamp to the nearest edge pixel. Channels are
    // clamped to 0..1 and stored as 8 bits.
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    // Makes the pixels written so far the ones the renderer shows.
    void Apply() { ++version; }

    // Rows bottom to top, 4 bytes per pixel.
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    uint64_t Version() const { return version; }

    GpuResource* Gpu() const { return gpu.get(); }
    void SetGpu(std::unique_ptr<GpuResource> g) const { gpu = std::move(g); }

private:
    int width, height;
    std::vector<uint8_t> pixels;
    uint64_t version = 1;
    mutable std::unique_ptr<GpuResource> gpu;
};

}  // namespace eng
