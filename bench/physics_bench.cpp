#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace eng;

constexpr int kGrid = 191;  // vertices per side: 190 × 190 cells of 1 m
constexpr float kHalf = (kGrid - 1) * 0.5f;
constexpr int kGroundLayer = 1;  // the driving code's obstacle sweep skips the ground anyway

float Height(float x, float z) {
    return 2.5f * std::sin(x * 0.07f) * std::cos(z * 0.05f) + 0.8f * std::sin(z * 0.31f);
}

// The arena terrain: a height function sampled on the grid, each cell split along the diagonal
// from its next-column corner to its next-row corner.
std::shared_ptr<MeshData> TerrainMesh() {
    auto mesh = std::make_shared<MeshData>();
    for (int row = 0; row < kGrid; ++row)
        for (int col = 0; col < kGrid; ++col) {
            const float x = col - kHalf, z = row - kHalf;
            mesh->vertices.push_back({x, Height(x, z), z});
        }
    for (int row = 0; row + 1 < kGrid; ++row)
        for (int col = 0; col + 1 < kGrid; ++col) {
            const uint32_t i = row * kGrid + col;
            const uint32_t nextCol = i + 1, nextRow = i + kGrid, both = i + kGrid + 1;
            mesh->indices.insert(mesh->indices.end(), {i, nextRow, nextCol, nextCol, nextRow, both});
        }
    return mesh;
}

struct Arena {
    Scene scene;
    PhysicsWorld& world = scene.System<PhysicsWorld>();
    Rng random{7};

    explicit Arena(bool heightfield = true) {
        MeshCollider* terrain = scene.Create("Terrain")->Add<MeshCollider>();
        terrain->SetUseHeightfield(heightfield);
        terrain->SetMesh(TerrainMesh());
        terrain->SetLayer(kGroundLayer);
        if (terrain->StoredAsHeightfield() != heightfield)
            throw std::runtime_error("terrain shape not as asked");
        for (int i = 0; i < 600; ++i) {
            SceneObject* o = scene.Create("Crate");
            const float x = random.Range(-90.0f, 90.0f), z = random.Range(-90.0f, 90.0f);
            o->GetTransform().SetPosition({x, Height(x, z) + 1, z});
            o->GetTransform().SetEulerAngles({0, random.Range(0.0f, 360.0f), 0});
            o->Add<BoxCollider>(Vec3(random.Range(1.0f, 4.0f), 2, random.Range(1.0f, 4.0f)));
        }
    }

    RigidBody* Tank(Vec3 position) {
        SceneObject* root = scene.Create("Tank");
        root->GetTransform().SetPosition(position);
        root->Add<BoxCollider>(Vec3(3, 1.2f, 5.5f));
        RigidBody* rb = root->Add<RigidBody>();
        rb->SetKinematic(true);
        rb->SetUseGravity(false);
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* track = scene.Create("Track", &root->GetTransform());
            track->GetTransform().SetLocalPosition({side * 1.7f, -0.4f, 0});
            track->Add<BoxCollider>(Vec3(0.6f, 0.8f, 5.8f));
        }
        return rb;
    }

    Vec3 Ground(float x, float z) const { return {x, Height(x, z), z}; }
};

// The ground sample of the driving code: from 6 m above, 18 m down, every hit, triggers included;
// the terrain as a height field (1) or as a triangle tree (0).
void BM_GroundRayAllHits(benchmark::State& state) {
    Arena arena(state.range(0) != 0);
    std::vector<Vec3> points;
    for (int i = 0; i < 256; ++i)
        points.push_back(arena.Ground(arena.random.Range(-85.0f, 85.0f), arena.random.Range(-85.0f, 85.0f)));
    std::vector<RaycastHit> hits;
    int64_t i = 0, total = 0;
    for (auto _ : state) {
        const Vec3 p = points[i++ & 255];
        total += arena.world.RaycastAll(p + Vec3(0, 6, 0), {0, -1, 0}, 18, hits, QueryTriggers::Include);
        benchmark::DoNotOptimize(hits.data());
    }
    if (total < state.iterations()) state.SkipWithError("a ground ray missed the terrain");
}
BENCHMARK(BM_GroundRayAllHits)->ArgName("heightfield")->Arg(1)->Arg(0);

