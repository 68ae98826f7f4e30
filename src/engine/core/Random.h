#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace eng {

// Seedable generator with our own algorithm (PCG32, XSH-RR variant) and our own mappings, so the
// same seed gives the same numbers with every compiler and standard library. The online arena
// relies on this: every peer builds the map from the same seed.
class Rng {
public:
    explicit Rng(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    // Seeds the default stream (the reference implementation's 0xda3e39cb94b95bdb increment).
    void Seed(uint64_t seed);
    // Seeds with an explicit stream selector, like the reference pcg32_srandom_r(seed, stream).
    void Seed(uint64_t seed, uint64_t stream);

    uint32_t NextU32();
    // Uniform float in [0, 1], both ends possible.
    float Value();
    // Uniform float between min and max, both ends possible (also when max < min).
    float Range(float min, float max);
    // Uniform integer in [min, max); min when max <= min.
    int Range(int min, int max);
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();
    Vec3 OnUnitSphere();
    Quat Rotation();

private:
    uint64_t state = 0;
    uint64_t inc = 0;
};

// The one shared generator of the process. Map building draws from it in a fixed order.
class Random {
public:
    static Rng& Shared();
    static void Seed(uint64_t seed) { Shared().Seed(seed); }
    static float Value() { return Shared().Value(); }
    static float Range(float min, float max) { return Shared().Range(min, max); }
    static int Range(int min, int max) { return Shared().Range(min, max); }
    static Vec3 InsideUnitSphere() { return Shared().InsideUnitSphere(); }
    static Vec2 InsideUnitCircle() { return Shared().InsideUnitCircle(); }
    static Vec3 OnUnitSphere() { return Shared().OnUnitSphere(); }
    static Quat Rotation() { return Shared().Rotation(); }
};

}  // namespace eng
