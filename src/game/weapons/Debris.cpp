/*
 * Throws boxes up from a point, each with its own tilt, size, shade, velocity and spin. Every box
 * is booked for delayed destruction as it is made, so the caller has nothing to track or free. A
 * count of zero or less makes none.
 */
#include "game/weapons/Debris.h"

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Mats.h"

namespace game {

void Debris::Spawn(eng::Scene& scene, eng::Vec3 pos, int count, eng::Color color) {
    for (int i = 0; i < count; ++i) {
        eng::SceneObject* d = eng::CreatePrimitive(scene, eng::PrimitiveType::Box, "Debris", true);
        eng::Transform& t = d->GetTransform();
        t.SetPositionAndRotation(pos + eng::Vec3(0, 0.3f, 0), eng::Random::Rotation());
        t.SetLocalScale(eng::Vec3(eng::Random::Range(0.15f, 0.4f)));
        const float k = eng::Random::Range(0.6f, 1.0f);
        d->Get<eng::MeshRenderer>()->SetMaterial(
            Mats::Lit({color.r * k, color.g * k, color.b * k, 1}));  // opaque, whatever it broke off
        auto* rb = d->Add<eng::RigidBody>();
        rb->SetMass(2);
        // The upward part outweighs a random vector no longer than 1, so the sum can't be zero and
        // always points up.
        const eng::Vec3 dir = eng::math::Normalized(1.6f * eng::math::kUp + eng::Random::InsideUnitSphere());
        rb->SetVelocity(dir * eng::Random::Range(4.0f, 9.0f));
        // Six radians per second at most, as degrees for the engine.
        rb->SetAngularVelocity(eng::Random::InsideUnitSphere() * (6 * eng::math::kRad2Deg));
        scene.Destroy(d, eng::Random::Range(1.5f, 2.6f));
    }
}

}  // namespace game
