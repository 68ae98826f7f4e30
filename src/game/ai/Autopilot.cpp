#include "game/ai/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "game/ai/EnemyAI.h"
#include "game/tank/Consumables.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankController.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/TurretController.h"

namespace game {

namespace math = eng::math;

Autopilot* Autopilot::Install(eng::SceneObject& tank) {
    // Everything is added here, not in a start hook: the scene must not gain components while
    // it runs its start hooks.
    if (!tank.Get<TankCommands>()) tank.Add<TankCommands>();
    EnemyAI* ai = tank.Add<EnemyAI>();
    ai->advisory = true;
    auto* pilot = tank.Add<Autopilot>();
    pilot->brain = ai;
    return pilot;
}

void Autopilot::Start() {
    commands = Get<TankCommands>();
    if (!commands) return;
    commands->filler = TankCommands::Filler::External;
    commands->command = TankCommand{};
    gun = Get<TurretController>();
    arty = Get<ArtilleryController>();
    if (auto* kit = Get<Consumables>()) kit->autoUse = true;

    EnemyAI* ai = brain.Get();
    if (!ai) return;
    ai->difficulty = Difficulty::Normal;
    if (TurretController* g = gun.Get()) {
        ai->turret = g->turret;
        ai->gun = g->gun;
        ai->muzzle = g->muzzle;
        ai->projectileSpeed = g->projectileSpeed;
        ai->minDepression = g->minDepression;
        ai->maxElevation = g->maxElevation;
        lastShot = g->lastFireTime;
        if (g->flame) {
            ai->mount = EnemyAI::Mount::Flame;
            ai->flameRange = g->flameRange;
            ai->flameDamage = g->flameDamage;
        }
    } else if (ArtilleryController* a = arty.Get()) {
        ai->turret = a->turret;
        ai->gun = a->gun;
        ai->muzzle = a->muzzle;
        ai->projectileSpeed = a->directSpeed;
        ai->minDepression = a->minDepression;
        ai->maxElevation = a->maxElevation;
        ai->mount = a->indirect ? EnemyAI::Mount::Artillery : EnemyAI::Mount::Casemate;
        ai->arcSpeed = a->arcSpeed;
        ai->splash = a->splash;
    }
    if (const auto* drive = Get<TankController>()) ai->moveSpeed = drive->maxForwardSpeed;
}

void Autopilot::Update() {
    TankCommands* c = commands.Get();
    EnemyAI* ai = brain.Get();
    if (!c || !ai) return;
    TankCommand& cmd = c->command;
    const EnemyAI::Advice& a = ai->GetAdvice();
    if (!a.hasTarget) {
        cmd.throttle = cmd.steering = 0;
        cmd.fireHeld = false;
        return;
    }
    const eng::Vec3 f = GetTransform().Forward();
    const float error = math::DeltaAngle(math::Heading(f.x, f.z), a.driveYaw);
    // A gun fixed in the hull is laid by steering: a firmer hand on the last few degrees.
    const float gain = ai->HullLaysGun() ? laySteerGain : steerGain;
    cmd.steering = std::clamp(error * gain, -1.0f, 1.0f);
    if (a.driveSpeed > 0.05f)
        cmd.throttle = std::clamp(std::cos(error * math::kDeg2Rad), 0.2f, 1.0f);
    else if (a.driveSpeed < -0.05f)
        cmd.throttle = -1;
    else
        cmd.throttle = 0;
    cmd.aimSet = true;
    cmd.aimYaw = a.aimYaw;
    cmd.aimElevation = a.aimElevation;
    cmd.fireHeld = a.fire;
    cmd.firePressed = a.fire;
    WorkArtillerySight(cmd, a);
    // A new shot gets a new aim error, as on the computer tanks.
    const double shot = gun ? gun->lastFireTime : arty ? arty->lastFire : lastShot;
    if (shot != lastShot) {
        lastShot = shot;
        ai->NextAimError();
    }
}

void Autopilot::WorkArtillerySight(TankCommand& cmd, const EnemyAI::Advice& a) const {
    const ArtilleryController* sight = arty.Get();
    if (!sight || !sight->indirect) return;
    // In the bird's-eye sight while the target is within the lob's reach, out of it to drive.
    if (a.lob != sight->BirdsEye()) cmd.sightPressed = true;
    cmd.aimPointSet = a.lob;
    cmd.aimPoint = a.lobPoint;
}

}  // namespace game
