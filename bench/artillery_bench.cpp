#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ArtilleryController.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"

namespace {

using eng::Vec3;

// Marker spots on a ring of growing radius round the muzzle, out to 240 m, so that both the
// solved shots and the out-of-reach fall-back are timed.
std::vector<Vec3> Targets() {
    std::vector<Vec3> t;
    for (int i = 0; i < 64; ++i) {
        const float a = i * 0.41f, r = 5 + 3.7f * i;
        const float x = r * std::sin(a), z = r * std::cos(a);
        t.emplace_back(x, game::MapBuilder::Height(x, z), z);
    }
    return t;
}

// One launch-velocity solution per iteration.
void BM_ArtillerySolve(benchmark::State& state) {
    game::ArtilleryController gun;
    const std::vector<Vec3> targets = Targets();
    const Vec3 start(0, game::MapBuilder::Height(0, 0) + 2, 0);
    size_t i = 0;
    Vec3 vel;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gun.SolveBallistic(start, targets[i++ & 63], vel));
        benchmark::DoNotOptimize(vel);
    }
}
BENCHMARK(BM_ArtillerySolve);

// The arc preview of one frame: sampling the flight until it meets the terrain, for a 60 m lob
// (arg 60) and the longest one, the 45-degree shot of about 206 m (arg 206).
void BM_ArtilleryArcPreview(benchmark::State& state) {
    game::ArtilleryController gun;
    const float range = static_cast<float>(state.range(0));
    const Vec3 start(0, game::MapBuilder::Height(0, 0) + 2, 0);
    Vec3 vel;
    gun.SolveBallistic(start, Vec3(0, game::MapBuilder::Height(0, range), range), vel);
    std::vector<Vec3> points;
    for (auto _ : state) {
        game::ArtilleryController::SampleArc(start, vel, Vec3(0, -9.81f, 0), points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_ArtilleryArcPreview)->Arg(60)->Arg(206);

// One whole headless frame with the player's artillery tank in the bird's-eye sight: the
// marker, the camera, the solution, the hull steering and the arc handed to its line renderer,
// with the engine's own systems around them.
void BM_ArtilleryBirdsEyeFrame(benchmark::State& state) {
    eng::Sim sim(0.02f);
    const game::TankRig rig = game::SceneFactory::BuildPlayer(
        sim.GetScene(), Vec3(0, game::MapBuilder::Height(0, 0) + 0.6f, 0), game::TankStats::KJ456);
    game::TankStats::KJ456.ApplyTo(*rig.root, 0);
    game::SceneFactory::BuildCamera(sim.GetScene(), &rig.root->GetTransform(), nullptr);
    auto* arty = rig.root->Get<game::ArtilleryController>();
    arty->zoom01 = 0.75f;
    arty->aimPoint = Vec3(10, 0, 70);
    sim.Step();
    for (auto _ : state) sim.Step();
    state.counters["arc_points"] = arty->arc ? arty->arc->PositionCount() : 0;
    sim.GetScene().Clear();
    game::TankRegistry::Clear();
}
BENCHMARK(BM_ArtilleryBirdsEyeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
