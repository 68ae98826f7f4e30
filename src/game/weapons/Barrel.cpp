#include "game/weapons/Barrel.h"

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/tank/Health.h"
#include "game/weapons/AreaDamage.h"
#include "game/weapons/Crater.h"
#include "game/weapons/Debris.h"
#include "game/weapons/Destructible.h"
#include "game/weapons/Explosion.h"

namespace game {

void Barrel::Explode() {
    if (exploded) return;
    exploded = true;
    eng::Scene& scene = GetScene();
    auto self = Token();
    const eng::Vec3 pos = GetTransform().Position();
    Explosion::SpawnAt(scene, pos, {1, 0.6f, 0.15f, 1}, radius * 2.5f);
    Debris::Spawn(scene, pos, eng::Random::Range(6, 10), {0.3f, 0.25f, 0.2f, 1});
    Explosion::Boom(scene, pos, 1);
    Destructible::DamageArea(scene, pos, radius, damage * 0.7f);
    Crater::Spawn(scene, pos, radius * 0.7f);

    const AreaDamage caught(scene, pos, radius, *this);
    // One blow per collider, on purpose: a big hulk inside the blast takes several. No side is
    // spared.
    const float blow = damage, reach = radius;
    caught.Apply(AreaDamage::Rules().PerCollider(), [blow, reach](Health& h, eng::Collider&, float dist) {
        h.TakeDamage(blow * (1 - 0.8f * (reach > 0 ? eng::math::Clamp01(dist / reach) : 1.0f)));
    });
    if (!self->alive) return;  // the death handling cleared the battle
    // The chain: every other barrel in reach goes off a moment later.
    for (eng::Collider* c : scene.System<eng::PhysicsWorld>().OverlapSphere(pos, radius)) {
        if (Barrel* other = c->Object().GetInParent<Barrel>(); other && other != this && !other->exploded) {
            other->Invoke("Explode", eng::Random::Range(0.05f, 0.2f), [other] { other->Explode(); });
        }
    }
    scene.Destroy(&Object());
}

}  // namespace game
