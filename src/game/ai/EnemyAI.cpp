#include "game/ai/EnemyAI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/TankRegistry.h"
#include "game/sound/TankAudio.h"
#include "game/tank/Health.h"
#include "game/tank/SmokeScreen.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankPhysics.h"
#include "game/tank/TankRam.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TurretController.h"
#include "game/world/MapBuilder.h"
#include "game/world/Weather.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {

constexpr float kAlignRate = 360;  // degrees per second of the hull settling onto the ground

// A pure heading rotation stepped towards `to` by at most `maxDeg`.
eng::Quat StepRotation(eng::Quat from, eng::Quat to, float maxDeg) {
    return math::RotateTowards(from, to, maxDeg);
}

}  // namespace

void EnemyAI::OnCreate() {
    rb = Get<eng::RigidBody>();
    damage = Get<TankDamage>();
    myHealth = Get<Health>();
    modules = Get<TankModules>();
}

void EnemyAI::Start() {
    lastFireTime = GetTime().Now();
    const Vec3 f = GetTransform().Forward();
    yaw = math::Heading(f.x, f.z);
    tankAudio = Get<TankAudio>();
    if (eng::RigidBody* body = rb.Get()) TankPhysics::IgnoreGroundContacts(*body);
}

bool EnemyAI::Active() const {
    // Only inside a running battle of a game state; with no game state at all it stays still.
    return !passive && GameManager::Instance() && GameState::IsPlaying();
}

eng::Transform* EnemyAI::Target() const {
    Health* h = target.Get();
    return h ? &h->GetTransform() : nullptr;
}

Vec3 EnemyAI::BodyPosition() const {
    const eng::RigidBody* body = rb.Get();
    return body ? body->Position() : GetTransform().Position();
}

bool EnemyAI::Immobile() const {
    if (const TankDamage* d = damage.Get(); d && d->AnyBroken()) return true;
    if (const TankModules* m = modules.Get(); m && (m->EngineDead() || m->Repairing())) return true;
    return false;
}

bool EnemyAI::IsHiddenInBush(const eng::Transform* t) const {
    if (!t) return false;
    const GameManager* gm = GameManager::Instance();
    const Health* ph = gm ? gm->PlayerHealth() : nullptr;
    if (!ph || &ph->GetTransform() != t) return false;
    const Vec3 p = t->Position();
    const Vec3 d = p - BodyPosition();
    if (glm::dot(d, d) < 169) return false;
    if (const TankRam* ram = t->Object().Get<TankRam>()) {
        const Vec3 v = ram->Velocity();
        if (glm::dot(v, v) > 0.6f) return false;
    }
    if (const TurretController* gun = t->Object().Get<TurretController>(); gun && gun->heat > 0.15f)
        return false;
    for (const Vec3& b : MapBuilder::Bushes) {
        const Vec3 o = b - p;
        if (glm::dot(o, o) < 12.25f) return true;
    }
    return false;
}

bool EnemyAI::HasLineOfSight() const {
    const eng::SceneObject* m = muzzle.Get();
    const eng::Transform* tt = Target();
    if (!m || !tt) return true;
    const Vec3 from = m->GetTransform().Position();
    const Vec3 to = tt->Position() + Vec3(0, 1, 0);
    if (SmokeScreen::Blocks(from, to)) return false;
    const Vec3 seg = to - from;
    const float len = math::Length(seg);
    if (len < 0.01f) return true;
    std::vector<eng::RaycastHit> hits;
    GetScene().System<eng::PhysicsWorld>().RaycastAll(from, seg / len, len, hits, eng::QueryTriggers::Ignore);
    std::sort(hits.begin(), hits.end(),
              [](const eng::RaycastHit& a, const eng::RaycastHit& b) { return a.distance < b.distance; });
    const eng::Transform& self = GetTransform();
    for (const eng::RaycastHit& h : hits) {
        if (!h.object) continue;
        const eng::Transform& ht = h.object->GetTransform();
        if (&ht == &self || ht.IsChildOf(self)) continue;
        return &ht == tt || ht.IsChildOf(*tt);
    }
    return true;
}

