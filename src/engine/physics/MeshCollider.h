#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace eng {

// Triangle mesh (static scenery and terrain). The mesh data is shared, not copied: several
// colliders may use one MeshData, which must not change while any of them holds it (assign a new
// one instead). Meant for static colliders and kinematic bodies; dynamic bodies collide badly
// with concave shapes.
class MeshCollider : public Collider {
  public:
    MeshCollider() = default;
    explicit MeshCollider(std::shared_ptr<const MeshData> mesh) : mesh(std::move(mesh)) {}
    Shape GetShape() const override { return Shape::Mesh; }
    const std::shared_ptr<const MeshData>& Mesh() const { return mesh; }
    void SetMesh(std::shared_ptr<const MeshData> m);

  private:
    std::shared_ptr<const MeshData> mesh;
};

}  // namespace eng
