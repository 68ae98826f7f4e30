/*
 * Spawns pop-ups into a bare simulated scene and steps it, checking their text, their rise and
 * fade, and the quads the GUI pass produces. Their age follows the scene clock, so a zero time
 * scale freezes them; drawing also needs a main camera with the pop-up in front of it.
 */
#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "engine/gui/Gui.h"
#include "engine/render/Camera.h"
#include "game/hud/DamagePopup.h"

namespace game {
namespace {

TEST(DamagePopupTest, RisesAndFadesForOneSecondAndStandsStillWhilePaused) {
    eng::Sim sim{0.02f};
    eng::Scene& scene = sim.GetScene();
    DamagePopup* number = DamagePopup::Spawn(scene, {1, 2, 3}, 250, {1, 0.85f, 0.25f, 1});
    DamagePopup* word = DamagePopup::SpawnText(scene, {0, 0, 0}, "Рикошет", {0.85f, 0.85f, 0.9f, 1});
    // The pop-up destroys itself at the end, leaving the raw pointer dangling, so expiry is tested
    // through this reference.
    eng::Ref<DamagePopup> ref = number;
    EXPECT_EQ(number->Object().Name(), "DamagePopup");
    EXPECT_EQ(number->Shown(), "250");
    EXPECT_EQ(word->Shown(), "Рикошет");
    sim.Step();
    sim.StepSeconds(0.5);
    EXPECT_NEAR(number->Progress(), 0.5f, 0.03f);
    EXPECT_NEAR(number->AnchorWorld().y, 2 + 0.8f, 0.05f);
    EXPECT_NEAR(number->DrawColor().a, 0.5f, 0.03f);
    EXPECT_EQ(number->DrawColor().g, 0.85f);

    scene.GetTime().SetTimeScale(0);
    const float frozen = number->Progress();
    sim.StepSeconds(3);
    EXPECT_TRUE(ref) << "a paused pop-up does not expire";
    EXPECT_EQ(number->Progress(), frozen);
    scene.GetTime().SetTimeScale(1);
    // About 0.52 s had passed before the freeze; 0.55 s more goes beyond the one-second life.
    sim.StepSeconds(0.55);
    EXPECT_FALSE(ref);
}

TEST(DamagePopupTest, DrawsOnlyInFrontOfTheMainCamera) {
    eng::Sim sim{0.02f};
    eng::Scene& scene = sim.GetScene();
    DamagePopup::Spawn(scene, {0, 0, 10}, 250, {1, 1, 1, 1});
    sim.Step();
    const eng::GuiDrawList& quads = scene.System<eng::Gui>().DrawList();
    EXPECT_EQ(quads.QuadCount(), 0u) << "no main camera, nothing drawn";

    eng::SceneObject* cam = scene.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->Add<eng::Camera>();
    sim.Step();
    EXPECT_EQ(quads.QuadCount(), 3u) << "one quad per digit";
    // The camera looks along +Z, so moving it from z = 0 to z = 20 puts the pop-up at z = 10
    // behind it.
    cam->GetTransform().SetPosition({0, 0, 20});
    sim.Step();
    EXPECT_EQ(quads.QuadCount(), 0u) << "behind the camera";
}

}  // namespace
}  // namespace game
