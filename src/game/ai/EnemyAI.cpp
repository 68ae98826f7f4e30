#include "game/ai/EnemyAI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/SettingsData.h"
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
constexpr float kGravity = 9.81f;
constexpr float kStillSpeed = 0.4f;     // m/s below which a target counts as standing still
constexpr float kVelocitySmoothing = 0.25f;  // share of a new step's motion in the estimate
constexpr float kGunLaid = 1.5f;        // degrees from the wanted elevation to count as laid
constexpr float kReverseShare = 0.45f;  // of the forward speed, like the player's reverse
constexpr float kCircleShare = 0.7f;    // of the forward speed while circling a target
constexpr float kCircleRange = 0.85f;   // of stopRange: the circle a Hard tank holds
constexpr float kTurnShare = 0.3f;      // of the speed, at least, while the hull turns round
constexpr float kStalkMargin = 4;       // metres outside a quarry's flight range a hunter waits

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
    difficulty = SettingsData::AIDifficulty;
}

void EnemyAI::Start() {
    lastFireTime = GetTime().Now();
    const Vec3 f = GetTransform().Forward();
    yaw = math::Heading(f.x, f.z);
    tankAudio = Get<TankAudio>();
    if (eng::RigidBody* body = rb.Get(); body && !advisory) TankPhysics::IgnoreGroundContacts(*body);
    breath = breathSeconds;
    checkPos = BodyPosition();
    checkTime = GetTime().Now();
    if (difficulty != Difficulty::Easy) {
        detourSide = eng::Random::Value() < 0.5f ? -1.0f : 1.0f;
        circleSide = eng::Random::Value() < 0.5f ? -1.0f : 1.0f;
        RollAimError();
    }
}

void EnemyAI::RollAimError() {
    errYaw = eng::Random::Range(-1.0f, 1.0f);
    errPitch = 0.5f * eng::Random::Range(-1.0f, 1.0f);
}

Vec3 EnemyAI::CentreOf(const Health& h) {
    if (const eng::Collider* c = h.Get<eng::Collider>(); c && c->Enabled()) return c->WorldBounds().Center();
    return h.GetTransform().Position();
}

bool EnemyAI::Retreating() const {
    const Health* h = myHealth.Get();
    return difficulty == Difficulty::Hard && h && h->maxHealth > 0 && h->current < retreatFraction * h->maxHealth;
}

Vec3 EnemyAI::AimPoint() const {
    const Health* t = target.Get();
    if (!t) return Vec3(0);
    const Vec3 centre = CentreOf(*t);
    const eng::SceneObject* mz = muzzle.Get();
    const Vec3 from = mz ? mz->GetTransform().Position() : BodyPosition();
    const float speed = std::max(projectileSpeed, 1.0f);
    float flight = math::Length(centre - from) / speed;
    Vec3 aim = centre;
    if (difficulty == Difficulty::Hard) {
        // Two rounds of "where will it be when the shell gets there" are plenty at these speeds.
        for (int i = 0; i < 2; ++i) {
            aim = centre + targetVelocity * flight;
            flight = math::Length(aim - from) / speed;
        }
    }
    aim.y += 0.5f * kGravity * flight * flight;
    return aim;
}

float EnemyAI::ElevationTo(Vec3 pivot, Vec3 aim) const {
    const Vec3 d = aim - pivot;
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    const float up = math::kRad2Deg * std::atan2(d.y, horizontal);
    return math::Clamp(up, -minDepression, maxElevation);
}

float EnemyAI::GunElevation(Vec3 aim, float err) const {
    const eng::SceneObject* g = gun.Get();
    if (!g) return 0;
    return math::Clamp(ElevationTo(g->GetTransform().Position(), aim) + errPitch * err, -minDepression, maxElevation);
}

void EnemyAI::TrackTarget(float dt) {
    Health* t = target.Get();
    if (!t) return;
    const Vec3 tp = t->GetTransform().Position();
    if (tracked.Get() != t) {
        tracked = t;
        lastTargetPos = tp;
        targetVelocity = Vec3(0);
        targetStill = 0;
        return;
    }
    if (dt > 0) targetVelocity += ((tp - lastTargetPos) / dt - targetVelocity) * kVelocitySmoothing;
    lastTargetPos = tp;
    const float flat = std::sqrt(targetVelocity.x * targetVelocity.x + targetVelocity.z * targetVelocity.z);
    targetStill = flat < kStillSpeed ? targetStill + dt : 0;
}

