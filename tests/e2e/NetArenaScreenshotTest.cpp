// The online arena in the game's window: the player's tank and another client's on a loopback
// server in this process, the sight, the score table held open and the pause menu. The PNGs go to
// $BRONYA_SCREENSHOT_DIR when set, else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "ArenaWindow.h"
#include "engine/input/Input.h"
#include "game/net/NetGame.h"
#include "game/net/NetTankController.h"

namespace game {
namespace {

constexpr int kW = 1280, kH = 720;

class NetArenaScreenshot : public e2e::ArenaWindowTest {
protected:
    NetArenaScreenshot() : ArenaWindowTest(kW, kH, "arena") {}

    void Shoot(const std::string& name) {
        const char* env = ::getenv("BRONYA_SCREENSHOT_DIR");
        const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
        std::filesystem::create_directories(out);
        ASSERT_TRUE(platform->Screenshot((out / ("arena-" + name + ".png")).string()));
    }
    const uint8_t* Pixel(int x, int y) const {
        return &platform->LastFrame()[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
    }
};

TEST_F(NetArenaScreenshot, TwoTanksSightScoreboardAndPauseMenu) {
    GarageData::PlayerName = "Соперник";
    ASSERT_TRUE(StartServerAndOther());
    GarageData::PlayerName = "Командир";
    ASSERT_TRUE(JoinFromWindow());
    eng::Scene& scene = sim->GetScene();
    GarageData::PlayerName = "Игрок";
    Frames(90);  // the camera settles behind the tank; names arrive
    Shoot("two-tanks");
    // The other tank's bar: its black frame and green-red fill somewhere above the middle.
    int bar = 0;
    for (int y = 100; y < kH / 2; ++y)
        for (int x = kW / 4; x < 3 * kW / 4; ++x) {
            const uint8_t* p = Pixel(x, y);
            bar += p[0] > 200 && p[1] > 100 && p[2] < 140 && p[1] < 180;  // the other team's fill
        }
    EXPECT_GT(bar, 50);

    sim->PressMouse(eng::MouseButton::Right);
    Frames(1);
    sim->ReleaseMouse(eng::MouseButton::Right);
    Frames(40);
    ASSERT_TRUE(Own()->Scoped());
    Shoot("sight");
    const uint8_t* corner = Pixel(20, kH - 20);
    EXPECT_LT(std::max({corner[0], corner[1], corner[2]}), 60);  // shaded outside the sight
    const uint8_t* reticle = Pixel(kW / 2 - 100, kH / 2);
    EXPECT_GT(reticle[1], 150);
    EXPECT_LT(reticle[0], 100);

    sim->PressMouse(eng::MouseButton::Right);
    Frames(1);
    sim->ReleaseMouse(eng::MouseButton::Right);
    sim->PressKey(eng::Key::Tab);
    Frames(30);
    Shoot("scoreboard");
    sim->ReleaseKey(eng::Key::Tab);
    const uint8_t* panel = Pixel(kW / 2, 90);
    EXPECT_LT(std::max({panel[0], panel[1], panel[2]}), 90);  // the table's dark panel over the sky

    sim->TapKey(eng::Key::Escape);
    Frames(10);
    ASSERT_TRUE(Own()->MenuOpen());
    Shoot("pause");
    const uint8_t* menu = Pixel(kW / 2 - 150, kH / 2 + 75);
    EXPECT_LT(menu[0], 60);
    EXPECT_GT(menu[1], menu[0]);
    // "← Выход в ангар", then "Да": back in the hangar with a fresh game state.
    sim->Click(eng::Vec2(kW / 2.0f, kH - (kH / 2.0f - 85 + 77)));
    Frames(2);
    sim->Click(eng::Vec2(kW / 2.0f - 70, kH - (kH / 2.0f - 85 + 94)));
    Frames(3);
    EXPECT_FALSE(NetGame::Active);
    ASSERT_TRUE(GameManager::Instance());
    EXPECT_TRUE(scene.Find<GameManager>());
}

}  // namespace
}  // namespace game
