#pragma once

#include "engine/core/SceneSystem.h"
#include "engine/math/Math.h"

namespace eng {

// Scene-wide lighting, fog and sky (scene.System<RenderSettings>()).
class RenderSettings final : public SceneSystem {
public:
    SystemOrder Order() const override { return SystemOrder::Render; }
    using SceneSystem::SceneSystem;

    Color ambientLight{0.45f, 0.47f, 0.5f, 1};

    // Exponential-squared fog: the visible fraction of a surface at distance d (metres) is
    // exp(-(fogDensity * d)^2).
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;

    // The gradient sky of cameras that clear to the sky: zenith, horizon and the ground below it.
    Color skyTop{0.27f, 0.5f, 0.86f, 1};
    Color skyHorizon{0.72f, 0.83f, 0.95f, 1};
    Color skyGround{0.42f, 0.42f, 0.4f, 1};

    // Fraction of a surface's colour left by fog at `distance`.
    float FogFactor(float distance) const;
};

}  // namespace eng
