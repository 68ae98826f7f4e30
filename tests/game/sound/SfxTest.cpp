/*
 * Checks the generated engine, shot and boom clips down to single samples. Expected values come
 * from the clip format, from a generator seeded to repeat the first noise draw, and from limits on
 * peak, loop step and tail. Cached clips are also compared with freshly built ones, by address and
 * by content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/sound/Sfx.h"

namespace game {
namespace {

// Largest absolute sample, 0 for an empty clip. Nothing is clamped, so the result can exceed 1.
float Peak(const eng::AudioClip& clip) {
    float peak = 0;
    for (float s : clip.Samples()) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST(Sfx, ClipsHaveTheirNamesLengthsAndRate) {
    struct Case {
        const eng::AudioClipPtr& clip;
        const char* name;
        size_t samples;
    };
    const Case cases[] = {
        {Sfx::Engine(), "Engine", 44100}, {Sfx::Shot(), "Shot", 22050}, {Sfx::Boom(), "Boom", 44100}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.clip);
        EXPECT_EQ(c.clip->Name(), c.name);
        EXPECT_EQ(c.clip->SampleCount(), c.samples) << c.name;
        EXPECT_EQ(c.clip->SampleRate(), 44100) << c.name;
        EXPECT_EQ(c.clip->Channels(), 1) << c.name;
    }
}

TEST(Sfx, CachedClipsAreBuiltOnce) {
    const eng::AudioClip* first = Sfx::Boom().get();
    EXPECT_EQ(Sfx::Boom().get(), first);
    EXPECT_EQ(Sfx::Shot().get(), Sfx::Shot().get());
    EXPECT_EQ(Sfx::Engine().get(), Sfx::Engine().get());
    // The cache still owns the first clip here, so the new one cannot reuse its address.
    EXPECT_NE(Sfx::BuildBoom().get(), first);
}

TEST(Sfx, FirstSamplesAreSilenceOrTheFirstNoiseDraw) {
    EXPECT_EQ(Sfx::Engine()->Samples()[0], 0.0f);
    struct Case {
        const eng::AudioClipPtr& clip;
        uint64_t seed;
        double noise;
    };
    for (const Case& c : {Case{Sfx::Shot(), 1337, 0.6}, Case{Sfx::Boom(), 909, 0.55}}) {
        eng::Rng rng(c.seed);
        // Scales the draw to [0, 1), so 2r - 1 lies in [-1, 1): a draw of 0 would start the shot
        // at -0.6.
        const double r = rng.NextU32() / 4294967296.0;
        EXPECT_NEAR(c.clip->Samples()[0], c.noise * (2 * r - 1), 1e-6) << c.clip->Name();
    }
}

TEST(Sfx, BuildsAreIdenticalEveryTime) {
    for (auto build : {&Sfx::BuildEngine, &Sfx::BuildShot, &Sfx::BuildBoom}) {
        // Random state carried over between calls would make the second noise clip differ.
        eng::AudioClipPtr a = build(), b = build();
        EXPECT_TRUE(std::ranges::equal(a->Samples(), b->Samples())) << a->Name();
    }
    EXPECT_TRUE(std::ranges::equal(Sfx::BuildShot()->Samples(), Sfx::Shot()->Samples()));
}

TEST(Sfx, EngineLoopsSeamlesslyAtItsPeak) {
    std::span<const float> s = Sfx::Engine()->Samples();
    EXPECT_NEAR(Peak(*Sfx::Engine()), 0.236f, 0.002f);
    // Wrapping from the last sample to the first is no bigger a step than any inside the clip.
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
    // The first sample is 0, so the last must lie less than one step below it.
    EXPECT_GT(s.back(), -largestStep);
    EXPECT_LT(s.back(), 0.0f);  // heading up into the first sample, as the sines do before t = 0
}

TEST(Sfx, BoomKeepsValuesAboveOneAndDecays) {
    std::span<const float> s = Sfx::Boom()->Samples();
    EXPECT_GT(Peak(*Sfx::Boom()), 1.0f);  // neither clipped nor normalised
    EXPECT_LT(Peak(*Sfx::Boom()), 1.9f);
    float tail = 0;
    // Starts at sample 44100 - 4410 = 39690; the unsigned subtraction needs at least 4410 samples.
    for (size_t i = s.size() - 4410; i < s.size(); ++i) tail = std::max(tail, std::abs(s[i]));
    EXPECT_LT(tail, 0.02f);  // the last 0.1 s has died away
}

}  // namespace
}  // namespace game
