#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

// PCG32 (XSH-RR 64/32), after Melissa O'Neill's published description of the PCG family:
// a 64-bit linear congruential step with an odd increment, output by an xorshift of the high
// bits followed by a random rotation.
namespace {
constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// The reference implementation's default increment, 0xda3e39cb94b95bdb, is (stream << 1) | 1
// for this stream.
constexpr uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL >> 1;
}  // namespace

void Rng::Seed(uint64_t seed) {
    Seed(seed, kDefaultStream);
}

void Rng::Seed(uint64_t seed, uint64_t stream) {
    state = 0;
    inc = (stream << 1) | 1u;
    NextU32();
    state += seed;
    NextU32();
}

uint32_t Rng::NextU32() {
    uint64_t old = state;
    state = old * kMultiplier + inc;
    auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    auto rot = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Rng::Value() {
    // The top 24 bits fit a float's mantissa exactly; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Rng::Range(float min, float max) {
    float r = min + (max - min) * Value();
    // Rounding in the formula can step a hair past an end; keep the result between them.
    float lo = std::min(min, max), hi = std::max(min, max);
    return std::clamp(r, lo, hi);
}

int Rng::Range(int min, int max) {
    if (max <= min) return min;
    auto range = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Reject the lowest 2^32 mod range outputs so every residue is equally likely.
    uint32_t threshold = (0u - range) % range;
    for (;;) {
        uint32_t r = NextU32();
        if (r >= threshold) return static_cast<int>(static_cast<int64_t>(min) + (r % range));
    }
}

Vec3 Rng::InsideUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Rng::InsideUnitCircle() {
    for (;;) {
        Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Rng::OnUnitSphere() {
    for (;;) {
        Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        float sq = glm::dot(p, p);
        if (sq <= 1.0f && sq > 1e-4f) return p / std::sqrt(sq);
    }
}

Quat Rng::Rotation() {
    // Shoemake, "Uniform random rotations" (Graphics Gems III).
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    float u1 = Value(), u2 = Value(), u3 = Value();
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    float t2 = kTwoPi * u2, t3 = kTwoPi * u3;
    Quat q(b * std::cos(t3), a * std::sin(t2), a * std::cos(t2), b * std::sin(t3));  // (w, x, y, z)
    return glm::normalize(q);
}

Rng& Random::Shared() {
    static Rng rng;
    return rng;
}

}  // namespace eng
