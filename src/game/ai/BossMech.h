#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/ai/Difficulty.h"

namespace eng {
class RigidBody;
class SceneObject;
}  // namespace eng

namespace game {

class AnimController;
class Health;

// The walking boss: each physics step it walks straight at the nearest tank of the other side
// until within stopRange, turns its model towards the way it walks at turnSpeed, stays on the
// ground inside the map and sets "Run"; each frame it points its muzzle at the target and fires a
// heavy AP shell every fireCooldown within fireRange. No line of sight, weather or sound.
// On Easy it aims 0.8 m above the target's origin, which from the mech's height puts its shells
// on the top of a hull at a glancing angle; from Normal on it aims at the middle of the target's
// hull, so that the shell strikes its side.
class BossMech : public eng::Component {
public:
    Difficulty difficulty = Difficulty::Normal;  // read from the settings when made
    eng::Ref<eng::SceneObject> model;
    eng::Ref<eng::SceneObject> muzzle;
    eng::Ref<AnimController> anim;
    float footClearance = 0;
    float moveSpeed = 9;
    float turnSpeed = 90;  // degrees per second
    float stopRange = 16;
    float fireRange = 130;
    float fireCooldown = 2.4f;
    float projectileSpeed = 320;
    float damageMin = 220, damageMax = 300;
    float modelYawOffset = 0;
    eng::Ref<eng::RigidBody> rb;
    eng::Ref<Health> myHealth;
    eng::Ref<Health> target;
    double lastFireTime = -999;
    float modelYaw = 0;

    static constexpr float kPlayLimit = 83;

    bool Active() const;
    bool Running() const { return running; }
    // Where the muzzle is laid on `target`.
    eng::Vec3 AimPoint(const Health& target) const;

    void OnCreate() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    bool running = false;
};

}  // namespace game
