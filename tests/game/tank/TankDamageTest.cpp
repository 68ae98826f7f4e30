/*
 * Tests what hits do to a tank's modules, crew, tracks and reactive armour, and how repairs undo
 * it. Each test builds its tanks from the shared fixture and either deals random hits or writes
 * states directly to reach a given case. Fire, timed repairs, the loose track and the armour's
 * recharge need the sim to step; hits, instant repair and the multipliers take effect at once. The
 * seed set before each test makes the random hits repeatable.
 */
#include <gtest/gtest.h>

#include "../weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "game/flow/TankRegistry.h"

namespace game {
namespace {

using testing::TankFixture;

class TankDamageTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Random::Seed(1234); }
    void TearDown() override { TankRegistry::Clear(); }
    TankFixture Tank(float hp = 1000, bool armor = false) {
        return TankFixture::Make(sim.GetScene(), Team::Enemy, {0, 1, 0}, hp, armor);
    }
    eng::Sim sim{0.02f};
};

TEST_F(TankDamageTest, HitsStepModulesUpUntilAllBrokenThenAreIgnored) {
    TankFixture t = Tank(1e9f);
    t.modules->HitRandom();
    int damaged = 0;
    for (int i = 0; i < TankModules::kCount; ++i) damaged += t.modules->st[i] == ModState::Damaged;
    EXPECT_EQ(damaged, 1) << "a first hit only damages";
    // Six modules take two hits each to break, 12 in all with the one above. That works out
    // exactly because a hit picks a module that is not yet broken.
    for (int i = 0; i < 11; ++i) t.modules->HitRandom();
    for (int i = 0; i < TankModules::kCount; ++i) EXPECT_EQ(t.modules->st[i], ModState::Broken) << i;
    EXPECT_TRUE(t.modules->Burning()) << "the fuel broke";
    EXPECT_EQ(t.modules->burnLeft, 100);
    const float hp = t.health->current;
    t.modules->burning = false;
    t.modules->HitRandom();
    EXPECT_EQ(t.health->current, hp);
    EXPECT_TRUE(t.modules->EngineDead());
    EXPECT_TRUE(t.modules->RadioDead());
    EXPECT_EQ(t.modules->TurretMul(), 0);
    EXPECT_EQ(t.modules->ReloadMul(), 1.8f);
}

TEST_F(TankDamageTest, ModuleFactorsFollowTheirStates) {
    TankFixture t = Tank();
    EXPECT_EQ(t.modules->SpeedMul(), 1);
    EXPECT_EQ(t.modules->GunMul(), 1);
    EXPECT_EQ(t.modules->ReloadMul(), 1);
    t.modules->st[int(ModuleId::Engine)] = ModState::Damaged;
    t.modules->st[int(ModuleId::Gun)] = ModState::Damaged;
    t.modules->st[int(ModuleId::Ammo)] = ModState::Damaged;
    EXPECT_EQ(t.modules->SpeedMul(), 0.6f);
    EXPECT_FALSE(t.modules->EngineDead());
    EXPECT_EQ(t.modules->GunMul(), 0.4f);
    EXPECT_EQ(t.modules->ReloadMul(), 1.8f);
}

TEST_F(TankDamageTest, BreakingTheDamagedAmmunitionKillsAQuarterOfTheTimeThroughTakeDamage) {
    int deaths = 0;
    const int trials = 800;
    for (int i = 0; i < trials; ++i) {
        TankFixture t = Tank(5000);
        bool died = false;
        t.health->AddDied([&](Health&) { died = true; });
        t.modules->st.fill(ModState::Broken);
        t.modules->st[int(ModuleId::Ammo)] = ModState::Damaged;  // the only candidate left
        t.modules->HitRandom();
        EXPECT_EQ(t.modules->Get(ModuleId::Ammo), ModState::Broken);
        deaths += died;
        if (!died) {
            EXPECT_EQ(t.health->current, 5000);
        }
        // Removes the tank while died, which its handler refers to, still exists, and keeps 800
        // tanks from piling up in the scene.
        sim.GetScene().DestroyNow(t.root);
    }
    // With 800 trials the standard deviation is about 0.015, so 0.05 leaves more than three of
    // them on either side.
    EXPECT_NEAR(deaths / float(trials), 0.25f, 0.05f);
}

