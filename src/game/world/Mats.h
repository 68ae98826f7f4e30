#pragma once

#include <memory>

#include "engine/math/Math.h"

namespace eng {
class Material;
}

namespace game {

// The one factory of the game's materials: every visible surface gets a fresh material made from
// a colour at run time. Each call returns a new, independent copy of one shared base material;
// the caller owns it and may change it without affecting any other surface.
class Mats {
public:
    // A plain lit surface: main colour `color`, emission black (it never glows).
    static std::shared_ptr<eng::Material> Lit(eng::Color color);
    // A lit surface that glows in its own colour: emission on, emission colour = color times
    // intensity channel by channel (alpha included). Callers use intensities of 1.2 to 3.
    static std::shared_ptr<eng::Material> Emissive(eng::Color color, float intensity);
    // The shared base, made on first use: the lit ("Standard") shader with emission switched on.
    static const eng::Material& Base();
};

}  // namespace game