void EnemyAI::Steer(Vec3 pos, float dx, float dz, float dist, float& wantYaw, float& speed) {
    const float full = moveSpeed * (modules ? modules->SpeedMul() : 1.0f);
    const bool hasBearing = dx * dx + dz * dz > 0.01f;
    wantYaw = hasBearing ? math::Heading(dx, dz) : yaw;
    speed = 0;
    if (Fleeing()) {
        // Straight away from the hunter, bent back towards the middle near the edge: past the
        // margin the push grows until it outweighs the flight, so the quarry runs along the edge
        // and round the corners instead of into them.
        Vec3 dir = hasBearing ? Vec3(-dx, 0, -dz) / dist : math::HeadingDir(yaw);
        const float inner = kPlayLimit - fleeMargin;
        const auto push = [&](float p) {
            const float over = std::abs(p) - inner;
            return over > 0 ? -std::copysign(2 * over / fleeMargin, p) : 0.0f;
        };
        dir += Vec3(push(pos.x), 0, push(pos.z));
        if (dir.x * dir.x + dir.z * dir.z < 0.01f) dir = Vec3(dz, 0, -dx);  // boxed in: sideways
        const float dt = GetTime().FixedDeltaTime();
        if (dist > fleeRange) {
            // Nobody close: it stands and gets its breath back.
            breath = std::min(breathSeconds, breath + recoverRate * dt);
            return;
        }
        const float pace = breath > 0 ? 1.0f : tiredShare;
        breath = std::max(0.0f, breath - dt);
        wantYaw = math::Heading(dir.x, dir.z);
        speed = full * pace * TurnSlowdown(wantYaw);
        return;
    }
    if (Retreating()) {
        // Hull to the target, backing off while the gun still works; out of range it holds.
        speed = dist < fireRange * Weather::VisibilityMul() ? -kReverseShare * full : 0;
        return;
    }
    if (difficulty != Difficulty::Easy) {
        // A quarry that runs from whoever comes within its flight range is stalked: the hunter
        // stops just outside that range, as long as its gun reaches from there.
        const Health* t = target.Get();
        const EnemyAI* quarry = t ? t->Get<EnemyAI>() : nullptr;
        const float standOff = quarry && quarry->Fleeing() ? quarry->fleeRange + kStalkMargin : 0;
        if (standOff > stopRange && standOff < fireRange * Weather::VisibilityMul()) {
            if (dist > standOff) speed = full;
            return;
        }
    }
    if (dist > stopRange) {
        speed = full;
        return;
    }
    if (difficulty != Difficulty::Hard || !hasBearing) return;
    // Circle: along the tangent, turned in or out to hold kCircleRange x stopRange.
    const Vec3 radial(dx / dist, 0, dz / dist);
    const Vec3 tangent(radial.z * circleSide, 0, -radial.x * circleSide);
    const float r0 = kCircleRange * stopRange;
    const Vec3 dir = tangent + radial * math::Clamp(2 * (dist - r0) / std::max(r0, 1.0f), -1.5f, 1.5f);
    wantYaw = math::Heading(dir.x, dir.z);
    // No faster than the hull can turn on that circle.
    speed = std::min(kCircleShare * full, 0.8f * turnSpeed * math::kDeg2Rad * r0) * TurnSlowdown(wantYaw);
}

bool EnemyAI::Detouring() const {
    return GetTime().Now() < detourUntil;
}

