/*
 * Checks the tank's consumables and the smoke cloud they can put up. A tank built by the shared
 * fixture gets a Consumables component, which acts either on tapped keys or, with autoUse set, by
 * itself as the simulation steps. The tests damage tracks, modules, crew or health directly,
 * advance the Sim and read back the repaired state and the cooldowns. The last test deploys a
 * SmokeScreen without a tank and follows it from growth to removal.
 */
#include <gtest/gtest.h>

#include "../weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Consumables.h"
#include "game/tank/SmokeScreen.h"

namespace game {
namespace {

using testing::TankFixture;

class ConsumablesTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Random::Seed(3); }
    // The registry is static, so tanks left in it would still be there for the next test.
    void TearDown() override { TankRegistry::Clear(); }
    struct Kit {
        TankFixture tank;
        Consumables* cons;
    };
    Kit Make(bool autoUse, float yaw = 0) {
        Kit k{TankFixture::Make(sim.GetScene(), Team::Enemy, {10, 1, 20}, 1000, false, yaw), nullptr};
        k.cons = k.tank.root->Add<Consumables>();
        k.cons->autoUse = autoUse;
        return k;
    }
    eng::Sim sim{0.02f};
};

TEST_F(ConsumablesTest, AllReadyAtTheStartAndEachComesBackAfterItsOwnCooldown) {
    Kit k = Make(false);
    // These values are the share of the cooldown that has passed: 0 just after use, 0.5 after 15
    // of the 30 s, and 1 when ready.
    EXPECT_EQ(k.cons->RepairCd(), 1);
    EXPECT_EQ(k.cons->SmokeCd(), 1);
    k.tank.damage->BreakTrack(TrackSide::Left);
    k.tank.modules->st[int(ModuleId::Gun)] = ModState::Damaged;
    k.tank.modules->burning = true;
    sim.TapKey('1');
    EXPECT_FALSE(k.tank.damage->AnyBroken());
    EXPECT_FALSE(k.tank.modules->AnyDamaged());
    EXPECT_FALSE(k.tank.modules->Burning()) << "the kit puts the fire out too";
    EXPECT_NEAR(k.cons->RepairCd(), 0, 0.01f);
    EXPECT_EQ(k.cons->MedCd(), 1);

    k.tank.crew->HurtRandom();
    sim.TapKey('2');
    EXPECT_EQ(k.tank.crew->AliveCount(), 3);

    k.tank.damage->BreakTrack(TrackSide::Right);
    sim.StepSeconds(15);
    EXPECT_NEAR(k.cons->RepairCd(), 0.5f, 0.01f);
    // This early tap must not restart the cooldown, or the kit would not be ready 15 s later.
    sim.TapKey('1');
    EXPECT_TRUE(k.tank.damage->RightBroken()) << "not ready yet";
    sim.StepSeconds(14.9);
    EXPECT_LT(k.cons->RepairCd(), 1);
    sim.StepSeconds(0.1);
    EXPECT_EQ(k.cons->RepairCd(), 1);
    sim.TapKey('1');
    EXPECT_FALSE(k.tank.damage->RightBroken()) << "ready exactly 30 s after the use";
}

TEST_F(ConsumablesTest, ComputerTanksRepairAtOnceWaitForTwoCrewDownAndSmokeWhenLow) {
    Kit k = Make(true);
    sim.Step();
    EXPECT_EQ(k.cons->RepairCd(), 1) << "nothing to do";
    k.tank.damage->BreakTrack(TrackSide::Left);
    sim.Step();
    EXPECT_FALSE(k.tank.damage->AnyBroken());

    k.tank.crew->alive[int(CrewRole::Driver)] = false;
    sim.Step();
    EXPECT_EQ(k.tank.crew->AliveCount(), 2) << "one out: it waits";
    EXPECT_EQ(k.cons->MedCd(), 1);
    k.tank.crew->alive[int(CrewRole::Gunner)] = false;
    sim.Step();
    EXPECT_EQ(k.tank.crew->AliveCount(), 3);

    k.tank.modules->burning = true;
    sim.Step();
    EXPECT_FALSE(k.tank.modules->Burning());

    EXPECT_FALSE(sim.GetScene().Find<SmokeScreen>());
    k.tank.health->current = 400;
    sim.Step();
    EXPECT_FALSE(sim.GetScene().Find<SmokeScreen>());
    // Out of 1000 health, 400 is still too much for smoke and 340 is low enough.
    k.tank.health->current = 340;
    sim.Step();
    EXPECT_TRUE(sim.GetScene().Find<SmokeScreen>());
}

TEST_F(ConsumablesTest, SmokeGoesUpSevenMetresAheadOfTheHull) {
    Make(false, 90);
    sim.TapKey('4');
    SmokeScreen* s = sim.GetScene().Find<SmokeScreen>();
    ASSERT_TRUE(s);
    const eng::Vec3 p = s->GetTransform().Position();
    // Yaw 90 points the hull along +x, so 7 m ahead of x = 10 is 17 while z stays 20.
    EXPECT_NEAR(p.x, 17, 1e-4f);
    EXPECT_NEAR(p.y, 2.2f, 1e-4f);
    EXPECT_NEAR(p.z, 20, 1e-4f);
}

TEST_F(ConsumablesTest, SmokeBlocksSightWhileItStandsAndNotInItsFirstMoment) {
    SmokeScreen* s = SmokeScreen::Deploy(sim.GetScene(), {0, 1, 0});
    // The Ref goes empty when the cloud is destroyed; the raw pointer s must not be used after
    // that.
    eng::Ref<SmokeScreen> ref = s;
    const eng::Vec3 a{-30, 1, 5}, b{30, 1, 5};  // passes 5 m from the centre
    sim.Step();
    EXPECT_EQ(s->puffs.size(), 13u);
    EXPECT_EQ(SmokeScreen::active.size(), 1u);
    EXPECT_FALSE(SmokeScreen::Blocks({-30, 1, 0}, {30, 1, 0})) << "still tiny";
    sim.StepSeconds(2);
    EXPECT_FLOAT_EQ(s->EffectiveRadius(), 6);
    EXPECT_TRUE(SmokeScreen::Blocks(a, b));
    EXPECT_FALSE(SmokeScreen::Blocks({-30, 1, 0}, {-7, 1, 0})) << "ends 1 m before the cloud";
    EXPECT_TRUE(SmokeScreen::Blocks({0.5f, 1, 0}, {0.5f, 1, 0})) << "a point inside";

    float puff = s->puffs[3]->GetTransform().LocalScale().x;
    EXPECT_NEAR(puff, s->puffBase[3], 1e-4f);
    sim.StepSeconds(9.5);  // 11.5 s old: thinning
    // The formula gives 6 * (0.5 + 0.083) = 3.5 m, less than the 5 m at which the line from a to b
    // passes, so sight is clear again.
    EXPECT_NEAR(s->EffectiveRadius(), 6 * (0.5f + 0.5f * 4 * (1 - 11.5f / 12)), 0.1f);
    EXPECT_FALSE(SmokeScreen::Blocks(a, b));
    sim.StepSeconds(0.6);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(SmokeScreen::active.empty());
}

}  // namespace
}  // namespace game
