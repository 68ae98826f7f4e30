// The hangar in the game's window at 1280 x 720, 1920 x 1080 and 2560 x 1440, in Russian, English
// and Chinese: the main screen and every tab, each opened by a click on its tab button as a player
// would (a late window-system event can swallow an injected click: a tab click is tried up to
// three times). The PNGs go to
// $BRONYA_SCREENSHOT_DIR when set (for looking at them), else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../game/GuiProbe.h"
#include "CaptureWindow.h"
#include "ScreenCases.h"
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


    const uint8_t* Pixel(int x, int y) const {
        const int w = platform->LastFrameWidth(), h = platform->LastFrameHeight();
        return &platform->LastFrame()[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    }
    // Pixels inside `r` (screen pixels, top left origin) that are nearly white.
    int Bright(const eng::Rect& r) const {
        return BrightPixels(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                            static_cast<int>(r.height));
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

using e2e::ScreenCase;

class HangarScreenshot : public HangarWindow, public ::testing::WithParamInterface<ScreenCase> {};

// Every tab opened by a click on its button as drawn; at every size the texts stay clear of each
// other (the overlap test checks that headless) and the window shows what the layout says.
TEST_P(HangarScreenshot, MainScreenAndEveryTab) {
    const ScreenCase c = GetParam();
    if (!e2e::Wanted(c)) GTEST_SKIP() << "screenshots of every language are taken by make screenshots";
    Open(c.lang, c.w, c.h);
    if (HasFatalFailure()) return;
    HangarUI* ui = sim->GetScene().Find<HangarUI>();
    ASSERT_NE(ui, nullptr);
    testing::GuiProbe probe(*sim);
    // A friend and a clan, so that the lists and the clan's own page have something to show.
    SocialData::AddFriend("Ivan_<b>KV</b>");
    SocialData::InviteToPlatoon("Ivan_<b>KV</b>");
    ClanData::Join("WAR", "Стальные Волки", 6);  // blue, the hardest tag colour to read on the sky
    sim->Step(2);
    const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
    Shoot("main-" + size);
    const testing::Record* battle = probe.Find(testing::Record::Kind::Button, "!");
    ASSERT_NE(battle, nullptr) << "the battle button";
    EXPECT_GT(Bright(battle->ink), 30) << "the battle button's text is drawn where the layout says";
    // The size rule: body text is not smaller than at 1280 x 720 and grows with the window.
    EXPECT_FLOAT_EQ(probe.Gui().Scale(), std::clamp(c.h / 720.0f, 1.0f, 2.0f));

    const char* names[] = {"upgrade", "research", "shop", "settings", "friends", "clan"};
    for (size_t i = 0; i < HangarUI::Tabs.size(); ++i) {
        const std::string tabName = HangarUI::TabName(HangarUI::Tabs[i]);
        for (int attempt = 0; attempt < 3 && ui->CurrentTab() != HangarUI::Tabs[i]; ++attempt)
            probe.Press(tabName);
        sim->StepSeconds(0.3);
        ASSERT_EQ(ui->CurrentTab(), HangarUI::Tabs[i]) << names[i];
        Shoot(std::string(names[i]) + "-" + size);
        // The open tab's button is gold.
        const testing::Record* button = probe.Find(testing::Record::Kind::Button, tabName);
        ASSERT_NE(button, nullptr);
        const uint8_t* p = Pixel(static_cast<int>(button->rect.x + 4), static_cast<int>(button->rect.y + 4));
        EXPECT_GT(p[0], 150) << names[i];
        EXPECT_LT(p[2], 110) << names[i];
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, HangarScreenshot,
                         e2e::EveryScreenCase(), e2e::CaseName);

}  // namespace
}  // namespace game
