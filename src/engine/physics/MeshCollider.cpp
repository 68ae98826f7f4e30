/*
 * Swaps the mesh or its storage option and has the shape rebuilt.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/physics/internal/Entries.h"

namespace eng {

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> m) {
    mesh = std::move(m);
    ShapeChanged();
}

bool MeshCollider::StoredAsHeightfield() const {
    const physics_detail::ColliderEntry* e = Entry();
    // Reads what the world stored, not the option, so it can differ from UseHeightfield().
    return e && e->inWorld && e->heightfield;
}

void MeshCollider::SetUseHeightfield(bool on) {
    if (useHeightfield == on) return;
    useHeightfield = on;
    ShapeChanged();
}

}  // namespace eng
