#pragma once

#include "engine/math/Math.h"

namespace eng {
class Scene;
}

namespace game {

// The flash and spray of a shell striking something.
class Sparks {
public:
    // A small explosion at `pos` and 9 to 14 glowing sparks thrown out along `normal`.
    static void Spawn(eng::Scene& scene, eng::Vec3 pos, eng::Vec3 normal);
};

}  // namespace game