void EnemyAI::FixedUpdate() {
    if (!Active()) return;
    eng::RigidBody* body = rb.Get();
    const Vec3 pos = BodyPosition();
    const Team team = myHealth ? myHealth->team : Team::Enemy;

    Health* cand = TankRegistry::NearestEnemy(team, pos);
    target = cand;
    if (cand && IsHiddenInBush(&cand->GetTransform())) target.Reset();
    if (Health* t = target.Get();
        t && SmokeScreen::Blocks(pos + Vec3(0, 1.2f, 0), t->GetTransform().Position() + Vec3(0, 1, 0)))
        target.Reset();
    Health* t = target.Get();
    if (!t || !body) return;

    const float dt = GetTime().FixedDeltaTime();
    const Vec3 tp = t->GetTransform().Position();
    const float dx = tp.x - pos.x, dz = tp.z - pos.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    const bool immobile = Immobile();

    Vec3 velocity(0);
    if (!immobile) {
        if (dx * dx + dz * dz > 0.01f) {
            const float bearing = math::Heading(dx, dz);
            const float step = turnSpeed * dt;
            if (std::abs(math::DeltaAngle(yaw, bearing)) <= step)
                yaw = bearing;
            else
                yaw = math::MoveTowardsAngle(yaw, bearing, step);
        }
    }
    const Vec3 fwd = math::HeadingDir(yaw);
    if (!immobile) {
        float speed = 0;
        if (dist > stopRange) {
            speed = moveSpeed * (modules ? modules->SpeedMul() : 1.0f);
            if (speed > 0) speed *= MapBuilder::TerrainSpeedMul(pos, fwd);
        }
        velocity = fwd * speed + TankRegistry::Separation(myHealth.Get(), pos, separationRadius) * separation;
    }

    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
    const TankPhysics::GroundStep g = TankPhysics::FollowGround(GetScene(), body, pos, velocity * dt);
    body->MovePosition(Vec3(g.position.x, g.hoverHeight, g.position.z));
    body->MoveRotation(
        StepRotation(body->Rotation(), TankPhysics::AlignedRotation(g.normal, yaw), kAlignRate * dt));
}

void EnemyAI::Update() {
    if (!Active()) return;
    Health* t = target.Get();
    eng::SceneObject* tur = turret.Get();
    if (!t || !tur) return;
    eng::Transform& tt = tur->GetTransform();
    const Vec3 tp = t->GetTransform().Position();
    const Vec3 from = tt.Position();
    const float dx = tp.x - from.x, dz = tp.z - from.z;
    if (dx * dx + dz * dz < 0.01f) return;
    const float dt = GetTime().DeltaTime();
    const TankModules* m = modules.Get();
    const eng::Quat want = math::Euler(0, math::Heading(dx, dz), 0);
    tt.SetRotation(
        math::RotateTowards(tt.Rotation(), want, turretTurnSpeed * (m ? m->TurretMul() : 1.0f) * dt));
    if (eng::SceneObject* g = gun.Get()) {
        eng::Transform& gt = g->GetTransform();
        gt.SetLocalRotation(math::RotateTowards(gt.LocalRotation(), eng::Quat(1, 0, 0, 0),
                                                gunPitchSpeed * (m ? m->GunMul() : 1.0f) * dt));
    }
    if (noFire) return;
    TryFire(dx, dz);
}

void EnemyAI::TryFire(float dx, float dz) {
    if (std::sqrt(dx * dx + dz * dz) > fireRange * Weather::VisibilityMul()) return;
    const double now = GetTime().Now();
    if (now - lastFireTime < fireCooldown) return;
    const Vec3 f = turret->GetTransform().Forward();
    const Vec3 want(dx, 0, dz);
    if (math::Length(f) * math::Length(want) >= 1e-15f && math::Angle(f, want) >= kPointTolerance) return;
    if (!HasLineOfSight()) return;
    eng::SceneObject* mz = muzzle.Get();
    if (!mz) return;
    lastFireTime = now;
    if (TankAudio* a = tankAudio.Get()) a->PlayShot();
    const Team team = myHealth ? myHealth->team : Team::Enemy;
    const eng::Color tracer =
        team == Team::Player ? eng::Color{1, 0.9f, 0.3f, 1} : eng::Color{1, 0.35f, 0.1f, 1};
    Projectile::Fire(mz->GetTransform(), team, &Object(), eng::Random::Range(damageMin, damageMax),
                     projectileSpeed, tracer, 0, ShellType::AP);
}

}  // namespace game
