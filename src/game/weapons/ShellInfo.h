#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Math.h"

namespace game {

enum class ShellType : int32_t { AP = 0, HE = 1, APCR = 2 };

// The fixed per-type constants of the three shells.
class ShellInfo {
public:
    static float DamageMul(ShellType s);
    // Largest obliquity (degrees from the surface normal) that still bites; HE never ricochets.
    static float RicochetAngle(ShellType s);
    // Chance that a hit on the gun mantlet does not get through.
    static float MantletBlock(ShellType s);
    static float Splash(ShellType s);  // blast radius, metres; 0 for solid shot
    static eng::Color Tracer(ShellType s);
    // Names in the player's language.
    static std::string Name(ShellType s);
    static std::string Short(ShellType s);
    static ShellType Next(ShellType s);
};

}  // namespace game
