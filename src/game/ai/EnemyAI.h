#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/tank/TankPhysics.h"

namespace eng {
class RigidBody;
class SceneObject;
class Transform;
}  // namespace eng

namespace game {

class Health;
class TankAudio;
class TankDamage;
class TankModules;

// The brain of every computer tank of either side (its team is its Health's). Each physics step
// it takes the nearest living tank of the other side as target (dropped when the player hides in
// a bush or behind smoke), turns the hull towards it and drives at it until within stopRange,
// pushed apart from nearby tanks. Each frame it swings the turret at the target, levels the gun
// and fires when in range (shortened by the weather), pointed within 6 degrees, reloaded and with
// nothing but the target on the line of fire. No path finding, no lead, no memory.
class EnemyAI : public eng::Component {
public:
    eng::Ref<eng::SceneObject> turret;
    eng::Ref<eng::SceneObject> gun;
    eng::Ref<eng::SceneObject> muzzle;
    bool passive = false;  // does nothing at all
    bool noFire = false;   // drives and aims but never fires (the hunt's quarry)
    float moveSpeed = 4;
    float turnSpeed = 32;        // degrees per second
    float turretTurnSpeed = 28;  // degrees per second
    float gunPitchSpeed = 14;    // degrees per second
    float stopRange = 13;
    float fireRange = 60;  // clear weather
    float fireCooldown = 2.4f;
    float damageMin = 100, damageMax = 150;
    float projectileSpeed = 35;
    float separation = 3;
    float separationRadius = 5.5f;
    eng::Ref<eng::RigidBody> rb;
    eng::Ref<Health> myHealth;
    eng::Ref<TankDamage> damage;
    eng::Ref<TankAudio> tankAudio;
    eng::Ref<Health> target;  // the current target's hit points (its object is the target)
    double lastFireTime = 0;
    float yaw = 0;  // desired hull heading, degrees
    eng::Ref<TankModules> modules;

    static constexpr float kPlayLimit = TankPhysics::PlayLimit;
    static constexpr float kPointTolerance = 6;  // degrees

    bool Active() const;
    // Whether candidate `t` counts as hidden: only the player, standing still with a cool gun,
    // within 3.5 m of a bush and at least 13 m from this tank.
    bool IsHiddenInBush(const eng::Transform* t) const;
    // Nothing but the target (or this tank) on the segment muzzle - target + 1 m up; smoke blocks,
    // trigger volumes do not.
    bool HasLineOfSight() const;
    // Broken track, broken engine or a repair in progress.
    bool Immobile() const;
    eng::Transform* Target() const;

    void OnCreate() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    eng::Vec3 BodyPosition() const;
    void TryFire(float dx, float dz);
};

}  // namespace game
