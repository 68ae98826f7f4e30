#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Ribbon.h"

namespace eng {

// A strip left behind by a moving object: every late update, while emitting, it records the
// object's position once it has moved `minVertexDistance`; points older than `time` seconds of
// scaled time disappear. Width and colour run from the object (start) to the oldest point (end).
// Drawn unlit like a line.
class TrailRenderer : public Component {
public:
    float time = 0.5f;  // seconds a point lives
    float startWidth = 0.1f, endWidth = 0;
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;  // metres
    bool emitting = true;

    void SetColor(Color c) { startColor = endColor = c; }
    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    // As for LineRenderer: the strip's colours are multiplied by this material's glow tint.
    void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }

    // Forgets every recorded point.
    void Clear() { points.clear(); }
    int PointCount() const { return static_cast<int>(points.size()); }

    // The object's current position first, then the recorded points from newest to oldest.
    void BuildPoints(std::vector<RibbonPoint>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Stamp {
        Vec3 position;
        double born;  // scaled seconds
    };
    void Expire(double now);

    std::deque<Stamp> points;  // oldest first
    std::shared_ptr<Material> material;
};

}  // namespace eng
