// The hangar's GUI pass at 1920 x 1080: the widgets, text layout and draw list of one frame of
// the screen, without the 3D pass.
#include <benchmark/benchmark.h>

#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "game/flow/GameBootstrap.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/HangarUI.h"

namespace {

using game::HangarUI;

// The game booted into the hangar (in-memory preferences) with `tab` open and its entry
// animation over; then one GUI pass per iteration.
void HangarPass(benchmark::State& state, HangarUI::Tab tab) {
    eng::Sim sim(1.0f / 60);
    sim.GetInput().SetScreenSize({1920, 1080});
    game::GameBootstrap::Boot(sim.GetScene());
    // A mid-game garage: several branches advanced, so the research list has every kind of row.
    game::GarageData::AddCoins(100000);
    game::GarageData::AddXp(100000);
    sim.Step(2);
    HangarUI* ui = sim.GetScene().Find<HangarUI>();
    if (tab != HangarUI::Tab::None) ui->OpenTab(tab);
    sim.StepSeconds(0.5);
    eng::Gui& gui = sim.GetScene().System<eng::Gui>();
    for (auto _ : state) {
        gui.BeforeGui();
        ui->OnGUI();
        gui.AfterGui();
        benchmark::DoNotOptimize(gui.DrawList());
    }
    sim.GetScene().Clear();
    sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
}

void BM_HangarGuiResearchTab(benchmark::State& state) {
    HangarPass(state, HangarUI::Tab::Research);
}
BENCHMARK(BM_HangarGuiResearchTab)->Unit(benchmark::kMicrosecond);

void BM_HangarGuiMainScreen(benchmark::State& state) {
    HangarPass(state, HangarUI::Tab::None);
}
BENCHMARK(BM_HangarGuiMainScreen)->Unit(benchmark::kMicrosecond);

void BM_HangarGuiSettingsTab(benchmark::State& state) {
    HangarPass(state, HangarUI::Tab::Settings);
}
BENCHMARK(BM_HangarGuiSettingsTab)->Unit(benchmark::kMicrosecond);

}  // namespace
