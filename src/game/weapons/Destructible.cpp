/*
 * Wears scenery down and replaces it with rubble when its hit points run out. Shells call Take for
 * a single hit, and blasts call DamageArea, which finds the parts in reach and passes each a
 * reduced amount through Take. Both end in Crumble, which runs once per part.
 */
#include "game/weapons/Destructible.h"

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/Debris.h"
#include "game/weapons/Explosion.h"
#include "game/world/MapBuilder.h"
#include "game/world/Mats.h"

namespace game {

void Destructible::Take(float dmg) {
    if (dmg <= 0 || dead) return;
    hp -= dmg;
    if (hp <= 0) Crumble();
}

void Destructible::DamageArea(eng::Scene& scene, eng::Vec3 center, float radius, float damage) {
    // Collected before any damage is dealt, since a crumbling part disables its colliders.
    // References let a part that has vanished meanwhile be passed over.
    std::vector<eng::Ref<Destructible>> parts;
    for (eng::Collider* c : scene.System<eng::PhysicsWorld>().OverlapSphere(center, radius)) {
        Destructible* d = c->Object().GetInParent<Destructible>();
        if (!d || std::find(parts.begin(), parts.end(), d) != parts.end()) continue;
        parts.emplace_back(d);
    }
    for (const auto& ref : parts) {
        Destructible* d = ref.Get();
        if (!d) continue;
        // Measured to the part's origin, not its nearest face. With radius 5, damage 100 and
        // distance 2.5 the part takes 65; a long part touched only at its end can get the minimum
        // of 30.
        const float dist = eng::math::Distance(center, d->GetTransform().Position());
        const float t = radius > 0 ? eng::math::Clamp01(dist / radius) : 1.0f;
        d->Take(damage * (1 - 0.7f * t));
    }
}

void Destructible::Crumble() {
    if (dead) return;
    dead = true;
    eng::Scene& scene = GetScene();
    const eng::Vec3 pos = GetTransform().Position();
    eng::Vec3 size = GetTransform().LocalScale();
    if (auto* own = Get<eng::Collider>(); own && own->InWorld()) {
        const eng::Bounds b = own->WorldBounds();
        size = b.max - b.min;
    }
    // The largest side sets the scale of the effects: a 12 m wall is held to 8, giving an 11.2 m
    // dust ball and a 6.4 m heap.
    const float m = std::clamp(std::max({size.x, size.y, size.z}), 1.5f, 8.0f);
    Explosion::SpawnAt(scene, pos + eng::Vec3(0, 0.4f * size.y, 0), {0.5f, 0.47f, 0.42f, 1}, m * 1.4f);
    Debris::Spawn(scene, pos, eng::Random::Range(10, 18), {0.4f, 0.38f, 0.34f, 1});
    Explosion::Boom(scene, pos, 0.6f);

    eng::SceneObject* rubble = eng::CreatePrimitive(scene, eng::PrimitiveType::Box, "Rubble", false);
    rubble->GetTransform().SetPositionAndRotation({pos.x, MapBuilder::Height(pos.x, pos.z) + 0.25f, pos.z},
                                                  eng::math::Euler(0, eng::Random::Range(0.0f, 360.0f), 0));
    rubble->GetTransform().SetLocalScale({0.8f * m, 0.5f, 0.8f * m});
    rubble->Get<eng::MeshRenderer>()->SetMaterial(Mats::Lit({0.36f, 0.35f, 0.33f, 1}));
    // Gone for every query from now on, though the object itself goes at the end of the frame.
    for (eng::Collider* c : Object().GetAllInChildren<eng::Collider>(true)) c->SetEnabled(false);
    scene.Destroy(&Object());
}

}  // namespace game
