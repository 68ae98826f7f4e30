// The tank brain's guns that are not in a turret (Normal and Hard): the tank destroyer's gun fixed
// in the hull, the artillery's lobbed shell and the flamethrower's jet.
#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/ai/EnemyAI.h"
#include "game/sound/TankAudio.h"
#include "game/tank/Health.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/Projectile.h"
#include "game/world/Weather.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {

constexpr float kTankHalfWidth = 1.2f;  // metres: about half a tank's width, seen from any side
constexpr float kLeastArc = 0.75f;      // degrees: a hull-laid gun is laid at least this close
constexpr float kGunLaid = 1.5f;        // degrees from the wanted elevation to count as laid
constexpr float kPivotAngle = 20;      // degrees off beyond which a hull-laid gun's tank stops to turn
constexpr eng::Color kArcShellColor{1, 0.7f, 0.2f, 1};

float FlatHeading(Vec3 v, float otherwise) {
    return v.x * v.x + v.z * v.z > 0.0001f ? math::Heading(v.x, v.z) : otherwise;
}

}  // namespace

void EnemyAI::FitMount(const TankStats& s) {
    mount = s.artillery       ? Mount::Artillery
            : s.tankDestroyer ? Mount::Casemate
            : s.flame         ? Mount::Flame
                              : Mount::Turret;
    if (s.splash > 0) splash = s.splash;
    flameRange = s.flameRange;
    flameDamage = s.flameDamage;
}

void EnemyAI::OnDisable() {
    jet.Stop();
}

float EnemyAI::TargetArc(float dist, float halfWidth, float least) {
    const float arc = math::kRad2Deg * std::atan2(halfWidth, std::max(dist, 0.01f));
    return math::Clamp(arc, least, kPointTolerance);
}

bool EnemyAI::HullOn(float heading, float tolerance) const {
    const Vec3 f = GetTransform().Forward();
    return std::abs(math::DeltaAngle(FlatHeading(f, heading), heading)) < tolerance;
}

void EnemyAI::CentreTurret(eng::Transform& turretT, float turretStep) const {
    turretT.SetLocalRotation(math::RotateTowards(turretT.LocalRotation(), eng::Quat(1, 0, 0, 0), turretStep));
}

bool EnemyAI::LayGun(float elevation, float gunStep) {
    eng::SceneObject* g = gun.Get();
    if (!g) return true;
    eng::Transform& gt = g->GetTransform();
    const eng::Quat want = math::Euler(-elevation, 0, 0);
    if (!advisory) gt.SetLocalRotation(math::RotateTowards(gt.LocalRotation(), want, gunStep));
    return math::Angle(gt.LocalRotation(), want) < kGunLaid;
}

void EnemyAI::SteerMount(float dist, float& wantYaw, float& speed) const {
    if (Fleeing() || mount == Mount::Turret || mount == Mount::Flame) return;
    const bool artillery = mount == Mount::Artillery;
    const float reach = (artillery ? lobRange : fireRange) * Weather::VisibilityMul();
    // The artillery stops far off; neither circles, since a turning hull cannot lay the gun.
    const float hold = artillery ? std::max(stopRange, holdShare * reach) : stopRange;
    if (!Retreating() && dist <= hold) speed = 0;
    if (!mountYawSet || dist > reach) return;
    wantYaw = mountYaw;
    // In reach it pivots on the spot to lay the gun first, rather than circle the target at
    // full speed, and closes in once the hull is nearly on it.
    if (std::abs(math::DeltaAngle(yaw, wantYaw)) > kPivotAngle) speed = 0;
    speed *= TurnSlowdown(wantYaw);
}

void EnemyAI::UpdateMount(eng::Transform& turretT, float dx, float dz, float dt) {
    const TankModules* m = modules.Get();
    const float turretStep = turretTurnSpeed * (m ? m->TurretMul() : 1.0f) * dt;
    const float gunStep = gunPitchSpeed * (m ? m->GunMul() : 1.0f) * dt;
    const float err = aimError * (1 - 0.8f * std::min(1.0f, targetStill / std::max(steadyTime, 0.01f)));
    const float dist = std::sqrt(dx * dx + dz * dz);
    advice.fire = false;
    advice.lob = false;
    switch (mount) {
        case Mount::Casemate: UpdateCasemate(turretT, dist, err, turretStep, gunStep); break;
        case Mount::Artillery: UpdateArtillery(turretT, dist, err, turretStep, gunStep); break;
        case Mount::Flame: UpdateFlame(turretT, dist, err, turretStep, gunStep, dt); break;
        case Mount::Turret: break;
    }
}

void EnemyAI::UpdateCasemate(eng::Transform& turretT, float dist, float err, float turretStep, float gunStep) {
    // The hull is the traverse: the heading to lay it on goes to the steering.
    const Vec3 aim = AimPoint();
    const Vec3 from = turretT.Position();
    const float heading = FlatHeading(aim - from, yaw) + errYaw * err;
    mountYaw = heading;
    mountYawSet = true;
    if (!advisory) CentreTurret(turretT, turretStep);
    const float elevation = GunElevation(aim, err);
    const bool laid = LayGun(elevation, gunStep);
    advice.aimYaw = heading;
    advice.aimElevation = elevation;
    if (noFire) return;
    // Laid when the hull points within the target's own width, not the turret's looser 6 degrees.
    const bool on = HullOn(heading, TargetArc(dist, kTankHalfWidth, kLeastArc));
    if (advisory) {
        advice.fire = on && CanFire(dist, Vec3(0), laid, false);
        return;
    }
    if (on && TryFire(dist, Vec3(0), laid)) RollAimError();
}