// One body sweep of a tank (a hull box and two track boxes) hovering over the terrain, with the
// ground layer skipped (as the obstacle sweep does) and, for comparison, with every layer, over
// the height field (second argument 1) or the triangle tree.
void BM_TankSweep(benchmark::State& state) {
    Arena arena(state.range(1) != 0);
    // A spot in the open (a driving tank keeps clear of obstacles) with crates a few metres away.
    const uint32_t notGround = kAllLayers & ~LayerBit(kGroundLayer);
    Vec3 spot = arena.Ground(0, 0);
    for (int i = 0; i < 1000; ++i) {
        spot = arena.Ground(arena.random.Range(-80.0f, 80.0f), arena.random.Range(-80.0f, 80.0f));
        if (arena.world.OverlapSphere(spot, 4.5f, QueryTriggers::Include, notGround).empty() &&
            !arena.world.OverlapSphere(spot, 8, QueryTriggers::Include, notGround).empty())
            break;
    }
    RigidBody* tank = arena.Tank(spot + Vec3(0, 1.1f, 0));
    const uint32_t mask = state.range(0) ? kAllLayers & ~LayerBit(kGroundLayer) : kAllLayers;
    std::vector<RaycastHit> hits;
    for (auto _ : state) {
        tank->SweepAll({0, 0, 1}, 0.3f + 0.12f, hits, QueryTriggers::Ignore, mask);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_TankSweep)->ArgNames({"skipGround", "heightfield"})->Args({1, 0})->Args({0, 0})->Args({0, 1});

// One physics step of a battle: 9 kinematic tanks driving, 50 shells (small continuous-collision
// spheres) in flight and 200 dynamic debris boxes tumbling. The scene is rebuilt (untimed) every
// 100 steps so the debris never settles to sleep and the shells stay over the arena.
void BM_BattleStep(benchmark::State& state) {
    const bool heightfield = state.range(0) != 0;
    std::unique_ptr<Arena> arena;
    std::vector<RigidBody*> tanks, shells;
    int step = 0;
    auto build = [&] {
        arena = std::make_unique<Arena>(heightfield);
        tanks.clear();
        shells.clear();
        Rng& r = arena->random;
        for (int i = 0; i < 9; ++i)
            tanks.push_back(arena->Tank(arena->Ground(-40.0f + 10 * i, -20) + Vec3(0, 1.1f, 0)));
        for (int i = 0; i < 50; ++i) {
            SceneObject* o = arena->scene.Create("Projectile");
            o->GetTransform().SetLocalScale(Vec3(0.16f));
            o->GetTransform().SetPosition(arena->Ground(r.Range(-60.0f, 60.0f), -60) + Vec3(0, 2, 0));
            o->Add<SphereCollider>(0.5f);
            RigidBody* rb = o->Add<RigidBody>();
            rb->SetContinuousCollision(true);
            rb->SetVelocity({r.Range(-20.0f, 20.0f), 4, 250});
            shells.push_back(rb);
        }
        for (int i = 0; i < 200; ++i) {
            SceneObject* o = arena->scene.Create("Debris");
            const float x = r.Range(-15.0f, 15.0f), z = r.Range(5.0f, 35.0f);
            o->GetTransform().SetPosition(arena->Ground(x, z) + Vec3(0, r.Range(1.0f, 6.0f), 0));
            o->GetTransform().SetEulerAngles({r.Range(0.0f, 360.0f), r.Range(0.0f, 360.0f), 0});
            o->Add<BoxCollider>(Vec3(r.Range(0.15f, 0.4f)));
            o->Add<RigidBody>()->SetVelocity(r.InsideUnitSphere() * 8.0f + Vec3(0, 5, 0));
        }
        step = 0;
    };
    build();
    for (auto _ : state) {
        if (step == 100) {
            state.PauseTiming();
            arena.reset();
            build();
            state.ResumeTiming();
        }
        for (size_t i = 0; i < tanks.size(); ++i)
            tanks[i]->MovePosition(tanks[i]->Position() + Vec3(0, 0, 0.1f));
        arena->world.FixedStep(0.02f);
        ++step;
    }
}
BENCHMARK(BM_BattleStep)->ArgName("heightfield")->Arg(1)->Arg(0);

}  // namespace
