/*
 * The constructor fixes the set of colliders. Apply maps each one to the Health above it, filters
 * that by the rules and leaves the damage itself to the callback.
 */
#include "game/weapons/AreaDamage.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/tank/Health.h"

namespace game {

AreaDamage::AreaDamage(eng::Scene& scene, eng::Vec3 center, float radius, eng::Component& source)
    : center(center), source(&source) {
    for (eng::Collider* c : scene.System<eng::PhysicsWorld>().OverlapSphere(center, radius))
        inRange.emplace_back(c);
}

void AreaDamage::Apply(const Rules& rules, const Hit& hit) const {
    std::vector<eng::Ref<Health>> done;
    for (const eng::Ref<eng::Collider>& ref : inRange) {
        if (!source) return;
        eng::Collider* c = ref.Get();
        Health* h = c ? c->Object().GetInParent<Health>() : nullptr;
        if (!h || h == rules.skip.Get() || (rules.spare && h->team == *rules.spare)) continue;
        if (!rules.includeDead && h->current <= 0) continue;
        // A holder with three colliders in range is recorded at the first and skipped at the other
        // two.
        if (!rules.perCollider) {
            if (std::any_of(done.begin(), done.end(),
                            [h](const eng::Ref<Health>& d) { return d.Get() == h; }))
                continue;
            done.emplace_back(h);
        }
        // Measured to the holder's own position, not the collider's, so it can exceed the blast
        // radius.
        hit(*h, *c, eng::math::Distance(center, h->GetTransform().Position()));
    }
}

}  // namespace game
