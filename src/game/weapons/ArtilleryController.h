#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace eng {
class Camera;
class LineRenderer;
class SceneObject;
}  // namespace eng

namespace game {

class TankAudio;
class TankCommands;
struct TankCommand;
class TankCameraFollow;
class TankController;
class TankCrew;
class TankModules;

// The fixed gun of the player's artillery tanks and tank destroyers: the hull is the horizontal
// aim. Outside the sight the gun elevates after the look input and fires straight ahead (armour-
// piercing for tank destroyers, a high-explosive arc shell for artillery); a tank destroyer also
// has a magnified gun camera. Artillery has the bird's-eye sight: a camera above a ground marker
// the player steers, a launch velocity solved for a fixed muzzle speed, the hull turned and the
// gun raised to it, the predicted arc drawn, and a lobbed shell onto the marker. It drives the
// main camera itself and keeps the chase camera switched off while enabled. Angles in degrees,
// lengths in metres, times in seconds of game time.
class ArtilleryController : public eng::Component {
public:
    eng::Ref<eng::SceneObject> turret, gun, muzzle;  // only gun and muzzle are used
    eng::Ref<eng::SceneObject> owner;                // the tank's root, passed to shells
    bool indirect = true;                            // has the bird's-eye sight
    bool heShell = true;  // direct shots are high-explosive arc shells, not armour-piercing
    float damageMin = 1000, damageMax = 1200;
    float splash = 3.5f;    // blast radius of its shells and the marker's radius, m
    float reload = 15;      // s
    float lookSens = 2.6f;  // gun elevation per unit of look input
    float minDepression = 6, maxElevation = 22;
    float aimSpeed = 1;           // marker metres per unit of look input
    float arcSpeed = 45;          // muzzle speed of lobbed shells, m/s
    float directSpeed = 300;      // muzzle speed of direct shots, m/s
    float aimLead = 12;           // widest bearing of the marker off the hull heading
    float sightThreshold = 0.5f;  // zoom from which the artillery view is the bird's-eye sight
    float zoom01 = 0.15f;
    bool directScoped = false;  // tank destroyer: gun camera on
    static constexpr float G = 9.81f;
    double lastFire = -999;
    float gunElevation = 0;  // direct mode, up positive
    eng::Vec3 aimPoint{0};   // marker on the ground; kept between uses of the sight
    eng::Vec3 launchVel{0};
    bool solved = false;  // launchVel reaches aimPoint (or falls short at 45 degrees)
    eng::Ref<eng::Camera> cam;
    eng::Ref<TankCameraFollow> follow;
    eng::Ref<TankModules> modules;
    eng::Ref<TankAudio> tankAudio;
    eng::Ref<TankController> drive;
    eng::Ref<TankCrew> crew;
    eng::Ref<TankCommands> commands;
    eng::Ref<eng::SceneObject> marker;
    eng::Ref<eng::LineRenderer> arc;

    // The marker stays within this many metres of the map centre in x and z.
    static constexpr float kMarkerLimit = 85;
    // The arc preview: sample spacing (s), most points, and the map half-side where it stops (m).
    static constexpr float kArcStep = 0.07f;
    static constexpr int kArcMaxPoints = 120;
    static constexpr float kArcLimit = 140;

    bool DirectScoped() const { return !indirect && directScoped; }
    float Magnification() const { return 4.3f; }
    bool BirdsEye() const { return indirect && zoom01 >= sightThreshold; }
    float EffReload() const;
    float ReloadProgress() const;  // 0..1, 1 when loaded
    float ReloadSecondsLeft() const;
    eng::Vec3 AimPoint() const { return aimPoint; }

    // Launch velocity of speed arcSpeed from `start` onto `target`, the flatter of the two
    // solutions and never below horizontal; out of reach it is the 45-degree shot, which falls
    // short, and still counts as solved. False (straight up) when the target is within 0.3 m
    // horizontally.
    bool SolveBallistic(eng::Vec3 start, eng::Vec3 target, eng::Vec3& vel) const;
    // The same for any muzzle speed (the computer's artillery aims with it too).
    static bool SolveLaunch(eng::Vec3 start, eng::Vec3 target, float speed, eng::Vec3& vel);
    // Points of the flight from `start` at `vel` under `gravity`, every kArcStep seconds: it ends
    // after the first point from the fourth on at or below the terrain, beyond the map edge, or at
    // kArcMaxPoints.
    static void SampleArc(eng::Vec3 start, eng::Vec3 vel, eng::Vec3 gravity, std::vector<eng::Vec3>& out);

    void UpdateSokol(const TankCommand& cmd);
    void DirectAim(const TankCommand& cmd);
    void FireLob();
    void FireDirect();
    void UpdateArc(eng::Vec3 start);
    void BuildVisuals();

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    eng::Vec3 LaunchPoint() const;
    void ClearOverride();
    void EaseFov(float goal, float rate, float dt);
    float RollDamage() const;

    std::vector<eng::Vec3> arcPoints;  // reused every frame
};

}  // namespace game
