/*
 * These tests pin down the random generator: its exact output for given seeds, the bounds of its
 * ranges, and the statistics of its shapes and rotations. Exact values catch a change in the
 * algorithm or in how raw outputs become results, while the sampling tests use fixed seeds and so
 * give the same outcome on each run. Rng is a generator with its own state, and Random wraps one
 * shared instance of it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Random.h"

namespace eng {
namespace {

TEST(Random, MatchesReferencePcg32) {
    // The published demo of the reference implementation seeds (42, 54) and prints these.
    Rng rng;
    rng.Seed(42, 54);
    const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t e : expected) EXPECT_EQ(rng.NextU32(), e);
}

TEST(Random, PinnedOutputsOfDefaultStream) {
    // Pinned so that any change of algorithm or mapping is caught: the arena's peers rely on it.
    Rng rng(12345);
    const uint32_t expectedU32[] = {0x2747ce80u, 0xf4ca7b11u, 0x56bfd1beu,
                                    0xf04efa42u, 0x432476ceu, 0x9a1f2514u};
    for (uint32_t e : expectedU32) EXPECT_EQ(rng.NextU32(), e);
    // A second generator with the same seed, since the loop above has moved the first one on. Each
    // expected range value is the matching raw output modulo 1000: 0x2747ce80 is 659017344, which
    // gives 344.
    Rng r2(12345);
    const int expectedRange[] = {344, 481, 646, 714, 182, 372};
    for (int e : expectedRange) EXPECT_EQ(r2.Range(0, 1000), e);
}

TEST(Random, SameSeedSameSequence) {
    Rng a(987654321), b(987654321), c(987654322);
    bool anyDiff = false;
    for (int i = 0; i < 1000; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        // Only one difference in the 1000 draws is required, because two different streams may
        // agree now and then.
        anyDiff |= x != c.NextU32();
    }
    EXPECT_TRUE(anyDiff);
    // Seeding again discards the state left by the 1000 draws. After that both generators must
    // make the same calls in the same order to stay in step.
    a.Seed(5);
    b.Seed(5);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.Value(), b.Value());
        EXPECT_EQ(a.Range(-3, 17), b.Range(-3, 17));
        EXPECT_EQ(a.Range(-1.5f, 2.5f), b.Range(-1.5f, 2.5f));
    }
}

TEST(Random, SharedIsOneGenerator) {
    Random::Seed(77);
    float v1 = Random::Value();
    // This is the second draw from the shared generator. It matches the second draw of the local
    // one only if Value and Range advance the same state.
    int r1 = Random::Range(0, 100);
    Rng local(77);
    EXPECT_EQ(v1, local.Value());
    EXPECT_EQ(r1, local.Range(0, 100));
    EXPECT_EQ(&Random::Shared(), &Random::Shared());
}

TEST(Random, IntRangeEnds) {
    Rng rng(1);
    std::map<int, int> hits;
    for (int i = 0; i < 20000; ++i) {
        int v = rng.Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        hits[v]++;
    }
    // Checked before the lookups below, because operator[] on a map inserts a missing key and
    // would raise the size. The upper end is excluded, so 3 to 8 gives five values, each expected
    // 20000 / 5 = 4000 times.
    EXPECT_EQ(hits.size(), 5u);
    EXPECT_GT(hits[3], 0);
    EXPECT_GT(hits[7], 0);
    for (auto [v, n] : hits) EXPECT_NEAR(n, 4000, 400) << v;
    EXPECT_EQ(rng.Range(5, 5), 5);
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(rng.Range(9, 2), 9);
    EXPECT_EQ(rng.Range(-4, -3), -4);
    // Extremes of int do not overflow.
    for (int i = 0; i < 100; ++i) {
        // The span is 2^32 - 1, which does not fit in an int but does in 32 unsigned bits. The
        // upper end stays excluded here too.
        int v = rng.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_LT(v, std::numeric_limits<int>::max());
    }
    bool sawNegative = false;
    for (int i = 0; i < 100; ++i) sawNegative |= rng.Range(-10, 10) < 0;
    EXPECT_TRUE(sawNegative);
}

TEST(Random, ValueCoversBothEnds) {
    Rng rng(2);
    float lo = 1, hi = 0;
    double sum = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
    }
    // Of 200000 draws about 20 should fall below 0.0001 and about 20 above 0.9999, so both limits
    // leave ample room.
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    // The ends themselves: 0 and 1 come from outputs whose top 24 bits are all 0 or all 1.
    EXPECT_EQ(static_cast<float>(0xFFFFFFu) / 16777215.0f, 1.0f);
}

TEST(Random, FloatRange) {
    Rng rng(3);
    for (int i = 0; i < 10000; ++i) {
        float v = rng.Range(2.0f, 5.0f);
        ASSERT_GE(v, 2.0f);
        // Unlike the integer version, the float range may return its upper end.
        ASSERT_LE(v, 5.0f);
        float w = rng.Range(5.0f, 2.0f);  // reversed ends work too
        ASSERT_GE(w, 2.0f);
        ASSERT_LE(w, 5.0f);
        // Neither 0.1 nor 0.3 is exact in binary, so rounding in the mapping could carry a result
        // just past an end. The bounds are checked without tolerance.
        float z = rng.Range(0.1f, 0.3f);
        ASSERT_GE(z, 0.1f);
        ASSERT_LE(z, 0.3f);
    }
    EXPECT_EQ(rng.Range(4.0f, 4.0f), 4.0f);
}

TEST(Random, GeometricShapes) {
    Rng rng(4);
    Vec3 meanSphere(0), meanOn(0);
    for (int i = 0; i < 20000; ++i) {
        Vec3 s = rng.InsideUnitSphere();
        ASSERT_LE(glm::length(s), 1.0f + 1e-6f);
        meanSphere += s;
        Vec2 c = rng.InsideUnitCircle();
        ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
        Vec3 o = rng.OnUnitSphere();
        ASSERT_NEAR(glm::length(o), 1.0f, 1e-5f);
        meanOn += o;
        Quat q = rng.Rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
    }
    meanSphere /= 20000.0f;
    meanOn /= 20000.0f;
    // Directions without bias cancel out, so the mean vector lies near zero. Points on the surface
    // lie farther from the centre than points inside and scatter more, hence the wider limit
    // below.
    EXPECT_LT(glm::length(meanSphere), 0.02f);
    EXPECT_LT(glm::length(meanOn), 0.03f);
}

TEST(Random, RotationIsUniform) {
    // For a uniform rotation, the rotated +Z is uniform on the sphere: each coordinate's mean is 0
    // and its mean square 1/3.
    Rng rng(6);
    Vec3 mean(0), sq(0);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Vec3 v = rng.Rotation() * Vec3(0, 0, 1);
        mean += v;
        // The product works component by component, so sq gathers x², y² and z² separately. For a
        // unit vector these add up to 1, which leaves 1/3 for each axis.
        sq += v * v;
    }
    mean /= float(n);
    sq /= float(n);
    EXPECT_LT(glm::length(mean), 0.03f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sq[k], 1.0f / 3.0f, 0.02f);
}

}  // namespace
}  // namespace eng
