#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/Sim.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/tank/Health.h"
#include "game/world/SceneFactory.h"

namespace {
namespace fs = std::filesystem;

// What every computer tank asks in each physics step: the nearest enemy and the crowd push, over
// a battle's dozen registered holders.
void BM_RegistryScans12(benchmark::State& state) {
    eng::Sim sim;
    game::TankRegistry::Clear();
    for (int i = 0; i < 12; ++i) {
        eng::SceneObject* o = sim.GetScene().Create("Tank");
        o->GetTransform().SetPosition({i * 7.0f - 40, 0, (i % 3) * 9.0f});
        o->Add<game::Health>()->Init(i % 2 ? game::Team::Enemy : game::Team::Player, 2000);
    }
    const eng::Vec3 pos(3, 0, 4);
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::TankRegistry::NearestEnemy(game::Team::Enemy, pos));
        benchmark::DoNotOptimize(game::TankRegistry::Separation(nullptr, pos, 8));
    }
    game::TankRegistry::Clear();
}
BENCHMARK(BM_RegistryScans12);

// A whole garage save (35 keys, atomic write with fsync), as every purchase or battle end does.
void BM_GarageSave(benchmark::State& state) {
    std::string templ = (fs::temp_directory_path() / "bronya-garage-bench-XXXXXX").string();
    if (!::mkdtemp(templ.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    eng::OpenDevicePrefs(fs::path(templ) / "prefs.json");
    game::GarageData::Load();
    for (auto _ : state) game::GarageData::Save();
    game::GarageData::Reset();
    eng::DevicePrefs() = eng::PreferenceStore();
    std::error_code ec;
    fs::remove_all(templ, ec);
}
BENCHMARK(BM_GarageSave)->Unit(benchmark::kMicrosecond);

// The game state's per-frame step in a running battle: the per-frame cost the spine adds.
void BM_GameManagerFrameInBattle(benchmark::State& state) {
    eng::Sim sim;
    game::GameBootstrap::Boot(sim.GetScene());
    game::GameManager::Instance()->RequestBattle(game::GameManager::GameMode::TeamBattle);
    sim.Step();
    for (auto _ : state) sim.Step();
    game::TankRegistry::Clear();
    game::GarageData::Reset();
}
BENCHMARK(BM_GameManagerFrameInBattle);

// Building a model part by part: one visual primitive with its own material, as every tank part
// and scenery piece is made (a map has many hundreds).
void BM_SceneFactoryPart(benchmark::State& state) {
    eng::Sim sim;
    eng::SceneObject* root = sim.GetScene().Create("Model");
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::SceneFactory::Part(eng::PrimitiveType::Box, root->GetTransform(),
                                                          {0, 1, 0}, {1, 0.5f, 2}, {0, 30, 0},
                                                          {0.3f, 0.4f, 0.2f, 1}, "HullUpper"));
        if (++made == 1000) {
            state.PauseTiming();
            sim.GetScene().DestroyNow(root);
            sim.Step();
            root = sim.GetScene().Create("Model");
            made = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SceneFactoryPart);

}  // namespace
