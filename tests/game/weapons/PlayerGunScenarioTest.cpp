/*
 * Boots the whole game into a survival battle and drives the player's gun with the mouse, from
 * pointer movement to aim and from button press to shell, impact and crater. The steps build on
 * each other: the battle must be running and its enemies passive before shells are counted.
 */
#include <gtest/gtest.h>

#include "../BootedGame.h"
#include "engine/app/Sim.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Consumables.h"
#include "game/weapons/Crater.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TurretController.h"

namespace game {
namespace {

class PlayerGunScenarioTest : public testing::BootedGame {
protected:
    PlayerGunScenarioTest() : BootedGame(0.02f) {}
};

TEST_F(PlayerGunScenarioTest, InASurvivalBattleTheMouseAimsAndTheLeftButtonFires) {
    GameBootstrap::Boot(sim.GetScene());
    GameManager::Instance()->RequestBattle(GameManager::GameMode::Survival);
    sim.Step();
    ASSERT_TRUE(GameManager::Instance()->IsPlaying());
    // The wave's enemy stands by: only the player's shells are counted here.
    for (EnemyAI* ai : sim.GetScene().FindAll<EnemyAI>()) ai->passive = true;
    eng::SceneObject* player = sim.GetScene().FindObject("PlayerTank");
    ASSERT_TRUE(player);
    TurretController* gun = player->Get<TurretController>();
    ASSERT_TRUE(gun);
    EXPECT_TRUE(gun->muzzle);
    EXPECT_TRUE(player->Get<Consumables>());
    sim.Step();

    const float yaw = gun->lookYaw;
    // Puts the pointer at a known spot, so that the next move is 60 to the right and not at all up
    // or down.
    sim.MoveMouse({700, 400});
    sim.Step();
    sim.MoveMouse({760, 400});
    sim.Step();
    EXPECT_GT(gun->lookYaw, yaw) << "the mouse to the right turns the aim right";

    // An HE shell into the ground ahead leaves a crater.
    gun->Shell = ShellType::HE;
    gun->gunElevation = -5;
    // The gun follows its wanted elevation at a limited rate, so it gets time to come down.
    sim.StepSeconds(0.6);
    // Crater::active is static and may already hold craters, so the test compares counts.
    const size_t craters = Crater::active.size();
    sim.PressMouse();
    sim.Step();
    sim.ReleaseMouse();
    ASSERT_EQ(sim.GetScene().FindAll<Projectile>().size(), 1u);
    EXPECT_LT(gun->ReloadProgress(), 1);
    sim.StepSeconds(1.5);
    EXPECT_TRUE(sim.GetScene().FindAll<Projectile>().empty());
    EXPECT_EQ(Crater::active.size(), craters + 1);
}

}  // namespace
}  // namespace game
