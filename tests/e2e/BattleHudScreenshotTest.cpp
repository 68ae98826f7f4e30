// The battle screen in the game's window at 1920 x 1080, driven as a player would: a team battle
// in progress with tanks around, the gun sight after a hit, the pause menu with its question, and
// the end screen after a win and after a defeat. The PNGs go to $BRONYA_SCREENSHOT_DIR when set
// (for looking at them), else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "../game/flow/GameManagerPeer.h"
#include "GameWindow.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"
#include "game/hud/ChatHUD.h"
#include "game/hud/GameHUD.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/weapons/TurretController.h"
#include "game/world/SceneFactory.h"

namespace game {

namespace {

constexpr int kW = 1920, kH = 1080;

class BattleHudScreenshot : public e2e::GameWindowTest {
protected:
    BattleHudScreenshot() : GameWindowTest(kW, kH, "hud") {}

    void StartBattle() {
        gm->RequestBattle(GameManager::GameMode::TeamBattle);
        sim->Step();
        ASSERT_TRUE(gm->IsPlaying());
        // Tanks of both sides ahead of the player, as a team battle sets them up.
        const eng::Vec3 p = gm->PlayerTransform()->Position();
        eng::Scene& scene = sim->GetScene();
        SceneFactory::BuildAITank(scene, p + eng::Vec3(-9, 0, 28), Team::Enemy, TankStats::T34, 0, "Ганс");
        enemy =
            SceneFactory::BuildAITank(scene, p + eng::Vec3(8, 0, 35), Team::Enemy, TankStats::T34, 0, "Фриц")
                ->Get<Health>();
        SceneFactory::BuildAITank(scene, p + eng::Vec3(14, 0, 12), Team::Player, TankStats::T34, 0, "Иван");
        GameManagerTestPeer::StartCountdown(*gm, 61.2f);
    }

    void Shoot(const std::string& name) {
        const char* env = ::getenv("BRONYA_SCREENSHOT_DIR");
        const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
        std::filesystem::create_directories(out);
        ASSERT_TRUE(platform->Screenshot((out / ("battle-" + name + ".png")).string()));
    }
    const uint8_t* Pixel(int x, int y) const {
        return &platform->LastFrame()[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
    }
    // Pixels in the GUI rectangle for which `test`(r, g, b) holds.
    template <typename Fn>
    int Count(int x0, int y0, int w, int h, Fn test) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint8_t* p = Pixel(x, y);
                n += test(p[0], p[1], p[2]);
            }
        return n;
    }
    int White(int x0, int y0, int w, int h) const {
        return Count(x0, y0, w, h, [](int r, int g, int b) { return std::min({r, g, b}) >= 200; });
    }
    void ClickAt(float x, float y) { sim->Click(eng::Vec2(x, static_cast<float>(kH) - y)); }

