// The battle map's picture against the terrain it shows, and the objectives it marks in the modes
// that have them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "HudBattle.h"
#include "engine/core/Random.h"
#include "engine/gui/Gui.h"
#include "game/flow/ConvoyTruck.h"
#include "game/flow/Flag.h"
#include "game/hangar/Loc.h"
#include "game/hangar/SettingsData.h"
#include "game/hud/BattleMap.h"
#include "game/hud/HudText.h"
#include "game/input/TankInput.h"
#include "game/input/TouchControls.h"
#include "game/tank/TankModules.h"
#include "game/world/MapBuilder.h"

namespace game {
namespace {

using Kind = BattleMap::MarkKind;
using eng::Vec2;
using eng::Vec3;

float Luma(eng::Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

class BattleMapTest : public testing::HudBattle {
protected:
    // A battle of `mode` with its own set-up (flag, truck, boss) left in place.
    void Start(GameManager::GameMode mode, uint64_t seed = 7) {
        eng::Random::Seed(seed);
        gm->RequestBattle(mode);
        sim.Step(2);  // the set-up's objects placed by their first frame
        ASSERT_TRUE(gm->IsPlaying());
    }
    std::vector<BattleMap::Mark> Marks() {
        std::vector<BattleMap::Mark> out;
        GameHUD::MapMarks(*gm, sim.GetScene(), out);
        return out;
    }
    static int Count(const std::vector<BattleMap::Mark>& marks, Kind k) {
        return static_cast<int>(std::count_if(marks.begin(), marks.end(), [&](const auto& m) { return m.kind == k; }));
    }
    static Vec3 Where(const std::vector<BattleMap::Mark>& marks, Kind k) {
        for (const auto& m : marks)
            if (m.kind == k) return m.pos;
        ADD_FAILURE() << "no mark of kind " << static_cast<int>(k);
        return Vec3(1e9f);
    }
    static void ExpectFlat(Vec3 got, Vec3 want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 0.01f) << what;
        EXPECT_NEAR(got.z, want.z, 0.01f) << what;
    }
};

// Block by block, how much lighter the picture is than the bare ground colour grows with the
// block's height, with north at the top: the same picture read upside down (north and south
// swapped) does not follow the heights.
TEST_F(BattleMapTest, TerrainShadesFollowTheHeightFieldNorthUp) {
    for (uint64_t seed : {3u, 11u, 29u}) {
        SCOPED_TRACE(seed);
        Start(GameManager::GameMode::TeamBattle, seed);
        BattleMap map;
        const eng::GuiTexture& pic = map.Picture(sim.GetScene());
        ASSERT_EQ(pic.Width(), BattleMap::kPixels);
        ASSERT_EQ(pic.Height(), BattleMap::kPixels);
        constexpr int kBlock = 16, kBlocks = BattleMap::kPixels / kBlock;
        std::vector<double> lift, height, heightFlipped;
        for (int by = 0; by < kBlocks; ++by)
            for (int bx = 0; bx < kBlocks; ++bx) {
                std::vector<float> ratios;
                double h = 0, hf = 0;
                for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
                    for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x) {
                        const Vec2 p = BattleMap::PixelCentre(x, y);
                        // The ground texture spans the terrain square, its row 0 along the south edge.
                        const int tx = static_cast<int>((p.x + MapBuilder::MAP) / (2 * MapBuilder::MAP) * 256);
                        const int ty = static_cast<int>((p.y + MapBuilder::MAP) / (2 * MapBuilder::MAP) * 256);
                        ratios.push_back(Luma(pic.GetPixel(x, y)) / Luma(MapBuilder::GroundTexel(tx, ty)));
                        h += MapBuilder::Height(p.x, p.y);
                        hf += MapBuilder::Height(p.x, -p.y);
                    }
                // The median leaves out bushes, patches and obstacles that cover part of a block.
                std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
                lift.push_back(ratios[ratios.size() / 2]);
                height.push_back(h);
                heightFlipped.push_back(hf);
            }
        const double right = Correlation(lift, height), flipped = Correlation(lift, heightFlipped);
        EXPECT_GT(right, 0.7) << "lighter on the heights, darker in the hollows";
        EXPECT_LT(flipped, right - 0.3) << "north is at the top of the picture";
        const auto hi = std::max_element(height.begin(), height.end()) - height.begin();
        const auto lo = std::min_element(height.begin(), height.end()) - height.begin();
        EXPECT_GT(lift[hi], lift[lo] * 1.2) << "the highest block against the lowest";
    }
}

// The picture is painted once per map: asking again in later frames gives the same pixels without
// painting them anew; the next battle's map paints a new picture.
TEST_F(BattleMapTest, PictureIsPaintedOncePerMap) {
    Start(GameManager::GameMode::TeamBattle, 3);
    BattleMap map;
    const eng::GuiTexture* first = &map.Picture(sim.GetScene());
    const uint64_t version = first->Version();
    const std::vector<uint8_t> pixels = first->Pixels();
    sim.Step(3);
    const eng::GuiTexture* again = &map.Picture(sim.GetScene());
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Version(), version) << "not painted again while the map stands";

