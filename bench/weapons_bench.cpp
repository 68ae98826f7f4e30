#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/TankRegistry.h"
#include "game/weapons/Debris.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Sparks.h"
#include "game/world/MapBuilder.h"

namespace {

// Puts shell i back on its start: a ring of radius 70 m round the map centre, 20 m over the
// ground, flying inwards, so every shell sweeps its path across the terrain's bounds.
void Aim(game::Projectile& p, int i) {
    const float a = i * 0.0628f;
    const eng::Vec3 start{70 * std::cos(a), 0, 70 * std::sin(a)};
    const eng::Vec3 pos{start.x, game::MapBuilder::Height(start.x, start.z) + 20, start.z};
    p.GetTransform().SetPosition(pos);
    p.lastPos = pos;
    p.dead = false;
    if (auto* rb = p.Get<eng::RigidBody>()) rb->SetVelocity(eng::math::Normalized(-start) * 180.0f);
}

// One fixed step (component steps, that is the shells' path sweeps, then the physics step and its
// contacts) with 100 shells in the air over a built map. They are put back on their start every
// 15 steps (54 m of flight), before they meet near the centre; the "resolved" counter tells how
// many hit something on the way (those then rest until the next reset).
void BM_ShellsInFlightStep(benchmark::State& state) {
    eng::Scene scene;
    eng::Random::Seed(20260611);
    game::MapBuilder::Build(scene);
    eng::SceneObject* muzzle = scene.Create("Muzzle");
    std::vector<game::Projectile*> shells;
    for (int i = 0; i < 100; ++i) {
        game::Projectile* p = game::Projectile::Fire(muzzle->GetTransform(), game::Team::Player, nullptr, 200,
                                                     180, {1, 1, 1, 1}, 0, game::ShellType::AP);
        shells.push_back(p);
    }
    int step = 0, resolved = 0;
    for (auto _ : state) {
        if (step++ % 15 == 0) {
            state.PauseTiming();
            for (auto* p : shells) resolved += p->dead;
            for (int i = 0; i < 100; ++i) Aim(*shells[i], i);
            state.ResumeTiming();
        }
        scene.FixedPass();
        scene.SystemsFixedStep(eng::Time::kFixedStep);
    }
    state.counters["resolved"] = resolved;
    game::TankRegistry::Clear();
}
BENCHMARK(BM_ShellsInFlightStep)->Unit(benchmark::kMicrosecond);

// One explosion with sparks and ten debris boxes, as a shell's HE blast spawns them, on an
// empty scene; the objects are torn down outside the timing.
void BM_ExplosionWithDebris(benchmark::State& state) {
    eng::Scene scene;
    eng::Random::Seed(7);
    for (auto _ : state) {
        game::Explosion::SpawnAt(scene, {0, 1, 0}, {1, 0.55f, 0.18f, 1}, 5.8f);
        game::Sparks::Spawn(scene, {0, 1, 0}, {0, 1, 0});
        game::Debris::Spawn(scene, {0, 1, 0}, 10, {0.35f, 0.33f, 0.3f, 1});
        state.PauseTiming();
        scene.Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExplosionWithDebris)->Unit(benchmark::kMicrosecond);

}  // namespace
