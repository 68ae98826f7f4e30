#pragma once

#include "engine/math/Math.h"

namespace eng {

// A half-line from `origin` along the unit vector `direction` (world units).
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
