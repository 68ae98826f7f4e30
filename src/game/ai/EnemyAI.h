#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/ai/Difficulty.h"
#include "game/tank/TankPhysics.h"
#include "game/weapons/FlameJet.h"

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
struct TankStats;

// The brain of every computer tank of either side (its team is its Health's). Each physics step
// it takes the nearest living tank of the other side as target (dropped when the player hides in
// a bush or behind smoke), turns the hull towards it and drives at it until within stopRange,
// pushed apart from nearby tanks. Each frame it swings the turret at the target, levels the gun
// and fires when in range (shortened by the weather), pointed within 6 degrees, reloaded and with
// nothing but the target on the line of fire. No path finding and no memory.
//
// That is the Easy level. From Normal on the gun elevates onto the target's centre within its
// limits, off by a small random error that shrinks while the target stands still, and a quarry
// that never fires runs away from its hunter. Hard adds lead on a moving target, circles the
// target inside stopRange instead of parking, and backs away from it below retreatFraction of
// its hit points, still firing. A fleeing quarry tires: after a sprint it trots slower than a
// hunter drives, so a hunter who keeps after it runs it down. And from Normal on a tank that is
// stuck, or parked without a line of fire, goes round to one side (no path finding beyond that). The level is read from the settings when the tank is made.
//
// From Normal on, too, a gun that is not in a turret is worked as its crew would work it (Mount):
// a tank destroyer's gun is fixed in the hull, so the hull turns to lay it and stops turning
// the turret pivot; an artillery tank stands off at range, turns the hull onto the solved launch
// heading and lobs a high-explosive shell onto the target; a flamethrower closes in and burns
// the target with its jet while it is in reach. At Easy every gun fires level shells from a
// turret, as it always did.
class EnemyAI : public eng::Component {
public:
    enum class Mount { Turret, Casemate, Artillery, Flame };

    Difficulty difficulty = Difficulty::Normal;
    Mount mount = Mount::Turret;
    eng::Ref<eng::SceneObject> turret;
    eng::Ref<eng::SceneObject> gun;
    eng::Ref<eng::SceneObject> muzzle;
    bool passive = false;  // does nothing at all
    // Moves, turns and fires nothing itself: it only works out what it would do (advice), for a
    // driver of the tank's own controls (the autopilot).
    bool advisory = false;
    struct Advice {
        bool hasTarget = false;
        float driveYaw = 0;     // hull heading wanted, degrees
        float driveSpeed = 0;   // m/s along it; negative backs away
        float aimYaw = 0;       // turret heading, degrees
        float aimElevation = 0; // gun angle above level, degrees
        bool fire = false;      // on target, in range, line clear
        // Artillery: lob through the bird's-eye sight onto this ground point (else the gun
        // is worked directly, or the target is out of the lob's reach).
        bool lob = false;
        eng::Vec3 lobPoint{0};
    };
    const Advice& GetAdvice() const { return advice; }
    // A shot has left: the next one gets a new aim error.
    void NextAimError() { RollAimError(); }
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
    float minDepression = 5;   // degrees below level the gun can point (Normal and Hard)
    float maxElevation = 18;   // degrees above level
    float aimError = 2.0f;     // degrees of the largest aim error at a moving target
    float steadyTime = 3;      // seconds a target stands still for the error to shrink to a fifth
    float retreatFraction = 0.3f;  // of the hit points, below which a Hard tank backs away
    float fleeMargin = 18;     // metres from the map edge a fleeing quarry keeps
    // The mounts' own figures (Normal and Hard).
    float arcSpeed = 45;     // artillery: muzzle speed of a lobbed shell, m/s
    float splash = 3.5f;     // artillery: blast radius, m
    float lobRange = 100;    // artillery: farthest lob in clear weather, m
    float holdShare = 0.6f;  // artillery: of lobRange, the distance it stops closing in at
    float flameRange = 40;   // flamethrower: reach of the jet, m
    float flameDamage = 10;  // flamethrower: hit points per second
    // A fleeing quarry bolts only from a hunter within fleeRange and sprints at full speed for
    // breath seconds; out of breath it trots at tiredShare of its speed, and it gets its breath
    // back (recoverRate seconds per second) only while no hunter is that close.
    float fleeRange = 45;
    float breathSeconds = 6;
    float tiredShare = 0.4f;
    float recoverRate = 0.25f;
    float breath = 6;  // seconds of sprint left
    // From Normal on a tank that gets nowhere (pushing against a house, a rock or a wreck) or has
    // had no line of fire for sightlessSeconds while in range drives off to one side for
    // detourSeconds, the other side from its last detour, and then tries again.
    float stuckCheckSeconds = 1.5f;
    float sightlessSeconds = 3;
    float detourSeconds = 2.5f;
    float detourAngle = 75;  // degrees off the bearing to the target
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
    // The target's movement as this tank has seen it, metres per second (smoothed), and how long
    // it has stood still.
    eng::Vec3 TargetVelocity() const { return targetVelocity; }
    float TargetStillSeconds() const { return targetStill; }
    // The point the gun is laid on (Normal and Hard): the target's centre, led on Hard, raised
    // for the shell's drop. Without a target, the origin.
    eng::Vec3 AimPoint() const;
    // The gun angle above level that reaches `aim` from `pivot`, clamped to the gun's limits.
    float ElevationTo(eng::Vec3 pivot, eng::Vec3 aim) const;
    // The angle the gun is to be laid at for `aim`, off by the aim error `err`, within its limits;
    // level without a gun.
    float GunElevation(eng::Vec3 aim, float err) const;
    bool Retreating() const;
    bool Fleeing() const { return noFire && difficulty != Difficulty::Easy; }
    bool Detouring() const;
    // The centre of a target: the middle of its collider's bounds, else its origin.
    static eng::Vec3 CentreOf(const Health& h);
    // The catalogue entry's kind of gun and its figures.
    void FitMount(const TankStats& stats);
    // The mount's own rules are in force: above Easy, on a gun that is not a turret's.
    bool OwnMount() const { return mount != Mount::Turret && difficulty != Difficulty::Easy; }
    // Casemate and artillery: the gun traverses only with the hull.
    bool HullLaysGun() const { return OwnMount() && mount != Mount::Flame; }
    const FlameJet& Jet() const { return jet; }

