#pragma once

#include "engine/math/Math.h"

namespace eng {
class Scene;
}

namespace game {

// Tumbling boxes thrown up by blasts and crumbling scenery. They keep their colliders, so they
// bounce off the ground, and vanish after 1.5 to 2.6 s.
class Debris {
public:
    static void Spawn(eng::Scene& scene, eng::Vec3 pos, int count, eng::Color color);
};

}  // namespace game
