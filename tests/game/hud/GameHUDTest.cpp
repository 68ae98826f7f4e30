/*
 * Exercises the in-battle HUD: hit effects, minimap squares, the gun aim marker, the big map
 * switch and the pause menu. Each test puts the fixture's game manager into the state it needs,
 * steps the simulation, then reads the HUD's fields or calls its query functions; apart from the
 * headless test, no drawn output is examined. Hits reach the HUD through the player tank's health,
 * and menu choices travel from simulated clicks through the HUD to the game manager. A battle has
 * to be started first, since the player's tank and its modules are reached through it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "HudBattle.h"
#include "engine/audio/AudioListener.h"
#include "engine/gui/Gui.h"
#include "engine/render/Camera.h"
#include "game/hangar/GarageData.h"
#include "game/hud/GameHUD.h"
#include "game/tank/TankCameraFollow.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/TurretController.h"

namespace game {
namespace {

class GameHUDTest : public testing::HudBattle {
protected:
    float ListenerVolume() {
        auto* l = sim.GetScene().Find<eng::AudioListener>();
        // With no listener in the scene, -1 matches none of the expected volumes, so the test
        // fails instead of dereferencing null.
        return l ? l->volume : -1;
    }
    // Number of enemy squares on the minimap.
    int EnemyBlips() {
        std::vector<GameHUD::Blip> blips;
        GameHUD::MinimapBlips(*gm, eng::Rect(1000, 12, 180, 180), blips);
        int n = 0;
        // Enemy squares are told apart by size 5 together with a full red channel, so a change to
        // the blip style must be repeated here.
        for (const auto& b : blips) n += b.size == 5 && b.color.r == 1;
        return n;
    }
    // Screen point (bottom-left origin) of the GUI point (x, y) on the 1280 x 720 test screen.
    static eng::Vec2 Screen(float x, float y) { return {x, 720 - y}; }
};

TEST_F(GameHUDTest, HeavyHitsConcussAndEveryHitCracksTheSight) {
    StartBattle();
    Health* h = gm->PlayerHealth();
    // One point below the concussion limit: 149 only cracks the sight, while the hit of 150
    // further down also darkens the screen and muffles the sound.
    h->TakeDamage(149);
    sim.Step();
    EXPECT_NEAR(hud->cracksLevel, 0.3f, 0.01f);
    EXPECT_EQ(hud->concussionT, 0);
    EXPECT_EQ(ListenerVolume(), 1);

    h->TakeDamage(150);
    sim.Step();
    // One step of 0.05 s has already run off the 1.6 s effect, leaving 1.55 s. The darkening is
    // 0.6 scaled by the share of time left.
    EXPECT_NEAR(hud->concussionT, 1.6f - 0.05f, 1e-4f);
    EXPECT_NEAR(hud->ConcussionAlpha(), 0.6f * (1.55f / 1.6f), 1e-3f);
    EXPECT_EQ(ListenerVolume(), 0.25f);
    sim.StepSeconds(0.8);
    EXPECT_NEAR(hud->ConcussionAlpha(), 0.3f, 0.03f) << "the darkening falls off linearly";
    sim.StepSeconds(0.8);
    EXPECT_EQ(hud->concussionT, 0);
    EXPECT_EQ(hud->ConcussionAlpha(), 0);
    EXPECT_EQ(ListenerVolume(), 1);

    // Each hit adds 0.3, so four would make 1.2 and the level is capped at 1. It is read without a
    // step because the hit is handled inside TakeDamage.
    for (int i = 0; i < 4; ++i) h->TakeDamage(10);
    EXPECT_EQ(hud->cracksLevel, 1) << "four hits saturate the cracks";
    // Full cracks lose 1 / 12.5 = 0.08 per second: after 12.4 s about 0.008 is left, and the next
    // 0.15 s takes it to exactly zero.
    sim.StepSeconds(12.4);
    EXPECT_GT(hud->cracksLevel, 0);
    sim.StepSeconds(0.15);
    EXPECT_EQ(hud->cracksLevel, 0) << "full cracks fade in 12.5 s";
}

TEST_F(GameHUDTest, EffectsFadeOnRealTimeWhilePausedAndTheListenerIsRestoredOnDestroy) {
    StartBattle();
    gm->PlayerHealth()->TakeDamage(300);
    sim.TapKey(eng::Key::Escape);
    ASSERT_TRUE(gm->Paused());
    EXPECT_EQ(ListenerVolume(), 0.25f);
    // Two seconds outlast the 1.6 s effect although the game clock stands still, so the fade can't
    // depend on scaled time.
    sim.StepSeconds(2);
    EXPECT_EQ(hud->concussionT, 0);
    EXPECT_EQ(ListenerVolume(), 1);

    gm->PlayerHealth()->TakeDamage(300);
    sim.Step();
    ASSERT_EQ(ListenerVolume(), 0.25f);
    // The HUD goes while the sound is still muffled, so its teardown has to put the volume back.
    // The hud pointer must not be used after this.
    sim.GetScene().DestroyNow(&hud->Object());
    EXPECT_EQ(ListenerVolume(), 1);
}

TEST_F(GameHUDTest, NewBattleResubscribesToTheNewPlayerTank) {
    StartBattle();
    StartBattle(GameManager::GameMode::Survival);
    sim.Step();
    gm->PlayerHealth()->TakeDamage(10);
    // A level of 0.3 means the new tank's hit was counted once; 0 would mean no subscription to
    // it, 0.6 a double one.
    EXPECT_NEAR(hud->cracksLevel, 0.3f, 0.01f);
}

TEST_F(GameHUDTest, BlindPlayerSeesOnlyNearEnemiesUnlessTheDroneReveals) {
    StartBattle();
    // The two enemies stand on either side of the blind player's sight limit, and the ally stands
    // beyond it to show that distance hides enemies only.
    TankAt(Team::Enemy, {39, 0, 0});
    TankAt(Team::Enemy, {0, 0, 41});
    TankAt(Team::Player, {-41, 0, 0});
    sim.Step();
    EXPECT_FALSE(GameHUD::RestrictedView(*gm));
    EXPECT_EQ(EnemyBlips(), 2);

    auto* modules = gm->PlayerHealth()->Get<TankModules>();
    auto* crew = gm->PlayerHealth()->Get<TankCrew>();
    // The first pass breaks the radio with the commander alive, the second repairs the radio and
    // kills the commander, so each cause is shown to be enough alone. The commander stays dead for
    // the checks after the loop.
    for (int blind = 0; blind < 2; ++blind) {
        modules->st[static_cast<int>(ModuleId::Radio)] = blind == 0 ? ModState::Broken : ModState::Ok;
        crew->alive[static_cast<int>(CrewRole::Commander)] = blind == 1 ? false : true;
        EXPECT_TRUE(GameHUD::RestrictedView(*gm));
        EXPECT_EQ(EnemyBlips(), 1) << "the enemy at 41 m is gone, the one at 39 m stays";
    }
    std::vector<GameHUD::Blip> blips;
    GameHUD::MinimapBlips(*gm, eng::Rect(1000, 12, 180, 180), blips);
    ASSERT_EQ(blips.size(), 3u) << "own tank, the near enemy and the far ally";

    gm->TryRecon();
    ASSERT_TRUE(gm->ReconActive());
    EXPECT_FALSE(GameHUD::RestrictedView(*gm));
    EXPECT_EQ(EnemyBlips(), 2);
}

TEST_F(GameHUDTest, MinimapPlacesTanksOnThePlayableSquareNorthUp) {
    StartBattle();
    Health* enemy = TankAt(Team::Enemy, {0, 0, 0});
    // The map spans -85 to 85 m on both axes: x = 42.5 lands at 1000 + 127.5 / 170 * 200 = 1150,
    // and z = 85 on the top edge, 12.
    enemy->GetTransform().SetPosition({42.5f, 0, 85});
    Health* far = TankAt(Team::Enemy, {0, 0, 0});
    far->GetTransform().SetPosition({-300, 0, -300});
    TankAt(Team::Enemy, {5, 0, 5})->current = 0;
    std::vector<GameHUD::Blip> blips;
    GameHUD::MinimapBlips(*gm, eng::Rect(1000, 12, 200, 200), blips);
    ASSERT_EQ(blips.size(), 3u) << "a destroyed tank has no square";
    EXPECT_TRUE(blips[0].own) << "the player's own arrow";
    EXPECT_FALSE(blips[1].own);
    EXPECT_NEAR(blips[0].centre.x, 1100, 0.01f);
    EXPECT_NEAR(blips[0].centre.y, 112, 0.01f);
    EXPECT_NEAR(blips[1].centre.x, 1150, 0.01f);
    EXPECT_NEAR(blips[1].centre.y, 12, 0.01f) << "north edge at the top";
    EXPECT_NEAR(blips[2].centre.x, 1000, 0.01f) << "clamped to the map's corner";
    EXPECT_NEAR(blips[2].centre.y, 212, 0.01f);

    // The player's arrow points along the hull, in degrees clockwise from north.
    const struct {
        float yaw, heading;
    } facings[] = {{0, 0}, {90, 90}, {180, 180}, {-45, -45}, {-135, -135}};
    for (const auto& f : facings) {
        gm->PlayerTransform()->SetEulerAngles({0, f.yaw, 0});
        // The same vector is passed again, so blips[0] is right only if MinimapBlips replaces the
        // old contents instead of appending.
        GameHUD::MinimapBlips(*gm, eng::Rect(1000, 12, 200, 200), blips);
        ASSERT_TRUE(blips[0].own);
        // Headings a full turn apart are equal: 315 against -45 differs by 360, which remainder
        // reduces to 0.
        const float diff = std::remainder(blips[0].heading - f.heading, 360.0f);
        EXPECT_NEAR(diff, 0, 0.1f) << "hull yaw " << f.yaw;
    }
}

TEST_F(GameHUDTest, GunAimMarkerFollowsTheMuzzleAndHidesBehindTheCamera) {
    StartBattle();
    sim.Step(5);
    eng::Camera* cam = eng::Camera::Main(sim.GetScene());
    ASSERT_NE(cam, nullptr);
    // The follow script would move the camera back on a later step and undo the pose set below.
    cam->Get<TankCameraFollow>()->SetEnabled(false);
    auto* gun = gm->PlayerHealth()->Get<TurretController>();
    const eng::Transform& muzzle = gun->muzzle->GetTransform();
    // Behind and above the muzzle, looking along it: the aim point lies on the vertical centre
    // line, below the screen centre (GUI y grows downwards).
    cam->GetTransform().SetPositionAndRotation(
        muzzle.Position() - muzzle.Forward() * 6.0f + eng::Vec3(0, 2, 0),
        eng::math::LookRotation(muzzle.Forward()));
    const std::optional<eng::Vec2> ahead = hud->GunAimPoint(*gm);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->x, 640, 1);
    EXPECT_GT(ahead->y, 361);
    EXPECT_LT(ahead->y, 720);

    // Only the rotation changes, so the aim point along the barrel now lies behind the view and
    // the optional comes back empty.
    cam->GetTransform().SetRotation(eng::math::LookRotation(-muzzle.Forward()));
    EXPECT_FALSE(hud->GunAimPoint(*gm)) << "the gun points behind the camera";
}

TEST_F(GameHUDTest, GunAimMarkerLeavesWhileTheOverheadArtillerySightIsOn) {
    int sel = -1;
    for (int i = 0; i < static_cast<int>(TankStats::All.size()) && sel < 0; ++i)
        if (TankStats::All[i]->artillery) sel = i;
    ASSERT_GE(sel, 0);
    // The choice has to be made before StartBattle, because the player's tank is built from it.
    GarageData::Selected = sel;
    StartBattle();
    sim.Step(5);
    auto* arty = gm->PlayerHealth()->Get<ArtilleryController>();
    ASSERT_NE(arty, nullptr);
    // Zoom 0 is the ordinary gun view and zoom 1 the overhead sight; checking both shows that the
    // marker leaves because of the sight and not because the tank is artillery.
    arty->zoom01 = 0;
    sim.Step();
    EXPECT_TRUE(hud->GunAimPoint(*gm)) << "the artillery gun's muzzle is the marker's origin";
    arty->zoom01 = 1;
    sim.Step();
    ASSERT_TRUE(arty->BirdsEye());
    EXPECT_FALSE(hud->GunAimPoint(*gm));
}

TEST_F(GameHUDTest, MKeyFlipsTheMapOnlyInBattle) {
    sim.TapKey('m');
    EXPECT_FALSE(hud->bigMap) << "the hangar ignores M";
    StartBattle();
    sim.TapKey('m');
    EXPECT_TRUE(hud->bigMap);
    // The method flips the same flag as the key, so it closes the map that M opened.
    hud->ToggleMap();
    EXPECT_FALSE(hud->bigMap);
}

TEST_F(GameHUDTest, PauseMenuConfirmationIsClearedWhenThePauseEnds) {
    StartBattle();
    // The menu panel is centred: (450, 260) on the 1280 x 720 screen.
    const eng::Vec2 exit = Screen(450 + 190, 260 + 102), yes = Screen(450 + 110, 260 + 118),
                    no = Screen(450 + 270, 260 + 118), resume = Screen(450 + 190, 260 + 152);
    sim.TapKey(eng::Key::Escape);
    ASSERT_TRUE(gm->Paused());
    sim.Click(exit);
    EXPECT_TRUE(hud->confirmExit);
    sim.Click(no);
    EXPECT_FALSE(hud->confirmExit);
    sim.Click(exit);
    ASSERT_TRUE(hud->confirmExit);

    // Escape is pressed with the question still open, which is the case where a stale flag could
    // survive into the next pause.
    sim.TapKey(eng::Key::Escape);
    EXPECT_FALSE(gm->Paused());
    EXPECT_FALSE(hud->confirmExit) << "leaving the pause drops the question";
    sim.TapKey(eng::Key::Escape);
    EXPECT_FALSE(hud->confirmExit) << "the next pause opens at ПАУЗА";

    sim.Click(resume);
    EXPECT_FALSE(gm->Paused());
    EXPECT_EQ(sim.GetScene().GetTime().TimeScale(), 1);

    sim.TapKey(eng::Key::Escape);
    sim.Click(exit);
    sim.Click(yes);
    sim.Step();
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
    EXPECT_FALSE(hud->confirmExit);
}

// Headless (no window) the HUD draws nothing, but the pause menu's buttons still act.
TEST_F(GameHUDTest, WithoutAPictureNothingIsDrawnButThePauseMenuActs) {
    sim.GetScene().SetHasPicture(false);
    StartBattle();
    // An enemy straight ahead gives the HUD and the health bars something they would draw if there
    // were a picture.
    TankAt(Team::Enemy, {0, 0, 30});
    sim.Step(3);
    const eng::Gui& gui = sim.GetScene().System<eng::Gui>();
    EXPECT_TRUE(gui.DrawList().Commands().empty());
    const eng::Vec2 exit = Screen(450 + 190, 260 + 102), yes = Screen(450 + 110, 260 + 118);
    sim.TapKey(eng::Key::Escape);
    ASSERT_TRUE(gm->Paused());
    sim.Click(exit);
    EXPECT_TRUE(hud->confirmExit);
    sim.Click(yes);
    sim.Step();
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
    EXPECT_TRUE(gui.DrawList().Commands().empty());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// R in a running battle pauses and asks like the pause menu's exit button; "Нет" keeps the
// battle, "Да" leaves it. After the battle R leaves at once, as the end screen says.
TEST_F(GameHUDTest, RAsksBeforeARunningBattleIsLeft) {
    StartBattle();
    const eng::Vec2 yes = Screen(450 + 110, 260 + 118), no = Screen(450 + 270, 260 + 118);
    sim.TapKey('r');
    sim.Step();
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Battle);
    EXPECT_TRUE(gm->Paused());
    EXPECT_TRUE(hud->confirmExit);
    sim.Click(no);
    EXPECT_FALSE(hud->confirmExit);
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Battle);
    // "Нет" closes only the question and leaves the game paused, so this Escape resumes the
    // battle; had the pause already ended, it would start a new one.
    sim.TapKey(eng::Key::Escape);
    EXPECT_FALSE(gm->Paused());

    sim.TapKey('r');
    sim.Step();
    sim.Click(yes);
    sim.Step();
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
}

}  // namespace
}  // namespace game
