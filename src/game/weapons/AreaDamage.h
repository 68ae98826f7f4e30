#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"

namespace eng {
class Collider;
class Component;
class Scene;
}  // namespace eng

namespace game {


// The damage holders caught in a blast: every collider within a radius of a point, taken once,
// when the blast is made, as weak references. Hitting them is safe against everything a hit can
// set off: a holder or collider destroyed by an earlier hit (a death handler, a wreck) is passed
// over, a holder is never touched after it went, and the walk stops once the blast's source is
// gone (the battle was cleared in the middle of it).
class AreaDamage {
public:
    // Who is hit: by default every living holder once, whatever its side.
    struct Rules {
        std::optional<Team> spare;     // holders of this side are left alone
        bool includeDead = false;      // dead holders too (TakeDamage then does nothing)
        bool perCollider = false;      // once per collider inside: a holder with several takes several
        eng::Ref<Health> skip;         // already dealt with by the caller (a direct hit)

        static Rules Sparing(Team side) {
            Rules r;
            r.spare = side;
            return r;
        }
        Rules& AlsoDead() {
            includeDead = true;
            return *this;
        }
        Rules& PerCollider() {
            perCollider = true;
            return *this;
        }
        Rules& Skipping(Health* h) {
            skip = h;
            return *this;
        }
    };
    // Gets the holder, the collider through which it was found, and the distance from the blast's
    // centre to the holder's position (metres). The collider may be gone after the holder's
    // TakeDamage; hold a Ref to anything found through it.
    using Hit = std::function<void(Health& holder, eng::Collider& via, float distance)>;

    AreaDamage(eng::Scene& scene, eng::Vec3 center, float radius, eng::Component& source);

    // Calls `hit` for the holders within the radius, in the order the physics world returned
    // their colliders, each once unless `rules.perCollider`.
    void Apply(const Rules& rules, const Hit& hit) const;

private:
    eng::Vec3 center;
    std::vector<eng::Ref<eng::Collider>> inRange;
    eng::Ref<eng::Component> source;
};

}  // namespace game
