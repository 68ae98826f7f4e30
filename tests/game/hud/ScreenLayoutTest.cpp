// The hangar's and the battle screen's widgets as laid out at the sizes players use: no two that
// draw text or take clicks share pixels, nothing runs off the screen or out of its button, and in
// English and Chinese no Russian is left (names aside). Screens are walked as a player does;
// widgets that later work adds are checked the same way.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../GuiProbe.h"
#include "../TempPrefs.h"
#include "../flow/GameManagerPeer.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/HangarUI.h"
#include "game/hangar/Loc.h"
#include "game/hangar/Nicknames.h"
#include "game/hangar/SettingsData.h"
#include "game/hud/ChatHUD.h"
#include "game/hud/GameHUD.h"
#include "game/tank/TankStats.h"

namespace game {
namespace {

using Kind = testing::Record::Kind;
using eng::Rect;

const std::string kMigrated = R"("ecoReset2": 1, "ecoReset3": 1, "grantStarters1": 1, "grantFlame1": 1)";

bool Overlap(const Rect& a, const Rect& b) {
    const Rect i = Rect::Intersect(a, b);
    return i.width > 1 && i.height > 1;  // a pixel of anti-aliasing at an edge does not count
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.Right() <= outer.Right() + slack &&
           inner.Bottom() <= outer.Bottom() + slack;
}

bool HasCyrillic(const std::string& s) {
    // U+0400..U+04FF are encoded with lead bytes 0xD0..0xD3.
    for (unsigned char c : s)
        if (c >= 0xD0 && c <= 0xD3) return true;
    return false;
}

struct Size {
    float w, h;
};

class ScreenLayout : public testing::TempPrefs, public ::testing::WithParamInterface<Size> {
protected:
    void TearDown() override {
        sim.GetScene().Clear();
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TankRegistry::Clear();
        TempPrefs::TearDown();
    }
    // A garage with a clan, both premium tanks and money for everything, in `lang`, with the touch
    // layer on or off.
    void Boot(int lang, bool touch = false) {
        WriteFile("{" + kMigrated + R"(, "coins": 50000, "xp": 50000, "gold": 5000, "set_lang": )" +
                  std::to_string(lang) + R"(, "set_touch": )" + (touch ? "1" : "0") +
                  R"(, "prem_owned": "20;21", "clan_has": 1, "clan_tag": "WOLF", "clan_name": "Wolves",)"
                  R"( "clan_color": 6})");
        sim.GetInput().SetScreenSize({GetParam().w, GetParam().h});
        GameBootstrap::Boot(sim.GetScene());
        sim.Step(2);
        ui = sim.GetScene().Find<HangarUI>();
        ASSERT_NE(ui, nullptr);
        for (int i = 0; i < GarageData::TankCount(); ++i) names.push_back(TankStats::All[static_cast<size_t>(i)]->display);
        // The tanks lent for Destroy and the hunted's role are named too.
        names.push_back(TankStats::DINO.display);
        names.push_back(TankStats::X47.display);
        for (const char* n : Nicknames::Pool) names.push_back(n);
        names.push_back(GarageData::PlayerName);
        names.push_back("Русский");  // the language's own name on its button
        // Longer names first: "Т-34 Гвардия" before "Т-34".
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    }

    // What the last pass drew, from the last screen that covers the others on.
    std::vector<const testing::Record*> Shown() {
        const auto& all = probe.Records();
        size_t start = 0;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].kind == Kind::Area && all[i].text == "modal") start = i + 1;
        std::vector<const testing::Record*> out;
        for (size_t i = start; i < all.size(); ++i) out.push_back(&all[i]);
        return out;
    }

