// The autopilot plays the player's tank through its command record: it turns and drives at an
// enemy, lays the gun on it and fires. A few seconds on a flat ground box under a bare battle.
#include <gtest/gtest.h>

#include <cmath>

#include "../flow/GameManagerPeer.h"
#include "../weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "game/ai/Autopilot.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Health.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/weapons/TurretController.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {
namespace {

using eng::Vec3;

TEST(AutopilotTest, DrivesAtAnEnemyLaysTheGunAndHitsIt) {
    TankRegistry::Clear();
    MapBuilder::Bushes.clear();
    Weather::Current = WeatherKind::Clear;
    eng::Random::Seed(3);
    eng::Sim sim{1.0f / 60};
    eng::Scene& scene = sim.GetScene();
    GameManagerTestPeer::BareBattle(scene);
    eng::SceneObject* ground = scene.Create("Terrain");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->Add<eng::BoxCollider>(Vec3(400, 1, 400));

    const TankRig rig = SceneFactory::BuildPlayer(scene, {0, 0.8f, 0}, TankStats::T34);
    eng::SceneObject* tank = rig.root.Get();
    TankStats::T34.ApplyTo(*tank, 0);
    Autopilot* pilot = Autopilot::Install(*tank);
    // An enemy 45 m off to the right, standing still.
    testing::TankFixture enemy = testing::TankFixture::Make(scene, Team::Enemy, {45, 0.7f, 10}, 1e6f);

    sim.StepSeconds(1);
    ASSERT_NE(pilot->Brain(), nullptr);
    EXPECT_TRUE(pilot->Brain()->advisory);
    EXPECT_EQ(tank->Get<TankCommands>()->filler, TankCommands::Filler::External);
    const float startDist = std::hypot(45.0f, 10.0f);
    sim.StepSeconds(7);
    const Vec3 p = tank->GetTransform().Position();
    const Vec3 f = tank->GetTransform().Forward();
    const float dist = std::hypot(45 - p.x, 10 - p.z);
    EXPECT_LT(dist, startDist - 10) << "drove towards it";
    EXPECT_GT(f.x, 0.5f) << "hull turned towards it";
    const Vec3 g = rig.turret->GetTransform().Forward();
    EXPECT_GT(g.x * (45 - p.x) + g.z * (10 - p.z), 0.95f * dist) << "turret on it";
    EXPECT_GT(tank->Get<TurretController>()->lastFireTime, 0) << "fired";
    EXPECT_LT(enemy.health->current, 1e6f) << "and hit";

    scene.Clear();
    scene.DestroyNow(scene.FindObject("GameManager"));
    TankRegistry::Clear();
}

}  // namespace
}  // namespace game
