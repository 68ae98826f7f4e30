/*
 * Measures two costs of a scene: calling Update on many tiny components, and reading a leaf's
 * world position through a chain of parents. The position is read once with the root moving before
 * each read and once with the chain at rest, so the two results can be compared.
 */
#include <benchmark/benchmark.h>

#include "engine/app/Sim.h"

namespace {

class Counter : public eng::Component {
public:
    // The work is a single increment, so the time measured is mostly that of the pass reaching
    // each component.
    void Update() override { ticks++; }
    int ticks = 0;
};

// One update pass over 10 000 components spread over 1 000 objects.
void BM_UpdatePass10k(benchmark::State& state) {
    eng::HeadlessPlatform platform;
    eng::Engine engine(platform);
    eng::Scene& scene = engine.GetScene();
    for (int i = 0; i < 1000; ++i) {
        eng::SceneObject* o = scene.Create("o");
        for (int k = 0; k < 10; ++k) o->Add<Counter>();
    }
    // One untimed pass first, so work done only on the first pass stays out of the result.
    scene.UpdatePass();
    for (auto _ : state) scene.UpdatePass();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdatePass10k);

// World position of the leaf of a 6-deep hierarchy whose root moves every iteration.
void BM_WorldPositionDeep6(benchmark::State& state) {
    eng::Scene scene;
    eng::Transform* parent = nullptr;
    eng::SceneObject* root = nullptr;
    eng::SceneObject* leaf = nullptr;
    // Each new object becomes the parent of the next. The first gets a null parent and is kept as
    // root; after the loop leaf is the sixth, five links below it.
    for (int d = 0; d < 6; ++d) {
        leaf = scene.Create("n", parent);
        if (!root) root = leaf;
        leaf->GetTransform().SetLocalPosition({1, 0.5f, 2});
        leaf->GetTransform().SetLocalEulerAngles({5, 10, 0});
        parent = &leaf->GetTransform();
    }
    float x = 0;
    for (auto _ : state) {
        // Moving the root changes the leaf's world position, so the read below cannot reuse the
        // previous answer.
        root->GetTransform().SetLocalPosition({x += 0.001f, 0, 0});
        benchmark::DoNotOptimize(leaf->GetTransform().Position());
    }
}
BENCHMARK(BM_WorldPositionDeep6);

// The same read when nothing moved: the cached path.
void BM_WorldPositionDeep6Cached(benchmark::State& state) {
    eng::Scene scene;
    eng::Transform* parent = nullptr;
    eng::SceneObject* leaf = nullptr;
    for (int d = 0; d < 6; ++d) {
        leaf = scene.Create("n", parent);
        leaf->GetTransform().SetLocalPosition({1, 0.5f, 2});
        parent = &leaf->GetTransform();
    }
    for (auto _ : state) benchmark::DoNotOptimize(leaf->GetTransform().Position());
}
BENCHMARK(BM_WorldPositionDeep6Cached);

}  // namespace
