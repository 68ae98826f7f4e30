// The computer tank's rules that can go wrong: target choice, concealment, weather range, line
// of sight and the immobilised tank that still fights. Run through eng::Sim on a flat ground box
// with the real physics world, under a bare game state in battle (the AI acts only in one).
#include <gtest/gtest.h>

#include "../flow/GameManagerPeer.h"
#include "BareBattle.h"
#include "../weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/physics/BoxCollider.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/SettingsData.h"
#include "game/tank/Consumables.h"
#include "game/tank/Health.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankStats.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/ShotEvents.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {
namespace {

using eng::Vec3;
using testing::TankFixture;

class EnemyAITest : public ::testing::Test {
protected:
    void SetUp() override {
        // These are the rules of the Easy level, the computer tanks as they first were.
        SettingsData::AIDifficulty = Difficulty::Easy;
        aitest::OpenBareBattle(Scene());
        Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    }
    void TearDown() override {
        aitest::CloseBareBattle(Scene());
        Weather::Current = WeatherKind::Clear;
    }
    eng::Scene& Scene() { return sim.GetScene(); }
    eng::SceneObject* Box(const char* name, Vec3 center, Vec3 size) {
        eng::SceneObject* o = Scene().Create(name);
        o->GetTransform().SetPosition(center);
        o->Add<eng::BoxCollider>(size);
        return o;
    }
    // An enemy computer tank at `pos`, ready to fire at once.
    EnemyAI* Enemy(Vec3 pos) {
        eng::SceneObject* t = SceneFactory::BuildAITank(Scene(), pos, Team::Enemy, TankStats::T34, 0, "Бот");
        EnemyAI* ai = t->Get<EnemyAI>();
        ai->stopRange = 1000;  // stand and shoot unless a test wants it to drive
        return ai;
    }
    // A stand-in tank of the player's side, its box raised to a hull's height above the ground.
    TankFixture Target(Vec3 pos, const char* name = "Target") {
        return TankFixture::Make(Scene(), Team::Player, pos, 1e6f, false, 0, name);
    }
    int Shells() { return static_cast<int>(Scene().FindAll<Projectile>().size()); }
    // Steps until the AI has had time to turn and reload; counts shells fired.
    void Ready(EnemyAI* ai) {
        sim.Step(2);
        ai->lastFireTime = -100;
    }

    eng::Sim sim{0.02f};
};

TEST_F(EnemyAITest, TargetsTheNearestAndSwitchesWhenItDies) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    TankFixture nearT = Target({30, 0.6f, 0}, "Near");
    TankFixture farT = Target({-31, 0.6f, 0}, "Far");
    sim.Step(2);
    EXPECT_EQ(ai->Target(), &nearT.root->GetTransform());
    nearT.health->TakeDamage(1e7f);
    sim.Step(1);
    EXPECT_EQ(ai->Target(), &farT.root->GetTransform());
}

TEST_F(EnemyAITest, DrivesAtItsTargetAndStopsAtStopRange) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    ai->stopRange = 13;
    ai->noFire = true;
    Target({0, 0.6f, 30});
    sim.StepSeconds(12);
    const float z = ai->rb->Position().z;
    EXPECT_GT(z, 30 - 13 - 1.0f);
    EXPECT_LT(z, 30 - 13 + 0.5f);
}

TEST_F(EnemyAITest, IgnoresOnlyTheAlliesSide) {
    // An allied AI never targets the player's side and fires yellow tracers at the enemy side.
    eng::SceneObject* ally =
        SceneFactory::BuildAITank(Scene(), {0, 0.5f, 0}, Team::Player, TankStats::T34, 0);
    EnemyAI* ai = ally->Get<EnemyAI>();
    ai->stopRange = 1000;
    Target({5, 0.6f, 5}, "Friend");
    TankFixture foe = TankFixture::Make(Scene(), Team::Enemy, {0, 0.6f, 20}, 1e6f, false, 0, "Foe");
    Ready(ai);
    sim.Step(5);
    EXPECT_EQ(ai->Target(), &foe.root->GetTransform());
    ASSERT_GE(Shells(), 1);
    EXPECT_EQ(Scene().FindAll<Projectile>()[0]->team, Team::Player);
}

TEST_F(EnemyAITest, FogShortensTheFiringRangeTo27Metres) {
    Weather::Current = WeatherKind::Fog;
    EnemyAI* a = Enemy({0, 0.5f, 0});
    Target({0, 0.6f, 26.5f});
    Ready(a);
    sim.Step(3);
    EXPECT_EQ(Shells(), 1) << "inside 60 x 0.45 m";

    Scene().Clear();
    TankRegistry::Clear();
    Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    EnemyAI* b = Enemy({0, 0.5f, 0});
    Target({0, 0.6f, 27.6f});
    Ready(b);
    sim.Step(3);
    EXPECT_EQ(Shells(), 0) << "beyond 27 m in fog";

    Weather::Current = WeatherKind::Clear;
    sim.Step(3);
    EXPECT_EQ(Shells(), 1) << "in clear weather 60 m";
}

TEST_F(EnemyAITest, ItsLevelShotHitsATargetOnFlatGround) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    TankFixture t = Target({0, 1.0f, 20});
    Ready(ai);
    sim.Step(10);
    EXPECT_LT(t.health->current, 1e6f);
    EXPECT_GE(1e6f - t.health->current, ai->damageMin * 0.5f);
}

