#pragma once

#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace game {

class NetTankController;

// The online arena's damage numbers: every hit this player's tank deals shows its amount over the
// tank it hit, as in the single-player battles (DamageNumbers). The server does not say who hit
// whom; it sends each tank's hit points and, for every shot, a tracer from the shooting tank. A
// drop in another tank's hit points is this player's hit when one of this player's own tracers
// passed close by that tank shortly before or after it (the two travel separately: the tracer as
// a call, the hit points with the next update) and the drop is that shot's damage (or less, for
// the hit that destroyed it). Each tracer and each drop is matched once at most.
class NetHitNumbers : public eng::Component {
public:
    static constexpr double MatchSeconds = 0.75;  // a tracer and the drop it made, at most this apart
    static constexpr float NearMetres = 4;        // the tracer's line from the middle of the tank hit

    // A tracer of this player's own tank, whose shots deal `damage`.
    void OwnShot(eng::Vec3 origin, eng::Vec3 dir, float damage);
    // Another tank's hit points went down by `amount`; `destroyed` when they reached 0.
    void Dropped(NetTankController& tank, float amount, bool destroyed);

    void Update() override;  // forgets what found no partner in time

private:
    struct Shot {
        double at;
        eng::Vec3 origin, dir;
        float damage;
    };
    struct Drop {
        double at;
        eng::Ref<NetTankController> tank;
        eng::Vec3 middle;  // of the tank, when it was hit
        float amount;
        bool destroyed;
    };
    static bool Matches(const Shot& s, const Drop& d);
    void Show(const Drop& d);

    std::deque<Shot> shots;
    std::deque<Drop> drops;
};

}  // namespace game