    gm->EnterHangar();
    Start(GameManager::GameMode::TeamBattle, 4);
    const eng::GuiTexture& next = map.Picture(sim.GetScene());
    EXPECT_GT(next.Version(), version) << "a new map, a new picture";
    EXPECT_NE(next.Pixels(), pixels);
}

TEST_F(BattleMapTest, CaptureFlagMarksTheFlagWhereverItIsAndBothBases) {
    Start(GameManager::GameMode::CaptureFlag);
    Flag* flag = sim.GetScene().Find<Flag>();
    ASSERT_NE(flag, nullptr);
    auto marks = Marks();
    ASSERT_EQ(marks.size(), 3u);
    ExpectFlat(Where(marks, Kind::OwnBase), flag->captureBase, "own base");
    ExpectFlat(Where(marks, Kind::EnemyBase), flag->homePos, "enemy base");
    ExpectFlat(Where(marks, Kind::Flag), flag->homePos, "the flag at home");
    EXPECT_LT(Where(marks, Kind::OwnBase).z, Where(marks, Kind::EnemyBase).z) << "own base south, enemy north";

    // Carried or dropped away from home, the flag's mark goes with it.
    flag->GetTransform().SetPosition({-20, 0, 12});
    ExpectFlat(Where(Marks(), Kind::Flag), {-20, 0, 12}, "the flag on its way");
}

TEST_F(BattleMapTest, ConvoyMarksTheTruckAndItsDestinationUntilTheTruckIsGone) {
    Start(GameManager::GameMode::Convoy);
    ConvoyTruck* truck = sim.GetScene().Find<ConvoyTruck>();
    ASSERT_NE(truck, nullptr);
    sim.StepSeconds(2);
    auto marks = Marks();
    ASSERT_EQ(marks.size(), 2u);
    ExpectFlat(Where(marks, Kind::Truck), truck->GetTransform().Position(), "truck");
    ExpectFlat(Where(marks, Kind::Destination), truck->destination, "destination");

    // The truck is an objective, not a tank square.
    std::vector<GameHUD::Blip> blips;
    GameHUD::MinimapBlips(*gm, eng::Rect(0, 0, 180, 180), blips);
    const Vec2 uv = BattleMap::ToMap(truck->GetTransform().Position());
    for (const auto& b : blips)
        EXPECT_FALSE(std::abs(b.centre.x - 180 * uv.x) < 0.5f && std::abs(b.centre.y - 180 * uv.y) < 0.5f)
            << "a square on the truck";

    truck->Get<Health>()->current = 0;
    marks = Marks();
    EXPECT_EQ(Count(marks, Kind::Truck), 0);
    EXPECT_EQ(Count(marks, Kind::Destination), 1);
}

TEST_F(BattleMapTest, BossIsMarkedUnlessTheBlindedPlayerIsTooFarFromIt) {
    Start(GameManager::GameMode::Boss);
    auto marks = Marks();
    ASSERT_EQ(Count(marks, Kind::Boss), 1);
    const Health* boss = nullptr;
    for (const Health* h : sim.GetScene().FindAll<Health>())
        if (h->team == Team::Enemy && h->maxHealth >= GameManager::kBossHealth) boss = h;
    ASSERT_NE(boss, nullptr);
    ExpectFlat(Where(marks, Kind::Boss), boss->GetTransform().Position(), "boss");

    // With the radio broken the boss stays on the map only within the restricted view's range.
    gm->PlayerHealth()->Get<TankModules>()->st[static_cast<int>(ModuleId::Radio)] = ModState::Broken;
    const float d = glm::distance(boss->GetTransform().Position(), PlayerPos());
    EXPECT_EQ(Count(Marks(), Kind::Boss), d <= GameHUD::kRestrictedRange ? 1 : 0) << d << " m away";
    gm->PlayerTransform()->SetPosition(boss->GetTransform().Position() + Vec3(10, 0, 0));
    EXPECT_EQ(Count(Marks(), Kind::Boss), 1) << "10 m away";
    gm->PlayerTransform()->SetPosition(boss->GetTransform().Position() + Vec3(60, 0, 0));
    EXPECT_EQ(Count(Marks(), Kind::Boss), 0) << "60 m away";
}