TEST_F(TankDamageTest, FireDealsOnePointPerSecondUntilOutAndExtinguishKeepsTheFuelBroken) {
    TankFixture t = Tank(50);
    t.modules->st.fill(ModState::Broken);
    t.modules->st[int(ModuleId::Fuel)] = ModState::Damaged;
    // Fuel is the one module not yet broken, so this hit must break it and start the fire.
    t.modules->HitRandom();
    ASSERT_TRUE(t.modules->Burning());
    sim.StepSeconds(10.01);
    EXPECT_NEAR(t.health->current, 40, 1);
    // 49 s in all leave about 1 of the 50 points; the next 1.5 s use it up.
    sim.StepSeconds(39);
    EXPECT_GT(t.health->current, 0);
    sim.StepSeconds(1.5);
    EXPECT_EQ(t.health->current, 0) << "dead after about 50 s";

    TankFixture u = Tank(500);
    // Setting the fire by hand leaves the fuel intact, so the state checked after Extinguish is
    // the one written below.
    u.modules->burning = true;
    u.modules->burnLeft = 100;
    sim.StepSeconds(5.01);
    EXPECT_NEAR(u.health->current, 495, 1);
    u.modules->st[int(ModuleId::Fuel)] = ModState::Broken;
    u.modules->Extinguish();
    sim.StepSeconds(5);
    EXPECT_NEAR(u.health->current, 495, 1);
    EXPECT_EQ(u.modules->Get(ModuleId::Fuel), ModState::Broken);

    TankFixture w = Tank(500);
    w.modules->burning = true;
    w.modules->burnLeft = 100;
    // Longer than the 100 s the fire can burn at 1 point per second, so the total is limited by
    // burnLeft and not by the time run.
    sim.StepSeconds(120);
    EXPECT_NEAR(w.health->current, 400, 0.01f) << "a fire deals 100 in all";
    EXPECT_FALSE(w.modules->Burning());
}

TEST_F(TankDamageTest, CrewGoesDownOneAtATimeAndComesBackWithTheMedkit) {
    TankFixture t = Tank();
    t.crew->HurtRandom();
    EXPECT_EQ(t.crew->AliveCount(), 2);
    t.crew->HurtRandom();
    t.crew->HurtRandom();
    EXPECT_EQ(t.crew->AliveCount(), 0);
    EXPECT_TRUE(t.crew->DriverDown() && t.crew->GunnerDown() && t.crew->CommanderDown());
    t.crew->HurtRandom();
    EXPECT_EQ(t.crew->AliveCount(), 0);
    t.crew->HealAll();
    EXPECT_EQ(t.crew->AliveCount(), 3);
    EXPECT_TRUE(t.crew->IsAlive(CrewRole::Gunner));
}

