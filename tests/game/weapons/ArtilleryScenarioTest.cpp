/*
 * Plays two artillery battles through the booted game, from choosing a tank in the garage data to
 * the shell's flight. The fixture boots the game, selects a tank by catalogue index and requests a
 * survival battle; the tests then act mainly through simulated mouse and key input. One lobs a
 * shell at a parked enemy and then pauses, the other fires a tank destroyer along its hull. Enemy
 * brains are made passive before the shot, so a single projectile in the scene is the player's.
 */
#include <gtest/gtest.h>

#include "../TempPrefs.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/tank/Health.h"
#include "game/tank/TankController.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/Projectile.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"

namespace game {
namespace {

class ArtilleryScenarioTest : public testing::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        TankRegistry::Clear();
    }
    // The GameManager object gets its own DestroyNow after the scene is cleared, and the static
    // registry is emptied too, so the next test boots afresh.
    void TearDown() override {
        sim.GetScene().Clear();
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TankRegistry::Clear();
        TempPrefs::TearDown();
    }
    // The selection is written after Boot, which would otherwise replace it with the loaded save.
    // Returns null if there is no player tank or it has no ArtilleryController, so callers assert
    // on the result.
    ArtilleryController* EnterBattleWith(int tankIndex, float crewSkill = 0) {
        GameBootstrap::Boot(sim.GetScene());  // loads the save data
        GarageData::Selected = tankIndex;
        GarageData::CrewSkill = crewSkill;
        GameManager::Instance()->RequestBattle(GameManager::GameMode::Survival);
        sim.Step();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(GameManager::Instance()->IsPlaying());
        eng::SceneObject* player = sim.GetScene().FindObject("PlayerTank");
        return player ? player->Get<ArtilleryController>() : nullptr;
    }
    // Takes the map's scenery out of the box between two tanks (x and z, widened sideways and
    // narrowed lengthwise by `margin` metres), so that the low flat arc is not stopped by a tree or a house
    // on the way.
    void ClearLane(eng::SceneObject* from, eng::SceneObject* to, float margin) {
        const eng::SceneObject* keep[] = {from, to};
        const eng::Vec3 a = from->GetTransform().Position(), b = to->GetTransform().Position();
        // With tanks at (0, 0) and (6, 80) and a margin of 4, the box spans x -4 to 10 and z 4 to
        // 76. The tanks must be more than two margins apart in z, or the box turns inside out.
        const float x0 = std::min(a.x, b.x) - margin, x1 = std::max(a.x, b.x) + margin;
        const float z0 = std::min(a.z, b.z) + margin, z1 = std::max(a.z, b.z) - margin;
        for (eng::Collider* c : sim.GetScene().FindAll<eng::Collider>()) {
            // Comparing roots spares colliders on child objects of the two tanks. Any other tank
            // in the lane is not spared.
            const eng::SceneObject* root = &c->GetTransform().Root()->Object();
            if (c->Layer() == MapBuilder::GroundLayer || root == keep[0] || root == keep[1]) continue;
            const eng::Bounds w = c->WorldBounds();
            if (w.max.x >= x0 && w.min.x <= x1 && w.max.z >= z0 && w.min.z <= z1)
                sim.GetScene().Destroy(&c->Object());
        }
        sim.Step();
    }
    eng::Sim sim{0.02f};
};

