#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/tank/TankController.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace {

using eng::Vec3;

// One complete turreted tank model (parts, tracks, collider, body), destroyed again.
void BM_BuildTankModel(benchmark::State& state) {
    eng::Scene scene;
    for (auto _ : state) {
        game::TankRig rig =
            game::SceneFactory::BuildT34(scene, Vec3(0), "T", eng::Color{0.2f, 0.3f, 0.1f},
                                         eng::Color{0.2f, 0.3f, 0.1f}, true, false, false, false, false);
        benchmark::DoNotOptimize(rig.root.Get());
        scene.DestroyNow(rig.root.Get());
    }
}
BENCHMARK(BM_BuildTankModel)->Unit(benchmark::kMicrosecond);

// One fixed step of a seeded battle map with nine driving tanks at full throttle, spread over the
// map and steering: every tank's driving step (ground ray, one or two sweeps) plus the physics
// step that moves them.
void BM_DrivingStep9Tanks(benchmark::State& state) {
    eng::Scene scene;
    game::Weather::Current = game::WeatherKind::Clear;
    eng::Random::Seed(20260611);
    game::SceneFactory::BuildEnvironment(scene);
    std::vector<eng::RigidBody*> bodies;
    for (int i = 0; i < 9; ++i) {
        const float x = -40.0f + 40 * (i % 3), z = -40.0f + 40 * (i / 3);
        game::TankRig rig = game::SceneFactory::BuildPlayer(
            scene, Vec3(x, game::MapBuilder::Height(x, z) + 0.5f, z), game::TankStats::T34);
        game::TankStats::T34.ApplyTo(*rig.root, 0);
        bodies.push_back(rig.root->Get<eng::RigidBody>());
    }
    const Vec3 start = bodies[0]->Position();
    scene.GetInput().PressKey('w');
    scene.GetInput().PressKey('d');
    eng::Time& time = scene.GetTime();
    const auto step = [&] {
        time.BeginFrame(eng::Time::kFixedStep);
        scene.StartPending();
        while (time.BeginFixedStep()) {
            scene.FixedPass();
            scene.SystemsFixedStep(eng::Time::kFixedStep);
            time.EndFixedStep();
        }
    };
    for (int i = 0; i < 100; ++i) step();  // up to speed
    for (auto _ : state) step();
    // Shows that the tanks really drove.
    state.counters["tank0_moved_m"] = eng::math::Distance(bodies[0]->Position(), start);
}
BENCHMARK(BM_DrivingStep9Tanks)->Unit(benchmark::kMicrosecond);

}  // namespace
