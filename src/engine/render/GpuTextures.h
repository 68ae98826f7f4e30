#pragma once

namespace eng {

class Texture2D;

// Texture names of a GL context, for code that draws with its own GL calls (the GUI's overlay)
// but shares the renderer's textures. Only valid with that context current.
class GpuTextures {
public:
    virtual ~GpuTextures() = default;
    // The GL name of `texture`, uploaded first when new or changed; a white 1 x 1 texture for null.
    virtual unsigned TextureName(const Texture2D* texture) = 0;
};

}  // namespace eng