TEST_F(EnemyAITest, AHouseBlocksTheLineOfFireAndTheAIKeepsAiming) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    Target({0, 0.6f, 30});
    eng::SceneObject* house = Box("House", {0, 2, 15}, {6, 4, 3});
    Ready(ai);
    sim.Step(10);
    EXPECT_FALSE(ai->HasLineOfSight());
    EXPECT_EQ(Shells(), 0);
    Scene().DestroyNow(house);
    sim.Step(2);
    EXPECT_TRUE(ai->HasLineOfSight());
    EXPECT_EQ(Shells(), 1) << "fires as soon as the line clears";
}

TEST_F(EnemyAITest, TheMesaTriggerDoesNotBlockTheLineOfSight) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    Target({0, 0.6f, 30});
    // The drivable plateau of the desert layout: a trigger volume named "Drivable".
    eng::SceneObject* mesa = Box("Drivable", {0, 1, 15}, {12, 10, 10});
    mesa->Get<eng::BoxCollider>()->SetTrigger(true);
    // Counted as they leave the gun: the shell itself stops on the plateau's volume soon after.
    int fired = 0;
    Scene().System<game::ShotEvents>().WatchFired([&](const game::ShotFired&) { ++fired; });
    Ready(ai);
    sim.Step(2);
    EXPECT_TRUE(ai->HasLineOfSight());
    EXPECT_EQ(fired, 1);
}

TEST_F(EnemyAITest, ATankInTheWayBlocksTheLineOfSight) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    Target({0, 0.6f, 30}, "Far");
    TankFixture::Make(Scene(), Team::Enemy, {0, 1.3f, 12}, 1000, false, 0, "Between");
    Ready(ai);
    sim.Step(2);
    EXPECT_FALSE(ai->HasLineOfSight());
    EXPECT_EQ(Shells(), 0);
}

TEST_F(EnemyAITest, ABrokenTrackStopsTheHullButNotTheGun) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    ai->stopRange = 13;
    Target({20, 0.6f, 20});
    sim.Step(2);
    ai->Object().Get<Consumables>()->autoUse = false;  // no repair kit on the spot
    ai->Object().Get<TankDamage>()->BreakTrack(TrackSide::Left);
    const Vec3 before = ai->rb->Position();
    const float yaw = ai->yaw;
    ai->lastFireTime = -100;
    sim.StepSeconds(3);
    const Vec3 after = ai->rb->Position();
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.z, before.z, 0.01f);
    EXPECT_FLOAT_EQ(ai->yaw, yaw);
    EXPECT_GE(Shells(), 1) << "turret turns and fires";
}

TEST_F(EnemyAITest, NoFireAimsButNeverShoots) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    ai->noFire = true;
    Target({0, 0.6f, 20});
    Ready(ai);
    sim.StepSeconds(5);
    EXPECT_EQ(Shells(), 0);
    EXPECT_NEAR(ai->turret->GetTransform().Forward().z, 1, 1e-3f);
}

TEST_F(EnemyAITest, FirstShotComesOneCooldownAfterSpawning) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    Target({0, 0.6f, 20});
    sim.StepSeconds(ai->fireCooldown - 0.2);
    EXPECT_EQ(Shells(), 0);
    sim.StepSeconds(0.4);
    EXPECT_EQ(Shells(), 1);
}

TEST_F(EnemyAITest, StopsAtTheMapEdge) {
    EnemyAI* ai = Enemy({80, 0.5f, 0});
    ai->stopRange = 1;
    ai->noFire = true;
    ai->moveSpeed = 10;
    ai->turnSpeed = 1000;
    Target({150, 0.6f, 0});
    sim.StepSeconds(3);
    EXPECT_FLOAT_EQ(ai->rb->Position().x, EnemyAI::kPlayLimit);
}

TEST_F(EnemyAITest, NothingWithoutARunningBattle) {
    EnemyAI* ai = Enemy({0, 0.5f, 0});
    Target({0, 0.6f, 20});
    Scene().DestroyNow(Scene().FindObject("GameManager"));
    Ready(ai);
    sim.StepSeconds(1);
    EXPECT_FALSE(ai->Active());
    EXPECT_EQ(ai->Target(), nullptr);
    EXPECT_EQ(Shells(), 0);
    GameManagerTestPeer::BareBattle(Scene());
    ai->passive = true;
    sim.StepSeconds(1);
    EXPECT_FALSE(ai->Active()) << "passive";
    EXPECT_EQ(Shells(), 0);
}

TEST_F(EnemyAITest, CatalogueValuesReachTheAI) {
    eng::SceneObject* t = SceneFactory::BuildAITank(Scene(), {0, 0.5f, 0}, Team::Enemy, TankStats::T34, 3);
    EnemyAI* ai = t->Get<EnemyAI>();
    EXPECT_FLOAT_EQ(ai->damageMin, TankStats::T34.DamageMin(3));
    EXPECT_FLOAT_EQ(ai->damageMax, TankStats::T34.DamageMax(3));
    EXPECT_FLOAT_EQ(ai->projectileSpeed, TankStats::T34.ShellSpeed(3));
    EXPECT_FLOAT_EQ(ai->fireCooldown, TankStats::T34.reloadTime);
    EXPECT_GE(ai->turretTurnSpeed, 18);
    EXPECT_FALSE(ai->passive);
    EXPECT_NE(ai->muzzle.Get(), nullptr);
}

}  // namespace
}  // namespace game
