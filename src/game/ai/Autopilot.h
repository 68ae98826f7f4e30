#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ai/EnemyAI.h"

namespace eng {
class SceneObject;
}

namespace game {

class TankCommands;
struct TankCommand;
class TurretController;
class ArtilleryController;

// Lets the computer play the player's tank: the tank brain of the computer tanks, at Normal and
// only advising (an EnemyAI on the same tank that moves nothing itself), decides; this component
// turns its advice into the tank's command record, so the tank obeys it through the same
// driving, turret and gun code as the player's keys. Consumables are used by themselves, as on
// the computer tanks. For `--autopilot`: a battle that plays itself, in a window or headless.
class Autopilot : public eng::Component {
public:
    float steerGain = 1.0f / 30;  // steering per degree of hull heading error
    float laySteerGain = 1.0f / 6;  // the same where the hull lays the gun

    // Puts the autopilot and its brain on a built tank (a TankCommands record too, if missing).
    static Autopilot* Install(eng::SceneObject& tank);
    EnemyAI* Brain() const { return brain.Get(); }

    // Before the tank's own components read the record (and after the record's own update).
    int ExecutionOrder() const override { return -40; }
    void Start() override;
    void Update() override;

private:
    // The artillery's bird's-eye sight: in it with the marker on the brain's lob point while the
    // target is within reach, out of it otherwise.
    void WorkArtillerySight(TankCommand& cmd, const EnemyAI::Advice& a) const;

    eng::Ref<EnemyAI> brain;
    eng::Ref<TankCommands> commands;
    eng::Ref<TurretController> gun;
    eng::Ref<ArtilleryController> arty;
    double lastShot = 0;
};

}  // namespace game