void EnemyAI::UpdateArtillery(eng::Transform& turretT, float dist, float err, float turretStep, float gunStep) {
    const Health* t = target.Get();
    const eng::SceneObject* mz = muzzle.Get();
    const Vec3 from = mz ? mz->GetTransform().Position() : BodyPosition() + Vec3(0, 1.2f, 0);
    const Vec3 centre = CentreOf(*t);
    Vec3 aim = centre;
    Vec3 vel;
    bool solved = ArtilleryController::SolveLaunch(from, aim, arcSpeed, vel);
    if (difficulty == Difficulty::Hard && solved) {
        // Lead by the lob's own flight time, which is long.
        for (int i = 0; i < 2; ++i) {
            const float flat = std::max(std::sqrt(vel.x * vel.x + vel.z * vel.z), 0.1f);
            const float flight = std::hypot(aim.x - from.x, aim.z - from.z) / flat;
            aim = centre + Vec3(targetVelocity.x, 0, targetVelocity.z) * flight;
            ArtilleryController::SolveLaunch(from, aim, arcSpeed, vel);
        }
    }
    // The aim error lands as a miss on the ground, across and along the line of fire.
    const Vec3 line(aim.x - from.x, 0, aim.z - from.z);
    const float len = math::Length(line);
    if (len > 0.1f) {
        const Vec3 along = line / len;
        const Vec3 across(along.z, 0, -along.x);
        const float miss = len * err * math::kDeg2Rad;
        aim += across * (errYaw * miss) + along * (errPitch * miss);
    }
    solved = ArtilleryController::SolveLaunch(from, aim, arcSpeed, vel);
    const float heading = FlatHeading(vel, yaw);
    mountYaw = heading;
    mountYawSet = solved;
    if (!advisory) CentreTurret(turretT, turretStep);
    const float elevation = math::kRad2Deg * std::atan2(vel.y, std::sqrt(vel.x * vel.x + vel.z * vel.z));
    LayGun(elevation, gunStep);  // the look of it: the shell leaves at the solved velocity
    const bool inReach = solved && dist <= lobRange * Weather::VisibilityMul();
    advice.aimYaw = heading;
    advice.aimElevation = math::Clamp(elevation, -minDepression, maxElevation);
    advice.lob = inReach;
    advice.lobPoint = aim;
    if (noFire || !inReach) return;
    const bool on = HullOn(heading, TargetArc(dist, kTankHalfWidth, kLeastArc));
    if (advisory) {
        advice.fire = on;
        return;
    }
    const double now = GetTime().Now();
    if (!on || now - lastFireTime < fireCooldown) return;
    lastFireTime = now;
    if (TankAudio* a = tankAudio.Get()) a->PlayBoom();
    const Team team = myHealth ? myHealth->team : Team::Enemy;
    Projectile::FireArc(GetScene(), from, vel, team, &Object(), 0.5f * eng::Random::Range(damageMin, damageMax), splash,
                        kArcShellColor);
    RollAimError();
}

void EnemyAI::UpdateFlame(eng::Transform& turretT, float dist, float err, float turretStep, float gunStep,
                          float dt) {
    // The jet flies straight: laid on the target's centre, no drop, no lead, but high enough that
    // its breadth clears the ground under the target instead of burning into it.
    const Health* t = target.Get();
    Vec3 aim = CentreOf(*t);
    if (const eng::Collider* c = t->Get<eng::Collider>(); c && c->Enabled())
        aim.y = std::max(aim.y, c->WorldBounds().min.y + FlameJet::kRadius + 0.1f);
    const Vec3 from = turretT.Position();
    const float heading = FlatHeading(aim - from, yaw) + errYaw * err;
    if (!advisory) turretT.SetRotation(math::RotateTowards(turretT.Rotation(), math::Euler(0, heading, 0), turretStep));
    const float elevation = GunElevation(aim, err);
    const bool laid = LayGun(elevation, gunStep);
    advice.aimYaw = heading;
    advice.aimElevation = elevation;
    const Vec3 f = turretT.Forward();
    const float arc = TargetArc(dist, kTankHalfWidth + FlameJet::kRadius, kLeastArc);
    const bool on = std::abs(math::DeltaAngle(FlatHeading(f, heading), heading)) < arc;
    const float reach = std::min(flameRange, fireRange * Weather::VisibilityMul());
    const bool burn = !noFire && dist <= reach && laid && on && muzzle.Get() && HasLineOfSight();
    advice.fire = burn;
    if (advisory) return;
    const Team team = myHealth ? myHealth->team : Team::Enemy;
    jet.Run(GetScene(), muzzle ? &muzzle->GetTransform() : nullptr, &Object(), team, flameDamage, flameRange, burn, dt,
            GetTime().Now());
}

}  // namespace game
