// The benchmark battle (a team battle of seed 3, clear weather) rendered at fixed frame times and
// then frozen, so that two builds can be compared picture for picture. The PNG goes to
// BRONYA_SCREENSHOT_DIR when set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "CaptureWindow.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"
#include "game/world/Weather.h"

namespace game {
namespace {

TEST(FrozenBattleShot, TheBenchmarkBattleAtAFixedMoment) {
    const std::filesystem::path dir = e2e::FreshDataDir("frozen");
    ASSERT_FALSE(dir.empty());
    eng::OpenDevicePrefs(dir / "prefs.json");
    GarageData::Reset();
    SettingsData::Reset();
    TankRegistry::Clear();
    std::string error;
    auto platform = e2e::OpenCaptureWindow(1280, 720, error);
    ASSERT_TRUE(platform) << error;
    {
        eng::Sim sim(1.0f / 60, platform.get());
        eng::Random::Seed(3);
        GameBootstrap::Boot(sim.GetScene());
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        gm->RequestBattle(GameManager::GameMode::TeamBattle);
        sim.Step(90);
        ASSERT_TRUE(gm->IsPlaying());
        EXPECT_EQ(Weather::Current, WeatherKind::Clear);
        sim.GetScene().GetTime().SetTimeScale(0);
        sim.Step(2);
        const char* env = std::getenv("BRONYA_SCREENSHOT_DIR");
        const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
        std::filesystem::create_directories(out);
        ASSERT_TRUE(platform->Screenshot((out / "frozen-battle.png").string()));
        // The clear sky at the top middle, above the HUD's timer row.
        const auto& f = platform->LastFrame();
        const uint8_t* top = &f[(static_cast<size_t>(719) * 1280 + 640) * 4];
        EXPECT_GT(top[2], top[0]) << "blue sky expected at the top";
    }
    TankRegistry::Clear();
    GarageData::Reset();
    SettingsData::Reset();
    eng::DevicePrefs() = eng::PreferenceStore();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace game
