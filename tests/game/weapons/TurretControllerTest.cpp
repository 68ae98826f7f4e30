/*
 * Drives one turret on a hand-built tank with simulated mouse and keys, and checks its firing
 * rhythm, traverse, sight, target lock and flame. Input takes effect when the simulation steps, so
 * a test presses, steps and then reads the turret's state; shots are told by a change in
 * lastFireTime. Build comes first, and one step follows it before any input is given.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "game/flow/GameState.h"
#include "game/flow/TankRegistry.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TurretController.h"

namespace game {
namespace {

using testing::TankFixture;

class TurretControllerTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Random::Seed(11); }
    void TearDown() override {
        // Drops the query set by the pause test, which would otherwise stay in force for later
        // tests.
        GameState::SetQuery({});
        TankRegistry::Clear();
    }
    // The player's tank at the origin facing +Z, its gun 2.5 m up, muzzles 3 m out.
    TurretController* Build(eng::Sim& s, bool second = true) {
        tank = TankFixture::Make(s.GetScene(), Team::Player, {0, 1, 0}, 1000);
        eng::Scene& sc = s.GetScene();
        // Hull, yaw, pitch, muzzle: each hangs under the one before, so turning the yaw part
        // swings gun and muzzles along. 1 m for the hull plus 1.5 m here gives the 2.5 m.
        eng::SceneObject* yaw = sc.Create("TurretYaw", &tank.root->GetTransform());
        yaw->GetTransform().SetLocalPosition({0, 1.5f, 0});
        eng::SceneObject* pitch = sc.Create("GunPitch", &yaw->GetTransform());
        eng::SceneObject* m1 = sc.Create("Muzzle", &pitch->GetTransform());
        m1->GetTransform().SetLocalPosition({0.3f, 0, 3});
        auto* t = tank.root->Add<TurretController>();
        t->turret = yaw;
        t->gun = pitch;
        t->muzzle = m1;
        t->owner = tank.root;
        if (second) {
            eng::SceneObject* m2 = sc.Create("Muzzle2", &pitch->GetTransform());
            m2->GetTransform().SetLocalPosition({-0.3f, 0, 3});
            t->muzzle2 = m2;
        }
        return t;
    }
    // Steps `seconds` with fire held and returns the game-clock times of the shots.
    std::vector<double> HoldFire(eng::Sim& s, TurretController* t, double seconds) {
        std::vector<double> shots;
        double last = t->lastFireTime;
        s.PressMouse();
        // The added 0.5 rounds to the nearest frame; a quotient a hair under 80, for 0.8 s at 0.01
        // s, would otherwise be cut to 79.
        const int frames = static_cast<int>(seconds / s.FrameTime() + 0.5);
        for (int i = 0; i < frames; ++i) {
            s.Step();
            if (t->lastFireTime != last) shots.push_back(last = t->lastFireTime);
        }
        s.ReleaseMouse();
        return shots;
    }
    TankFixture tank;
    eng::Sim sim{0.01f};
};

TEST_F(TurretControllerTest, SingleShotGunFiresEveryCooldownWhileHeld) {
    TurretController* t = Build(sim);
    sim.Step();
    const auto shots = HoldFire(sim, t, 4.0);
    // Shots fall near 0, 1.3, 2.6 and 3.9 s, four within 4 s; the tolerance of 0.011 is one frame
    // and a little.
    ASSERT_EQ(shots.size(), 4u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 1.3, 0.011);
    EXPECT_GT(t->heat, 0);
    EXPECT_LT(t->heat, 0.18f);
}

TEST_F(TurretControllerTest, ATapShorterThanAFrameFiresOnceWhenTheGunIsReady) {
    TurretController* t = Build(sim);
    sim.Step();
    const auto tap = [&] {
        sim.PressMouse();
        sim.ReleaseMouse();  // both before the frame sees the button
        sim.Step();
    };
    tap();
    const double first = t->lastFireTime;
    EXPECT_GE(first, 0) << "a ready gun fires at once";
    sim.StepSeconds(0.3);
    // Pressed at about 0.3 s, this shot is still pending at 0.8 s and has gone off by 1.4 s.
    tap();  // while reloading
    sim.StepSeconds(0.5);
    EXPECT_EQ(t->lastFireTime, first) << "not before the reload";
    sim.StepSeconds(0.6);
    // Heat stretches the 1.3 s reload a little, and cools meanwhile.
    EXPECT_NEAR(t->lastFireTime - first, t->fireCooldown, 0.15) << "the press waited for the gun";
    const double second = t->lastFireTime;
    // Three seconds cover two more reloads, so a press that was kept after its shot would show.
    sim.StepSeconds(3);
    EXPECT_EQ(t->lastFireTime, second) << "one press, one shot";
}

TEST_F(TurretControllerTest, HeatStretchesAShortReloadToTheSecondShotAt0511) {
    // The stretch is about 11 ms, barely one frame of the shared 0.01 s clock, so this test steps
    // in milliseconds.
    eng::Sim fine{0.001f};
    TurretController* t = Build(fine);
    t->fireCooldown = 0.5f;
    fine.Step();
    const auto shots = HoldFire(fine, t, 0.6);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[1] - shots[0], 0.511, 0.002);
}

TEST_F(TurretControllerTest, DrumFiresOnEveryPressOrEveryInterShotThenReloads) {
    TurretController* t = Build(sim);
    t->drum = true;
    t->drumSize = 3;
    t->drumReload = 6;
    sim.Step();
    EXPECT_EQ(t->AmmoLeft(), 3);
    // Presses come one frame apart, far closer than the 0.35 s between shots with fire held, yet
    // each of the first three fires.
    for (int i = 0; i < 4; ++i) {
        sim.PressMouse();
        sim.Step();
        sim.ReleaseMouse();
    }
    EXPECT_EQ(t->AmmoLeft(), 0) << "three presses, three shells; the fourth finds it empty";
    EXPECT_TRUE(t->reloading);
    EXPECT_EQ(sim.GetScene().FindAll<Projectile>().size(), 3u);
    sim.StepSeconds(5.9);
    EXPECT_EQ(t->AmmoLeft(), 0);
    EXPECT_NEAR(t->ReloadProgress(), 5.9 / 6, 0.01);
    sim.StepSeconds(0.15);
    EXPECT_EQ(t->AmmoLeft(), 3);

    tank.modules->st[int(ModuleId::Ammo)] = ModState::Damaged;
    // Three shots at about 0, 0.35 and 0.7 s fit into 0.8 s. The damaged rack leaves this spacing
    // alone and stretches the 6 s reload to 10.8 s.
    const auto shots = HoldFire(sim, t, 0.8);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[1] - shots[0], 0.35, 0.011);
    EXPECT_NEAR(shots[2] - shots[1], 0.35, 0.011);
    sim.Step();
    EXPECT_TRUE(t->reloading);
    EXPECT_NEAR(t->reloadDoneTime - shots[2], 6 * 1.8f, 0.011) << "the damaged rack slows the reload";
}

TEST_F(TurretControllerTest, DoubleBarrelStartsAtTheSecondMuzzleAndAlternates) {
    for (bool second : {true, false}) {
        SCOPED_TRACE(second);
        // A simulation per pass keeps the first pass's shells out of the second pass's count.
        eng::Sim s{0.01f};
        TurretController* t = Build(s, second);
        t->doubleBarrel = true;
        s.Step();
        std::vector<float> xs;
        for (int i = 0; i < 3; ++i) {
            s.PressMouse();
            s.Step();
            s.ReleaseMouse();
            s.Step();
        }
        // The gun points along +Z, so a shell keeps the x of its muzzle, 0.3 or -0.3, which tells
        // where it came from. Without a second muzzle both come from the first.
        for (Projectile* p : s.GetScene().FindAll<Projectile>()) xs.push_back(p->lastPos.x);
        ASSERT_EQ(xs.size(), 2u) << "a magazine of two";
        if (second) {
            EXPECT_NEAR(xs[0], -0.3f, 1e-3f);
            EXPECT_NEAR(xs[1], 0.3f, 1e-3f);
        } else {
            EXPECT_NEAR(xs[0], 0.3f, 1e-3f);
            EXPECT_NEAR(xs[1], 0.3f, 1e-3f);
        }
    }
}

TEST_F(TurretControllerTest, TraverseAndElevationFollowTheirRatesAndModuleFactors) {
    TurretController* t = Build(sim);
    sim.Step();
    // Far enough that the turret does not arrive while its rate is measured: it covers 36 + 14.4 =
    // 50.4 degrees in the two moving seconds.
    t->lookYaw = 170;
    t->gunElevation = 10;
    auto heading = [&] { return t->turret->GetTransform().EulerAngles().y; };
    // Degrees turned per second of game time over the next second.
    auto rate = [&] {
        const float y0 = heading();
        const double t0 = sim.GetScene().GetTime().Now();
        sim.StepSeconds(1);
        return (heading() - y0) / static_cast<float>(sim.GetScene().GetTime().Now() - t0);
    };
    EXPECT_NEAR(rate(), 36, 0.01f);
    // Raising the gun is a negative turn about X; DeltaAngle folds a reading of 350 to -10.
    EXPECT_NEAR(eng::math::DeltaAngle(0, t->gun->GetTransform().LocalEulerAngles().x), -10, 0.1f);
    EXPECT_FLOAT_EQ(t->camPitch, 8);
    tank.modules->st[int(ModuleId::Turret)] = ModState::Damaged;
    EXPECT_NEAR(rate(), 14.4f, 0.01f);
    tank.modules->st[int(ModuleId::Turret)] = ModState::Broken;
    EXPECT_NEAR(rate(), 0, 1e-4f);

    // A sound turret holds its world heading while the hull turns under it.
    tank.modules->RepairModulesInstant();
    // With the wanted yaw equal to the present one no traverse is due, so the heading holds only
    // if the turret counters the hull's 20 degrees.
    t->lookYaw = heading();
    const float held = heading();
    tank.root->GetTransform().SetEulerAngles({0, 20, 0});
    sim.StepSeconds(1);
    EXPECT_NEAR(heading(), held, 0.01f);
}

TEST_F(TurretControllerTest, SightToggleZoomAndPauseRules) {
    TurretController* t = Build(sim);
    sim.Step();
    t->zoom01 = 0.3f;
    sim.Click({10, 10}, eng::MouseButton::Right);
    EXPECT_FLOAT_EQ(t->zoom01, 0.7f);
    EXPECT_TRUE(t->IsSighting());
    EXPECT_FLOAT_EQ(t->Magnification(), 5.55f);
    sim.Click({10, 10}, eng::MouseButton::Right);
    EXPECT_FLOAT_EQ(t->zoom01, 0);
    EXPECT_TRUE(sim.GetInput().CursorLocked());

    sim.TapKey('c');
    EXPECT_EQ(t->Shell, ShellType::HE);

    // Paused: nothing moves, heat stays, the cursor is free.
    HoldFire(sim, t, 0.05);
    // The shot just fired leaves heat above zero; without it an unchanged value would prove
    // nothing.
    const float heat = t->heat;
    const float heading = t->turret->GetTransform().EulerAngles().y;
    const double last = t->lastFireTime;
    // A query that returns false stands for a paused game. Without it, the yaw of 120 and the held
    // button below would turn the turret and fire.
    GameState::SetQuery([] { return false; });
    t->lookYaw = 120;
    sim.PressMouse();
    sim.Step(30);
    sim.TapKey('c');
    EXPECT_EQ(t->heat, heat);
    EXPECT_EQ(t->lastFireTime, last);
    EXPECT_EQ(t->Shell, ShellType::HE);
    EXPECT_EQ(t->turret->GetTransform().EulerAngles().y, heading);
    EXPECT_FALSE(sim.GetInput().CursorLocked());
}

TEST_F(TurretControllerTest, GunnerDownHoldsFireAndALockFollowsALiveEnemyOnly) {
    TurretController* t = Build(sim);
    sim.Step();
    tank.crew->alive[int(CrewRole::Gunner)] = false;
    EXPECT_TRUE(HoldFire(sim, t, 2).empty());
    tank.crew->HealAll();

    TankFixture enemy = TankFixture::Make(sim.GetScene(), Team::Enemy, {30, 1, 30}, 500);
    t->lockTarget = enemy.root;
    sim.Step();
    // From the origin to (30, 30) the heading is atan2(30, 30) = 45 degrees.
    EXPECT_NEAR(t->lookYaw, 45, 0.01f);
    TankFixture above = TankFixture::Make(sim.GetScene(), Team::Enemy, {0.05f, 9, 0.05f}, 500);
    t->lockTarget = above.root;
    t->lookYaw = 45;
    sim.Step();
    EXPECT_FLOAT_EQ(t->lookYaw, 45) << "straight above: no heading to take";
    above.health->TakeDamage(500);
    sim.Step();
    EXPECT_FALSE(t->HasLock());
}

TEST_F(TurretControllerTest, FlameBurnsTheFirstEnemyInReachAndAFriendShieldsWhatIsBehind) {
    TurretController* t = Build(sim);
    t->flame = true;
    t->flameDamage = 100;
    t->flameRange = 40;
    TankFixture enemy = TankFixture::Make(sim.GetScene(), Team::Enemy, {0, 2.5f, 25}, 1000);
    sim.Step();
    HoldFire(sim, t, 1);
    // The release is seen on this step, which hides the jet.
    sim.Step();
    EXPECT_NEAR(enemy.health->current, 900, 2);
    ASSERT_TRUE(t->flameJet.Visual());
    EXPECT_FALSE(t->flameJet.Visual()->ActiveSelf()) << "hidden once fire is let go";
    // The flame does not go through the shell's firing path, so lastFireTime keeps its starting
    // value.
    EXPECT_EQ(t->lastFireTime, -999);
    sim.TapKey('c');
    EXPECT_EQ(t->Shell, ShellType::AP);

    // The friend's hull spans z = 9 to 15, between the muzzle at 3 and the enemy's near face at
    // 22, and is centred on the gun's height.
    TankFixture friendTank = TankFixture::Make(sim.GetScene(), Team::Player, {0, 2.5f, 12}, 1000);
    const float before = enemy.health->current;
    HoldFire(sim, t, 1);
    EXPECT_EQ(enemy.health->current, before);
    EXPECT_EQ(friendTank.health->current, 1000);
}

}  // namespace
}  // namespace game
