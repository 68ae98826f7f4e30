/*
 * Changes the box's size and has its physics shape rebuilt.
 */
#include "engine/physics/BoxCollider.h"

namespace eng {

void BoxCollider::SetSize(Vec3 s) {
    size = s;
    ShapeChanged();
}

}  // namespace eng
