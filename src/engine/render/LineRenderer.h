#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Ribbon.h"

namespace eng {

// A polyline drawn as a strip facing the camera, unlit in its own colour (it glows: fog still
// applies). Width and colour run from the first point to the last. Drawn from two points on.
class LineRenderer : public Component {
public:
    float startWidth = 0.1f, endWidth = 0.1f;  // metres
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};
    // Points are world positions, or local to the object when false.
    bool useWorldSpace = true;

    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(Color c) { startColor = endColor = c; }
    // The line's colours are multiplied by the material's emission when it has one switched on,
    // else by its main colour. Optional.
    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }

    void SetPositions(std::vector<Vec3> points) { positions = std::move(points); }
    void SetPosition(int index, Vec3 p);
    const std::vector<Vec3>& Positions() const { return positions; }
    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Grows with copies of the last point (or the origin) or cuts the list.
    void SetPositionCount(int count);

    // The world-space points with their widths and colours.
    void BuildPoints(std::vector<RibbonPoint>& out) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vec3> positions;
    std::shared_ptr<Material> material;
};

}  // namespace eng
