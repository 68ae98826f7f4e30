// The bush rule of the computer tanks, in a real hide battle: only the player hides, standing
// still within 3.5 m of a bush, with a cool gun and at least 13 m from the tank looking.
#include <gtest/gtest.h>

#include "../TempPrefs.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Health.h"
#include "game/tank/SmokeScreen.h"
#include "game/tank/TankRam.h"
#include "game/tank/TankStats.h"
#include "game/weapons/TurretController.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"

namespace game {
namespace {

using eng::Vec3;

class EnemyAIConcealment : public testing::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        TankRegistry::Clear();
        eng::Random::Seed(7);
        GameBootstrap::Boot(sim.GetScene());
        gm = GameManager::Instance();
        SettingsData::AIDifficulty = Difficulty::Easy;  // the rules as they were before the levels
        gm->RequestBattle(GameManager::GameMode::Hide);
        sim.Step();
        ASSERT_TRUE(gm->IsPlaying());
        player = gm->PlayerTransform();
        const Vec3 p = player->Position();
        MapBuilder::Bushes = {p + Vec3(2, 0, 1)};
        for (EnemyAI* ai : sim.GetScene().FindAll<EnemyAI>()) ai->passive = true;
        hunter = sim.GetScene().FindAll<EnemyAI>().at(0);
    }
    void TearDown() override {
        sim.GetScene().Clear();
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TankRegistry::Clear();
        MapBuilder::Bushes.clear();
        TempPrefs::TearDown();
    }
    // Puts the hunter `d` metres east of the player.
    void HunterAt(float d) {
        const Vec3 p = player->Position();
        hunter->GetTransform().SetPosition(Vec3(p.x + d, p.y, p.z));
    }

    eng::Sim sim{0.02f};
    GameManager* gm = nullptr;
    eng::Transform* player = nullptr;
    EnemyAI* hunter = nullptr;
};

TEST_F(EnemyAIConcealment, StillInABushAt20MetresIsHiddenAt12MetresSeen) {
    HunterAt(20);
    EXPECT_TRUE(hunter->IsHiddenInBush(player));
    HunterAt(12);
    EXPECT_FALSE(hunter->IsHiddenInBush(player)) << "closer than 13 m";
    HunterAt(13.5f);
    EXPECT_TRUE(hunter->IsHiddenInBush(player));
}

TEST_F(EnemyAIConcealment, AwayFromTheBushIsSeen) {
    HunterAt(20);
    MapBuilder::Bushes = {player->Position() + Vec3(0, 0, 3.6f)};
    EXPECT_FALSE(hunter->IsHiddenInBush(player));
    MapBuilder::Bushes = {player->Position() + Vec3(0, 0, 3.4f)};
    EXPECT_TRUE(hunter->IsHiddenInBush(player));
}

TEST_F(EnemyAIConcealment, AHotGunGivesThePlayerAway) {
    HunterAt(20);
    TurretController* gun = player->Object().Get<TurretController>();
    ASSERT_NE(gun, nullptr);
    gun->heat = 0.16f;
    EXPECT_FALSE(hunter->IsHiddenInBush(player));
    gun->heat = 0.15f;
    EXPECT_TRUE(hunter->IsHiddenInBush(player)) << "above 0.15 only";
    // A single shot from a cold gun, then the gun cools at 0.3 per second.
    gun->heat = 0;
    gun->lastFireTime = -100;
    sim.PressMouse();
    sim.Step();
    sim.ReleaseMouse();
    ASSERT_GT(gun->heat, 0.15f);
    EXPECT_FALSE(hunter->IsHiddenInBush(player));
    sim.StepSeconds(0.6);
    EXPECT_LE(gun->heat, 0.15f);
    EXPECT_TRUE(hunter->IsHiddenInBush(player));
}

TEST_F(EnemyAIConcealment, AMovingPlayerIsSeen) {
    HunterAt(25);
    sim.PressKey('w');
    sim.StepSeconds(1.5);
    MapBuilder::Bushes = {player->Position()};
    EXPECT_FALSE(hunter->IsHiddenInBush(player));
    sim.ReleaseKey('w');
    // Standing again once the hull has come to rest.
    const TankRam* ram = player->Object().Get<TankRam>();
    for (int i = 0; i < 500 && eng::math::Dot(ram->Velocity(), ram->Velocity()) > 0.6f; ++i) sim.Step();
    ASSERT_LE(eng::math::Dot(ram->Velocity(), ram->Velocity()), 0.6f);
    MapBuilder::Bushes = {player->Position()};
    HunterAt(25);
    EXPECT_TRUE(hunter->IsHiddenInBush(player));
}

TEST_F(EnemyAIConcealment, OnlyThePlayerHides) {
    eng::SceneObject* ally = SceneFactory::BuildAITank(sim.GetScene(), player->Position() + Vec3(0, 0, 40),
                                                       Team::Player, TankStats::T34, 0);
    ally->Get<EnemyAI>()->passive = true;
    MapBuilder::Bushes = {ally->GetTransform().Position()};
    EXPECT_FALSE(hunter->IsHiddenInBush(&ally->GetTransform()));
}

TEST_F(EnemyAIConcealment, AHiddenPlayerIsNoTargetAndTheHunterStandsStill) {
    HunterAt(20);
    hunter->passive = false;
    sim.Step(3);
    EXPECT_EQ(hunter->Target(), nullptr);
    const Vec3 at = hunter->rb->Position();
    sim.StepSeconds(1);
    EXPECT_NEAR(hunter->rb->Position().x, at.x, 1e-3f);
    EXPECT_NEAR(hunter->rb->Position().z, at.z, 1e-3f);
    // Out of the bush the player is the target again.
    MapBuilder::Bushes.clear();
    sim.Step(2);
    EXPECT_EQ(hunter->Target(), player);
}

TEST_F(EnemyAIConcealment, SmokeBetweenDropsTheTarget) {
    MapBuilder::Bushes.clear();
    HunterAt(20);
    hunter->passive = false;
    hunter->moveSpeed = 0;  // it keeps its place: the smoke stays between
    hunter->separation = 0;
    sim.Step(2);
    EXPECT_EQ(hunter->Target(), player);
    SmokeScreen::Deploy(sim.GetScene(), (player->Position() + hunter->rb->Position()) * 0.5f);
    sim.StepSeconds(2);  // the cloud grows
    EXPECT_EQ(hunter->Target(), nullptr);
}

}  // namespace
}  // namespace game
