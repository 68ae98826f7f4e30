/*
 * Setters for the capsule's measures; each stores its value, then reports the shape change.
 */
#include "engine/physics/CapsuleCollider.h"

namespace eng {

void CapsuleCollider::SetRadius(float r) {
    radius = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction = axis;
    ShapeChanged();
}

}  // namespace eng
