#pragma once

namespace eng {

class Noise {
public:
    // Deterministic 2D gradient noise, smooth, with values in about [0, 1] (0.5 on average). It
    // depends on nothing but its arguments: no seed, no state.
    static float Perlin(float x, float y);
};

}  // namespace eng