TEST_F(ArtilleryScenarioTest, ALobFromTheBirdsEyeSightLandsOnTheMarkedEnemy) {
    ArtilleryController* arty = EnterBattleWith(4, 0.4f);  // the first artillery tank
    ASSERT_TRUE(arty);
    // For a 10 s catalogue reload this means 8 s.
    EXPECT_FLOAT_EQ(arty->reload, TankStats::All[4]->reloadTime * 0.8f) << "the crew skill shortens it";

    // Both coordinates lie inside the 85 m limit that holds the marker on the map.
    const eng::Vec3 spot(6, 0, 80);
    eng::SceneObject* enemy = SceneFactory::BuildEnemy(
        sim.GetScene(), eng::Vec3(spot.x, MapBuilder::Height(spot.x, spot.z) + 0.6f, spot.z));
    Health* target = enemy->Get<Health>();
    // Parked targets: the computer tanks' brains (this one and the wave's) stay off.
    for (EnemyAI* ai : sim.GetScene().FindAll<EnemyAI>()) ai->passive = true;
    ClearLane(&arty->Object(), enemy, 4);
    sim.StepSeconds(0.5);  // the enemy settles on the ground
    // Read after settling, so the aim and the miss distance use the resting place, not the drop
    // point.
    const eng::Vec3 enemyAt = enemy->GetTransform().Position();

    sim.PressMouse(eng::MouseButton::Right);
    sim.Step();
    sim.ReleaseMouse(eng::MouseButton::Right);
    ASSERT_TRUE(arty->BirdsEye());
    arty->aimPoint = enemyAt;
    sim.StepSeconds(1.5);  // the hull turns to the launch bearing
    ASSERT_TRUE(arty->solved);
    EXPECT_LT(std::abs(arty->aimPoint.x - enemyAt.x) + std::abs(arty->aimPoint.z - enemyAt.z), 0.05f)
        << "the marker stays on the enemy";

    const float hp = target->current;
    sim.PressMouse();
    sim.Step();
    sim.ReleaseMouse();
    auto shells = sim.GetScene().FindAll<Projectile>();
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_GT(shells[0]->heRadius, 0) << "an arc shell";
    eng::Vec3 last = shells[0]->GetTransform().Position();
    // The position is saved before each step because the projectile is gone after the one in which
    // it lands, so last is up to one step short of the impact. The limit of 400 steps, 8 s, ends
    // the loop if the shell never lands.
    for (int i = 0; i < 400 && !sim.GetScene().FindAll<Projectile>().empty(); ++i) {
        last = sim.GetScene().FindAll<Projectile>()[0]->GetTransform().Position();
        sim.Step();
    }
    ASSERT_TRUE(sim.GetScene().FindAll<Projectile>().empty()) << "the shell came down";
    const float miss = std::hypot(last.x - enemyAt.x, last.z - enemyAt.z);
    EXPECT_LT(miss, arty->splash);
    EXPECT_LT(target->current, hp) << "the blast reached the enemy";

    // Paused, the gun lets go of the hull and neither the marker nor the reload moves.
    auto* drive = arty->Get<TankController>();
    // Checked first, so that the false after pausing can only come from the pause.
    ASSERT_TRUE(drive->aimingOverride);
    sim.TapKey(eng::Key::Escape);
    sim.Step();
    ASSERT_TRUE(GameManager::Instance()->Paused());
    EXPECT_FALSE(drive->aimingOverride);
    const eng::Vec3 aim = arty->aimPoint;
    const float progress = arty->ReloadProgress();
    sim.GetInput().AddMouseMotion({200, 200});
    // 30 steps are 0.6 s, enough to show up in the progress if the reload were still running.
    sim.Step(30);
    EXPECT_EQ(arty->aimPoint, aim);
    EXPECT_FLOAT_EQ(arty->ReloadProgress(), progress);
}

TEST_F(ArtilleryScenarioTest, ATankDestroyerFiresStraightAlongItsHull) {
    ArtilleryController* arty = EnterBattleWith(8);  // the first tank destroyer
    ASSERT_TRUE(arty);
    for (EnemyAI* ai : sim.GetScene().FindAll<EnemyAI>()) ai->passive = true;  // only our shell counts
    EXPECT_FALSE(arty->indirect);
    sim.StepSeconds(0.3);
    sim.PressMouse();
    sim.Step();
    sim.ReleaseMouse();
    const auto shells = sim.GetScene().FindAll<Projectile>();
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0]->shell, ShellType::AP);
    const eng::Vec3 hull = arty->Object().GetTransform().Forward();
    const eng::Vec3 v = shells[0]->Get<eng::RigidBody>()->Velocity();
    // A dot product above 0.99 keeps the shot within about 8 degrees of the hull's forward
    // direction.
    EXPECT_GT(eng::math::Dot(eng::math::Normalized(v), hull), 0.99f);
    EXPECT_NEAR(eng::math::Length(v), arty->directSpeed, 1);
}

}  // namespace
}  // namespace game