void EnemyAI::Unstick(Vec3 pos, float dist, float& wantYaw, float& speed) {
    const double now = GetTime().Now();
    const float dt = GetTime().FixedDeltaTime();
    const float full = moveSpeed * (modules ? modules->SpeedMul() : 1.0f);
    if (now < detourUntil) {
        wantYaw += detourSide * detourAngle;
        speed = full * TurnSlowdown(wantYaw);
        checkPos = pos;
        checkTime = now;
        wantedTravel = 0;
        return;
    }
    bool stuck = false;
    // Only driving the way the hull points counts: turning on the spot is no sign of being stuck.
    if (std::abs(math::DeltaAngle(yaw, wantYaw)) < 30) wantedTravel += std::abs(speed) * dt;
    if (now - checkTime >= stuckCheckSeconds) {
        const float moved = std::hypot(pos.x - checkPos.x, pos.z - checkPos.z);
        stuck = wantedTravel > 2 && moved < std::max(0.5f, 0.1f * wantedTravel);
        checkPos = pos;
        checkTime = now;
        wantedTravel = 0;
    }
    // The artillery's lob needs no line of sight.
    if (!noFire && mount != Mount::Artillery && dist <= fireRange * Weather::VisibilityMul()) {
        if (now >= nextSightCheck) {
            constexpr float kEvery = 0.5f;
            nextSightCheck = now + kEvery;
            sightless = HasLineOfSight() ? 0 : sightless + kEvery;
        }
    } else {
        sightless = 0;
    }
    if (!stuck && sightless < sightlessSeconds) return;
    detourSide = -detourSide;
    detourUntil = now + detourSeconds;
    sightless = 0;
    wantYaw += detourSide * detourAngle;
    speed = full * TurnSlowdown(wantYaw);
}

float EnemyAI::TurnSlowdown(float wantYaw) const {
    // Slower while the hull is still turning round, so that the turn is tight enough.
    const float off = std::abs(math::DeltaAngle(yaw, wantYaw)) * math::kDeg2Rad;
    return math::Clamp(std::cos(off), kTurnShare, 1.0f);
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
    advice.hasTarget = t != nullptr;
    if (!t) advice = Advice{};
    if (!t || !body) return;

    const float dt = GetTime().FixedDeltaTime();
    const Vec3 tp = t->GetTransform().Position();
    const float dx = tp.x - pos.x, dz = tp.z - pos.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    const bool immobile = Immobile();

    TrackTarget(dt);

    Vec3 velocity(0);
    float speed = 0;
    float want = yaw;
    if (!immobile) {
        Steer(pos, dx, dz, dist, want, speed);
        if (OwnMount()) SteerMount(dist, want, speed);
        if (difficulty != Difficulty::Easy) Unstick(pos, dist, want, speed);
        const float step = turnSpeed * dt;
        if (std::abs(math::DeltaAngle(yaw, want)) <= step)
            yaw = want;
        else
            yaw = math::MoveTowardsAngle(yaw, want, step);
    }
    if (advisory) {
        // The driver steers the hull itself; yaw follows the hull so that the next step's
        // turn-slowdown compares against where the hull really points.
        const Vec3 f = GetTransform().Forward();
        advice.driveYaw = want;
        advice.driveSpeed = immobile ? 0 : speed;
        yaw = math::Heading(f.x, f.z);
        return;
    }
    const Vec3 fwd = math::HeadingDir(yaw);
    if (!immobile) {
        if (speed > 0) speed *= MapBuilder::TerrainSpeedMul(pos, fwd);
        if (speed < 0) speed *= MapBuilder::TerrainSpeedMul(pos, -fwd);
        velocity = fwd * speed + TankRegistry::Separation(myHealth.Get(), pos, separationRadius) * separation;
    }

    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
    const TankPhysics::GroundStep g = TankPhysics::FollowGround(GetScene(), body, pos, velocity * dt);
    body->MovePosition(Vec3(g.position.x, g.hoverHeight, g.position.z));
    // A circling tank that meets the edge turns round the other way.
    if (difficulty == Difficulty::Hard && dist <= stopRange &&
        std::max(std::abs(g.position.x), std::abs(g.position.z)) >= kPlayLimit - 0.01f)
        circleSide = -circleSide;
    body->MoveRotation(
        StepRotation(body->Rotation(), TankPhysics::AlignedRotation(g.normal, yaw), kAlignRate * dt));
}

