/*
 * Covers the bars floating over tanks: the labels the tank builders give them, their geometry and
 * colour, when they are hidden and how neighbouring ones are kept apart. Layout and colour are
 * checked by direct calls, visibility mostly by counting the quads of a GUI pass in which a single
 * bar may draw, and overlap by recording the text that pass prints. Tests that draw first take the
 * camera away from its follow script, so that positions on the screen are predictable.
 */
#include <gtest/gtest.h>

#include "HudBattle.h"
#include "engine/gui/Gui.h"
#include "engine/render/Camera.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/Nicknames.h"
#include "game/hud/ChatHUD.h"
#include "game/hud/HealthBar.h"
#include "game/hud/ModulePanel.h"
#include "game/tank/TankCameraFollow.h"
#include "game/tank/TankModules.h"

namespace game {
namespace {

class HealthBarTest : public testing::HudBattle {
protected:
    // Quads the last GUI pass drew with only `bar` drawing.
    size_t QuadsOf(HealthBar* bar) {
        std::vector<HealthBar*> all = sim.GetScene().FindAll<HealthBar>();
        for (HealthBar* b : all) b->SetEnabled(b == bar);
        // The screens on the game-state object stand aside.
        for (eng::Component* c : std::initializer_list<eng::Component*>{
                 hud, sim.GetScene().Find<ModulePanel>(), sim.GetScene().Find<ChatHUD>()})
            c->SetEnabled(false);
        sim.Step();
        return sim.GetScene().System<eng::Gui>().DrawList().QuadCount();
    }
    // Points the main camera from behind the player along +Z.
    void LookNorth() {
        eng::Camera* cam = eng::Camera::Main(sim.GetScene());
        // A fatal assertion in a helper returns only from the helper, so the calling test carries
        // on after a failure here.
        ASSERT_NE(cam, nullptr);
        // Left enabled, the follow script would overwrite the pose during the next step.
        if (auto* follow = cam->Get<TankCameraFollow>()) follow->SetEnabled(false);
        cam->GetTransform().SetPositionAndRotation(PlayerPos() + eng::Vec3(0, 3, -10), eng::Quat(1, 0, 0, 0));
    }
};

TEST_F(HealthBarTest, BuildersGiveEveryTankABar) {
    StartBattle();
    HealthBar* own = gm->PlayerHealth()->Get<HealthBar>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->health.Get(), gm->PlayerHealth());
    EXPECT_EQ(own->label, GarageData::PlayerName);
    HealthBar* ally = TankAt(Team::Player, {5, 0, 5})->Get<HealthBar>();
    ASSERT_NE(ally, nullptr);
    EXPECT_EQ(ally->label, "Союзник");
    HealthBar* enemy = TankAt(Team::Enemy, {-5, 0, 5})->Get<HealthBar>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(std::find(Nicknames::Pool.begin(), Nicknames::Pool.end(), enemy->label), Nicknames::Pool.end())
        << "a tank built without a label gets a nickname: " << enemy->label;

