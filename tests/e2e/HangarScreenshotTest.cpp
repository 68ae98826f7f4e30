// The hangar in the game's window at 1920 x 1080, in Russian, English and Chinese: the main screen
// and every tab, each opened by a click on its tab button as a player would. The PNGs go to
// $BRONYA_SCREENSHOT_DIR when set (for looking at them), else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CaptureWindow.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/HangarUI.h"
#include "game/hangar/SettingsData.h"
#include "game/hangar/SocialData.h"

namespace game {
namespace {

class HangarWindow : public ::testing::Test {
protected:
    // Opens the game's window of w x h pixels on prepared settings in language `lang`.
    void Open(int lang, int w, int h) {
        this->lang = lang;
        kW = w;
        kH = h;
        dir = e2e::FreshDataDir("hangar");
        ASSERT_FALSE(dir.empty());
        // Prepared settings, as a player's data directory would hold them.
        std::ofstream(dir / "prefs.json")
            << "{\"set_lang\": " << lang
            << ", \"set_sensAim\": 2.5, \"set_sensScope\": 2.5, \"set_fireKey\": 32,"
               " \"set_chStyle\": 0, \"set_chColor\": 0, \"set_touch\": 0}";
        eng::OpenDevicePrefs(dir / "prefs.json");
        GarageData::Reset();
        SettingsData::Reset();
        ClanData::Reset();
        SocialData::Reset();

        std::string error;
        platform = e2e::OpenCaptureWindow(kW, kH, error);
        ASSERT_TRUE(platform) << error;
        sim = std::make_unique<eng::Sim>(1.0f / 60, platform.get());
        GameBootstrap::Boot(sim->GetScene());
        // Let the window system's first events (mapping, focus, pointer entering) arrive before
        // any click is injected.
        sim->Step(30);
    }
    void TearDown() override {
        if (dir.empty()) return;
        sim.reset();
        platform.reset();
        GarageData::Reset();
        SettingsData::Reset();
        ClanData::Reset();
        SocialData::Reset();
        eng::DevicePrefs() = eng::PreferenceStore();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A GUI point (origin top left) as the input layer wants it (origin bottom left).
    void ClickAt(float x, float y) { sim->Click(eng::Vec2(x, static_cast<float>(kH) - y)); }
    // Clicks a tab button and waits out the entry animation. A late window-system event (focus
    // or pointer crossing, on a loaded machine) can swallow an injected click, so a click that
    // did not open the tab is repeated, up to three times in all.
    void OpenTab(HangarUI& ui, HangarUI::Tab tab, float x, float y) {
        for (int attempt = 0; attempt < 3 && ui.CurrentTab() != tab; ++attempt) ClickAt(x, y);
        sim->StepSeconds(0.3);
    }

    const uint8_t* Pixel(int x, int y) const {
        const int w = platform->LastFrameWidth(), h = platform->LastFrameHeight();
        return &platform->LastFrame()[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    }
    int BrightPixels(int x0, int y0, int w, int h) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint8_t* p = Pixel(x, y);
                n += std::min({p[0], p[1], p[2]}) >= 200;
            }
        return n;
    }
    void Shoot(const std::string& name) {
        const char* env = ::getenv("BRONYA_SCREENSHOT_DIR");
        const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
        std::filesystem::create_directories(out);
        const char* langs[] = {"ru", "en", "zh"};
        ASSERT_TRUE(platform->Screenshot((out / ("hangar-" + name + "-" + langs[lang] + ".png")).string()));
    }

    int lang = 0, kW = 1920, kH = 1080;
    std::filesystem::path dir;
    std::unique_ptr<eng::SdlPlatform> platform;
    std::unique_ptr<eng::Sim> sim;
};

class HangarScreenshot : public HangarWindow, public ::testing::WithParamInterface<int> {};

TEST_P(HangarScreenshot, MainScreenAndEveryTab) {
    Open(GetParam(), 1920, 1080);
    if (HasFatalFailure()) return;
    HangarUI* ui = sim->GetScene().Find<HangarUI>();
    ASSERT_NE(ui, nullptr);
    // A friend and a clan, so that the lists and the clan's own page have something to show.
    SocialData::AddFriend("Ivan_<b>KV</b>");
    SocialData::InviteToPlatoon("Ivan_<b>KV</b>");
    sim->Step(2);
    Shoot("main");
    EXPECT_GT(BrightPixels(20, 10, 200, 44), 200) << "the title";
    EXPECT_GT(BrightPixels(20, 58, 600, 26), 300) << "the balances";

    const char* names[] = {"upgrade", "research", "shop", "settings", "friends", "clan"};
    const float x0 = (kW - (6 * 150 + 5 * 8)) / 2.0f;
    for (size_t i = 0; i < HangarUI::Tabs.size(); ++i) {
        OpenTab(*ui, HangarUI::Tabs[i], x0 + 158.0f * i + 75, 34);
        ASSERT_EQ(ui->CurrentTab(), HangarUI::Tabs[i]) << names[i];
        Shoot(names[i]);
        // The open tab's button is gold; the header of the panel is drawn.
        const uint8_t* button = Pixel(static_cast<int>(x0 + 158.0f * i + 8), 20);
        EXPECT_GT(button[0], 150) << names[i];
        EXPECT_LT(button[2], 110) << names[i];
        EXPECT_GT(BrightPixels(58, 106, 400, 28), 80) << names[i];
    }
    OpenTab(*ui, HangarUI::Tab::None, 80, 34);  // back
    EXPECT_EQ(ui->CurrentTab(), HangarUI::Tab::None);
}

INSTANTIATE_TEST_SUITE_P(Languages, HangarScreenshot, ::testing::Values(0, 1, 2));

// The default window is narrower than the layout: everything is drawn smaller, and clicks land
// where the buttons are drawn.
TEST_F(HangarWindow, ASmallWindowShowsTheWholeScreenScaledDown) {
    Open(0, 1280, 720);
    if (HasFatalFailure()) return;
    HangarUI* ui = sim->GetScene().Find<HangarUI>();
    ASSERT_NE(ui, nullptr);
    const float s = 1280 / HangarUI::LayoutWidth;
    const float x0 = (HangarUI::LayoutWidth - (6 * 150 + 5 * 8)) / 2;
    OpenTab(*ui, HangarUI::Tab::Research, (x0 + 158 + 75) * s, 34 * s);
    EXPECT_EQ(ui->CurrentTab(), HangarUI::Tab::Research);
    Shoot("research-1280x720");
    // The name field's right end (W - 20 in layout pixels) is on screen, left of the window's edge.
    const uint8_t* field =
        Pixel(static_cast<int>((HangarUI::LayoutWidth - 30) * s), static_cast<int>(30 * s));
    EXPECT_LT(field[0] + field[1] + field[2], 150) << "the dark name field";
}

}  // namespace
}  // namespace game
