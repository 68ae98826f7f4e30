/*
 * Passes news of shots and hits from weapons to registered watchers. A ShotReport notes the
 * target's state when built, takes extra details while the weapon does its work, and works out the
 * loss in Send.
 */
#include "game/weapons/ShotEvents.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "game/tank/Health.h"

namespace game {

ShotEvents::WatcherId ShotEvents::WatchFired(FiredWatcher w) {
    // Both lists draw ids from one counter, so an id names a single watcher and Unwatch can search
    // both lists with it.
    fired.emplace_back(nextId, std::move(w));
    return nextId++;
}

ShotEvents::WatcherId ShotEvents::WatchHits(HitWatcher w) {
    hits.emplace_back(nextId, std::move(w));
    return nextId++;
}

void ShotEvents::Unwatch(WatcherId id) {
    std::erase_if(fired, [id](const auto& w) { return w.first == id; });
    std::erase_if(hits, [id](const auto& w) { return w.first == id; });
}

void ShotEvents::Fired(const ShotFired& shot) const {
    for (const auto& [id, watch] : fired) watch(shot);
}

void ShotEvents::Hit(const ShotHit& hit) const {
    for (const auto& [id, watch] : hits) watch(hit);
}

ShotReport::ShotReport(eng::Scene& scene, eng::SceneObject* shooterRoot, Team team, Health& struck,
                       ShotResult result, bool direct)
    : events(scene.FindSystem<ShotEvents>()) {
    if (!events) return;
    shooter = shooterRoot;
    target = &struck;
    hit.team = team;
    hit.result = result;
    hit.direct = direct;
    hit.targetAlive = struck.current > 0;
    // Clamping here and in Send keeps overkill out of the damage: 120 points struck down to -180
    // counts as 120, not 300.
    before = std::max(0.0f, struck.current);
}

void ShotReport::Send() {
    Health* h = target.Get();
    if (!events || !h) return;
    // Looked up only now, because the shooter may have gone since the report was built.
    hit.shooter = shooter.Get();
    hit.target = h;
    hit.damage = before - std::max(0.0f, h->current);
    hit.killed = hit.targetAlive && h->current <= 0;
    events->Hit(hit);
    events = nullptr;  // once
}

}  // namespace game
