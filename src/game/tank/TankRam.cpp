/*
 * Turns a meeting of two bodies into damage for both sides. FixedUpdate keeps the velocity current
 * from successive physics positions, and Start seeds the first position so that the first step
 * shows no jump from the origin. Contacts and the sliding move both end in TryRam, where the
 * shared cooldown stamp keeps one collision from counting twice.
 */
#include "game/tank/TankRam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/tank/Health.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

void TankRam::OnCreate() {
    rb = Get<eng::RigidBody>();
    health = Get<Health>();
}

Vec3 TankRam::CurrentPosition() const {
    // The body's pose in the physics world, not the interpolated pose the transform shows.
    if (eng::RigidBody* body = rb.Get()) return body->Position();
    return GetTransform().Position();
}

void TankRam::Start() {
    prevPos = CurrentPosition();
}

void TankRam::FixedUpdate() {
    const Vec3 pos = CurrentPosition();
    velocity = (pos - prevPos) / GetTime().FixedDeltaTime();
    prevPos = pos;
}

void TankRam::OnContact(const eng::Contact& contact) {
    if (!contact.otherCollider) return;
    if (eng::RigidBody* other = contact.otherCollider->AttachedBody()) TryRam(other);
}

void TankRam::TryRam(eng::RigidBody* otherRb) {
    eng::RigidBody* self = rb.Get();
    if (!otherRb || otherRb == self) return;
    const double now = GetTime().Now();
    if (now - lastHit < cooldown) return;
    eng::SceneObject& otherObj = otherRb->Object();
    auto* otherHealth = otherObj.Get<Health>();
    Health* own = health.Get();
    if (!otherHealth) return;
    if (own && otherHealth->team == own->team) return;

    const Vec3 ownPos = CurrentPosition();
    const Vec3 otherPos = otherRb->Position();
    // Height is left out, so only horizontal closing counts. Bodies almost exactly above each
    // other give no direction and are skipped.
    Vec3 n(otherPos.x - ownPos.x, 0, otherPos.z - ownPos.z);
    const float d2 = math::Dot(n, n);
    if (d2 < 0.001f) return;
    n /= std::sqrt(d2);

    auto* otherRam = otherObj.Get<TankRam>();
    const Vec3 otherVel = otherRam ? otherRam->Velocity() : otherRb->Velocity();
    // Each speed counts only towards the other party; moving away gives 0, not a negative share.
    const float vSelf = std::max(0.0f, math::Dot(n, velocity));
    const float vOther = std::max(0.0f, -math::Dot(n, otherVel));
    if (vSelf + vOther < minClosing) return;

    const float ownMass = self ? self->Mass() : 0;
    const float eSelf = 0.5f * ownMass * vSelf * vSelf;
    const float eOther = 0.5f * otherRb->Mass() * vOther * vOther;
    const float total = eSelf + eOther;
    if (total <= 0) return;

    lastHit = now;
    if (otherRam) otherRam->lastHit = now;
    // Each side suffers the other's share of the energy. At 5000 kg and 10 m/s against a standing
    // tank, total is 250000 J: the rammer takes the minimum share, 0.1 x 250000 x 0.004 = 100, the
    // other 1000, capped to 600.
    const float ownDamage =
        std::min(maxDamage, std::clamp(eOther / total, minSelfShare, 1.0f) * total * energyToDamage);
    const float otherDamage =
        std::min(maxDamage, std::clamp(eSelf / total, minSelfShare, 1.0f) * total * energyToDamage);
    if (own) own->TakeDamage(ownDamage);
    otherHealth->TakeDamage(otherDamage);
}

}  // namespace game
