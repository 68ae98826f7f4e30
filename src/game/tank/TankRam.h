#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace eng {
class RigidBody;
}

namespace game {

class Health;

// Ramming: a collision between tanks of different sides hurts both from the kinetic energy with
// which they close on each other; the faster and heavier party deals most of it. Tanks move
// kinematically, so the velocity is measured here from the change of position every physics step.
// A ram is found either by the driving code's sliding move or by a physics contact.
class TankRam : public eng::Component {
public:
    float energyToDamage = 0.004f;  // hit points per joule (mass kg, speed m/s)
    float minClosing = 1;           // m/s: slower closing is no ram
    float minSelfShare = 0.1f;      // smallest share of the energy either party takes
    float maxDamage = 600;          // cap per party and ram, hit points
    float cooldown = 0.3f;          // seconds between two rams of the same tank

    // Measured velocity over the last physics step, m/s.
    eng::Vec3 Velocity() const { return velocity; }

    // Rams `otherRb` if it belongs to a living tank of the other side and the two close fast
    // enough; both tanks then wait `cooldown` before the next ram.
    void TryRam(eng::RigidBody* otherRb);

    void OnCreate() override;
    void Start() override;
    void FixedUpdate() override;
    void OnContact(const eng::Contact& contact) override;

private:
    eng::Vec3 CurrentPosition() const;

    eng::Ref<eng::RigidBody> rb;
    eng::Ref<Health> health;
    eng::Vec3 prevPos{0};
    double lastHit = -999;  // game clock, seconds
    eng::Vec3 velocity{0};
};

}  // namespace game
