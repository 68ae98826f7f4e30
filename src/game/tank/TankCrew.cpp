/*
 * Counts the standing crew and picks a random one to knock out.
 */
#include "game/tank/TankCrew.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace game {

int TankCrew::AliveCount() const {
    return static_cast<int>(std::count(alive.begin(), alive.end(), true));
}

bool TankCrew::HurtRandom() {
    const int count = AliveCount();
    if (count == 0) return false;
    int n = eng::Random::Range(0, count);
    for (bool& a : alive) {
        if (!a) continue;
        // n counts standing members only: with the gunner out, n = 1 passes the commander and hits
        // the driver.
        if (n-- == 0) {
            a = false;
            return true;
        }
    }
    return false;
}

}  // namespace game
