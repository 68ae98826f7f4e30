/*
 * Holds an editable list of points and expands it on request into coloured ribbon points, while
 * RenderWorld lists the component as long as it is enabled. BuildPoints reads the material's tint
 * anew on each call, so material changes show at the next build.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace eng {

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index >= 0 && index < PositionCount()) positions[index] = p;
}

void LineRenderer::SetPositionCount(int count) {
    count = std::max(0, count);
    const Vec3 fill = positions.empty() ? Vec3(0) : positions.back();
    positions.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::BuildPoints(std::vector<RibbonPoint>& out) const {
    out.clear();
    const size_t n = positions.size();
    const Color tint = material ? material->GlowTint() : Color(1, 1, 1, 1);
    for (size_t i = 0; i < n; ++i) {
        // Runs by index, not by length: three points give 0, 0.5 and 1 whatever their spacing. A
        // lone point takes 0, avoiding 0 / 0.
        const float t = n > 1 ? float(i) / float(n - 1) : 0;
        const Color c = Color::Lerp(startColor, endColor, t);
        const Vec3 p = useWorldSpace ? positions[i] : GetTransform().TransformPoint(positions[i]);
        out.push_back({p,
                       math::Lerp(startWidth, endWidth, t),
                       {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}});
    }
}

void LineRenderer::OnEnable() {
    GetScene().System<RenderWorld>().Add(this);
}
void LineRenderer::OnDisable() {
    GetScene().System<RenderWorld>().Remove(this);
}

}  // namespace eng
