#pragma once

#include "engine/physics/Collider.h"

namespace eng {

// Sphere of `Radius` in local units; under non-uniform scale it takes the largest axis scale.
class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f) : radius(radius) {}
    Shape GetShape() const override { return Shape::Sphere; }
    float Radius() const { return radius; }
    void SetRadius(float r);

private:
    float radius;
};

}  // namespace eng
