// The battle screen in the game's window, driven as a player would: a team battle in progress
// with tanks around and the pause menu in every language at 1280 x 720, 1920 x 1080 and
// 2560 x 1440, with the touch layer off and on; then, at 1920 x 1080, the gun sight after a hit, the pause menu's question, and the
// end screen after a win and after a defeat. Positions are checked in GUI pixels at the screen's
// size rule. The PNGs go to $BRONYA_SCREENSHOT_DIR when set
// (for looking at them), else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "../game/flow/GameManagerPeer.h"
#include "GameWindow.h"
#include "ScreenCases.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "game/flow/GameManager.h"
#include "game/hangar/SettingsData.h"
#include "game/hud/ChatHUD.h"
#include "game/hud/GameHUD.h"
#include "game/input/TouchControls.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/weapons/TurretController.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {

namespace {

// The game in a window of w x h pixels, in language `lang`, with the touch layer on or off.
class BattleHudWindow : public e2e::GameWindowTest {
protected:
    BattleHudWindow(int lang, int w, int h, bool touch = false)
        : GameWindowTest(w, h, "hud",
                         "{\"set_lang\": " + std::to_string(lang) + ", \"set_touch\": " + (touch ? "1" : "0") + "}"),
          kW(w), kH(h), lang(lang) {}
    void SetUp() override {
        GameWindowTest::SetUp();
        if (HasFatalFailure()) return;
        scale = sim->GetScene().System<eng::Gui>().Scale();
        W = kW / scale;
        H = kH / scale;
    }

    void TearDown() override {
        Weather::Forced.reset();
        GameWindowTest::TearDown();
    }

