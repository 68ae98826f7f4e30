/*
 * Listens to a scene's shot events and adds up what one tank fired, hit and lost. The two
 * callbacks hold a pointer to this object, so the destructor has to unregister them. They share
 * burstBurnt: a fired flame opens a burst and its first counted hit closes it.
 */
#include "sim/ShotTally.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/tank/Health.h"

namespace sim {

using game::ShotResult;

ShotTally::ShotTally(eng::Scene& scene, eng::SceneObject& shooterRoot)
    : events(scene.System<game::ShotEvents>()), shooter(&shooterRoot) {
    firedId = events.WatchFired([this](const game::ShotFired& shot) {
        if (!Mine(shot.shooter)) return;
        ++counts.shots;
        burstBurnt = !shot.flame;
    });
    hitId = events.WatchHits([this](const game::ShotHit& hit) { OnHit(hit); });
}

ShotTally::~ShotTally() {
    events.Unwatch(firedId);
    events.Unwatch(hitId);
}

bool ShotTally::Mine(const eng::SceneObject* by) const {
    // Without the null check, an event that names no shooter would match a tank that no longer
    // exists.
    const eng::SceneObject* me = shooter.Get();
    return me && by == me;
}

void ShotTally::OnHit(const game::ShotHit& hit) {
    if (!hit.targetAlive) return;
    // Own crew losses count whoever fired, so this comes before the shooter filter.
    if (hit.target && Mine(&hit.target->Object())) counts.crewLost += hit.crewKnockedOut;
    if (!Mine(hit.shooter)) return;
    counts.damageDealt += hit.damage;
    counts.kills += hit.killed;
    counts.crewKnockedOut += hit.crewKnockedOut;
    if (hit.module) {
        ++counts.moduleHits;
        counts.modulesBroken += hit.module->state == game::ModState::Broken;
    }
    if (hit.result == ShotResult::Flame) {
        // A burst burns for many frames: the first of them that reaches an enemy is its hit.
        counts.hits += !burstBurnt;
        burstBurnt = true;
        return;
    }
    // An indirect hit has already added its damage, kills and modules above, but it is not a shell
    // that struck.
    if (!hit.direct) return;
    ++counts.hits;
    counts.penetrations += hit.result == ShotResult::Penetration;
    counts.ricochets += hit.result == ShotResult::Ricochet;
    counts.nonPenetrations += hit.result == ShotResult::NoPenetration || hit.result == ShotResult::ReactiveBlock;
}

}  // namespace sim
