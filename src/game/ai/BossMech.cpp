/*
 * Drives the boss in two loops that share the target. The physics step picks the nearest enemy
 * afresh, walks and turns towards it and settles the mech on the ground; the frame update then
 * aims and fires at whatever that step chose. Both do their fighting part only while Active()
 * holds, which also vouches for myHealth before its team is read. Walking turns only the model and
 * aiming only the muzzle.
 */
#include "game/ai/BossMech.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/AnimController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/SettingsData.h"
#include "game/tank/Health.h"
#include "game/weapons/Projectile.h"
#include "game/world/MapBuilder.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

void BossMech::OnCreate() {
    difficulty = SettingsData::AIDifficulty;
}

// CentreOf falls back to the target's own position when it has no enabled collider.
Vec3 BossMech::AimPoint(const Health& t) const {
    if (difficulty == Difficulty::Easy) return t.GetTransform().Position() + Vec3(0, 0.8f, 0);
    return EnemyAI::CentreOf(t);
}

void BossMech::Start() {
    rb = Get<eng::RigidBody>();
    myHealth = Get<Health>();
    if (AnimController* a = anim.Get()) a->applyRootMotion = false;
    // Turning starts from the way the model was placed; otherwise the first physics step would
    // snap it to yaw 0.
    if (eng::SceneObject* m = model.Get()) {
        const Vec3 f = m->GetTransform().Forward();
        modelYaw = math::Heading(f.x, f.z);
    }
}

bool BossMech::Active() const {
    const Health* h = myHealth.Get();
    return GameManager::Instance() && GameState::IsPlaying() && h && h->current > 0;
}

void BossMech::FixedUpdate() {
    eng::RigidBody* body = rb.Get();
    Vec3 pos = body ? body->Position() : GetTransform().Position();
    const float dt = GetTime().FixedDeltaTime();
    running = false;
    if (Active()) {
        target = TankRegistry::NearestEnemy(myHealth->team, pos);
        if (Health* t = target.Get()) {
            const Vec3 tp = t->GetTransform().Position();
            const float dx = tp.x - pos.x, dz = tp.z - pos.z;
            const float a = std::sqrt(dx * dx + dz * dz);
            // With stopRange at zero or more, this also keeps the division by a from dividing by
            // zero.
            if (a > stopRange) {
                pos += Vec3(dx, 0, dz) / a * (moveSpeed * dt);
                const float want = math::Heading(dx, dz) + modelYawOffset;
                const float step = turnSpeed * dt;
                // Close enough to finish this step: at 90 degrees per second and a 0.02 s step,
                // within 1.8 degrees.
                if (std::abs(math::DeltaAngle(modelYaw, want)) <= step)
                    modelYaw = want;
                else
                    modelYaw = math::MoveTowardsAngle(modelYaw, want, step);
                running = true;
            }
        }
    } else {
        target.Reset();
    }
    // Each axis is clamped alone, so a walk into the edge slides along it. Clamping and ground
    // height apply even when inactive.
    pos.x = math::Clamp(pos.x, -kPlayLimit, kPlayLimit);
    pos.z = math::Clamp(pos.z, -kPlayLimit, kPlayLimit);
    const Vec3 placed(pos.x, MapBuilder::Height(pos.x, pos.z) + footClearance, pos.z);
    if (body)
        body->MovePosition(placed);
    else
        GetTransform().SetPosition(placed);
    if (eng::SceneObject* m = model.Get()) m->GetTransform().SetRotation(math::Euler(0, modelYaw, 0));
    if (AnimController* an = anim.Get()) an->SetBool("Run", running);
}

void BossMech::Update() {
    if (!Active()) return;
    eng::SceneObject* mz = muzzle.Get();
    Health* t = target.Get();
    // The target may have died since the last physics step.
    if (!mz || !t || t->current <= 0) return;
    eng::Transform& mt = mz->GetTransform();
    const Vec3 aim = AimPoint(*t);
    const Vec3 d = aim - mt.Position();
    const float dist = math::Length(d);
    if (dist > 0.1f) mt.SetRotation(math::LookRotation(d / dist));
    const double now = GetTime().Now();
    // The initial lastFireTime of -999 lets the first shot go without waiting.
    const bool fires = dist <= fireRange && now - lastFireTime >= fireCooldown;
    // "Fire" is up in the frame of a shot only; the animation starts its recoil on it.
    if (AnimController* an = anim.Get()) an->SetBool("Fire", fires);
    if (!fires) return;
    lastFireTime = now;
    Projectile::Fire(mt, myHealth->team, &Object(), eng::Random::Range(damageMin, damageMax), projectileSpeed,
                     eng::Color{1, 0.5f, 0.15f, 1}, 0, ShellType::AP);
}

}  // namespace game
