/*
 * Turns the player's commands into turret movement and fire. Each frame Update cools the gun,
 * applies zoom and lock, settles the wanted yaw and elevation, and lets ApplyAim move the parts
 * towards them at limited speed. It then takes one of three fire paths: flame jet, magazine or
 * single shot. Both shell paths end in Launch, which adds heat; heat widens the spread of later
 * shots and lengthens the single-shot cooldown, but not a magazine reload. Start must run first,
 * since it finds the tank's parts and fills the magazine.
 */
#include "game/weapons/TurretController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameState.h"
#include "game/hangar/SettingsData.h"
#include "game/input/TankInput.h"
#include "game/sound/TankAudio.h"
#include "game/tank/Health.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankModules.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/ShotEvents.h"
#include "game/world/Mats.h"

namespace game {
namespace {

// Turns `from` towards `to` by at most `maxDegrees`.
eng::Quat StepTowards(eng::Quat from, eng::Quat to, float maxDegrees) {
    // A quaternion and its negative are the same rotation, so the absolute value measures the
    // shorter way round.
    const float dot = std::abs(from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w);
    // Rounding can push the dot product just over 1, where acos gives NaN.
    const float angle = 2 * std::acos(std::min(dot, 1.0f)) * eng::math::kRad2Deg;
    if (dot > 0.999999f || angle == 0) return to;
    // The fraction of the remaining angle allowed this step: with 30 degrees to go and 0.6
    // allowed, 0.02. Capping at 1 prevents overshoot.
    return eng::math::Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float WorldHeading(const eng::Transform& t) {
    const eng::Vec3 f = t.Forward();
    return eng::math::Heading(f.x, f.z);
}

}  // namespace

double TurretController::Now() const {
    return GetTime().Now();
}

float TurretController::ReloadMul() const {
    return modules ? modules->ReloadMul() : 1.0f;
}

bool TurretController::GunnerDown() const {
    return crew && crew->GunnerDown();
}

float TurretController::Magnification() const {
    // Runs from 1x to 7.5x; a zoom of 0.45 gives about 3.9x.
    return 1 + 6.5f * std::clamp(zoom01, 0.0f, 1.0f);
}

float TurretController::MagReload() const {
    return (drum ? drumReload : doubleReloadTime) * ReloadMul();
}

float TurretController::Cooldown() const {
    // Uses the present heat, so the cooldown shrinks as the gun cools: 1.3 s becomes 2.34 s at
    // full heat, before any module penalty.
    return fireCooldown * ReloadMul() * (1 + 0.8f * heat);
}

float TurretController::ReloadProgress() const {
    if (Magazine()) {
        if (!reloading) return 1;
        const float total = MagReload();
        if (total <= 0) return 1;
        // The finish time was fixed when the reload began, but the total follows the modules'
        // present state. Damage or repair midway therefore moves the progress shown, not the
        // finish. The times are subtracted as doubles before narrowing, to keep precision late in
        // a long game.
        return std::clamp(1.0f - static_cast<float>(reloadDoneTime - Now()) / total, 0.0f, 1.0f);
    }
    const float cd = Cooldown();
    if (cd <= 0) return 1;
    return std::clamp(static_cast<float>(Now() - lastFireTime) / cd, 0.0f, 1.0f);
}

float TurretController::ReloadSecondsLeft() const {
    if (Magazine()) return reloading ? std::max(0.0f, static_cast<float>(reloadDoneTime - Now())) : 0.0f;
    return std::max(0.0f, (1 - ReloadProgress()) * Cooldown());
}

void TurretController::CycleShell() {
    if (!flame) Shell = ShellInfo::Next(Shell);
}

void TurretController::ReleaseCursor(eng::Input& in) {
    in.SetCursorLocked(false);
    in.SetCursorVisible(true);
}

void TurretController::ToggleLock() {
    // An existing lock is dropped first, whatever is under the sight; picking another target takes
    // a second press.
    if (lockTarget) {
        lockTarget.Reset();
        return;
    }
    eng::Camera* cam = eng::Camera::Main(GetScene());
    if (!cam) return;
    const eng::Ray ray = cam->ScreenPointToRay(GetInput().ScreenSize() * 0.5f);
    eng::RaycastHit hit;
    if (!GetScene().System<eng::PhysicsWorld>().Raycast(ray.origin, ray.direction, kLockRange, hit)) return;
    Health* h = hit.object ? hit.object->GetInParent<Health>() : nullptr;
    // Keeps the object that holds the Health, not the part the ray struck, because Update looks
    // for Health directly on the lock target.
    if (h && h->team != Team::Player && h->current > 0) lockTarget = &h->Object();
}

void TurretController::Start() {
    // Begins at the turret's present heading, so it does not swing round on the first frame.
    lookYaw = turret ? WorldHeading(turret->GetTransform()) : 0;
    tankAudio = Object().Get<TankAudio>();
    modules = Object().Get<TankModules>();
    crew = Object().Get<TankCrew>();
    commands = Object().Get<TankCommands>();
    ammo = drum ? drumSize : doubleBarrel ? 2 : 1;
    lookSensitivity = SettingsData::AimFactor();
    sightSensitivity = SettingsData::ScopeFactor();
}

void TurretController::OnDisable() {
    ReleaseCursor(GetInput());
}

void TurretController::Update() {
    eng::Input& in = GetInput();
    // Returning here also stops cooling, aiming and reload handling until play resumes.
    if (!GameState::IsPlaying()) {
        ReleaseCursor(in);
        return;
    }
    const float dt = GetTime().DeltaTime();
    const TankCommand cmd = TankCommands::ReadFor(commands.Get(), in);
    heat = std::max(0.0f, heat - kCoolRate * dt);
    if (cmd.nextShell) CycleShell();
    if (cmd.cockpit) ToggleCockpit();
    // Toggles the sight. Zooming in goes to at least the threshold, so IsSighting is sure to
    // become true.
    if (cmd.sightPressed) zoom01 = zoom01 >= sightThreshold ? 0 : std::max(sightThreshold, 0.7f);
    if (std::abs(cmd.zoom) > 0.0001f) zoom01 = std::clamp(zoom01 + cmd.zoom * zoomStep, 0.0f, 1.0f);
    if (cmd.turretLock) ToggleLock();
    if (!TankInput::TA()) {
        in.SetCursorLocked(true);
        in.SetCursorVisible(false);
    }
    // Look input slows as the zoom grows: at full zoom only 40 % of the sight sensitivity is left,
    // 0.56 for 1.4.
    const float sens =
        IsSighting() ? sightSensitivity * (1 - 0.6f * std::clamp(zoom01, 0.0f, 1.0f)) : lookSensitivity;
    if (cmd.aimSet) {
        lookYaw = cmd.aimYaw;
        gunElevation = cmd.aimElevation;
    }
    lookYaw += sens * cmd.lookX;

    // The lock overrides yaw only; elevation stays with the player. It ends when the target has no
    // hit points left.
    if (lockTarget) {
        Health* h = lockTarget->Get<Health>();
        if (!h || h->current <= 0) {
            lockTarget.Reset();
        } else if (turret) {
            const eng::Vec3 d = lockTarget->GetTransform().Position() - turret->GetTransform().Position();
            // Almost straight above or below the turret there is no usable heading, so the old one
            // is kept.
            if (d.x * d.x + d.z * d.z > 0.01f) lookYaw = eng::math::Heading(d.x, d.z);
        }
    }
    // Done after look input and lock, so neither can exceed the arc. The offset is wrapped to
    // -180..180 first: hull 350 and look 20 give 30, not -330, and a limit of 15 then yields 365,
    // the same heading as 5.
    if (yawLimit > 0) {
        const float hull = WorldHeading(owner ? owner->GetTransform() : GetTransform());
        float rel = eng::math::Repeat(lookYaw - hull, 360);
        if (rel > 180) rel -= 360;
        lookYaw = hull + std::clamp(rel, -yawLimit, yawLimit);
    }
    gunElevation = std::clamp(gunElevation + sens * cmd.lookY, -minDepression, maxElevation);
    camPitch = std::clamp(18 - gunElevation, camPitchMin, camPitchMax);
    ApplyAim(dt);

    if (flame) {
        // Called every frame, also when not firing, so the jet is told when to stop.
        FlameFire(cmd.fireHeld && !GunnerDown());
    } else if (Magazine()) {
        // With the gunner down the magazine is not handled at all: an empty one neither starts a
        // reload nor refills until he is back.
        if (!GunnerDown()) HandleMagFire(cmd);
    } else {
        // A press is kept until the gun can fire, so a tap shorter than a frame, or one made
        // while reloading, still fires once.
        if (cmd.firePressed) firePending = true;
        if (!GunnerDown() && (cmd.fireHeld || firePending) && ReloadProgress() >= 1) {
            firePending = false;
            FireSingle();
        }
    }
}

void TurretController::ApplyAim(float dt) {
    const float turretMul = modules ? modules->TurretMul() : 1.0f;
    const float gunMul = modules ? modules->GunMul() : 1.0f;
    if (turret) {
        eng::Transform& t = turret->GetTransform();
        t.SetRotation(
            StepTowards(t.Rotation(), eng::math::Euler(0, lookYaw, 0), turretTurnSpeed * turretMul * dt));
    }
    if (gun) {
        eng::Transform& g = gun->GetTransform();
        g.SetLocalRotation(StepTowards(g.LocalRotation(), eng::math::Euler(-gunElevation, 0, 0),
                                       gunPitchSpeed * gunMul * dt));
    }
}

// A fresh press fires at once; only holding fire waits for the spacing between shots. Reloading
// begins on the first call after the last round has gone, and a press made meanwhile is not
// remembered, unlike with a single-shot gun.
void TurretController::HandleMagFire(const TankCommand& cmd) {
    const double now = Now();
    if (ammo > 0) {
        if (cmd.firePressed || (cmd.fireHeld && now - lastFireTime >= MagInterShot())) FireOne();
        return;
    }
    if (!reloading) {
        reloading = true;
        reloadDoneTime = now + MagReload();
    }
    if (now >= reloadDoneTime) {
        ammo = MagCapacity();
        reloading = false;
    }
}

void TurretController::FireOne() {
    // The barrels alternate, starting with muzzle2; without one, every shot leaves from muzzle.
    eng::SceneObject* from = (doubleBarrel && !nextBarrel && muzzle2) ? muzzle2.Get() : muzzle.Get();
    nextBarrel = !nextBarrel;
    --ammo;
    lastFireTime = Now();
    if (tankAudio) tankAudio->PlayShot();
    if (from) Launch(*from);
}

void TurretController::FireSingle() {
    lastFireTime = Now();
    if (tankAudio) tankAudio->PlayShot();
    if (muzzle) Launch(*muzzle);
}

void TurretController::Launch(eng::SceneObject& from) {
    const float dmg = eng::Random::Range(damageMin, damageMax);
    // The spread uses the heat before this shot: a cold gun fires true, and a second shot at heat
    // 0.18 may stray by 0.72 degrees. The damage passed on is the plain roll, without the shell
    // type's multiplier.
    Projectile::Fire(from.GetTransform(), Team::Player, owner.Get(), dmg, projectileSpeed,
                     ShellInfo::Tracer(Shell), heat * kSpreadAtHeat, Shell);
    heat = std::min(1.0f, heat + kHeatPerShot);
}

void TurretController::FlameFire(bool firing) {
    flameJet.Run(GetScene(), muzzle ? &muzzle->GetTransform() : nullptr, owner.Get(), Team::Player, flameDamage,
                 flameRange, firing, GetTime().DeltaTime(), Now());
}

}  // namespace game
