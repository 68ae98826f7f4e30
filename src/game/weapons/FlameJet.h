#pragma once

#include "engine/core/Ref.h"
#include "game/tank/TankStats.h"

namespace eng {
class Scene;
class SceneObject;
class Transform;
}  // namespace eng

namespace game {

// The jet of a flamethrower tank, for the player's gun and the computer's alike: a glowing box
// along the muzzle while it burns, and one sphere cast a frame that burns the first tank in reach
// if it is an enemy (a friend in front shields what is behind it). Each burn is reported as a
// flame hit; each burst is reported as one shot fired, a burst being one press of the jet, or
// each further kBurstSeconds of a jet held on.
class FlameJet {
public:
    static constexpr float kRadius = 1.2f;        // metres
    static constexpr float kBurstSeconds = 1.0f;  // of jet held on, counted as one more burst

    // One frame of the jet from `muzzle` (along its forward axis) for `dt` seconds, burning
    // `damagePerSecond` on an enemy of `team` within `range`; `firing` false puts it out.
    // `owner` is the firing tank's root, the shooter of the reports (may be null).
    void Run(eng::Scene& scene, const eng::Transform* muzzle, eng::SceneObject* owner, Team team,
             float damagePerSecond, float range, bool firing, float dt, double now);
    // Puts the jet out (a frame of Run without firing, with nothing to report).
    void Stop();
    // The jet's box, made on the first frame; none before.
    eng::SceneObject* Visual() const { return jet.Get(); }
    bool Burning() const { return on; }

private:
    eng::Ref<eng::SceneObject> jet;
    bool on = false;
    double burstStart = 0;
};

}  // namespace game
