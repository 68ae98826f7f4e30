/*
 * Turns commands into hull motion in the physics step, while the mode switch is read in Update.
 * FixedUpdate picks DriveStep or, under the artillery sight, AimingStep; both smooth the speed,
 * slide along the heading, sample the ground and then set position and rotation targets. They
 * share yaw, currentSpeed and speedVel, so a change between them carries the motion on. Falling
 * and landing damage are handled in DriveStep.
 */
#include "game/tank/TankController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/GameState.h"
#include "game/sound/Sfx.h"
#include "game/tank/Health.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankPhysics.h"
#include "game/weapons/Debris.h"
#include "game/world/MapBuilder.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {

// Rotations closer than this to their target are left alone, degrees.
constexpr float kAlignDeadZone = 0.16f;
// Speeds this close to zero count as standing for the choice of smoothing time, m/s.
constexpr float kStanding = 0.05f;

bool BattleRunning() {
    return GameState::IsPlaying();
}

}  // namespace

void TankController::OnCreate() {
    rb = Get<eng::RigidBody>();
    damage = Get<TankDamage>();
    modules = Get<TankModules>();
    crew = Get<TankCrew>();
    health = Get<Health>();
    commands = Get<TankCommands>();
}

void TankController::Start() {
    const Vec3 f = GetTransform().Forward();
    // Takes the heading from the placed hull; starting at 0 would make the first steps turn the
    // tank away from its spawn direction.
    yaw = math::Heading(f.x, f.z);
    if (eng::RigidBody* body = rb.Get()) TankPhysics::IgnoreGroundContacts(*body);
}

void TankController::Update() {
    // The press lasts one frame, and a frame may hold no physics step or several, so reading it in
    // FixedUpdate could miss it or toggle twice.
    if (BattleRunning() && TankCommands::ReadFor(commands.Get(), GetInput()).engineMode) ToggleMode();
}

void TankController::ToggleMode() {
    if (wheeled)
        wheelMode = 1 - wheelMode;
    else if (engineModes)
        megaMode = !megaMode;
}

bool TankController::Immobilised() const {
    if (const TankDamage* d = damage.Get(); d && (d->LeftBroken() || d->RightBroken() || d->Repairing()))
        return true;
    if (const TankModules* m = modules.Get(); m && (m->EngineDead() || m->Repairing())) return true;
    if (const TankCrew* c = crew.Get(); c && c->DriverDown()) return true;
    return false;
}

float TankController::SpeedMul() const {
    const TankModules* m = modules.Get();
    return m ? m->SpeedMul() : 1;
}

void TankController::FixedUpdate() {
    if (!BattleRunning() || !rb) return;
    const float dt = GetTime().FixedDeltaTime();
    if (aimingOverride)
        AimingStep(dt);
    else
        DriveStep(dt);
}

// Picks the smoothing time by whether the throttle works with the motion. At 5 m/s with throttle
// -1 the signs differ, so brakeTime applies until the speed is within kStanding of zero, then
// accelTime takes over for reversing. Zero throttle uses brakeTime. speedVel is the smoothing
// state and must persist between steps.
void TankController::SmoothSpeed(float throttle, float top, float dt) {
    const float target = throttle * top;
    const bool sameSign = (target >= 0) == (currentSpeed >= 0);
    const bool accelerating = throttle != 0 && (std::abs(currentSpeed) <= kStanding || sameSign);
    currentSpeed = math::SmoothDamp(currentSpeed, target, speedVel, accelerating ? accelTime : brakeTime, dt);
}

// Moves along yaw, not the body's tilted rotation, which may still lag behind: 7 m/s over 0.02 s
// asks for 0.14 m. Only computes the new spot; the caller moves the body.
Vec3 TankController::SlideAndSample(Vec3 pos, float dt, Vec3& normal, float& ground) {
    const TankPhysics::GroundStep g =
        TankPhysics::FollowGround(GetScene(), rb.Get(), pos, math::HeadingDir(yaw) * (currentSpeed * dt));
    normal = g.normal;
    ground = g.hoverHeight;
    return g.position;
}

void TankController::RotateToward(eng::Quat target, float dt) {
    eng::RigidBody* body = rb.Get();
    const eng::Quat current = body->Rotation();
    if (math::Angle(current, target) < kAlignDeadZone) return;
    body->MoveRotation(math::RotateTowards(current, target, alignSpeed * dt));
}