    // In clear weather, so that the pictures and the pixel checks do not change with the dice
    // (the night and the weathers have their own window tests).
    void StartBattle() {
        Weather::Forced = WeatherKind::Clear;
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
        const char* langs[] = {"ru", "en", "zh"};
        ASSERT_TRUE(platform->Screenshot(
            (out / ("battle-" + name + "-" + std::to_string(kW) + "x" + std::to_string(kH) + "-" + langs[lang] + ".png"))
                .string()));
    }
    const uint8_t* Pixel(int x, int y) const {
        const int w = platform->LastFrameWidth(), h = platform->LastFrameHeight();
        return &platform->LastFrame()[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    }
    // Screen pixels in the GUI rectangle for which `test`(r, g, b) holds, relative to the count
    // of GUI pixels: 1 where the whole rectangle passes.
    template <typename Fn>
    int Count(float gx, float gy, float gw, float gh, Fn test) const {
        const int x0 = static_cast<int>(gx * scale), y0 = static_cast<int>(gy * scale);
        const int w = static_cast<int>(gw * scale), h = static_cast<int>(gh * scale);
        int n = 0;
        const int fw = platform->LastFrameWidth(), fh = platform->LastFrameHeight();
        for (int y = std::max(0, y0); y < std::min(fh, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(fw, x0 + w); ++x) {
                const uint8_t* p = Pixel(x, y);
                n += test(p[0], p[1], p[2]);
            }
        return static_cast<int>(static_cast<float>(n) / (scale * scale));
    }
    int White(float x0, float y0, float w, float h) const {
        return Count(x0, y0, w, h, [](int r, int g, int b) { return std::min({r, g, b}) >= 200; });
    }
    // A GUI point.
    void ClickAt(float x, float y) { sim->Click(eng::Vec2(x * scale, static_cast<float>(kH) - y * scale)); }

    const int kW, kH, lang;
    float scale = 1, W = 1920, H = 1080;  // W, H: the screen in GUI pixels
    Health* enemy = nullptr;
};

using e2e::ScreenCase;

// Every language and size; all of them when screenshots are asked for, else one language a size.
class BattleHudScreenshot : public BattleHudWindow, public ::testing::WithParamInterface<ScreenCase> {
protected:
    BattleHudScreenshot() : BattleHudWindow(GetParam().lang, GetParam().w, GetParam().h) {}
    void SetUp() override {
        if (!e2e::Wanted(GetParam())) GTEST_SKIP() << "screenshots of every language are taken by make screenshots";
        BattleHudWindow::SetUp();
    }
};

TEST_P(BattleHudScreenshot, BattleInProgressAndPause) {
    const ScreenCase c = GetParam();
    StartBattle();
    sim->TapKey('t');
    sim->Step(20);
    enemy->TakeDamage(240);
    sim->Step(20);
    Shoot("in-progress");
    EXPECT_FLOAT_EQ(scale, std::clamp(c.h / 720.0f, 1.0f, 2.0f));
    EXPECT_GT(White(16, 10, 200, 40), 150) << "the score";
    EXPECT_GT(White(W / 2 - 100, 6, 200, 50), 150) << "the countdown";
    EXPECT_GT(White(W - 460, H - 130, 450, 124), 30) << "the keys' help";
    EXPECT_GT(
        Count(W - 192, 12, 180, 180, [](int r, int g, int b) { return r > 200 && g < 110 && b < 110; }), 20)
        << "red enemy squares on the minimap";
    // The module panel's own camera clears to a dark blue-grey and films the light grey model.
    const float panelTop = H - 252;
    EXPECT_GT(
        Count(12, panelTop + 4, 200, 160, [](int r, int g, int b) { return r < 30 && g < 30 && b < 35; }),
        2000);
    EXPECT_GT(Count(12, panelTop + 4, 200, 160,
                    [](int r, int g, int b) {
                        return std::min({r, g, b}) > 150;
                    }),
              500);
    EXPECT_GT(Count(16, H - 56, 260, 22, [](int r, int g, int b) { return r > 180 && g < 80; }), 4000)
        << "the full red armour bar";

    sim->TapKey(eng::Key::Escape);
    sim->Step(5);
    ASSERT_TRUE(gm->Paused());
    Shoot("pause");
    const float px = (W - 380) / 2, py = (H - 200) / 2;
    EXPECT_GT(White(px, py + 16, 380, 40), 150) << "ПАУЗА";
    EXPECT_GT(
        Count(px + 50, py + 80, 280, 44, [](int r, int g, int b) { return r > 150 && g > 60 && b < 60; }),
        5000)
        << "the orange exit button";
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, BattleHudScreenshot,
                         e2e::EveryScreenCase(), e2e::CaseName);

// The same with the touch layer on, as on a phone.
class BattleHudTouchScreenshot : public BattleHudWindow, public ::testing::WithParamInterface<ScreenCase> {
protected:
    BattleHudTouchScreenshot() : BattleHudWindow(GetParam().lang, GetParam().w, GetParam().h, true) {}
    void SetUp() override {
        if (!e2e::Wanted(GetParam())) GTEST_SKIP() << "screenshots of every language are taken by make screenshots";
        BattleHudWindow::SetUp();
    }
};

// The touch layer over the battle: its fire area and buttons drawn where they take touches, clear
// of the HUD (the layout test checks that headless); behind the pause menu it is gone.
TEST_P(BattleHudTouchScreenshot, TouchLayerInBattleAndPause) {
    ASSERT_TRUE(SettingsData::TouchUI);
    StartBattle();
    sim->Step(20);
    const auto* touch = gm->Object().Get<TouchControls>();
    ASSERT_NE(touch, nullptr);
    Shoot("touch");
    const eng::Rect fire = touch->FireRect(), sight = touch->BtnRect(0);
    const auto gui = [&](const eng::Rect& r) {
        return eng::Rect(r.x / scale, r.y / scale, r.width / scale, r.height / scale);
    };
    const auto orange = [](int r, int g, int b) { return r > 150 && g < 120 && b < 110; };
    const auto count = [&](const eng::Rect& r, auto test) { return Count(r.x, r.y, r.width, r.height, test); };
    const eng::Rect fireGui = gui(fire), sightGui = gui(sight);
    EXPECT_GT(count(fireGui, orange), static_cast<int>(fireGui.width * fireGui.height * 0.8f)) << "the fire area";
    EXPECT_GT(White(fireGui.x, fireGui.y, fireGui.width, fireGui.height), 40) << "its caption";
    EXPECT_GT(White(sightGui.x, sightGui.y, sightGui.width, sightGui.height), 40) << "the sight button's caption";

    sim->TapKey(eng::Key::Escape);
    sim->Step(5);
    ASSERT_TRUE(gm->Paused());
    Shoot("touch-pause");
    EXPECT_EQ(White(fireGui.x, fireGui.y, fireGui.width, fireGui.height), 0) << "no fire caption over the menu";
    EXPECT_EQ(White(sightGui.x, sightGui.y, sightGui.width, sightGui.height), 0);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, BattleHudTouchScreenshot, e2e::EveryScreenCase(), e2e::CaseName);

class BattleHudAt1080 : public BattleHudWindow {
protected:
    BattleHudAt1080() : BattleHudWindow(0, 1920, 1080) {}
};

TEST_F(BattleHudAt1080, SightPauseQuestionAndBothEndScreens) {
    StartBattle();
    sim->Step(20);

    // The gun sight through a cracked glass: black all round the square window.
    gm->PlayerHealth()->TakeDamage(120);
    sim->PressMouse(eng::MouseButton::Right);
    sim->Step();
    sim->ReleaseMouse(eng::MouseButton::Right);
    sim->Step(30);
    ASSERT_TRUE(gm->PlayerTransform()->Object().Get<TurretController>()->IsSighting());
    Shoot("sight");
    const float R = 0.42f * H;
    EXPECT_GT(Count(0, 200, W / 2 - R - 10, 300, [](int r, int g, int b) { return r + g + b < 60; }),
              static_cast<int>((W / 2 - R - 10) * 300 * 0.9f))
        << "the black mask left of the window";
    sim->PressMouse(eng::MouseButton::Right);
    sim->Step();
    sim->ReleaseMouse(eng::MouseButton::Right);
    sim->Step();

    // The pause menu and its question.
    sim->TapKey(eng::Key::Escape);
    sim->Step(5);
    ASSERT_TRUE(gm->Paused());
    const float px = (W - 380) / 2, py = (H - 200) / 2;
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
    GameManagerTestPeer::EndBattle(*gm, true, 200, "ПОБЕДА!");  // the reward lines are the game's own
    sim->Step(5);
    Shoot("won");
    const auto green = [](int r, int g, int b) { return g > 180 && r < 160 && b < 160; };
    const auto red = [](int r, int g, int b) { return r > 180 && g < 150 && b < 140; };
    EXPECT_GT(Count(0, H / 2 - 190, W, 80, green), 500) << "the green headline";
    EXPECT_EQ(Count(0, H / 2 - 190, W, 80, red), 0);
    EXPECT_GT(White(0, H / 2 - 100, W, 160), 1000) << "the body, score and coins";

    sim->TapKey('r');
    sim->Step();
    ASSERT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
    StartBattle();
    sim->Step(10);
    // Paused and over at once: the end screen, without the pause menu.
    sim->TapKey(eng::Key::Escape);
    ASSERT_TRUE(gm->Paused());
    GameManagerTestPeer::EndBattle(*gm, false, 0, "ПОРАЖЕНИЕ");
    sim->Step(5);
    Shoot("lost");
    EXPECT_GT(Count(0, H / 2 - 190, W, 80, red), 500) << "the red headline";
    EXPECT_EQ(Count(0, H / 2 - 190, W, 80, green), 0);
    EXPECT_EQ(
        Count(px + 50, py + 80, 280, 44, [](int r, int g, int b) { return r > 150 && g > 60 && b < 60; }), 0)
        << "no pause menu";
}

}  // namespace
}  // namespace game
