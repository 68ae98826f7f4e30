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
    explicit MeshCollider(std::shared_ptr<const MeshData> mesh, bool useHeightfield = false)
        : mesh(std::move(mesh)), useHeightfield(useHeightfield) {}
    Shape GetShape() const override { return Shape::Mesh; }
    const std::shared_ptr<const MeshData>& Mesh() const { return mesh; }
    void SetMesh(std::shared_ptr<const MeshData> m);

    // With the height field option, a mesh that is a regular grid (vertices row by row along +X,
    // rows along +Z, each cell split from its next-column corner to its next-row corner) is stored
    // as a Bullet height field: the same triangles, faster for rays but slower for shape sweeps
    // and resting contacts than the triangle tree, which is the default (see docs/perf.md).
    bool UseHeightfield() const { return useHeightfield; }
    void SetUseHeightfield(bool on);
    // Whether the world holds this mesh as a height field right now.
    bool StoredAsHeightfield() const;

private:
    std::shared_ptr<const MeshData> mesh;
    bool useHeightfield = false;
};

}  // namespace eng
