#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {
class Scene;
class SceneObject;
}  // namespace eng

namespace game {

// The short bright line of an online shot, drawn on the clients; it removes itself after `life`.
class NetTracer : public eng::Component {
public:
    float life = 0.07f;
    float t = 0;

    // A "Tracer" object from origin to origin + 200 m along dir (just the origin when dir is zero).
    static eng::SceneObject* Spawn(eng::Scene& scene, eng::Vec3 origin, eng::Vec3 dir);
    void Update() override;
};

}  // namespace game
