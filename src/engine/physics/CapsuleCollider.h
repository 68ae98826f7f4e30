#pragma once

#include "engine/physics/Collider.h"

namespace eng {

// Capsule along a local axis: `Height` is the full length tip to tip (at least 2 × radius),
// `Direction` 0 = X, 1 = Y, 2 = Z. Under scale the height follows the axis scale and the radius
// the larger of the two other scales.
class CapsuleCollider : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2, int direction = 1)
        : radius(radius), height(height), direction(direction) {}
    Shape GetShape() const override { return Shape::Capsule; }
    float Radius() const { return radius; }
    float Height() const { return height; }
    int Direction() const { return direction; }
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);

private:
    float radius;
    float height;
    int direction;
};

}  // namespace eng
