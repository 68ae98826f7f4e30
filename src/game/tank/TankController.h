#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/tank/TankPhysics.h"

namespace eng {
class RigidBody;
}

namespace game {

class Health;
class TankCommands;
class TankCrew;
class TankDamage;
class TankModules;

// Drives the player's tank: every physics step turns the command record's throttle and steering
// (TankCommands) into a speed and a
// heading, slides the hull along obstacles, keeps it Hover above the ground tilted to the slope,
// lets it fall off ledges and hurts it when it lands hard. The body is moved by position and
// rotation targets only (gravity off), never by forces. Values come from TankStats::ApplyTo.
class TankController : public eng::Component {
public:
    float maxForwardSpeed = 7;     // m/s
    float maxReverseSpeed = 3.5f;  // m/s
    float accelTime = 0.9f;        // smoothing time while accelerating, s
    float brakeTime = 0.45f;       // smoothing time while braking or coasting, s
    float turnSpeed = 20;          // hull turn rate at full steering, degrees/s
    bool wheeled = false;
    float megaSpeedBonus = 25 / 3.6f;  // m/s added to the top speed in the wheels' speed mode
    float steerSmoothTime = 0.25f;     // s
    float alignSpeed = 360;            // degrees/s toward the slope attitude
    bool engineModes = false;          // has the boosted engine mode
    float megaMultiplier = 1.8f;       // top-speed factor of the boosted engine mode
    // The artillery sight steers the hull toward aimYaw (degrees); bodyMove lets the driver's
    // throttle through meanwhile.
    bool aimingOverride = false;
    bool bodyMove = false;
    float aimYaw = 0;

    // Height lost (m) from which a landing hurts, and hit points per metre beyond it.
    static constexpr float kSafeFall = 3;
    static constexpr float kFallDamagePerMetre = 60;
    // Beyond this fall (m) a landing may also cost a track and a crew member and hits a module.
    static constexpr float kHardFall = 5;
    // Downward acceleration while airborne, m/s^2, and the drop followed without falling, m.
    static constexpr float kFallGravity = 22;
    static constexpr float kStepDown = 0.7f;
    // Half the side of the square the tank cannot leave, metres.
    static constexpr float kPlayLimit = TankPhysics::PlayLimit;

    bool MegaMode() const { return megaMode; }
    // Wheeled chassis: 0 = fast-turn mode, 1 = speed mode.
    int32_t WheelMode() const { return wheelMode; }
    float CurrentSpeed() const { return currentSpeed; }  // m/s along the heading, negative backwards
    float Yaw() const { return yaw; }
    bool Airborne() const { return airborne; }

    // Wheels: swaps fast-turn and speed mode. Otherwise toggles the boosted engine mode when the
    // tank has one.
    void ToggleMode();

    // The tank cannot drive or steer: a broken or repairing track, a dead engine, repairing
    // modules or a wounded driver. Missing damage components count as sound.
    bool Immobilised() const;

    void OnCreate() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void DriveStep(float dt);
    void AimingStep(float dt);
    void SmoothSpeed(float throttle, float top, float dt);
    // Slides along (step 10), samples the ground under the new spot and returns it with its
    // normal; `pos` is the body's position before the move.
    eng::Vec3 SlideAndSample(eng::Vec3 pos, float dt, eng::Vec3& normal, float& ground);
    void RotateToward(eng::Quat target, float dt);
    void ApplyFallDamage(float fall);
    float SpeedMul() const;

    eng::Ref<eng::RigidBody> rb;
    eng::Ref<TankDamage> damage;
    eng::Ref<TankModules> modules;
    eng::Ref<TankCrew> crew;
    eng::Ref<Health> health;
    eng::Ref<TankCommands> commands;

    bool megaMode = false;
    int32_t wheelMode = 0;
    float currentSpeed = 0;
    float speedVel = 0;
    float smoothSteer = 0;
    float steerVel = 0;
    float yaw = 0;  // degrees; the hull's heading is always derived from it
    bool airborne = false;
    float fallVel = 0;  // m/s, negative = down
    float fallStartY = 0;
};

}  // namespace game