TEST_F(BattleMapTest, ModesWithoutObjectivesMarkNothing) {
    for (GameManager::GameMode mode : {GameManager::GameMode::TeamBattle, GameManager::GameMode::Destroy,
                                       GameManager::GameMode::Survival}) {
        Start(mode);
        EXPECT_TRUE(Marks().empty()) << static_cast<int>(mode);
        gm->EnterHangar();
    }
}

// Under touch control the big map shrinks to keep clear of the fire button at the bottom right, and
// of the button column beside it.
TEST_F(BattleMapTest, BigMapKeepsClearOfTheTouchFireButton) {
    SettingsData::TouchUI = true;
    Start(GameManager::GameMode::CaptureFlag);
    auto* touch = gm->Object().Get<TouchControls>();
    ASSERT_NE(touch, nullptr);
    ASSERT_TRUE(TankInput::TA());
    hud->ToggleMap();
    eng::Gui& gui = sim.GetScene().System<eng::Gui>();
    gui.recording = true;
    gui.drawWithoutPicture = true;
    sim.Step();
    const eng::Gui::Record* map = nullptr;
    for (const auto& r : gui.Records())
        if (r.kind == eng::Gui::Record::Kind::Area && r.text == "minimap") map = &r;
    ASSERT_NE(map, nullptr);
    const float k = gui.Scale();
    const eng::Rect fire = touch->FireRect();
    const eng::Rect onScreen(map->rect.x * k, map->rect.y * k, map->rect.width * k, map->rect.height * k);
    EXPECT_GT(map->rect.width, GameHUD::kMapSmall) << "still the big map";
    EXPECT_LE(onScreen.Bottom() + GameHUD::kMapCaption * k, fire.y) << "map and caption above the fire button";
    EXPECT_LE(onScreen.Right(), sim.GetInput().ScreenSize().x - TouchControls::ReservedRight(sim.GetInput().ScreenSize().y))
        << "left of the button column";
}

// The task line under the countdown, in each interface language.
TEST(ObjectiveLineTest, CaptureFlagDestroyAndConvoySayWhatToDoInEachLanguage) {
    struct Case {
        GameManager::GameMode mode;
        const char* ru;
        const char* en;
        const char* zh;
    };
    const Case cases[] = {
        {GameManager::GameMode::CaptureFlag, "Забери вражеский флаг (север) и привези на свою базу (юг)",
         "Take the enemy flag (north) to your base (south)", "夺取敌方旗帜(北)并带回己方基地(南)"},
        {GameManager::GameMode::Destroy, "Уничтожь все вражеские танки, пока не вышло время",
         "Destroy every enemy tank before the time runs out", "在时间耗尽前摧毁所有敌方坦克"},
        {GameManager::GameMode::Convoy, "Доведи грузовик до зелёной базы (север) и не дай его уничтожить",
         "Escort the truck to the green base (north) and keep it alive", "护送卡车到达绿色基地(北), 别让它被摧毁"},
    };
    const Lang saved = SettingsData::Language;
    for (const Case& c : cases) {
        SettingsData::Language = Lang::RU;
        EXPECT_EQ(HudText::Objective(c.mode), c.ru);
        SettingsData::Language = Lang::EN;
        EXPECT_EQ(HudText::Objective(c.mode), c.en);
        SettingsData::Language = Lang::ZH;
        EXPECT_EQ(HudText::Objective(c.mode), c.zh);
    }
    // The other modes' counters say it already.
    for (GameManager::GameMode m : {GameManager::GameMode::Survival, GameManager::GameMode::TeamBattle,
                                    GameManager::GameMode::Boss, GameManager::GameMode::Hide})
        EXPECT_EQ(HudText::Objective(m), "") << static_cast<int>(m);
    SettingsData::Language = saved;
}

}  // namespace
}  // namespace game
