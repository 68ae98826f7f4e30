#pragma once

#include "engine/core/Ref.h"
#include "game/weapons/ShotEvents.h"

namespace eng {
class Scene;
class SceneObject;
}  // namespace eng

namespace sim {

// What one tank's weapons did to the enemy in a battle, and the crew it lost to enemy fire. Hits
// on wrecks count for nothing.
struct ShotCounts {
    int shots = 0;            // shells fired, and bursts of a flamethrower's jet
    int hits = 0;             // shells that struck a live enemy, whatever became of them, and
                              // bursts that burnt one
    int penetrations = 0;
    int ricochets = 0;
    int nonPenetrations = 0;  // stopped by the gun mantlet or by reactive armour
    int moduleHits = 0;       // enemy modules damaged
    int modulesBroken = 0;    // ... of which the hit left broken
    int crewKnockedOut = 0;   // enemy crew members knocked out
    int kills = 0;
    double damageDealt = 0;   // hit points the enemy lost to it: shells, blasts, the flamethrower
    int crewLost = 0;         // its own crew members knocked out by enemy hits
};

// Counts the shots and hits of one shooter (a tank's root object) from the scene's shot events,
// for as long as it lives. The scene must outlive it.
class ShotTally {
public:
    ShotTally(eng::Scene& scene, eng::SceneObject& shooter);
    ~ShotTally();
    ShotTally(const ShotTally&) = delete;
    ShotTally& operator=(const ShotTally&) = delete;

    const ShotCounts& Counts() const { return counts; }

private:
    void OnHit(const game::ShotHit& hit);
    bool Mine(const eng::SceneObject* by) const;

    game::ShotEvents& events;
    eng::Ref<eng::SceneObject> shooter;
    game::ShotEvents::WatcherId firedId = 0, hitId = 0;
    ShotCounts counts;
    bool burstBurnt = true;  // the jet's current burst has already burnt an enemy (or none is on)
};

}  // namespace sim