    Health* enemy = nullptr;
};

TEST_F(BattleHudScreenshot, BattleSightPauseAndBothEndScreens) {
    StartBattle();
    sim->TapKey('t');
    sim->Step(20);
    enemy->TakeDamage(240);
    sim->Step(20);
    Shoot("in-progress");
    EXPECT_GT(White(16, 10, 200, 40), 150) << "the score";
    EXPECT_GT(White(kW / 2 - 100, 6, 200, 50), 150) << "the countdown";
    EXPECT_GT(White(16, kH - 120, 360, 100), 30) << "the keys' help";
    EXPECT_GT(
        Count(kW - 192, 12, 180, 180, [](int r, int g, int b) { return r > 200 && g < 110 && b < 110; }), 20)
        << "red enemy squares on the minimap";
    // The module panel's own camera clears to a dark blue-grey and films the light grey model.
    const int panelTop = kH - 252;
    EXPECT_GT(
        Count(12, panelTop + 4, 200, 160, [](int r, int g, int b) { return r < 30 && g < 30 && b < 35; }),
        2000);
    EXPECT_GT(Count(12, panelTop + 4, 200, 160,
                    [](int r, int g, int b) {
                        return std::min({r, g, b}) > 150;
                    }),
              500);
    EXPECT_GT(Count(16, kH - 56, 260, 22, [](int r, int g, int b) { return r > 180 && g < 80; }), 4000)
        << "the full red armour bar";

    // The gun sight through a cracked glass: black all round the square window.
    gm->PlayerHealth()->TakeDamage(120);
    sim->PressMouse(eng::MouseButton::Right);
    sim->Step();
    sim->ReleaseMouse(eng::MouseButton::Right);
    sim->Step(30);
    ASSERT_TRUE(gm->PlayerTransform()->Object().Get<TurretController>()->IsSighting());
    Shoot("sight");
    const int R = static_cast<int>(0.42f * kH);
    EXPECT_GT(Count(0, 300, kW / 2 - R - 10, 400, [](int r, int g, int b) { return r + g + b < 60; }),
              (kW / 2 - R - 10) * 400 * 9 / 10)
        << "the black mask left of the window";
    sim->PressMouse(eng::MouseButton::Right);
    sim->Step();
    sim->ReleaseMouse(eng::MouseButton::Right);
    sim->Step();

    // The pause menu and its question.
    sim->TapKey(eng::Key::Escape);
    sim->Step(5);
    ASSERT_TRUE(gm->Paused());
    Shoot("pause");
    const int px = (kW - 380) / 2, py = (kH - 200) / 2;
    EXPECT_GT(White(px, py + 16, 380, 40), 150) << "ПАУЗА";
    EXPECT_GT(
        Count(px + 50, py + 80, 280, 44, [](int r, int g, int b) { return r > 150 && g > 60 && b < 60; }),
        5000)
        << "the orange exit button";
    for (int attempt = 0; attempt < 3 && !GameHUD::Instance()->confirmExit; ++attempt)
        ClickAt(px + 190, py + 102);
    ASSERT_TRUE(GameHUD::Instance()->confirmExit);
    sim->Step(2);
    Shoot("pause-confirm");
    EXPECT_GT(Count(px + 40, py + 90, 140, 56, [](int r, int g, int b) { return r > 150 && g < 80; }), 4000)
        << "the red Да";
    sim->TapKey(eng::Key::Escape);
    sim->Step(2);
    EXPECT_FALSE(gm->Paused());
    EXPECT_FALSE(GameHUD::Instance()->confirmExit);

    // A win, then a defeat in the next battle.
    GameManagerTestPeer::EndBattle(*gm, true, 200, "ПОБЕДА!\n+200 монет\nСерия побед: 1");
    sim->Step(5);
    Shoot("won");
    const auto green = [](int r, int g, int b) { return g > 180 && r < 160 && b < 160; };
    const auto red = [](int r, int g, int b) { return r > 180 && g < 150 && b < 140; };
    EXPECT_GT(Count(0, kH / 2 - 190, kW, 80, green), 500) << "the green headline";
    EXPECT_EQ(Count(0, kH / 2 - 190, kW, 80, red), 0);
    EXPECT_GT(White(0, kH / 2 - 100, kW, 160), 1000) << "the body, score and coins";

    sim->TapKey('r');
    sim->Step();
    ASSERT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
    StartBattle();
    sim->Step(10);
    // Paused and over at once: the end screen, without the pause menu.
    sim->TapKey(eng::Key::Escape);
    ASSERT_TRUE(gm->Paused());
    GameManagerTestPeer::EndBattle(*gm, false, 50, "ПОРАЖЕНИЕ\n+50 монет");
    sim->Step(5);
    Shoot("lost");
    EXPECT_GT(Count(0, kH / 2 - 190, kW, 80, red), 500) << "the red headline";
    EXPECT_EQ(Count(0, kH / 2 - 190, kW, 80, green), 0);
    EXPECT_EQ(
        Count(px + 50, py + 80, 280, 44, [](int r, int g, int b) { return r > 150 && g > 60 && b < 60; }), 0)
        << "no pause menu";
}

}  // namespace
}  // namespace game
