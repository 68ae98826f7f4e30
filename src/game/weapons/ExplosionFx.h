#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Light;
}

namespace game {

// A glowing ball that grows from 0.2 m to `size` over `duration` while its light fades, then
// removes its object.
class ExplosionFx : public eng::Component {
public:
    float time = 0;         // seconds since spawn
    float duration = 0.3f;  // seconds
    float size = 1;         // final diameter, metres
    eng::Ref<eng::Light> flash;

    static constexpr float kFlashIntensity = 5;

    void Update() override;
};

}  // namespace game
