/*
 * Makes the short-lived effect of an impact: one small explosion, then a handful of glowing
 * spheres thrown by physics. Each spark is scheduled for destruction as it is made, so the caller
 * has nothing to clean up.
 */
#include "game/weapons/Sparks.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/Explosion.h"
#include "game/world/Mats.h"

namespace game {

void Sparks::Spawn(eng::Scene& scene, eng::Vec3 pos, eng::Vec3 normal) {
    Explosion::SpawnAt(scene, pos, {1, 0.8f, 0.35f, 1}, 0.9f);
    const int count = eng::Random::Range(9, 15);
    for (int i = 0; i < count; ++i) {
        eng::SceneObject* s = eng::CreatePrimitive(scene, eng::PrimitiveType::Sphere, "Spark", false);
        s->GetTransform().SetPosition(pos);
        s->GetTransform().SetLocalScale(eng::Vec3(eng::Random::Range(0.05f, 0.13f)));
        const float g = eng::Random::Range(0.6f, 0.9f);
        s->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive({1, g, 0.2f, 1}, 2.5f));
        auto* rb = s->Add<eng::RigidBody>();
        // With a unit normal the random part is shorter than the normal, so sparks always leave
        // the surface, at most about 58 degrees off it.
        const eng::Vec3 dir = normal + 0.85f * eng::Random::InsideUnitSphere();
        const float len = eng::math::Length(dir);
        const float speed = eng::Random::Range(6.0f, 13.0f);
        // A zero direction cannot be normalised; that spark starts at rest.
        rb->SetVelocity(len < 0.00001f ? eng::Vec3(0) : dir / len * speed);
        scene.Destroy(s, eng::Random::Range(0.3f, 0.6f));
    }
}

}  // namespace game
