#pragma once

#include <cstdint>
#include <vector>

#include "engine/gui/Rect.h"
#include "engine/math/Math.h"

namespace eng {

class GuiTexture;

// Colour as four bytes R, G, B, A in memory order (the vertex format's colour).
uint32_t PackRgba8(Color c);
// Component-wise product of two packed colours.
uint32_t MultiplyRgba8(uint32_t a, uint32_t b);

struct GuiVertex {
    float x, y;  // GUI pixels, origin at the top left
    float u, v;
    uint32_t color;
};

// What a run of triangles samples: a glyph atlas page (coverage in the red channel) or an RGBA
// texture. Quads are clipped on the CPU (in GUI space, before the transform), so most of a frame
// shares one batch; only sheared (italic) quads that cross a clip edge need a scissor, in pixels
// of the screen.
struct GuiDrawCommand {
    const GuiTexture* texture = nullptr;  // null: atlas page `atlasPage`
    int atlasPage = 0;
    bool scissored = false;
    Rect scissor;
    uint32_t firstIndex = 0, indexCount = 0;
};

// One frame of GUI geometry: quads in drawing order, batched into commands by texture and
// scissor. Clear keeps the capacity, so a steady GUI stops allocating after its first frames.
class GuiDrawList {
public:
    void Clear();

    // The current 2D transform (GUI pixels to GUI pixels) applied to every quad added.
    void SetTransform(const Mat3& m);
    bool Transformed() const { return transformed; }

    // An axis-aligned quad clipped to `clip`, both in GUI space before the transform. `shear`
    // moves the top edge right by that many pixels (italic text).
    void AddQuad(Rect r, float u0, float v0, float u1, float v1, uint32_t color, const GuiTexture* texture,
                 int atlasPage, const Rect& clip, float shear = 0);

    const std::vector<GuiVertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    const std::vector<GuiDrawCommand>& Commands() const { return commands; }
    size_t QuadCount() const { return vertices.size() / 4; }

private:
    GuiDrawCommand& CommandFor(const GuiTexture* texture, int atlasPage, bool scissored, const Rect& scissor);

    std::vector<GuiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<GuiDrawCommand> commands;
    Mat3 transform{1.0f};
    bool transformed = false;
};

}  // namespace eng
