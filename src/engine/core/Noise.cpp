#include "engine/core/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Random.h"

namespace eng {
namespace {

// The lattice hash: a permutation of 0..255 shuffled once by our own PCG32 with a fixed seed,
// stored twice so that p[p[i] + j] never needs a mask.
struct Permutation {
    std::array<uint8_t, 512> p{};
    Permutation() {
        std::array<uint8_t, 256> base{};
        for (int i = 0; i < 256; ++i) base[i] = static_cast<uint8_t>(i);
        Rng rng(0xB7035EEDULL);
        for (int i = 255; i > 0; --i) {
            int j = rng.Range(0, i + 1);
            std::swap(base[i], base[j]);
        }
        for (int i = 0; i < 512; ++i) p[i] = base[i & 255];
    }
};

const Permutation& Perm() {
    static const Permutation perm;
    return perm;
}

// Eight unit gradients: the axes and the diagonals.
constexpr float kD = 0.70710678118654752f;
constexpr float kGradX[8] = {1, -1, 0, 0, kD, -kD, kD, -kD};
constexpr float kGradY[8] = {0, 0, 1, -1, kD, kD, -kD, -kD};

inline float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

inline float Grad(int hash, float x, float y) {
    int h = hash & 7;
    return kGradX[h] * x + kGradY[h] * y;
}

inline float LerpF(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

float Noise::Perlin(float x, float y) {
    if (!(std::fabs(x) < 1e9f && std::fabs(y) < 1e9f)) {
        if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;  // NaN or infinity
        // The pattern repeats every 256 cells; bring huge coordinates into int range.
        x = std::fmod(x, 256.0f);
        y = std::fmod(y, 256.0f);
    }
    const auto& p = Perm().p;
    float fx = std::floor(x), fy = std::floor(y);
    int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
    float dx = x - fx, dy = y - fy;
    float u = Fade(dx), v = Fade(dy);

    int a = p[xi] + yi, b = p[xi + 1] + yi;
    float n00 = Grad(p[a], dx, dy);
    float n10 = Grad(p[b], dx - 1.0f, dy);
    float n01 = Grad(p[a + 1], dx, dy - 1.0f);
    float n11 = Grad(p[b + 1], dx - 1.0f, dy - 1.0f);
    float n = LerpF(LerpF(n00, n10, u), LerpF(n01, n11, u), v);

    // With unit gradients 2D gradient noise stays within +-sqrt(1/2); map that onto 0..1.
    float r = 0.5f + n * kD;
    return r < 0.0f ? 0.0f : (r > 1.0f ? 1.0f : r);
}

}  // namespace eng