    void OnCreate() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

private:
    eng::Vec3 BodyPosition() const;
    // Fires when in range, reloaded, pointed along `want` (horizontal) and laid; true when it did.
    bool TryFire(float dist, eng::Vec3 want, bool gunLaid);
    bool CanFire(float dist, eng::Vec3 want, bool gunLaid, bool reloading) const;
    void TrackTarget(float dt);
    // The heading to drive and the speed along it (negative: reversing) for this step.
    void Steer(eng::Vec3 pos, float dx, float dz, float dist, float& wantYaw, float& speed);
    void RollAimError();
    // Normal and Hard: notices being stuck or sightless and, for a while, turns the wanted
    // heading (Steer's) aside by detourAngle at full speed.
    void Unstick(eng::Vec3 pos, float dist, float& wantYaw, float& speed);
    float TurnSlowdown(float wantYaw) const;
    // The mounts (EnemyAIMounts.cpp): their steering on top of Steer's, and their frame of aiming
    // and firing in place of the turret's.
    void SteerMount(float dist, float& wantYaw, float& speed) const;
    void UpdateMount(eng::Transform& turretT, float dx, float dz, float dt);
    void UpdateCasemate(eng::Transform& turretT, float dist, float err, float turretStep, float gunStep);
    void UpdateArtillery(eng::Transform& turretT, float dist, float err, float turretStep, float gunStep);
    void UpdateFlame(eng::Transform& turretT, float dist, float err, float turretStep, float gunStep, float dt);
    // Keeps a hull-fixed gun's pivot straight ahead.
    void CentreTurret(eng::Transform& turretT, float turretStep) const;
    // Steps the gun towards `elevation` (not on the autopilot's brain); true when laid.
    bool LayGun(float elevation, float gunStep);
    // The hull's heading is within `tolerance` of `heading` (degrees).
    bool HullOn(float heading, float tolerance) const;
    // Half the angle the target fills from `dist` metres, at least `least` degrees.
    static float TargetArc(float dist, float halfWidth, float least);

    eng::Ref<Health> tracked;  // whose motion targetVelocity describes
    eng::Vec3 lastTargetPos{0};
    eng::Vec3 targetVelocity{0};
    float targetStill = 0;
    float errYaw = 0, errPitch = 0;  // this shot's aim error, in units of the current error size
    float circleSide = 1;            // +1 circles clockwise seen from above, -1 the other way
    eng::Vec3 checkPos{0};           // where the last progress check found the tank
    double checkTime = 0;
    float wantedTravel = 0;          // metres it meant to drive since then
    double nextSightCheck = 0;
    float sightless = 0;             // seconds in range without a line of fire
    double detourUntil = -1;
    float detourSide = 1;
    Advice advice;
    bool mountYawSet = false;  // mountYaw holds the hull heading that lays a hull-fixed gun
    float mountYaw = 0;
    FlameJet jet;
};

}  // namespace game
