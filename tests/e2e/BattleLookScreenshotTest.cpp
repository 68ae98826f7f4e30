// How battles look in the game's window: a night battle next to the same battle by day (same
// seed, so the same map, tanks and view), which must stay dark yet show the ground; and the boss
// mech walking, firing and falling. The PNGs go to $BRONYA_SCREENSHOT_DIR when set (for looking
// at them), else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameWindow.h"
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
#include "game/ai/BossMech.h"
#include "game/ai/MechAnimator.h"
#include "game/tank/Health.h"
#include "game/world/Weather.h"
#include "../game/weapons/TankFixture.h"

namespace game {
namespace {

constexpr int kW = 1280, kH = 720;

class BattleLookScreenshot : public e2e::GameWindowTest {
protected:
    BattleLookScreenshot() : GameWindowTest(kW, kH, "night") {}
    void TearDown() override {
        Weather::Forced.reset();
        GameWindowTest::TearDown();
    }
    // A battle of `mode` and `seed` in `kind`, half a second in (before anyone has moved far).
    void Battle(WeatherKind kind, GameManager::GameMode mode = GameManager::GameMode::TeamBattle,
                uint64_t seed = 5) {
        if (gm->CurrentMode() == GameManager::Mode::Battle) gm->EnterHangar();
        Weather::Forced = kind;
        eng::Random::Seed(seed);
        gm->RequestBattle(mode);
        sim->StepSeconds(0.5);
        ASSERT_EQ(Weather::Current, kind);
    }
    // Pixels of the mech's red armour, lit or in shade.
    int RedPixels() const {
        int n = 0;
        for (size_t i = 0; i + 3 < platform->LastFrame().size(); i += 4) {
            const uint8_t* p = &platform->LastFrame()[i];
            n += p[0] > 60 && p[0] > 3 * p[1] && p[0] > 3 * p[2];
        }
        return n;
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
};

TEST_F(BattleLookScreenshot, TheGroundStaysReadableAtNight) {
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

TEST_F(BattleLookScreenshot, TheBossMechWalksFiresAndFalls) {
    // A boss battle in which the player hunts the mech (the roll decides; seeds are tried in turn).
    eng::SceneObject* boss = nullptr;
    for (uint64_t seed = 1; seed < 40 && !boss; ++seed) {
        Battle(WeatherKind::Clear, GameManager::GameMode::Boss, seed);
        boss = sim->GetScene().FindObject("RobotBoss");
    }
    ASSERT_NE(boss, nullptr);
    gm->PlayerHealth()->maxHealth = gm->PlayerHealth()->current = 1e9f;
    // The allies go, so that the mech walks all the way to the player.
    for (Health* h : sim->GetScene().FindAll<Health>())
        if (h->team == Team::Player && h != gm->PlayerHealth() && h->Object().Name() != "PlayerTank")
            h->TakeDamage(1e9f);
    auto* anim = dynamic_cast<MechAnimator*>(boss->Get<BossMech>()->anim.Get());
    ASSERT_NE(anim, nullptr);

    sim->StepSeconds(0.9);
    EXPECT_TRUE(boss->Get<BossMech>()->Running());
    Save("boss-walking");
    EXPECT_GT(RedPixels(), 800) << "the mech is in view";

    for (int i = 0; i < 600 && anim->Recoil() < 0.85f; ++i) sim->Step();
    EXPECT_GE(anim->Recoil(), 0.85f) << "it fired";
    Save("boss-firing");

    // One more enemy far off keeps the battle going while the mech falls.
    testing::TankFixture::Make(sim->GetScene(), Team::Enemy, {80, 40, 80}, 1e6f, false, 0, "Reserve");
    boss->Get<Health>()->TakeDamage(1e9f);
    sim->StepSeconds(0.7);
    Save("boss-falling");
    sim->StepSeconds(1.5);
    EXPECT_EQ(anim->Fallen(), 1);
    EXPECT_FALSE(gm->GameOver());
    Save("boss-fallen");
}

}  // namespace
}  // namespace game
