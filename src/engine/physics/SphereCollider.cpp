/*
 * Stores a new radius, then signals the change through ShapeChanged().
 */
#include "engine/physics/SphereCollider.h"

namespace eng {

void SphereCollider::SetRadius(float r) {
    radius = r;
    ShapeChanged();
}

}  // namespace eng