    // In a clan, the player's name carries its tag.
    ClanData::HasClan = true;
    ClanData::Tag = "ABC";
    StartBattle();
    EXPECT_EQ(gm->PlayerHealth()->Get<HealthBar>()->label, "[ABC] " + GarageData::PlayerName);
    // Clan data is static and would leak into later tests. The check above is non-fatal, so this
    // line is reached even when it fails.
    ClanData::Reset();
}

TEST_F(HealthBarTest, LayoutAndColourFollowTheAnchor) {
    HealthBar bar;
    // The anchor's y counts upwards: 720 - 400 = 320 in GUI space. The 60 x 7 bar is centred on
    // (640, 320), which gives 610 and 316.5.
    EXPECT_EQ(bar.BarRect(640, 400, 720), eng::Rect(610, 316.5f, 60, 7));
    const eng::Color empty = HealthBar::FillColor(0), full = HealthBar::FillColor(1),
                     half = HealthBar::FillColor(0.5f);
    EXPECT_EQ(empty, eng::Color(0.85f, 0.15f, 0.15f, 1));
    EXPECT_EQ(full, eng::Color(0.3f, 0.85f, 0.25f, 1));
    // Halfway between the two end colours: red (0.85 + 0.3) / 2 = 0.575 and green (0.15 + 0.85) /
    // 2 = 0.5.
    EXPECT_NEAR(half.r, 0.575f, 1e-5f);
    EXPECT_NEAR(half.g, 0.5f, 1e-5f);
}

TEST_F(HealthBarTest, BlindPlayerLosesFarEnemyBarsButNotAllies) {
    StartBattle();
    Health* near = TankAt(Team::Enemy, {0, 0, 39});
    Health* far = TankAt(Team::Enemy, {0, 0, 41});
    Health* ally = TankAt(Team::Player, {0, 0, 60});
    EXPECT_FALSE(HealthBar::Concealed(*far));
    gm->PlayerHealth()->Get<TankModules>()->st[static_cast<int>(ModuleId::Radio)] = ModState::Broken;
    EXPECT_FALSE(HealthBar::Concealed(*near));
    EXPECT_TRUE(HealthBar::Concealed(*far));
    EXPECT_FALSE(HealthBar::Concealed(*ally));
    gm->TryRecon();
    // Recon lifts the minimap restriction but not this one, so the two rules must not be merged
    // into one check.
    EXPECT_TRUE(HealthBar::Concealed(*far)) << "the drone reveals the minimap only";

    LookNorth();
    // The camera stands 10 m behind the player, about 49 m from this tank, yet the bar is drawn:
    // the limit is measured from the player.
    EXPECT_GT(QuadsOf(near->Get<HealthBar>()), 2u) << "frame, fill and numbers";
    EXPECT_EQ(QuadsOf(far->Get<HealthBar>()), 0u);
}

TEST_F(HealthBarTest, NothingIsDrawnWhenTheAnchorIsBehindTheCamera) {
    StartBattle();
    Health* enemy = TankAt(Team::Enemy, {0, 0, 20});
    LookNorth();
    EXPECT_GT(QuadsOf(enemy->Get<HealthBar>()), 2u);
    // The camera 1 m in front of the tank's origin and just above the anchor, looking ahead:
    // the tank's rear may still be in view, the anchor is not.
    eng::Camera* cam = eng::Camera::Main(sim.GetScene());
    cam->GetTransform().SetPositionAndRotation(enemy->GetTransform().Position() + eng::Vec3(0, 3, 0.5f),
                                               eng::Quat(1, 0, 0, 0));
    EXPECT_EQ(QuadsOf(enemy->Get<HealthBar>()), 0u);
}

// Two tanks side by side far off: their names and numbers are stacked, not printed over each
// other, and each bar's name stays right over its own numbers.
TEST_F(HealthBarTest, BarsOfTanksSideBySideDoNotCoverEachOther) {
    StartBattle();
    Health* a = TankAt(Team::Enemy, {0, 0, 80});
    // Half a metre apart at 80 m, the two anchors fall almost on the same screen point, so
    // unstacked labels would overlap.
    Health* b = TankAt(Team::Enemy, {0.5f, 0, 80});
    a->Get<HealthBar>()->label = "Alpha";
    b->Get<HealthBar>()->label = "Bravo";
    LookNorth();
    eng::Gui& gui = sim.GetScene().System<eng::Gui>();
    gui.recording = true;
    sim.Step();
    std::vector<eng::Rect> texts;
    // Only floating text counts, which leaves out the fixed HUD panels; a slash marks a pair of
    // current and maximum hit points.
    for (const auto& rec : gui.Records())
        if (rec.floating && rec.kind == eng::Gui::Record::Kind::Text &&
            (rec.text == "Alpha" || rec.text == "Bravo" || rec.text.find('/') != std::string::npos))
            texts.push_back(rec.ink);
    ASSERT_GE(texts.size(), 4u) << "two names and two hit point pairs";
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const eng::Rect o = eng::Rect::Intersect(texts[i], texts[j]);
            // Both sides must be positive for a real overlap, so texts that merely touch along an
            // edge pass.
            EXPECT_FALSE(o.width > 0 && o.height > 0) << i << " and " << j << " overlap";
        }
    gui.recording = false;
}

}  // namespace
}  // namespace game
