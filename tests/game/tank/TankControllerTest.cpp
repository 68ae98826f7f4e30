/*
 * Runs whole tanks in DriveWorld and checks how TankController moves them. The tests press keys or
 * set the controller's fields, step the physics, then read speed, yaw and position, or the health
 * and modules that falls and collisions change. They cover the catalogue values, braking and
 * steering, the wheeled and boosted modes, ledges, walls, the edge of the map and ramming. Several
 * tests build a fresh world for each variant, so that no speed or heading carries over.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DriveWorld.h"
#include "engine/core/Random.h"
#include "game/ai/EnemyAI.h"
#include "game/tank/Health.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankPhysics.h"
#include "game/tank/TankRam.h"

namespace game {
namespace {

using eng::Vec3;
using testing::DriveWorld;

// Half the length of the hull box and of the tracks, metres.
constexpr float kHalfLength = 2.15f;

TEST(TankController, CatalogueValuesReachTheController) {
    DriveWorld w;
    // 55 km/h is 15.28 m/s, and the factor 0.6 brings it to about 9.17 m/s; reverse gets 0.45 of
    // that, about 4.13.
    EXPECT_NEAR(w.drive->maxForwardSpeed, 55 / 3.6f * 0.6f, 1e-4f);
    EXPECT_NEAR(w.drive->maxReverseSpeed, 0.45f * 55 / 3.6f * 0.6f, 1e-4f);
    EXPECT_NEAR(w.drive->accelTime, 3.75f, 1e-4f);
    EXPECT_NEAR(w.drive->brakeTime, 2.25f, 1e-4f);
    EXPECT_FLOAT_EQ(w.drive->turnSpeed, 20);
    EXPECT_FALSE(w.drive->wheeled);
    EXPECT_FALSE(w.drive->engineModes);
    DriveWorld wheels(TankStats::X47);
    EXPECT_TRUE(wheels.drive->wheeled);
    DriveWorld boosted(TankStats::IS_1);
    EXPECT_TRUE(boosted.drive->engineModes);
}

TEST(TankController, BrokenTrackBrakesToAStopAndBlocksSteering) {
    DriveWorld w;
    w.Hold({'w'}, 3);
    // The w key stays down to the end of the test, so the stop comes from the broken track and not
    // from a released key.
    w.sim.PressKey('w');
    w.sim.Step(1);
    const float before = w.drive->CurrentSpeed();
    ASSERT_GT(before, 2);
    w.rig.root->Get<TankDamage>()->BreakTrack(TrackSide::Left);
    const float yaw = w.drive->Yaw();
    w.sim.PressKey('d');
    // brakeTime is 2.25 s for the T-34 (the acceleration time 3.75 s): most of the speed is gone
    // after twice that.
    w.sim.StepSeconds(4.5);
    EXPECT_LT(w.drive->CurrentSpeed(), 0.25f * before);
    w.sim.StepSeconds(6);
    EXPECT_NEAR(w.drive->CurrentSpeed(), 0, 0.01f);
    const Vec3 stopped = w.Pos();
    w.sim.StepSeconds(1);
    EXPECT_NEAR(eng::math::Distance(w.Pos(), stopped), 0, 0.01f);
    EXPECT_FLOAT_EQ(w.drive->Yaw(), yaw);
}

TEST(TankController, ArtillerySightTurnsTheHullEvenOnABrokenTrack) {
    DriveWorld w;
    w.rig.root->Get<TankDamage>()->BreakTrack(TrackSide::Right);
    w.drive->aimingOverride = true;
    w.drive->bodyMove = true;
    w.drive->aimYaw = -30;  // the shorter way is to the left
    // Both keys must be without effect: d would turn right, away from the target yaw, and w would
    // drive.
    w.Hold({'w', 'd'}, 1);
    EXPECT_NEAR(w.drive->Yaw(), -20, 0.5f);  // 20 degrees per second
    EXPECT_EQ(w.drive->CurrentSpeed(), 0);   // the throttle stays blocked
    w.Hold({}, 1);
    // At 20 degrees per second two seconds would reach -40, so the turn has to end on -30 without
    // overshooting.
    EXPECT_FLOAT_EQ(w.drive->Yaw(), -30);
}

TEST(TankController, SteeringIsMirroredInReverse) {
    const struct {
        int throttle, steer;
        // In reverse the same key gives the opposite yaw, so s with d turns to negative yaw as w
        // with a does.
        float sign;
    } cases[] = {{'w', 'd', 1}, {'w', 'a', -1}, {'s', 'd', -1}, {'s', 'a', 1}};
    for (const auto& c : cases) {
        DriveWorld w;
        w.Hold({c.throttle, c.steer}, 1);
        EXPECT_GT(w.drive->Yaw() * c.sign, 2) << char(c.throttle) << char(c.steer);
        // The hull turns with the heading.
        const Vec3 f = w.body->Rotation() * eng::math::kForward;
        EXPECT_NEAR(eng::math::DeltaAngle(eng::math::Heading(f.x, f.z), w.drive->Yaw()), 0, 1);
    }
}

TEST(TankController, WheelsTurnOnlyWhenRolling) {
    TankStats stats = TankStats::T34;
    stats.wheeled = true;
    DriveWorld w(stats);
    w.Hold({'d'}, 2);
    EXPECT_EQ(w.drive->Yaw(), 0);

    // Above 35 % of the base top speed the full rate applies: three times turnSpeed in fast-turn
    // mode, once in speed mode.
    const float turn = w.drive->turnSpeed;
    w.sim.PressKey('w');
    w.sim.PressKey('d');
    w.sim.StepSeconds(3);
    // A new wheeled tank starts in fast-turn mode. With turnSpeed 20 that is 60 degrees per
    // second, or 30 in the half second measured, against 10 in speed mode.
    for (float factor : {3.0f, 1.0f}) {
        ASSERT_GT(w.drive->CurrentSpeed(), 0.35f * w.drive->maxForwardSpeed);
        const float y0 = w.drive->Yaw();
        w.sim.StepSeconds(0.5);
        EXPECT_NEAR((w.drive->Yaw() - y0) / 0.5f, factor * turn, 0.03f * factor * turn) << factor;
        w.drive->ToggleMode();
        // Lets the turn rate settle in the new mode before it is measured.
        w.sim.StepSeconds(0.5);
    }
    EXPECT_EQ(w.drive->WheelMode(), 0);
}

TEST(TankController, BoostedEngineRaisesForwardTopSpeedOnly) {
    TankStats stats = TankStats::T34;
    stats.engineModes = true;
    float forward[2], reverse[2];
    for (int mega = 0; mega < 2; ++mega) {
        DriveWorld w(stats);
        if (mega) w.drive->ToggleMode();
        EXPECT_EQ(w.drive->MegaMode(), mega == 1);
        w.Hold({'w'}, 0.4);
        forward[mega] = w.drive->CurrentSpeed();
        DriveWorld r(stats);
        if (mega) r.drive->ToggleMode();
        r.Hold({'s'}, 3);
        reverse[mega] = r.drive->CurrentSpeed();
    }
    // The smoothing is linear in its target; over 0.4 s the ground factor barely changes.
    EXPECT_NEAR(forward[1] / forward[0], 1.8f, 0.04f);
    EXPECT_LT(reverse[0], -1);
    EXPECT_FLOAT_EQ(reverse[1], reverse[0]);
}

TEST(TankController, LedgesFallAndHurtOnLanding) {
    // Both damage values fit 60 points for each metre beyond 3: (4 - 3) * 60 = 60 and (6 - 3) * 60
    // = 180. The 0.6 m step does not count as a fall at all.
    const struct {
        float drop;
        float damage;
        bool falls;
        bool moduleHit;
    } cases[] = {{0.6f, 0, false, false}, {4, 60, true, false}, {6, 180, true, true}};
    for (const auto& c : cases) {
        eng::Random::Seed(7);
        DriveWorld w(TankStats::T34, {0, c.drop + 0.5f, -4}, 0, false);
        w.Box("Terrain", {0, c.drop - 5, -50}, {40, 10, 100});  // top at `drop`, ends at z = 0
        w.Box("Terrain", {0, -5, 50}, {40, 10, 100});           // top at 0
        Health* hp = w.rig.root->Get<Health>();
        bool fell = false;
        w.sim.PressKey('w');
        for (int i = 0; i < 240; ++i) {
            w.sim.Step(1);
            // The fall is over before the run ends, so the flag is collected at every step.
            fell |= w.drive->Airborne();
        }
        EXPECT_EQ(fell, c.falls) << c.drop;
        EXPECT_FALSE(w.drive->Airborne());
        EXPECT_NEAR(w.Pos().y, 0.5f, 0.01f) << c.drop;
        EXPECT_NEAR(hp->maxHealth - hp->current, c.damage, 0.01f) << c.drop;
        const TankModules* m = w.rig.root->Get<TankModules>();
        bool anyHit = false;
        for (int id = 0; id < 6; ++id) anyHit |= m->Get(static_cast<ModuleId>(id)) != ModState::Ok;
        EXPECT_EQ(anyHit, c.moduleHit) << c.drop;
        int debris = 0;
        // Adds 1 for each top-level object with that name.
        for (eng::SceneObject* o : w.sim.GetScene().Roots()) debris += o->Name() == "Debris";
        if (c.damage > 0) {
            EXPECT_GE(debris, 5) << "a hard landing throws up 5 to 8 pieces";
            EXPECT_LE(debris, 8);
        } else {
            EXPECT_EQ(debris, 0);
        }
    }
}

TEST(TankController, WallsStopHeadOnAndSlideAtAnAngle) {
    {
        DriveWorld w;
        w.Box("Wall", {0, 1, 10.5f}, {30, 4, 1});  // face at z = 10
        w.Hold({'w'}, 5);
        // The hull's front, 2.15 m ahead of its centre, stops one Skin short of the wall face.
        EXPECT_NEAR(w.Pos().z + kHalfLength, 10 - TankPhysics::Skin, 0.005f);
        EXPECT_NEAR(w.Pos().x, 0, 0.001f);
    }
    {
        DriveWorld w(TankStats::T34, {0, 0.5f, 0}, 45);
        w.Box("Wall", {0, 1, 10.5f}, {60, 4, 1});
        w.Hold({'w'}, 5);
        const Vec3 mid = w.Pos();
        // The first 5 s bring the tank to the wall; this further second measures just the sliding.
        w.Hold({'w'}, 1);
        const Vec3 end = w.Pos();
        EXPECT_GT(end.x - mid.x, 3);  // the parallel part of the motion is kept
        EXPECT_NEAR(end.z, mid.z, 0.01f);
        EXPECT_LT(end.z, 10);
    }
}

TEST(TankController, CannotLeaveThePlayableSquare) {
    DriveWorld w(TankStats::T34, {80, 0.5f, 0}, 60);
    w.Hold({'w'}, 3);
    const Vec3 mid = w.Pos();
    // The ground reaches x = 200, so it is the limit that stops the tank, not the end of the
    // terrain.
    EXPECT_FLOAT_EQ(mid.x, TankController::kPlayLimit);
    w.Hold({'w'}, 1);
    EXPECT_FLOAT_EQ(w.Pos().x, TankController::kPlayLimit);
    EXPECT_GT(w.Pos().z - mid.z, 1.5f);  // sliding along the edge
}

TEST(TankController, RammingAnEnemyWhileDrivingHurtsBoth) {
    DriveWorld w;
    eng::SceneObject* enemy = SceneFactory::BuildEnemy(w.Scene(), {0, 0.5f, 12});
    enemy->Get<EnemyAI>()->passive = true;  // a parked target: its own brain would drive at us
    w.Hold({'w'}, 5);
    Health* own = w.rig.root->Get<Health>();
    Health* other = enemy->Get<Health>();
    EXPECT_LT(other->current, other->maxHealth);
    EXPECT_LT(own->current, own->maxHealth);
    EXPECT_GT(other->maxHealth - other->current, own->maxHealth - own->current);
    // Two half lengths are 4.3 m, so the centre must stay below z = 7.7: the tank has not driven
    // into the enemy.
    EXPECT_LT(w.Pos().z, 12 - 2 * kHalfLength);
}

}  // namespace
}  // namespace game
