#pragma once

#include <vector>

#include "engine/math/Math.h"

namespace eng {

class SceneObject;
class Collider;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // points from the other object toward the receiving one
};

// One touching pair as seen from the receiving object. Valid only during the contact callback.
struct Contact {
    SceneObject* other = nullptr;
    Collider* ownCollider = nullptr;
    Collider* otherCollider = nullptr;
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> points;  // at least one; the first is the first point of contact
};

}  // namespace eng