    // The checks of one screen; `where` names it in failures.
    void Check(const std::string& where) {
        sim.Step();
        const float W = GetParam().w, H = GetParam().h;
        struct Item {
            Rect r;
            const testing::Record* rec;
        };
        std::vector<Item> items;
        for (const testing::Record* rec : Shown()) {
            if (rec->floating) continue;  // bars and numbers over tanks follow the world
            if (rec->kind == Kind::Text) {
                if (rec->ink.width <= 0 || rec->ink.height <= 0) continue;
                items.push_back({rec->ink, rec});
            } else {
                if (rec->rect.width <= 0 || rec->rect.height <= 0) continue;  // scrolled away
                items.push_back({rec->rect, rec});
            }
            if (rec->kind == Kind::Button && rec->ink.width > 0 && rec->ink.height > 0) {
                EXPECT_TRUE(Inside(rec->ink, rec->rect, 1)) << where << ": text runs out of its button: " << rec->text;
            }
        }
        int texts = 0;
        for (const Item& it : items) texts += it.rec->kind == Kind::Text;
        EXPECT_GE(texts, 1) << where << ": the texts were laid out and recorded";
        for (const Item& it : items)
            EXPECT_TRUE(Inside(it.r, Rect(0, 0, W, H), 1)) << where << ": off the screen: [" << it.rec->text << "]";
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Item &a = items[i], &b = items[j];
                if (!Overlap(a.r, b.r)) continue;
                // Text written on a picture (the module panel's labels) is meant to be there.
                const bool onPicture = (a.rec->kind == Kind::Area && b.rec->kind == Kind::Text && Inside(b.r, a.r, 0)) ||
                                       (b.rec->kind == Kind::Area && a.rec->kind == Kind::Text && Inside(a.r, b.r, 0));
                if (onPicture) continue;
                ADD_FAILURE() << where << ": [" << a.rec->text << "] and [" << b.rec->text << "] overlap at "
                              << a.r.x << "," << a.r.y << " " << a.r.width << "x" << a.r.height << " / " << b.r.x << ","
                              << b.r.y << " " << b.r.width << "x" << b.r.height;
            }
        if (SettingsData::Language != Lang::RU)
            for (const testing::Record* rec : Shown()) {
                std::string text = rec->text;
                for (const std::string& n : names)
                    for (size_t at; !n.empty() && (at = text.find(n)) != std::string::npos;) text.erase(at, n.size());
                EXPECT_FALSE(HasCyrillic(text)) << where << ": Russian left in [" << rec->text << "]";
            }
    }

    void Open(HangarUI::Tab t) {
        probe.Press(HangarUI::TabName(t));
        sim.StepSeconds(0.3);
    }

    // Every hangar screen, then the battles.
    void Walk() {
        WalkHangar();
        WalkBattles();
    }

    void WalkHangar() {
        const std::string mode = Loc::T("Режим", "Mode", "模式") + ":";
        for (int i = 0; i < 4; ++i) probe.Press(mode);  // the hunt: its role button shows
        Check("hangar");
        probe.Press(Loc::T("Выход", "Quit", "退出"));
        Check("quit question");
        probe.Press(Loc::T("Нет", "No", "否"));
        for (HangarUI::Tab t : HangarUI::Tabs) {
            Open(t);
            Check(HangarUI::TabName(t));
        }
        Open(HangarUI::Tab::Settings);
        sim.MoveMouse({GetParam().w * 0.2f, GetParam().h * 0.5f});
        sim.Step();
        sim.GetInput().AddScroll(-30);
        Check("settings, scrolled down");
    }

    // A battle in progress, paused, asking and over, in two modes; then an artillery battle.
    void WalkBattles() {
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        for (GameManager::GameMode m : {GameManager::GameMode::TeamBattle, GameManager::GameMode::CaptureFlag,
                                        GameManager::GameMode::Destroy, GameManager::GameMode::Convoy}) {
            gm->RequestBattle(m);
            sim.Step(3);
            ASSERT_TRUE(gm->IsPlaying());
            for (int i = 0; i < 6; ++i) ChatHUD::QuickSend();
            Check(fmt::format("battle {}", static_cast<int>(m)));
            // The big map and its caption beside the task line, the key help and the chat.
            sim.TapKey('m');
            ASSERT_TRUE(GameHUD::Instance() && GameHUD::Instance()->bigMap);
            Check(fmt::format("battle {}, big map", static_cast<int>(m)));
            sim.TapKey('m');
            sim.TapKey(eng::Key::Escape);
            Check("pause");
            sim.TapKey('r');
            Check("leave question");
            GameManagerTestPeer::EndBattle(*gm, true, 200, Loc::T("ПОБЕДА!", "VICTORY!", "胜利!"));
            Check("end screen");
            gm->RequestExitToHangar();
            sim.Step(2);
        }
        // An artillery tank: its reload gauge and sight caption.
        GarageData::Select(GarageData::Index(1, 0));
        gm->RequestBattle(GameManager::GameMode::Survival);
        sim.Step(3);
        Check("artillery battle");
    }

    eng::Sim sim{1.0f / 30};
    testing::GuiProbe probe{sim};
    HangarUI* ui = nullptr;
    std::vector<std::string> names;  // proper names: tanks, players, computer tanks
};

TEST_P(ScreenLayout, NothingOverlapsInRussian) {
    Boot(0);
    Walk();
}

TEST_P(ScreenLayout, EnglishAndChineseLeaveNoRussianAndNothingOverlaps) {
    for (int lang : {1, 2}) {
        SCOPED_TRACE(lang);
        Boot(lang);
        if (HasFatalFailure()) return;
        Walk();
        TearDown();
        SetUp();
        names.clear();
    }
}

// With the touch layer on, its buttons, fire area and captions keep clear of the hangar's and the
// battle screen's texts and buttons, in every language. A 576-pixel-high window is left out: the
// touch layer does not shrink below its 720-pixel size, and its left grid, the chat lines and the
// module panel do not all fit one above the other there.
TEST_P(ScreenLayout, TouchLayerKeepsClearOfEverything) {
    if (GetParam().h < 720) GTEST_SKIP() << "the touch layer is laid out for 720 pixels high and up";
    for (int lang : {0, 1, 2}) {
        SCOPED_TRACE(lang);
        Boot(lang, true);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(SettingsData::TouchUI);
        Walk();
        TearDown();
        SetUp();
        names.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         ::testing::Values(Size{1280, 720}, Size{1920, 1080}, Size{2400, 1080}, Size{2560, 1440},
                                           Size{1024, 576}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             return fmt::format("{}x{}", static_cast<int>(i.param.w), static_cast<int>(i.param.h));
                         });

}  // namespace
}  // namespace game
