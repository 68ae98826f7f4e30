/*
 * Makes the collider-free coloured primitive that the model builders use as their basic brick, and
 * removes objects through the scene that owns them.
 */
#include "game/world/SceneFactory.h"

#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Mats.h"

namespace game {

eng::SceneObject* SceneFactory::Part(eng::PrimitiveType type, eng::Transform& parent, eng::Vec3 localPos,
                                     eng::Vec3 localScale, eng::Vec3 localEuler, eng::Color color,
                                     const std::string& name) {
    // Made without its collider in the first place: a part only shows.
    eng::SceneObject* o = eng::CreatePrimitive(parent.Object().GetScene(), type, name, false);
    eng::Transform& t = o->GetTransform();
    // Parented before it is placed, so the local values below are measured in the parent's space.
    t.SetParent(&parent, false);
    t.SetLocalPosition(localPos);
    t.SetLocalEulerAngles(localEuler);
    t.SetLocalScale(localScale);
    o->Get<eng::MeshRenderer>()->SetMaterial(Mats::Lit(color));
    return o;
}

void SceneFactory::Kill(eng::SceneObject* o) {
    if (!o) return;
    o->GetScene().Destroy(o);
}

}  // namespace game
