#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Noise.h"

namespace eng {
namespace {

TEST(Noise, DeterministicAndInRange) {
    float lo = 1, hi = 0;
    double sum = 0;
    int n = 0;
    for (int i = -200; i < 200; ++i) {
        for (int j = -200; j < 200; ++j) {
            float x = i * 0.137f, y = j * 0.291f;
            float v = Noise::Perlin(x, y);
            ASSERT_EQ(v, Noise::Perlin(x, y));
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++n;
        }
    }
    EXPECT_NEAR(sum / n, 0.5, 0.05);
    // It actually varies: a good spread around the middle.
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
}

TEST(Noise, HalfOnLatticePoints) {
    for (int i = -5; i <= 5; ++i)
        for (int j = -5; j <= 5; ++j) EXPECT_FLOAT_EQ(Noise::Perlin(float(i), float(j)), 0.5f);
}

TEST(Noise, PinnedValues) {
    // Pinned so that a change to the permutation or gradients (which would change every map) is caught.
    EXPECT_NEAR(Noise::Perlin(0.5f, 0.5f), 0.625f, 1e-6f);
    EXPECT_NEAR(Noise::Perlin(12.3f, -4.7f), 0.558876276f, 1e-6f);
    EXPECT_NEAR(Noise::Perlin(-100.25f, 33.75f), 0.417864233f, 1e-6f);
}

TEST(Noise, Smooth) {
    // Gradient noise with a quintic fade has a bounded slope: small steps give small changes,
    // across cell borders too.
    const float h = 1e-3f;
    float worst = 0;
    for (int i = 0; i < 400; ++i) {
        for (int j = 0; j < 400; ++j) {
            float x = -20 + i * 0.1f + 0.0005f, y = -20 + j * 0.1f;
            float v = Noise::Perlin(x, y);
            worst = std::max(worst, std::fabs(Noise::Perlin(x + h, y) - v));
            worst = std::max(worst, std::fabs(Noise::Perlin(x, y + h) - v));
        }
    }
    EXPECT_LT(worst, 4 * h);
    // Straddling an integer edge.
    for (int k = -10; k < 10; ++k)
        EXPECT_LT(std::fabs(Noise::Perlin(k - 1e-4f, 0.37f) - Noise::Perlin(k + 1e-4f, 0.37f)), 1e-3f);
}

TEST(Noise, HugeAndOddInputsAreSafe) {
    for (float v : {1e10f, -1e10f, 3e38f, INFINITY, -INFINITY, NAN}) {
        float r = Noise::Perlin(v, 0.5f);
        EXPECT_TRUE(r >= 0.0f && r <= 1.0f) << v;
        float s = Noise::Perlin(0.5f, v);
        EXPECT_TRUE(s >= 0.0f && s <= 1.0f) << v;
    }
    EXPECT_EQ(Noise::Perlin(NAN, 1.0f), 0.5f);
}

}  // namespace
}  // namespace eng
