#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {
class Scene;
}

namespace game {

// A scenery part that can be shot to pieces: at 0 hit points it crumbles into a dust cloud,
// debris and a permanent heap of rubble that blocks nothing. The map layouts set its hit points.
class Destructible : public eng::Component {
public:
    float hp = 1000;
    bool dead = false;

    // Ignored for dmg <= 0 and once crumbled.
    void Take(float dmg);
    // Every part within `radius` of `center` takes `damage`, falling off to 30 % at the edge, once
    // per part however many of its colliders lie inside.
    static void DamageArea(eng::Scene& scene, eng::Vec3 center, float radius, float damage);

private:
    void Crumble();
};

}  // namespace game
