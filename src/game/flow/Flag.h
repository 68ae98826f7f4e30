#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace eng {
class Transform;
}

namespace game {

class Health;

// The enemy flag of the capture-the-flag mode: any living tank of the player's side that drives
// within pickupRadius takes it, and scores by carrying it within captureRadius of captureBase.
// A flag whose carrier dies is dropped on the spot and returns home after returnDelay unless a
// friendly tank picks it up again. It has no collider: it is found by distance only.
class Flag : public eng::Component {
public:
    eng::Vec3 homePos{0};
    eng::Vec3 captureBase{0};
    float pickupRadius = 3.5f;
    float captureRadius = 7;
    float returnDelay = 6;  // seconds
    std::function<void()> OnCaptured;
    eng::Ref<eng::SceneObject> carrier;
    eng::Ref<Health> carrierH;
    double dropReturnAt = -1;  // game clock; -1 = no return pending
    bool captured = false;

    // A carrier is set (it may since have died or gone: the next frame drops the flag).
    bool Carried() const { return carried; }

    void Start() override;
    void Update() override;

private:
    bool carried = false;
};

}  // namespace game
