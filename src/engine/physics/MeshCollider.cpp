#include "engine/physics/MeshCollider.h"

namespace eng {

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> m) {
    mesh = std::move(m);
    ShapeChanged();
}

}  // namespace eng
