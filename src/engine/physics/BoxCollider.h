#pragma once

#include "engine/physics/Collider.h"

namespace eng {

// Box of `Size` (full edge lengths in local units, before the object's scale).
class BoxCollider : public Collider {
public:
    explicit BoxCollider(Vec3 size = Vec3(1)) : size(size) {}
    Shape GetShape() const override { return Shape::Box; }
    Vec3 Size() const { return size; }
    void SetSize(Vec3 s);

private:
    Vec3 size;
};

}  // namespace eng