void TankController::DriveStep(float dt) {
    eng::RigidBody* body = rb.Get();
    const TankCommand cmd = TankCommands::ReadFor(commands.Get(), GetInput());
    const bool stuck = Immobilised();
    const float throttle = stuck ? 0 : cmd.throttle;
    const float steer = stuck ? 0 : cmd.steering;

    float top = maxForwardSpeed;
    float k = 1;
    if (wheeled) {
        if (wheelMode == 1)
            top += megaSpeedBonus;
        else
            k = 3;
    }
    if (engineModes && megaMode) top *= megaMultiplier;
    top *= SpeedMul();
    const Vec3 pos = body->Position();
    const float g = MapBuilder::TerrainSpeedMul(pos, math::HeadingDir(yaw));
    // The terrain factor slows or speeds forward travel only. Reverse replaces top altogether,
    // dropping the mode bonuses and SpeedMul applied above.
    if (throttle >= 0)
        top *= g;
    else
        top = maxReverseSpeed;

    SmoothSpeed(throttle, top, dt);
    smoothSteer = math::SmoothDamp(smoothSteer, steer, steerVel, steerSmoothTime, dt);

    float rate = k * turnSpeed;
    // Wheels need rolling speed to turn. With a forward limit of 7 m/s the full rate comes at 2.45
    // m/s, half of it at 1.225 and none at rest. The 0.5 floor keeps the divisor above zero for
    // very slow tanks.
    if (wheeled) rate *= math::Clamp(std::abs(currentSpeed) / std::max(0.35f * maxForwardSpeed, 0.5f), 0, 1);
    yaw += smoothSteer * rate * dt * (throttle < 0 ? -1.0f : 1.0f);

    // Tanks are placed, not pushed: whatever a contact gave the body is dropped.
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));

    Vec3 normal;
    float ground = 0;
    const Vec3 next = SlideAndSample(pos, dt, normal, ground);
    // Both heights include the hover, so their difference is the real drop. A drop of 0.5 m is
    // followed at once, one of 0.8 m starts a fall from the present height.
    if (!airborne && pos.y - ground > kStepDown) {
        airborne = true;
        fallVel = 0;
        fallStartY = pos.y;
    }
    if (airborne) {
        fallVel -= kFallGravity * dt;
        const float y = pos.y + fallVel * dt;
        // Still above the ground: keep the sideways travel, turn level and skip the ground snap
        // below, which would end the fall at once.
        if (y > ground) {
            body->MovePosition(Vec3(next.x, y, next.z));
            RotateToward(math::Euler(0, yaw, 0), dt);
            return;
        }
        airborne = false;
        fallVel = 0;
        // Measured from the height where the fall began, not from the last step, so the whole drop
        // counts.
        ApplyFallDamage(fallStartY - ground);
    }
    body->MovePosition(Vec3(next.x, ground, next.z));
    RotateToward(TankPhysics::AlignedRotation(normal, yaw), dt);
}

void TankController::AimingStep(float dt) {
    eng::RigidBody* body = rb.Get();
    const float throttle =
        bodyMove && !Immobilised() ? TankCommands::ReadFor(commands.Get(), GetInput()).throttle : 0;
    // Steering input is ignored here; the hull turns toward the sight's heading at turnSpeed, with
    // or without bodyMove. Mode bonuses and the terrain factor do not apply to the speed either.
    yaw = math::MoveTowardsAngle(yaw, aimYaw, turnSpeed * dt);
    if (std::abs(math::DeltaAngle(yaw, aimYaw)) < 1e-4f) yaw = aimYaw;
    const float top = throttle >= 0 ? maxForwardSpeed * SpeedMul() : maxReverseSpeed;
    SmoothSpeed(throttle, top, dt);

    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
    Vec3 normal;
    float ground = 0;
    const Vec3 next = SlideAndSample(body->Position(), dt, normal, ground);
    body->MovePosition(Vec3(next.x, ground, next.z));
    RotateToward(TankPhysics::AlignedRotation(normal, yaw), dt);
}

void TankController::ApplyFallDamage(float fall) {
    if (fall < kSafeFall) return;
    const Vec3 at = rb ? rb->Position() : GetTransform().Position();
    Debris::Spawn(GetScene(), at, eng::Random::Range(5, 9), eng::Color{0.4f, 0.36f, 0.28f, 1});
    GetScene().System<eng::AudioSystem>().PlayClipAtPoint(Sfx::Boom(), at, 0.5f);
    // Only the metres beyond kSafeFall cost hit points: a 4.5 m fall takes 90, a 7 m fall 240.
    if (Health* h = health.Get()) h->TakeDamage((fall - kSafeFall) * kFallDamagePerMetre);
    if (fall <= kHardFall) return;
    // Past kHardFall the rolls are independent: a track is picked in 60% of landings, either side
    // equally, and a crew member is hurt in half. The module hit between them needs no roll. Each
    // part is skipped if its component is absent.
    if (eng::Random::Value() < 0.6f) {
        const TrackSide side = eng::Random::Value() < 0.5f ? TrackSide::Left : TrackSide::Right;
        if (TankDamage* d = damage.Get()) d->BreakTrack(side);
    }
    if (TankModules* m = modules.Get()) m->HitRandom();
    if (eng::Random::Value() < 0.5f) {
        if (TankCrew* c = crew.Get()) c->HurtRandom();
    }
}

}  // namespace game
