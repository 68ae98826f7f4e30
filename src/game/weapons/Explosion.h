#pragma once

#include "engine/math/Math.h"

namespace eng {
class Scene;
class SceneObject;
}  // namespace eng

namespace game {

// The flash-ball of every blast, shot impact and dust cloud.
class Explosion {
public:
    // A ball of `color` growing to `size` metres across in 0.3 s, lit by a fading point light.
    static eng::SceneObject* SpawnAt(eng::Scene& scene, eng::Vec3 pos, eng::Color color, float size);
    // The explosion sound as a one-shot at a world point.
    static void Boom(eng::Scene& scene, eng::Vec3 pos, float volume);
};

}  // namespace game
