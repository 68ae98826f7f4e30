/*
 * Gives the fog's visible fraction: density 0.01 at 100 m leaves exp(-1), about 0.37.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

namespace eng {

float RenderSettings::FogFactor(float distance) const {
    if (!fog) return 1;
    const float x = fogDensity * distance;
    return std::exp(-x * x);
}

}  // namespace eng
