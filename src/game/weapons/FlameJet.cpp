/*
 * Runs a flamethrower frame by frame: Run shows or hides one reused box, counts bursts, then casts
 * a sphere along the muzzle and burns what it meets first. The burst state carries over between
 * calls, so Run has to be called on idle frames too, or Stop used instead, for the next press to
 * count as new.
 */
#include "game/weapons/FlameJet.h"

#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/tank/Health.h"
#include "game/weapons/ShotEvents.h"
#include "game/world/Mats.h"

namespace game {

void FlameJet::Stop() {
    on = false;
    if (eng::SceneObject* box = jet.Get()) box->SetActive(false);
}

void FlameJet::Run(eng::Scene& scene, const eng::Transform* muzzle, eng::SceneObject* owner, Team team,
                   float damagePerSecond, float range, bool firing, float dt, double now) {
    if (!jet) {
        eng::SceneObject* box = eng::CreatePrimitive(scene, eng::PrimitiveType::Box, "FlameJet", false);
        box->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive({1, 0.5f, 0.12f, 1}, 2.5f));
        box->SetActive(false);
        jet = box;
    }
    // A missing muzzle counts as not firing, so it is never dereferenced below.
    firing = firing && muzzle;
    jet->SetActive(firing);
    if (!firing) {
        on = false;
        return;
    }
    // A jet held from second 10 reports at 10, then at about 11 and 12.
    if (!on || now - burstStart >= kBurstSeconds) {
        on = true;
        burstStart = now;
        if (const auto* events = scene.FindSystem<ShotEvents>())
            events->Fired({.shooter = owner, .team = team, .shell = ShellType::AP, .arc = false, .flame = true});
    }
    const eng::Vec3 from = muzzle->Position();
    const eng::Vec3 fwd = muzzle->Forward();
    eng::Transform& jt = jet->GetTransform();
    // The box is centred on its own middle, hence half the range.
    jt.SetPositionAndRotation(from + fwd * (range / 2), eng::math::LookRotation(fwd));
    jt.SetLocalScale({1.8f, 1.8f, range});

    eng::RaycastHit hit;
    if (!scene.System<eng::PhysicsWorld>().SphereCast(from, kRadius, fwd, range, hit)) return;
    Health* h = hit.object ? hit.object->GetInParent<Health>() : nullptr;
    if (!h || h->team == team || h->current <= 0) return;
    ShotReport report(scene, owner, team, *h, ShotResult::Flame);
    h->TakeDamage(damagePerSecond * dt);
    report.Send();
}

}  // namespace game
