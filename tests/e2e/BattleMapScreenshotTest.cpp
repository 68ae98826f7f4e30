// The minimap and the big map in the game's window at 1280 x 720, in capture the flag, convoy and
// a boss battle: the terrain's picture reaches the screen north up, and each objective's mark is
// drawn where its object stands. The PNGs go to $BRONYA_SCREENSHOT_DIR when set (for looking at
// them), else to the temporary directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "game/flow/ConvoyTruck.h"
#include "game/flow/Flag.h"
#include "game/hud/BattleMap.h"
#include "game/hud/GameHUD.h"
#include "game/input/TouchControls.h"
#include "game/tank/Health.h"

namespace game {
namespace {

constexpr int kW = 1280, kH = 720;

using ColorTest = std::function<bool(int r, int g, int b)>;

class BattleMapScreenshot : public e2e::GameWindowTest {
protected:
    BattleMapScreenshot() : GameWindowTest(kW, kH, "map") {}

    void Battle(GameManager::GameMode mode, uint64_t seed) {
        if (gm->CurrentMode() == GameManager::Mode::Battle) gm->EnterHangar();
        eng::Random::Seed(seed);
        gm->RequestBattle(mode);
        sim->StepSeconds(1);
        ASSERT_TRUE(gm->IsPlaying());
    }
    eng::Gui& Gui() { return sim->GetScene().System<eng::Gui>(); }
    // The map's rectangle in the last frame, in screen pixels from the top left.
    eng::Rect MapOnScreen() {
        Gui().recording = true;
        sim->Step();
        const float s = Gui().Scale();
        for (const auto& r : Gui().Records())
            if (r.kind == eng::Gui::Record::Kind::Area && r.text == "minimap")
                return eng::Rect(r.rect.x * s, r.rect.y * s, r.rect.width * s, r.rect.height * s);
        ADD_FAILURE() << "no map drawn";
        return eng::Rect(0, 0, 0, 0);
    }
    const uint8_t* Pixel(int x, int y) const {
        return &platform->LastFrame()[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
    }
    // Where a world point shows on the map `map`.
    static eng::Vec2 OnMap(const eng::Rect& map, eng::Vec3 world) {
        const eng::Vec2 uv = BattleMap::ToMap(world);
        return {map.x + map.width * uv.x, map.y + map.height * uv.y};
    }
    // The middle of the map's pixels that pass `test`, and how many do; (-1, -1) when none.
    std::pair<eng::Vec2, int> Centroid(const eng::Rect& map, const ColorTest& test) const {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = static_cast<int>(map.y); y < static_cast<int>(map.y + map.height); ++y)
            for (int x = static_cast<int>(map.x); x < static_cast<int>(map.x + map.width); ++x) {
                const uint8_t* p = Pixel(x, y);
                if (test(p[0], p[1], p[2])) sx += x + 0.5, sy += y + 0.5, ++n;
            }
        if (n == 0) return {{-1, -1}, 0};
        return {{static_cast<float>(sx / n), static_cast<float>(sy / n)}, n};
    }
    // The mark drawn in colours passing `test` lies within `reach` screen pixels of `want`.
    void ExpectMarkAt(const eng::Rect& map, const ColorTest& test, eng::Vec2 want, float reach, const char* what) {
        const auto [at, n] = Centroid(map, test);
        EXPECT_GE(n, 20) << what << " is drawn";
        EXPECT_LT(glm::distance(at, want), reach)
            << what << " at " << at.x << "," << at.y << ", its object at " << want.x << "," << want.y;
    }
    // The terrain picture on screen against the picture painted for this map: over a grid of
    // points away from the marks, the median difference of a colour channel is small.
    void ExpectTerrainDrawn(const eng::Rect& map) {
        BattleMap fresh;
        const eng::GuiTexture& pic = fresh.Picture(sim->GetScene());
        std::vector<int> diffs;
        for (int gy = 1; gy < 16; ++gy)
            for (int gx = 1; gx < 16; ++gx) {
                const float u = gx / 16.0f, v = gy / 16.0f;
                const uint8_t* p = Pixel(static_cast<int>(map.x + u * map.width), static_cast<int>(map.y + v * map.height));
                const eng::Color c = pic.GetPixel(static_cast<int>(u * pic.Width()), static_cast<int>(v * pic.Height()));
                diffs.push_back(std::abs(p[0] - static_cast<int>(c.r * 255)) + std::abs(p[1] - static_cast<int>(c.g * 255)) +
                                std::abs(p[2] - static_cast<int>(c.b * 255)));
            }
        std::nth_element(diffs.begin(), diffs.begin() + diffs.size() / 2, diffs.end());
        EXPECT_LT(diffs[diffs.size() / 2], 30) << "the map's picture, north up, on the screen";
    }
    void Save(const std::string& name) {
        const char* env = ::getenv("BRONYA_SCREENSHOT_DIR");
        const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
        std::filesystem::create_directories(out);
        EXPECT_TRUE(platform->Screenshot((out / ("map-" + name + "-1280x720.png")).string()));
    }
    // The minimap, then the big map (M), each checked by `check` and saved as `name`.
    void BothSizes(const std::string& name, const std::function<void(const eng::Rect&)>& check) {
        for (bool big : {false, true}) {
            SCOPED_TRACE(big ? "big map" : "minimap");
            if (GameHUD::Instance()->bigMap != big) sim->TapKey('m');
            const eng::Rect map = MapOnScreen();
            ASSERT_EQ(map.width > GameHUD::kMapSmall + 1, big);
            ExpectTerrainDrawn(map);
            check(map);
            Save(name + (big ? "-big" : "-small"));
        }
    }
};

const ColorTest kYellow = [](int r, int g, int b) { return r > 220 && g > 180 && b < 90; };
const ColorTest kOrange = [](int r, int g, int b) { return r > 220 && g > 150 && g < 200 && b < 80; };
const ColorTest kMagenta = [](int r, int g, int b) { return r > 180 && g < 60 && b > 90 && b < 150; };

TEST_F(BattleMapScreenshot, CaptureFlagShowsTheFlagWhereItStands) {
    Battle(GameManager::GameMode::CaptureFlag, 5);
    const Flag* flag = sim->GetScene().Find<Flag>();
    ASSERT_NE(flag, nullptr);
    BothSizes("captureflag", [&](const eng::Rect& map) {
        // The pennant flies up and to the right of the pole's foot.
        const float k = map.width > GameHUD::kMapSmall ? 1.4f : 1.0f;
        const eng::Vec2 foot = OnMap(map, flag->GetTransform().Position());
        ExpectMarkAt(map, kYellow, foot + eng::Vec2(5 * k, -8.5f * k), 4 * k, "the flag's pennant");
    });

    // On a phone's touch layout the big map keeps clear of the fire button and the button column.
    SettingsData::TouchUI = true;
    const eng::Rect map = MapOnScreen();
    ASSERT_GT(map.width, GameHUD::kMapSmall + 1);
    const auto* touch = gm->Object().Get<TouchControls>();
    ASSERT_NE(touch, nullptr);
    EXPECT_LE(map.Bottom(), touch->FireRect().y);
    ExpectTerrainDrawn(map);
    Save("captureflag-touch-big");
}

TEST_F(BattleMapScreenshot, ConvoyShowsTheTruckOnItsWay) {
    Battle(GameManager::GameMode::Convoy, 5);
    const ConvoyTruck* truck = sim->GetScene().Find<ConvoyTruck>();
    ASSERT_NE(truck, nullptr);
    BothSizes("convoy", [&](const eng::Rect& map) {
        ExpectMarkAt(map, kOrange, OnMap(map, truck->GetTransform().Position()), 3, "the truck");
    });
}

TEST_F(BattleMapScreenshot, BossBattleShowsTheBoss) {
    // The roll decides who is the boss: seeds are tried until the player hunts it.
    const Health* boss = nullptr;
    for (uint64_t seed = 1; seed < 40 && !boss; ++seed) {
        Battle(GameManager::GameMode::Boss, seed);
        for (const Health* h : sim->GetScene().FindAll<Health>())
            if (h->team == Team::Enemy && h->maxHealth >= GameManager::kBossHealth) boss = h;
    }
    ASSERT_NE(boss, nullptr);
    BothSizes("boss", [&](const eng::Rect& map) {
        ExpectMarkAt(map, kMagenta, OnMap(map, boss->GetTransform().Position()), 3, "the boss's diamond");
    });
}

}  // namespace
}  // namespace game
