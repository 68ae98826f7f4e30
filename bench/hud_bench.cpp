#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hud/BattleMap.h"
#include "game/hud/ChatHUD.h"
#include "game/hud/DamagePopup.h"
#include "game/world/MapBuilder.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/world/SceneFactory.h"

namespace {

using Clock = std::chrono::steady_clock;

// Two markers around the GUI pass: the highest GUI depth runs first, the lowest last, so the time
// between them is every screen's OnGUI of the frame.
Clock::time_point guiStart, guiEnd;

class GuiStartMark : public eng::Component {
public:
    GuiStartMark() { guiDepth = 1000000; }
    void OnGUI() override { guiStart = Clock::now(); }
};
class GuiEndMark : public eng::Component {
public:
    GuiEndMark() { guiDepth = -1000000; }
    void OnGUI() override { guiEnd = Clock::now(); }
};

// The whole battle GUI pass of a team battle in progress: the HUD with its minimap, tiles and
// key help, the module panel, eight floating health bars with names, a full chat log and a few
// damage numbers in the air. Headless (CPU only); iteration time is the GUI pass alone.
void BM_HudBattleGuiPass(benchmark::State& state) {
    eng::Sim sim;
    eng::Scene& scene = sim.GetScene();
    game::GameBootstrap::Boot(scene);
    game::GameManager* gm = game::GameManager::Instance();
    gm->RequestBattle(game::GameManager::GameMode::TeamBattle);
    sim.Step();
    const eng::Vec3 p = gm->PlayerTransform()->Position();
    std::vector<game::Health*> enemies;
    for (int i = 0; i < 4; ++i) {
        enemies.push_back(game::SceneFactory::BuildAITank(scene, p + eng::Vec3(-18 + 12.0f * i, 0, 40),
                                                          game::Team::Enemy, game::TankStats::T34, 0,
                                                          "Враг " + std::to_string(i))
                              ->Get<game::Health>());
        if (i < 3)
            game::SceneFactory::BuildAITank(scene, p + eng::Vec3(-12 + 12.0f * i, 0, 14), game::Team::Player,
                                            game::TankStats::T34, 0, "Союзник " + std::to_string(i));
    }
    scene.Create("GuiStart")->Add<GuiStartMark>();
    scene.Create("GuiEnd")->Add<GuiEndMark>();
    for (int i = 0; i < 6; ++i) game::ChatHUD::QuickSend();
    sim.Step(10);

    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0)
            for (game::Health* e : enemies)
                game::DamagePopup::Spawn(scene, e->GetTransform().Position() + eng::Vec3(0, 2, 0), 240,
                                         eng::Color(1, 0.85f, 0.25f, 1));
        sim.Step();
        state.SetIterationTime(std::chrono::duration<double>(guiEnd - guiStart).count());
    }
    state.counters["quads"] = static_cast<double>(scene.System<eng::Gui>().DrawList().QuadCount());
    scene.Clear();
    scene.DestroyNow(scene.FindObject("GameManager"));
    game::TankRegistry::Clear();
    game::GarageData::Reset();
}
BENCHMARK(BM_HudBattleGuiPass)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Painting the map's picture for the minimap and the big map: heights, shading, contour lines,
// ground patches, bushes and obstacles of a whole built map, 256 x 256 pixels. Done once per map,
// in the battle's first drawn frame; every later frame only draws the finished texture.
void BM_BattleMapPaint(benchmark::State& state) {
    eng::Sim sim;
    game::MapBuilder::Build(sim.GetScene());
    for (auto _ : state) {
        game::BattleMap map;
        benchmark::DoNotOptimize(map.Picture(sim.GetScene()).Pixels().data());
    }
    sim.GetScene().Clear();
}
BENCHMARK(BM_BattleMapPaint)->Unit(benchmark::kMillisecond);

}  // namespace