TEST_F(TankDamageTest, AShotOffTrackFliesOffIsGoneTenSecondsLaterAndARepairBuildsANewOne) {
    TankFixture t = Tank();
    t.modules->st[int(ModuleId::Engine)] = ModState::Damaged;
    eng::SceneObject* box = t.damage->rightTrack.Get();
    ASSERT_TRUE(box);
    // The tank drops its own reference when the track comes off, so the test needs this one to see
    // when the loose box is destroyed.
    eng::Ref<eng::SceneObject> loose = box;
    const eng::Vec3 where = box->GetTransform().Position();
    t.damage->BreakTrack(TrackSide::Right);
    EXPECT_TRUE(t.damage->RightBroken());
    EXPECT_FALSE(t.damage->LeftBroken());
    EXPECT_TRUE(t.damage->AnyBroken());
    EXPECT_FALSE(t.damage->BothBroken());
    EXPECT_FALSE(t.damage->rightTrack);
    EXPECT_EQ(box->GetTransform().Parent(), nullptr);
    // Detaching keeps the world position, so the track starts its flight from where it sat.
    EXPECT_EQ(box->GetTransform().Position(), where);
    EXPECT_EQ(box->Get<HitZone>(), nullptr);
    t.damage->BreakTrack(TrackSide::Right);  // already off: nothing
    EXPECT_TRUE(t.damage->RightBroken());

    sim.Step(5);
    ASSERT_TRUE(loose);
    EXPECT_GT(loose->GetTransform().Position().x, where.x) << "flies to the tank's right";
    sim.StepSeconds(9.8);
    EXPECT_TRUE(loose);
    sim.StepSeconds(0.3);
    EXPECT_FALSE(loose);

    t.damage->RepairInstant();
    EXPECT_FALSE(t.damage->AnyBroken());
    ASSERT_TRUE(t.damage->rightTrack);
    // A rebuilt track must carry a HitZone again, since the old one lost its zone, and it has to
    // name this tank and side.
    auto* zone = t.damage->rightTrack->Get<HitZone>();
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->tank.Get(), t.damage);
    EXPECT_EQ(zone->side, TrackSide::Right);
    EXPECT_EQ(t.damage->rightTrack->GetTransform().Parent(), &t.root->GetTransform());
    EXPECT_EQ(t.damage->rightTrack->GetTransform().LocalPosition(), eng::Vec3(1.12f, -0.18f, 0));
    EXPECT_EQ(t.modules->Get(ModuleId::Engine), ModState::Damaged) << "tracks only";
}

TEST_F(TankDamageTest, TimedRepairsCompleteLikeTheInstantOnes) {
    TankFixture t = Tank();
    t.damage->StartRepair();
    EXPECT_FALSE(t.damage->Repairing()) << "nothing to repair";
    t.modules->StartRepair(4);
    EXPECT_FALSE(t.modules->Repairing());

    t.damage->BreakTrack(TrackSide::Left);
    t.modules->st[int(ModuleId::Gun)] = ModState::Broken;
    t.modules->burning = true;
    t.modules->burnLeft = 100;
    t.damage->StartRepair();
    t.modules->StartRepair(4);
    sim.StepSeconds(2);
    // 2 s are half of the 4 s asked for the modules but a fifth of the track's 10 s, so the two
    // repairs end at different times.
    EXPECT_NEAR(t.modules->RepairProgress(), 0.5f, 0.02f);
    EXPECT_NEAR(t.damage->RepairProgress(), 0.2f, 0.02f);
    sim.StepSeconds(2.1);
    EXPECT_FALSE(t.modules->AnyDamaged());
    EXPECT_FALSE(t.modules->Burning());
    EXPECT_TRUE(t.damage->LeftBroken());
    sim.StepSeconds(6);
    EXPECT_FALSE(t.damage->LeftBroken());
    EXPECT_FALSE(t.damage->Repairing());
    EXPECT_EQ(t.damage->RepairProgress(), 0);
    EXPECT_TRUE(t.damage->leftTrack);
}

TEST_F(TankDamageTest, ReactiveArmourBlocksOneHitPerRechargeAndSoftensBlasts) {
    TankFixture t = Tank(1000, true);
    EXPECT_TRUE(t.armor->DzReady());
    EXPECT_TRUE(t.armor->TryBlock());
    sim.StepSeconds(10);
    // The refused block must not restart the recharge, or the next one at 22.05 s would fail too.
    EXPECT_FALSE(t.armor->TryBlock());
    sim.StepSeconds(12.05);
    EXPECT_TRUE(t.armor->TryBlock()) << "22 s after the first block";
    EXPECT_FLOAT_EQ(t.armor->SplashMul(), 0.6f);
    // Out-of-range reductions are held within 0 to 1: -0.5 counts as 0 and gives the full blast, 3
    // counts as 1 and gives none.
    t.armor->splashReduction = -0.5f;
    EXPECT_FLOAT_EQ(t.armor->SplashMul(), 1);
    t.armor->splashReduction = 3;
    EXPECT_FLOAT_EQ(t.armor->SplashMul(), 0);
}

}  // namespace
}  // namespace game
