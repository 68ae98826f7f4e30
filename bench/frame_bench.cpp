// The benchmark battle (a team battle of seed 3, clear weather) frozen at a fixed moment and drawn
// again and again at 1280 x 720: every frame shows the same picture, so two builds (or two
// shaders) compare frame for frame without the spread of a battle under way. Needs a display
// (run under xvfb-run); LP_NUM_THREADS chooses llvmpipe's threads as usual.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/FrameStats.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"

namespace {

using game::GameManager;

void BM_FrozenBattleFrame(benchmark::State& state) {
    eng::AppOptions options;
    options.width = 1280;
    options.height = 720;
    std::string error;
    auto platform = eng::SdlPlatform::Create(options, error);
    if (!platform) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        eng::Sim sim(1.0f / 60, platform.get());
        eng::Random::Seed(3);
        game::GameBootstrap::Boot(sim.GetScene());
        GameManager& gm = *GameManager::Instance();
        gm.RequestBattle(GameManager::GameMode::TeamBattle);
        sim.Step(90);
        if (!gm.IsPlaying()) {
            state.SkipWithError("the benchmark battle did not start");
            return;
        }
        sim.GetScene().GetTime().SetTimeScale(0);
        sim.Step(2);
        const eng::FrameStats& stats = sim.GetScene().System<eng::FrameStats>();
        double update = 0, prepare = 0, submit = 0;
        for (auto _ : state) {
            sim.Step();
            update += stats.Last().updateMs;
            prepare += stats.Last().prepareMs;
            submit += stats.Last().submitMs;
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
        state.counters["update_ms"] = update / n;
        state.counters["prepare_ms"] = prepare / n;
        state.counters["submit_ms"] = submit / n;
        state.counters["draw_calls"] = stats.Last().drawCalls;
        state.counters["triangles"] = static_cast<double>(stats.Last().triangles);
    }
    game::TankRegistry::Clear();
}
BENCHMARK(BM_FrozenBattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
