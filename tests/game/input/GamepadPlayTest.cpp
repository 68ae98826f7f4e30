// The hangar and a battle played with a game controller alone, through SDL's real event path
// (a virtual controller made by SDL), the action layer and the player's tank.
#include <gtest/gtest.h>

#include "../../engine/app/VirtualPad.h"
#include "../TempPrefs.h"
#include "engine/app/Sim.h"
#include "engine/core/Transform.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/HangarUI.h"
#include "game/input/PadBindings.h"
#include "game/tank/Consumables.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/ShotEvents.h"
#include "game/weapons/TurretController.h"

namespace game {
namespace {

class GamepadPlayTest : public testing::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        TankRegistry::Clear();
        PadBindings::ResetToDefaults();
        ASSERT_TRUE(pad.Ok()) << SDL_GetError();
        GameBootstrap::Boot(sim.GetScene());
        Frames(2);
    }
    void TearDown() override {
        sim.GetScene().Clear();
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TankRegistry::Clear();
        TempPrefs::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            pad.Pump(sim.GetInput());
            sim.Step();
        }
    }
    void Tap(SDL_GameControllerButton b) {
        pad.Button(b, true);
        Frames(1);
        pad.Button(b, false);
        Frames(1);
    }
    GameManager& Gm() { return *GameManager::Instance(); }

    eng::Sim sim{0.02f};
    eng::test::VirtualPad pad;
};

TEST_F(GamepadPlayTest, TheHangarIsWalkedAndABattleStartedWithPadButtons) {
    HangarUI* hangar = sim.GetScene().Find<HangarUI>();
    ASSERT_TRUE(hangar);
    Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(hangar->CurrentTab(), HangarUI::Tabs.front()) << "RB opens the first tab";
    Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(hangar->CurrentTab(), HangarUI::Tabs[1]);
    Tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    Tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_EQ(hangar->CurrentTab(), HangarUI::Tabs.back()) << "LB goes round";
    Tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(hangar->CurrentTab(), HangarUI::Tab::None) << "B closes the tab";

    // The d-pad shows a focus and A presses the focused button: the first stop is the first tab.
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_NE(hangar->CurrentTab(), HangarUI::Tab::None) << "A pressed a tab button";
    Tap(SDL_CONTROLLER_BUTTON_B);

    Tap(SDL_CONTROLLER_BUTTON_START);
    Frames(1);
    EXPECT_EQ(Gm().CurrentMode(), GameManager::Mode::Battle);
    EXPECT_TRUE(Gm().IsPlaying());
}

TEST_F(GamepadPlayTest, ABattleIsDrivenFoughtAndPausedWithThePad) {
    Gm().RequestBattle(GameManager::GameMode::Survival);
    Frames(2);
    ASSERT_TRUE(Gm().IsPlaying());
    for (EnemyAI* ai : sim.GetScene().FindAll<EnemyAI>()) ai->passive = true;
    eng::Transform* tank = Gm().PlayerTransform();
    ASSERT_TRUE(tank);

    // The left stick pushed ahead drives the tank forward.
    const eng::Vec3 start = tank->Position();
    const eng::Vec3 ahead = tank->Forward();
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -1);
    Frames(100);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    Frames(1);
    EXPECT_GT(glm::dot(tank->Position() - start, ahead), 1) << "two seconds at full stick";

    // The right stick turns the aim; the right trigger fires a shell.
    TurretController* gun = tank->Object().Get<TurretController>();
    ASSERT_TRUE(gun);
    const float yaw = gun->lookYaw;
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 1);
    Frames(10);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    EXPECT_GT(gun->lookYaw, yaw + 5);
    Frames(150);  // loaded
    EXPECT_TRUE(sim.GetScene().FindAll<Projectile>().empty());
    // Counted as they leave the gun: a shell may meet the ground or a house within the frames.
    int fired = 0;
    sim.GetScene().System<ShotEvents>().WatchFired([&](const ShotFired& s) { fired += s.shooter == &tank->Object(); });
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    Frames(2);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_EQ(fired, 1) << "a shell fired";

    // The d-pad's up uses the repair kit.
    Consumables* kit = tank->Object().Get<Consumables>();
    ASSERT_TRUE(kit);
    EXPECT_FLOAT_EQ(kit->RepairCd(), 1) << "ready";
    Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_LT(kit->RepairCd(), 0.1f) << "used: the cooldown starts";

    // Start pauses; B goes back to the battle; pulling the pad out pauses again.
    Tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(Gm().Paused());
    Tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(Gm().Paused());
    EXPECT_TRUE(Gm().IsPlaying());
    pad.Unplug();
    Frames(2);
    EXPECT_TRUE(Gm().Paused()) << "a controller gone mid-battle opens the pause menu";
}

}  // namespace
}  // namespace game