void EnemyAI::Update() {
    if (!Active()) return;
    Health* t = target.Get();
    eng::SceneObject* tur = turret.Get();
    if (!t) jet.Stop();
    if (!t || !tur) return;
    eng::Transform& tt = tur->GetTransform();
    const Vec3 tp = t->GetTransform().Position();
    const Vec3 from = tt.Position();
    const float dx = tp.x - from.x, dz = tp.z - from.z;
    if (dx * dx + dz * dz < 0.01f) return;
    const float dt = GetTime().DeltaTime();
    const TankModules* m = modules.Get();
    const float turretStep = turretTurnSpeed * (m ? m->TurretMul() : 1.0f) * dt;
    const float gunStep = gunPitchSpeed * (m ? m->GunMul() : 1.0f) * dt;
    eng::SceneObject* g = gun.Get();

    if (OwnMount()) {
        UpdateMount(tt, dx, dz, dt);
        return;
    }
    if (difficulty == Difficulty::Easy) {
        tt.SetRotation(math::RotateTowards(tt.Rotation(), math::Euler(0, math::Heading(dx, dz), 0), turretStep));
        if (g) {
            eng::Transform& gt = g->GetTransform();
            gt.SetLocalRotation(math::RotateTowards(gt.LocalRotation(), eng::Quat(1, 0, 0, 0), gunStep));
        }
        if (noFire) return;
        TryFire(std::sqrt(dx * dx + dz * dz), Vec3(dx, 0, dz), true);
        return;
    }

    // Laid on the aim point, off by this shot's error; the error shrinks to a fifth while the
    // target has stood still for steadyTime.
    const Vec3 aim = AimPoint();
    const float err = aimError * (1 - 0.8f * std::min(1.0f, targetStill / std::max(steadyTime, 0.01f)));
    const float ax = aim.x - from.x, az = aim.z - from.z;
    const float heading = (ax * ax + az * az > 0.01f ? math::Heading(ax, az) : math::Heading(dx, dz)) + errYaw * err;
    if (!advisory) tt.SetRotation(math::RotateTowards(tt.Rotation(), math::Euler(0, heading, 0), turretStep));
    bool laid = true;
    float elevation = 0;
    if (g) {
        eng::Transform& gt = g->GetTransform();
        elevation = GunElevation(aim, err);
        const eng::Quat wantGun = math::Euler(-elevation, 0, 0);
        if (!advisory) gt.SetLocalRotation(math::RotateTowards(gt.LocalRotation(), wantGun, gunStep));
        laid = math::Angle(gt.LocalRotation(), wantGun) < kGunLaid;
    }
    advice.aimYaw = heading;
    advice.aimElevation = elevation;
    advice.fire = false;
    if (noFire) return;
    if (advisory) {
        // The tank's own gun keeps its reload; the brain only says when the shot is on.
        advice.fire = CanFire(std::sqrt(dx * dx + dz * dz), math::HeadingDir(heading), laid, false);
        return;
    }
    if (TryFire(std::sqrt(dx * dx + dz * dz), math::HeadingDir(heading), laid)) RollAimError();
}

bool EnemyAI::CanFire(float dist, Vec3 want, bool gunLaid, bool reloading) const {
    if (dist > fireRange * Weather::VisibilityMul()) return false;
    if (reloading || !gunLaid) return false;
    const Vec3 f = turret->GetTransform().Forward();
    if (math::Length(f) * math::Length(want) >= 1e-15f && math::Angle(f, want) >= kPointTolerance) return false;
    return HasLineOfSight() && muzzle.Get();
}

bool EnemyAI::TryFire(float dist, Vec3 want, bool gunLaid) {
    const double now = GetTime().Now();
    if (!CanFire(dist, want, gunLaid, now - lastFireTime < fireCooldown)) return false;
    eng::SceneObject* mz = muzzle.Get();
    lastFireTime = now;
    if (TankAudio* a = tankAudio.Get()) a->PlayShot();
    const Team team = myHealth ? myHealth->team : Team::Enemy;
    const eng::Color tracer =
        team == Team::Player ? eng::Color{1, 0.9f, 0.3f, 1} : eng::Color{1, 0.35f, 0.1f, 1};
    Projectile::Fire(mz->GetTransform(), team, &Object(), eng::Random::Range(damageMin, damageMax),
                     projectileSpeed, tracer, 0, ShellType::AP);
    return true;
}

}  // namespace game
