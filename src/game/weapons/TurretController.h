#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/weapons/FlameJet.h"
#include "game/weapons/ShellInfo.h"

namespace eng {
class SceneObject;
}

namespace game {

class TankAudio;
class TankCommands;
struct TankCommand;
class TankCrew;
class TankModules;

// The player's turret and gun: aims after the mouse or touch look input, zooms into the sight,
// locks onto a target, keeps reload, magazine and heat, fires shells, or runs the flame jet on
// flame tanks. Angles in degrees, times in seconds of game time, lengths in metres. It reads
// only the input, its own tank and the shells; the camera, HUD and AI read it.
class TurretController : public eng::Component {
public:
    eng::Ref<eng::SceneObject> turret;  // traversing part, turned in world space
    eng::Ref<eng::SceneObject> gun;     // elevating part, child of the turret, pitched locally
    eng::Ref<eng::SceneObject> muzzle;
    eng::Ref<eng::SceneObject> muzzle2;
    eng::Ref<eng::SceneObject> owner;  // the tank's root; its colliders never stop its own shells
    bool doubleBarrel = false;
    float doubleReloadTime = 2;
    float doubleInterShot = 0.18f;  // least spacing of the two shots while fire is held
    bool drum = false;
    int32_t drumSize = 3;
    float drumReload = 6;
    float drumInterShot = 0.35f;
    bool flame = false;
    float flameDamage = 0;  // hit points per second
    float flameRange = 40;
    FlameJet flameJet;
    float turretTurnSpeed = 36;  // degrees per second
    float gunPitchSpeed = 16;    // degrees per second
    float minDepression = 5;
    float maxElevation = 18;
    float fireCooldown = 1.3f;  // single-shot reload
    float damageMin = 200, damageMax = 250;
    float projectileSpeed = 180;  // m/s
    float lookSensitivity = 3;
    float sightSensitivity = 1.4f;
    float yawLimit = 0;  // half-arc of traverse about the hull; 0 for none
    float camPitchMin = 5, camPitchMax = 60;
    float sightThreshold = 0.45f;
    float zoomStep = 0.25f;
    float zoom01 = 0;
    float lookYaw = 0;  // desired world heading of the turret
    float camPitch = 22;
    float gunElevation = 0;  // desired gun angle, up positive
    double lastFireTime = -999;
    float heat = 0;  // 0..1
    ShellType Shell = ShellType::AP;
    bool CockpitView = false;
    eng::Ref<TankAudio> tankAudio;
    eng::Ref<TankModules> modules;
    eng::Ref<TankCrew> crew;
    eng::Ref<TankCommands> commands;
    int32_t ammo = 2;
    bool reloading = false;
    double reloadDoneTime = 0;
    bool nextBarrel = false;
    eng::Ref<eng::SceneObject> lockTarget;
    bool firePending = false;  // a fire press not yet answered by a shot

    static constexpr float kHeatPerShot = 0.18f;
    static constexpr float kCoolRate = 0.3f;     // heat per second
    static constexpr float kSpreadAtHeat = 4;    // degrees of spread at full heat
    static constexpr float kLockRange = 600;     // metres
    static constexpr float kFlameRadius = FlameJet::kRadius;  // metres

    bool IsSighting() const { return zoom01 >= sightThreshold; }
    float Zoom01() const { return zoom01; }
    float Magnification() const;
    float LookYaw() const { return lookYaw; }
    float CamPitch() const { return camPitch; }
    float Heat() const { return heat; }
    bool Magazine() const { return doubleBarrel || drum; }
    int32_t MagSize() const { return drum ? drumSize : 2; }
    int32_t MagCapacity() const { return MagSize(); }
    float MagReload() const;
    float MagInterShot() const { return drum ? drumInterShot : doubleInterShot; }
    float Cooldown() const;
    float ReloadProgress() const;
    float ReloadSecondsLeft() const;
    int32_t AmmoLeft() const { return Magazine() ? ammo : -1; }
    bool ShellSelectable() const { return !flame; }
    bool HasLock() const { return static_cast<bool>(lockTarget); }

    void CycleShell();
    void ToggleCockpit() { CockpitView = !CockpitView; }
    void ToggleLock();
    static void ReleaseCursor(eng::Input& in);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    float ReloadMul() const;
    bool GunnerDown() const;
    void ApplyAim(float dt);
    void HandleMagFire(const TankCommand& cmd);
    void FireOne();
    void FireSingle();
    void Launch(eng::SceneObject& from);
    void FlameFire(bool firing);
    double Now() const;
};

}  // namespace game
