/*
 * Records where an object has been and turns that into ribbon points. LateUpdate drops old stamps
 * and adds new ones; BuildPoints reads them when the renderer draws, fading each by its age.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace eng {

// Stamps are in order of birth, so the loop can stop at the first one still young enough.
void TrailRenderer::Expire(double now) {
    while (!points.empty() && now - points.front().born > time) points.pop_front();
}

void TrailRenderer::LateUpdate() {
    const double now = GetTime().Now();
    // Runs before the emitting test, so a trail that stopped emitting still fades away.
    Expire(now);
    if (!emitting) return;
    const Vec3 p = GetTransform().Position();
    if (points.empty() || glm::distance(points.back().position, p) >= minVertexDistance)
        points.push_back({p, now});
}

void TrailRenderer::BuildPoints(std::vector<RibbonPoint>& out) const {
    out.clear();
    if (points.empty() || time <= 0) return;
    const double now = GetTime().Now();
    const Color tint = material ? material->GlowTint() : Color(1, 1, 1, 1);
    auto add = [&](Vec3 p, double age) {
        // The clamp holds stamps that have outlived `time` since the last update at the end colour
        // and width.
        const float t = math::Clamp01(static_cast<float>(age / time));
        const Color c = Color::Lerp(startColor, endColor, t);
        out.push_back({p,
                       math::Lerp(startWidth, endWidth, t),
                       {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}});
    };
    const Vec3 head = GetTransform().Position();
    // A head on top of the newest stamp would add a segment without length.
    if (glm::distance(head, points.back().position) > 1e-4f) add(head, 0);
    for (auto it = points.rbegin(); it != points.rend(); ++it) add(it->position, now - it->born);
}

void TrailRenderer::OnEnable() {
    GetScene().System<RenderWorld>().Add(this);
}
void TrailRenderer::OnDisable() {
    GetScene().System<RenderWorld>().Remove(this);
}

}  // namespace eng
