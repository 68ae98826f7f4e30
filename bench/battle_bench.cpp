#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"

namespace {

using Clock = std::chrono::steady_clock;
using game::GameManager;

// A team battle (the player, 3 allies, 4 enemies) started through the game state on a map of
// the wanted layout: seeds are tried in order until the map builder draws that layout. Every tank
// is made unkillable so that all eight keep driving, aiming and firing for the whole run.
GameManager& TeamBattleOn(eng::Sim& sim, int layout) {
    game::GameBootstrap::Boot(sim.GetScene());
    GameManager& gm = *GameManager::Instance();
    for (uint64_t seed = 1; seed < 500; ++seed) {
        eng::Random::Seed(seed);
        gm.RequestBattle(GameManager::GameMode::TeamBattle);
        sim.Step();
        if (game::MapBuilder::LastLayout() == layout) break;
    }
    for (const eng::Ref<game::Health>& r : game::TankRegistry::Tanks())
        if (game::Health* h = r.Get()) h->maxHealth = h->current = 1e9f;
    return gm;
}

// One fixed step of a running team battle, as the engine's frame loop does it at 50 frames a
// second: the components' physics steps (the eight tanks' AI and driving, shells), the physics
// world's step, then the per-frame pass (turrets, guns, the game state's clock). "game_us" is the
// game code alone (both passes, the physics world left out), the goal being under 500 us.
void BM_TeamBattleStep(benchmark::State& state) {
    const int layout = static_cast<int>(state.range(0));
    eng::Sim sim(eng::Time::kFixedStep);
    GameManager& gm = TeamBattleOn(sim, layout);
    eng::Scene& scene = sim.GetScene();
    eng::Time& time = scene.GetTime();
    for (int i = 0; i < 100; ++i) sim.Step();  // under way
    double gameSeconds = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        time.BeginFrame(eng::Time::kFixedStep);
        scene.StartPending();
        while (time.BeginFixedStep()) {
            const auto t0 = Clock::now();
            scene.FixedPass();
            gameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            scene.SystemsFixedStep(eng::Time::kFixedStep);
            time.EndFixedStep();
            ++steps;
        }
        const auto t1 = Clock::now();
        scene.UpdatePass();
        scene.RunScheduled();
        scene.LateUpdatePass();
        gameSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
        scene.FlushDestroys();
        scene.SystemsFrameEnd();
    }
    state.counters["layout"] = layout;
    state.counters["game_us"] = steps ? gameSeconds / static_cast<double>(steps) * 1e6 : 0;
    state.counters["tanks"] = game::TankRegistry::CountAlive(game::Team::Player) +
                              game::TankRegistry::CountAlive(game::Team::Enemy);
    state.counters["playing"] = gm.IsPlaying();
    scene.Clear();
    game::TankRegistry::Clear();
}
BENCHMARK(BM_TeamBattleStep)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// A whole team battle of 300 s played headless at 60 frames a second until the clock runs out,
// every tank unkillable so that it lasts the full five minutes. "x_realtime" is how many times
// faster than real time it ran (the goal: at least 100).
void BM_TeamBattle300sHeadless(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        eng::Sim sim(1.0f / 60.0f);
        sim.GetScene().SetHasPicture(false);  // as `bronya --headless` runs it
        GameManager& gm = TeamBattleOn(sim, 0);
        const double start = sim.GetScene().GetTime().Now();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        while (!gm.GameOver()) sim.Step();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        const double simulated = sim.GetScene().GetTime().Now() - start;
        state.counters["simulated_s"] = simulated;
        state.counters["x_realtime"] = simulated / wall;
        sim.GetScene().Clear();
        game::TankRegistry::Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TeamBattle300sHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

// The fixed step of a crowded battle: a team battle with computer tanks added until 64 drive,
// aim and fire (all unkillable), on the forest map. One iteration is one whole fixed step: the
// components' physics steps, then the physics world's. The goal is 0.5 ms.
void BM_FixedStep64Tanks(benchmark::State& state) {
    eng::Sim sim(eng::Time::kFixedStep);
    TeamBattleOn(sim, 0);
    eng::Scene& scene = sim.GetScene();
    for (int i = 0; game::TankRegistry::Tanks().size() < 64; ++i) {
        const float a = 0.4f * i, r = 25.0f + 2.0f * (i % 20);
        game::SceneFactory::BuildAITank(scene, eng::Vec3(r * std::sin(a), 2, r * std::cos(a)),
                                        i % 2 ? game::Team::Enemy : game::Team::Player, game::TankStats::T34, 0,
                                        "Бот");
    }
    for (const eng::Ref<game::Health>& h : game::TankRegistry::Tanks())
        if (game::Health* p = h.Get()) p->maxHealth = p->current = 1e9f;
    for (int i = 0; i < 100; ++i) sim.Step();  // under way
    eng::Time& time = scene.GetTime();
    for (auto _ : state) {
        time.BeginFrame(eng::Time::kFixedStep);
        while (time.BeginFixedStep()) {
            scene.FixedPass();
            scene.SystemsFixedStep(eng::Time::kFixedStep);
            time.EndFixedStep();
        }
    }
    state.counters["tanks"] = static_cast<double>(game::TankRegistry::Tanks().size());
    scene.Clear();
    game::TankRegistry::Clear();
}
BENCHMARK(BM_FixedStep64Tanks)->Unit(benchmark::kMicrosecond);

}  // namespace
