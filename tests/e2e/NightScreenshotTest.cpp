// A night battle in the game's window next to the same battle by day (same seed, so the same map,
// tanks and view): the night must stay dark yet show the ground. The PNGs go to
// $BRONYA_SCREENSHOT_DIR when set (for looking at them), else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>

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

constexpr int kW = 1280, kH = 720;

class NightScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = e2e::FreshDataDir("night");
        ASSERT_FALSE(dir.empty());
        eng::OpenDevicePrefs(dir / "prefs.json");
        GarageData::Reset();
        SettingsData::Reset();
        TankRegistry::Clear();
        std::string error;
        platform = e2e::OpenCaptureWindow(kW, kH, error);
        ASSERT_TRUE(platform) << error;
        sim = std::make_unique<eng::Sim>(1.0f / 60, platform.get());
        GameBootstrap::Boot(sim->GetScene());
        sim->Step(30);  // the window system's first events
    }
    void TearDown() override {
        Weather::Forced.reset();
        sim.reset();
        platform.reset();
        TankRegistry::Clear();
        GarageData::Reset();
        SettingsData::Reset();
        eng::DevicePrefs() = eng::PreferenceStore();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A team battle of seed 5 in `kind`, half a second in (before anyone has moved far).
    void Battle(WeatherKind kind) {
        GameManager* gm = GameManager::Instance();
        if (gm->CurrentMode() == GameManager::Mode::Battle) gm->EnterHangar();
        Weather::Forced = kind;
        eng::Random::Seed(5);
        gm->RequestBattle(GameManager::GameMode::TeamBattle);
        sim->StepSeconds(0.5);
        ASSERT_EQ(Weather::Current, kind);
    }
    void Save(const std::string& name) {
        const char* env = ::getenv("BRONYA_SCREENSHOT_DIR");
        const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
        std::filesystem::create_directories(out);
        EXPECT_TRUE(platform->Screenshot((out / (name + ".png")).string()));
    }
    // Mean of (r + g + b) / 3 over a GUI rectangle.
    double Brightness(int x0, int y0, int w, int h) const {
        double sum = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint8_t* p = &platform->LastFrame()[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return sum / (static_cast<double>(w) * h);
    }

    std::filesystem::path dir;
    std::unique_ptr<eng::SdlPlatform> platform;
    std::unique_ptr<eng::Sim> sim;
};

TEST_F(NightScreenshot, TheGroundStaysReadableAtNight) {
    // Ground between the HUD's corners, beside and beyond the player's tank.
    const auto ground = [&] { return Brightness(240, 420, 300, 160) + Brightness(760, 420, 300, 160); };
    Battle(WeatherKind::Clear);
    Save("battle-day");
    const double day = ground();
    Battle(WeatherKind::Night);
    Save("battle-night");
    const double night = ground();
    std::printf("ground brightness: day %.1f, night %.1f (%.2f of day)\n", day / 2, night / 2, night / day);
    EXPECT_GE(night, day / 3) << "the ground can be seen";
    EXPECT_LT(night, day * 0.8) << "and it is still night";
}

}  // namespace
}  // namespace game
