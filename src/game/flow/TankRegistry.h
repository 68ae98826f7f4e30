#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/tank/TankStats.h"

namespace game {

class Health;

// The one list of live hit-point holders in a battle, in registration order. It holds weak
// references only: an entry whose holder has been destroyed is removed lazily by the scans; an
// entry at 0 hit points (a wreck) stays until its object goes, and every query treats it as dead.
// Main thread only; do not register or unregister while walking Tanks().
class TankRegistry {
public:
    // Callers that scan the list themselves skip null references and entries at 0 hit points.
    static const std::vector<eng::Ref<Health>>& Tanks();
    static void Register(Health* h);
    static void Unregister(Health* h);
    static void Clear();

    // Closest living holder not of `myTeam` by full 3D distance; of equal distances the later
    // registered wins. Null when there is none.
    static Health* NearestEnemy(Team myTeam, eng::Vec3 pos);
    // Horizontal push away from living holders closer than `radius` (other than `self`): each adds
    // its unit direction times (1 - dist / radius). Y is always 0; holders within 0.01 add nothing.
    static eng::Vec3 Separation(const Health* self, eng::Vec3 pos, float radius);
    static int CountAlive(Team team);
};

}  // namespace game
