#include <benchmark/benchmark.h>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/world/MapBuilder.h"

namespace {

// The first seed whose map has this layout.
uint64_t SeedForLayout(int layout) {
    for (uint64_t seed = 1;; ++seed) {
        eng::Rng probe(seed);
        if (probe.Range(0, 5) == layout) return seed;
    }
}

// A whole map of one layout: terrain mesh, its collider and texture, border, scenery, scatters.
void BM_MapBuild(benchmark::State& state) {
    const uint64_t seed = SeedForLayout(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        eng::Scene scene;
        eng::Random::Seed(seed);
        game::MapBuilder::Build(scene);
        benchmark::DoNotOptimize(scene.ObjectCount());
        state.PauseTiming();  // tearing the scene down is not part of the build
        scene.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MapBuild)->ArgName("layout")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_TerrainHeight(benchmark::State& state) {
    float x = -140, sum = 0;
    for (auto _ : state) {
        sum += game::MapBuilder::Height(x, x * 0.37f);
        x = x > 140 ? -140 : x + 0.731f;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TerrainHeight);

}  // namespace
