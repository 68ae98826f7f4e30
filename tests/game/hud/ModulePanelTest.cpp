/*
 * Drives the module panel through real battles and reads back what it built, its camera and its
 * labels. The base fixture boots the game, the tests enter and leave battles with StartBattle and
 * EnterHangar, and the panel reacts as the simulation steps. Module, track and hit point states
 * are written straight into the player's components, so the panel's static functions can be
 * checked without any fighting.
 */
#include <gtest/gtest.h>

#include "HudBattle.h"
#include "game/hangar/GarageData.h"
#include "game/hud/ModulePanel.h"
#include "game/tank/TankController.h"
#include "game/tank/TankDamage.h"
#include "game/world/HangarSpin.h"

namespace game {
namespace {

class ModulePanelTest : public testing::HudBattle {
protected:
    // Looks the panel up in the scene and dereferences it unchecked, so it may be used only after
    // SetUp has booted the game.
    ModulePanel& Panel() { return *sim.GetScene().Find<ModulePanel>(); }
};

TEST_F(ModulePanelTest, ModelIsRebuiltOnlyWhenTheSelectionChanges) {
    ModulePanel& panel = Panel();
    EXPECT_EQ(panel.Model(), nullptr) << "nothing is built in the hangar";
    StartBattle();
    sim.Step();
    eng::SceneObject* first = panel.Model();
    ASSERT_NE(first, nullptr);
    // The raw pointer serves for identity checks while the model lives. This reference turns false
    // once the object is destroyed, so the later check never touches a dead object.
    eng::Ref<eng::SceneObject> firstRef = first;
    EXPECT_EQ(panel.BuiltFor(), TankStats::All[GarageData::SelectedIndex()]);
    EXPECT_EQ(first->GetTransform().Position(), ModulePanel::kModelPos);
    EXPECT_EQ(first->GetTransform().Parent(), &panel.GetTransform()) << "spared by scene clears";
    EXPECT_NE(first->Get<HangarSpin>(), nullptr);
    ASSERT_NE(panel.PanelCamera(), nullptr);
    eng::Camera* cam = panel.PanelCamera();
    EXPECT_TRUE(cam->Enabled());
    // The viewport is a fraction of the screen, so pixel sizes are divided by 1280 x 720: a width
    // of 210 pixels is about 0.164.
    EXPECT_NEAR(cam->viewport.x, 8.0f / 1280, 1e-6f);
    EXPECT_NEAR(cam->viewport.y, 84.0f / 720, 1e-6f);
    EXPECT_NEAR(cam->viewport.width, 210.0f / 1280, 1e-6f);
    EXPECT_NEAR(cam->viewport.height, 168.0f / 720, 1e-6f);

    gm->EnterHangar();
    sim.Step();
    EXPECT_FALSE(cam->Enabled()) << "the panel camera is off in the hangar";
    StartBattle();
    sim.Step();
    // Compares addresses: an equal but newly built model would fail here.
    EXPECT_EQ(panel.Model(), first) << "the same selection keeps its model";
    EXPECT_TRUE(cam->Enabled());

    gm->EnterHangar();
    // Set between two battles, so the next one starts with another catalogue entry and the panel
    // has to replace its model.
    GarageData::Selected = 2;
    StartBattle();
    sim.Step();
    EXPECT_FALSE(firstRef) << "the old model is gone";
    EXPECT_NE(panel.Model(), nullptr);
    EXPECT_EQ(panel.BuiltFor(), TankStats::All[2]);
    EXPECT_EQ(panel.PanelCamera(), cam) << "the camera is made once";

    // Destroy hands the player the DINO whatever the garage holds: the panel shows that tank.
    gm->EnterHangar();
    StartBattle(GameManager::GameMode::Destroy);
    sim.Step();
    EXPECT_EQ(panel.BuiltFor(), &TankStats::DINO);
    EXPECT_EQ(&ModulePanel::Shown(*gm), &TankStats::DINO);
}

TEST_F(ModulePanelTest, StatesAndColours) {
    // Without a module component the state reads as Ok, which is why this line needs no battle.
    EXPECT_EQ(ModulePanel::State(nullptr, ModuleId::Gun), ModState::Ok);
    StartBattle();
    auto* m = gm->PlayerHealth()->Get<TankModules>();
    m->st[static_cast<int>(ModuleId::Gun)] = ModState::Damaged;
    EXPECT_EQ(ModulePanel::State(m, ModuleId::Gun), ModState::Damaged);
    EXPECT_EQ(ModulePanel::StateColor(ModState::Broken), eng::Color(1, 0.3f, 0.3f, 1));
    EXPECT_EQ(ModulePanel::StateColor(ModState::Damaged), eng::Color(1, 0.85f, 0.25f, 1));
    EXPECT_EQ(ModulePanel::StateColor(ModState::Ok), eng::Color(0.5f, 1, 0.55f, 1));
}

TEST_F(ModulePanelTest, LabelsFollowTheCatalogueAndTheReadoutTheTank) {
    // The first entry with each trait is searched for, so the test names no tank and survives
    // changes to the catalogue. It stops at the assertion if a trait has no entry left.
    const TankStats* twin = nullptr;
    const TankStats* wheels = nullptr;
    for (const TankStats* e : TankStats::All) {
        if (e->doubleBarrel && !twin) twin = e;
        if (e->wheeled && !wheels) wheels = e;
    }
    ASSERT_TRUE(twin && wheels);
    EXPECT_EQ(ModulePanel::GunLabel(*twin), "2-ств. пушка");
    EXPECT_EQ(ModulePanel::GunLabel(TankStats::T34), "Пушка");
    EXPECT_EQ(ModulePanel::RunningGearLabel(*wheels), "Колёса");
    EXPECT_EQ(ModulePanel::RunningGearLabel(TankStats::T34), "Гусеницы");

    StartBattle();
    Health* h = gm->PlayerHealth();
    auto* tracks = h->Get<TankDamage>();
    EXPECT_EQ(ModulePanel::RunningGearState(nullptr), ModState::Ok);
    ASSERT_NE(tracks, nullptr);
    EXPECT_EQ(ModulePanel::RunningGearState(tracks), ModState::Ok);
    // One broken side is enough: the right track is untouched, yet the running gear as a whole
    // reads Broken.
    tracks->BreakTrack(TrackSide::Left);
    EXPECT_EQ(ModulePanel::RunningGearState(tracks), ModState::Broken);

    // Written directly and read without a step in between, so the readout shows 0 of the 2000
    // maximum before the game can react to the empty hit points.
    h->current = 0;
    EXPECT_EQ(ModulePanel::Readout(*h, *h->Get<TankController>()), "HP 0/2000  ·  0 км/ч");
}

}  // namespace
}  // namespace game
