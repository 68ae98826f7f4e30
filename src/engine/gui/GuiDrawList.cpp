/*
 * Collects GUI quads as vertices, indices and draw commands, in drawing order. AddQuad clips each
 * quad in GUI space, then maps its corners through the current transform, so a transform affects
 * only quads added after it is set. CommandFor decides whether the quad extends the last command
 * or starts another. Clear empties the list and returns to the identity transform.
 */
#include "engine/gui/GuiDrawList.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

uint32_t Byte(float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Vec2 Apply(const Mat3& m, float x, float y) {
    return Vec2(m * Vec3(x, y, 1));
}

}  // namespace

// Red is the lowest byte and alpha the highest, so opaque red packs to 0xFF0000FF; AddQuad relies
// on this when it tests color >> 24 for full transparency.
uint32_t PackRgba8(Color c) {
    return Byte(c.r) | Byte(c.g) << 8 | Byte(c.b) << 16 | Byte(c.a) << 24;
}

uint32_t MultiplyRgba8(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        // Adding 127 rounds to nearest, so a channel times 255 stays unchanged, and 128 times 128
        // gives 64.
        out |= ((x * y + 127) / 255) << shift;
    }
    return out;
}

void GuiDrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    SetTransform(Mat3(1.0f));
}

void GuiDrawList::SetTransform(const Mat3& m) {
    transform = m;
    transformed = m != Mat3(1.0f);
}

// Compares with the last command only, since joining an earlier one would change which quad is
// drawn on top. The atlas page matters only without a texture.
GuiDrawCommand& GuiDrawList::CommandFor(const GuiTexture* texture, int atlasPage, bool scissored,
                                        const Rect& scissor) {
    if (!commands.empty()) {
        GuiDrawCommand& last = commands.back();
        if (last.texture == texture && (texture || last.atlasPage == atlasPage) &&
            last.scissored == scissored && (!scissored || last.scissor == scissor))
            return last;
    }
    GuiDrawCommand c;
    c.texture = texture;
    c.atlasPage = atlasPage;
    c.scissored = scissored;
    c.scissor = scissor;
    c.firstIndex = static_cast<uint32_t>(indices.size());
    commands.push_back(c);
    return commands.back();
}

void GuiDrawList::AddQuad(Rect r, float u0, float v0, float u1, float v1, uint32_t color,
                          const GuiTexture* texture, int atlasPage, const Rect& clip, float shear) {
    if (r.width <= 0 || r.height <= 0 || (color >> 24) == 0) return;
    // Whole quads outside the clip are dropped in every case.
    if (r.x + std::max(shear, 0.0f) >= clip.Right() || r.Right() + std::max(shear, 0.0f) <= clip.x ||
        r.y >= clip.Bottom() || r.Bottom() <= clip.y)
        return;
    const bool inside = r.x + std::min(shear, 0.0f) >= clip.x &&
                        r.Right() + std::max(shear, 0.0f) <= clip.Right() && r.y >= clip.y &&
                        r.Bottom() <= clip.Bottom();
    bool scissored = false;
    Rect scissor;
    if (!inside && shear != 0) {
        // A sheared quad cannot be cut as a rectangle: let the GPU do it.
        scissored = true;
        // The scissor is the bounding box of the transformed clip, so under a rotation it covers
        // more than the clip itself.
        Vec2 lo(1e9f), hi(-1e9f);
        for (Vec2 p : {Vec2(clip.x, clip.y), Vec2(clip.Right(), clip.y), Vec2(clip.x, clip.Bottom()),
                       Vec2(clip.Right(), clip.Bottom())}) {
            const Vec2 t = transformed ? Apply(transform, p.x, p.y) : p;
            lo = glm::min(lo, t), hi = glm::max(hi, t);
        }
        scissor = Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    } else if (!inside) {
        const Rect c = Rect::Intersect(r, clip);
        // Texture coordinates shrink in proportion to the cut: x 0..10 with u 0..1, clipped to
        // 2..8, leaves u 0.2..0.8. The old r is needed here, so it is replaced last.
        const float du = (u1 - u0) / r.width, dv = (v1 - v0) / r.height;
        u0 += (c.x - r.x) * du, u1 -= (r.Right() - c.Right()) * du;
        v0 += (c.y - r.y) * dv, v1 -= (r.Bottom() - c.Bottom()) * dv;
        r = c;
    }
    GuiDrawCommand& cmd = CommandFor(texture, atlasPage, scissored, scissor);
    const auto base = static_cast<uint32_t>(vertices.size());
    // Shear shifts only the top edge, which slants the quad while its bottom stays put.
    const Vec2 corners[4] = {
        {r.x + shear, r.y}, {r.Right() + shear, r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = transformed ? Apply(transform, corners[i].x, corners[i].y) : corners[i];
        vertices.push_back({p.x, p.y, us[i], vs[i], color});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    cmd.indexCount += 6;
}

}  // namespace eng
