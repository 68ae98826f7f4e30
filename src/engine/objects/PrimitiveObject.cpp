/*
 * Builds a scene object for a primitive, with its mesh and material, and adds a matching collider
 * if asked.
 */
#include "engine/objects/PrimitiveObject.h"

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

namespace eng {

SceneObject* CreatePrimitive(Scene& scene, PrimitiveType type, std::string name, bool withCollider) {
    SceneObject* o = scene.Create(std::move(name));
    auto* renderer = o->Add<MeshRenderer>();
    renderer->SetMesh(Primitives::Get(type));
    renderer->SetLods(Primitives::Lods(type));
    renderer->SetMaterial(std::make_shared<Material>());
    // A type without a case below gets no collider either.
    if (!withCollider) return o;
    switch (type) {
        case PrimitiveType::Box:
            o->Add<BoxCollider>(Vec3(1));
            break;
        case PrimitiveType::Sphere:
            o->Add<SphereCollider>(0.5f);
            break;
        case PrimitiveType::Cylinder:
            // Radius 0.5, tip-to-tip height 2, axis 1 (Y), so the straight middle is 2 − 2 × 0.5 =
            // 1 long.
            o->Add<CapsuleCollider>(0.5f, 2.0f, 1);
            break;
    }
    return o;
}

}  // namespace eng
