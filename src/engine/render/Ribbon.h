#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace eng {

// One point of a line or trail in world space.
struct RibbonPoint {
    Vec3 position{0};
    float width = 0.1f;  // metres
    Color color;
};

struct RibbonVertex {
    Vec3 position;
    Color color;
};

// Turns a polyline into a flat strip that faces the eye: two triangles per segment, listed as
// plain triangles so strips of many lines share one draw call.
class Ribbon {
public:
    static void Append(const std::vector<RibbonPoint>& points, Vec3 eye, std::vector<RibbonVertex>& out);
};

}  // namespace eng
