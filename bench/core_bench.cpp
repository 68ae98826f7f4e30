/*
 * Times single calls to the engine's random draws, Perlin noise and Euler-angle conversion;
 * DoNotOptimize keeps the compiler from dropping the unused results.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Noise.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"

namespace {

void BM_RandomRangeInt(benchmark::State& state) {
    eng::Rng rng(42);
    for (auto _ : state) benchmark::DoNotOptimize(rng.Range(0, 1000));
}
BENCHMARK(BM_RandomRangeInt);

void BM_RandomRangeFloat(benchmark::State& state) {
    eng::Rng rng(42);
    for (auto _ : state) benchmark::DoNotOptimize(rng.Range(-5.0f, 5.0f));
}
BENCHMARK(BM_RandomRangeFloat);

// Same seed and bounds as BM_RandomRangeInt, so the two figures compare directly.
void BM_RandomSharedRangeInt(benchmark::State& state) {
    eng::Random::Seed(42);
    for (auto _ : state) benchmark::DoNotOptimize(eng::Random::Range(0, 1000));
}
BENCHMARK(BM_RandomSharedRangeInt);

void BM_NoisePerlin(benchmark::State& state) {
    float x = 0.123f, y = 4.567f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::Noise::Perlin(x, y));
        x += 0.37f;
        // Past 500, x jumps back by 1000, e.g. 500.2 to -499.8, so negative coordinates are timed
        // too.
        if (x > 500.0f) x -= 1000.0f;
        y += 0.11f;
    }
}
BENCHMARK(BM_NoisePerlin);

// The angles change each iteration, (0, 0, 0) then (1.3, 2.6, 3.9), so no single rotation sets the
// figure.
void BM_EulerRoundTrip(benchmark::State& state) {
    float a = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eng::math::EulerAngles(eng::math::Euler(a, 2 * a, 3 * a)));
        a += 1.3f;
    }
}
BENCHMARK(BM_EulerRoundTrip);

}  // namespace
