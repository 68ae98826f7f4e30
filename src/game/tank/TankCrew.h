#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

enum class CrewRole : int32_t { Commander = 0, Gunner = 1, Driver = 2 };

// The three crew members of a tank. A member knocked out by a hit stays out until the medkit.
class TankCrew : public eng::Component {
public:
    std::array<bool, 3> alive{true, true, true};  // indexed by CrewRole

    bool IsAlive(CrewRole r) const { return alive[static_cast<int>(r)]; }
    bool DriverDown() const { return !IsAlive(CrewRole::Driver); }
    bool GunnerDown() const { return !IsAlive(CrewRole::Gunner); }
    bool CommanderDown() const { return !IsAlive(CrewRole::Commander); }
    int AliveCount() const;
    // Knocks out one active member picked uniformly and says whether one was (not when all are
    // out already).
    bool HurtRandom();
    void HealAll() { alive.fill(true); }
};

}  // namespace game
