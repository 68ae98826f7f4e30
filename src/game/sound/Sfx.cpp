/*
 * Computes sound clips sample by sample from functions of time. The Build functions hand their
 * formula to Synthesise, which fills a buffer and wraps it as a constant clip. Engine, Shot and
 * Boom keep the first result in a function-local static, so their callers share one clip.
 */
#include "game/sound/Sfx.h"

#include <cmath>
#include <vector>

#include "engine/core/Random.h"

namespace game {

namespace {

// Uniform in [0, 1): the generator's next 32 bits over 2^32.
double NextUnit(eng::Rng& rng) {
    // Divided as double: in float the highest values would round up to exactly 1.
    return rng.NextU32() / 4294967296.0;
}

// Sample i is taken at t = i / Freq seconds; `formula` gives its value from t.
template <typename Formula>
eng::AudioClipPtr Synthesise(const char* name, int count, Formula formula) {
    std::vector<float> samples(count);
    // The noise formulas draw one random number per call, so calling once per sample in rising
    // order is what makes the clip repeatable.
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<float>(formula(static_cast<double>(i) / Sfx::Freq));
    return std::make_shared<const eng::AudioClip>(name, std::move(samples), Sfx::Freq);
}

}  // namespace

eng::AudioClipPtr Sfx::BuildEngine() {
    return Synthesise("Engine", Freq, [](double t) {
        // 301.5929 rad/s over 2π is 48 whole cycles in the one-second clip.
        return 0.25 * (0.5 * std::sin(301.5929 * t) + 0.3 * std::sin(603.1858 * t) +
                       0.2 * std::sin(452.38934 * t) + 0.1 * std::sin(150.79645 * t));
    });
}

eng::AudioClipPtr Sfx::BuildShot() {
    eng::Rng rng(1337);
    return Synthesise("Shot", Freq / 2, [&rng](double t) {
        const double r = NextUnit(rng);
        // 2r - 1 spreads the noise over [-1, 1). The thump fades faster: after 0.1 s its envelope
        // is exp(-2) = 0.14, the noise's exp(-1.2) = 0.30.
        return std::exp(-12 * t) * (0.9 * std::sin(439.823 * t) * std::exp(-8 * t) + 0.6 * (2 * r - 1));
    });
}

eng::AudioClipPtr Sfx::BuildBoom() {
    eng::Rng rng(909);
    return Synthesise("Boom", Freq, [&rng](double t) {
        const double r = NextUnit(rng);
        const double tone =
            std::sin(263.8938 * t) * std::exp(-3 * t) + std::sin(175.9292 * t) * std::exp(-2 * t);
        return std::exp(-4.5 * t) * (0.7 * tone + 0.55 * std::exp(-9 * t) * (2 * r - 1));
    });
}

const eng::AudioClipPtr& Sfx::Engine() {
    static eng::AudioClipPtr clip;
    if (!clip) clip = BuildEngine();
    return clip;
}

const eng::AudioClipPtr& Sfx::Shot() {
    static eng::AudioClipPtr clip;
    if (!clip) clip = BuildShot();
    return clip;
}

const eng::AudioClipPtr& Sfx::Boom() {
    static eng::AudioClipPtr clip;
    if (!clip) clip = BuildBoom();
    return clip;
}

}  // namespace game
