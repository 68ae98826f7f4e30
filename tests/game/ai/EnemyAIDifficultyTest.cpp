// The levels above Easy: the gun laid on a lower target, the lead on a crossing one, the circle
// inside stopRange, the retreat when badly hurt and the quarry that runs. A few seconds of game
// time each, on a flat ground box with the real physics world under a bare game state in battle.
#include <gtest/gtest.h>

#include <cmath>

#include "../flow/GameManagerPeer.h"
#include "BareBattle.h"
#include "../weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/SettingsData.h"
#include "game/tank/Consumables.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {
namespace {

using eng::Vec3;
using testing::TankFixture;

float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class EnemyAIDifficulty : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Random::Seed(11);
        aitest::OpenBareBattle(Scene());
        Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    }
    void TearDown() override {
        aitest::CloseBareBattle(Scene());
    }
    eng::Scene& Scene() { return sim.GetScene(); }
    void Box(const char* name, Vec3 center, Vec3 size) {
        eng::SceneObject* o = Scene().Create(name);
        o->GetTransform().SetPosition(center);
        o->Add<eng::BoxCollider>(size);
    }
    // A computer tank made at difficulty `d`, as the settings hand it over.
    EnemyAI* Enemy(Difficulty d, Vec3 pos, const TankStats& stats = TankStats::T34) {
        SettingsData::AIDifficulty = d;
        eng::SceneObject* t = SceneFactory::BuildAITank(Scene(), pos, Team::Enemy, stats, 0, "Бот");
        EnemyAI* ai = t->Get<EnemyAI>();
        EXPECT_EQ(ai->difficulty, d);
        return ai;
    }
    TankFixture Target(Vec3 pos) { return TankFixture::Make(Scene(), Team::Player, pos, 1e6f); }

    eng::Sim sim{0.02f};
};

TEST_F(EnemyAIDifficulty, NormalLaysTheGunOnALowerTargetWhereEasyShootsOverIt) {
    // The shooter stands on a 2.5 m bank, the target 40 m off on the plain below: about 4.5
    // degrees down, inside the gun's 5 degrees of depression.
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal}) {
        SCOPED_TRACE(static_cast<int>(d));
        Box("Terrain", {0, 1.25f, 0}, {10, 2.5f, 10});
        EnemyAI* ai = Enemy(d, {0, 3.0f, 0});
        ai->stopRange = 1000;
        TankFixture t = Target({0, 0.6f, 40});
        sim.StepSeconds(12);
        const float pitch = ai->gun->GetTransform().Forward().y;
        if (d == Difficulty::Easy) {
            EXPECT_NEAR(pitch, 0, 1e-3f) << "level gun";
            EXPECT_FLOAT_EQ(t.health->current, 1e6f) << "every shell flies over";
        } else {
            EXPECT_LT(pitch, -0.05f) << "gun pointed down";
            EXPECT_LT(t.health->current, 1e6f) << "hit from the bank";
        }
        Scene().Clear();
        TankRegistry::Clear();
        Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    }
}

TEST_F(EnemyAIDifficulty, TheAimErrorShrinksWhileTheTargetStandsStill) {
    EnemyAI* ai = Enemy(Difficulty::Normal, {0, 0.5f, 0});
    ai->stopRange = 1000;
    TankFixture t = Target({0, 0.7f, 40});
    sim.StepSeconds(1);
    EXPECT_GT(ai->TargetStillSeconds(), 0.5f);
    t.body->SetVelocity({6, 0, 0});
    sim.StepSeconds(1);
    EXPECT_FLOAT_EQ(ai->TargetStillSeconds(), 0);
    EXPECT_NEAR(ai->TargetVelocity().x, 6, 0.5f);
}

TEST_F(EnemyAIDifficulty, HardLeadsACrossingTargetThatNormalMisses) {
    // A slow shell (60 m/s) at a target crossing at 8 m/s 40 m away: it moves over 5 m while
    // the shell flies. The aim error is off so that only the lead differs.
    for (Difficulty d : {Difficulty::Normal, Difficulty::Hard}) {
        SCOPED_TRACE(static_cast<int>(d));
        EnemyAI* ai = Enemy(d, {0, 0.5f, 0});
        ai->stopRange = 1000;
        ai->aimError = 0;
        ai->projectileSpeed = 60;
        ai->fireCooldown = 1;
        ai->turretTurnSpeed = 90;
        TankFixture t = Target({-30, 0.7f, 40});
        t.body->SetVelocity({8, 0, 0});
        sim.StepSeconds(7);
        if (d == Difficulty::Hard)
            EXPECT_LT(t.health->current, 1e6f) << "led shells hit";
        else
            EXPECT_FLOAT_EQ(t.health->current, 1e6f) << "shells land behind it";
        Scene().Clear();
        TankRegistry::Clear();
        Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    }
}

TEST_F(EnemyAIDifficulty, InsideStopRangeOnlyHardKeepsMoving) {
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
        SCOPED_TRACE(static_cast<int>(d));
        EnemyAI* ai = Enemy(d, {0, 0.5f, 0});
        TankFixture t = Target({0, 0.6f, 10});
        sim.StepSeconds(2);  // turned onto its circle
        const Vec3 start = ai->rb->Position();
        float nearest = 1e9f, farthest = 0;
        for (int i = 0; i < 300; ++i) {
            sim.Step();
            const float r = Flat(ai->rb->Position(), t.root->GetTransform().Position());
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
        const float moved = Flat(ai->rb->Position(), start);
        if (d == Difficulty::Hard) {
            EXPECT_GT(moved, 8) << "circles";
            EXPECT_GT(nearest, 5) << "keeps its distance";
            EXPECT_LT(farthest, ai->stopRange + 2) << "stays close";
        } else {
            EXPECT_LT(moved, 0.05f) << "parks";
        }
        Scene().Clear();
        TankRegistry::Clear();
        Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    }
}

TEST_F(EnemyAIDifficulty, HardBacksAwayBelowThirtyPercentStillFiring) {
    for (float share : {1.0f, 0.25f}) {
        SCOPED_TRACE(share);
        EnemyAI* ai = Enemy(Difficulty::Hard, {0, 0.5f, 0});
        ai->myHealth->current = share * ai->myHealth->maxHealth;
        ai->fireCooldown = 1;
        ai->Object().Get<Consumables>()->autoUse = false;  // no smoke to hide in
        TankFixture t = Target({0, 0.6f, 25});
        sim.StepSeconds(4);
        const float r = Flat(ai->rb->Position(), t.root->GetTransform().Position());
        if (share < ai->retreatFraction) {
            EXPECT_TRUE(ai->Retreating());
            EXPECT_GT(r, 28) << "backed off";
            EXPECT_LT(t.health->current, 1e6f) << "and kept hitting";
            EXPECT_NEAR(std::remainder(ai->yaw, 360.0f), 0, 10) << "hull still towards the target";
        } else {
            EXPECT_FALSE(ai->Retreating());
            EXPECT_LT(r, 20) << "closes in";
        }
        Scene().Clear();
        TankRegistry::Clear();
        Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    }
}

TEST_F(EnemyAIDifficulty, TheQuarryFleesFromNormalOnAndKeepsOffTheEdge) {
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal}) {
        SCOPED_TRACE(static_cast<int>(d));
        EnemyAI* ai = Enemy(d, {40, 0.5f, 0}, TankStats::X47);
        ai->noFire = true;
        TankFixture hunter = Target({40, 0.6f, 25});  // straight ahead
        sim.StepSeconds(12);
        const Vec3 p = ai->rb->Position();
        const float r = Flat(p, hunter.root->GetTransform().Position());
        if (d == Difficulty::Easy) {
            EXPECT_LT(r, ai->stopRange + 1) << "drives up to the hunter";
        } else {
            EXPECT_GT(r, 40) << "ran";
            EXPECT_LT(std::abs(p.x), EnemyAI::kPlayLimit - 2) << "not pinned against the edge";
            EXPECT_LT(std::abs(p.z), EnemyAI::kPlayLimit - 2);
        }
        Scene().Clear();
        TankRegistry::Clear();
        Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    }
}

TEST_F(EnemyAIDifficulty, FromNormalOnAStuckTankGoesRoundTheWallWhereEasyStaysPressedAgainstIt) {
    // A wall 16 m wide stands across the way to the target, which lies 30 m off behind it.
    for (Difficulty d : {Difficulty::Easy, Difficulty::Normal}) {
        SCOPED_TRACE(static_cast<int>(d));
        Box("Wall", {0, 2, 10}, {16, 4, 1});
        EnemyAI* ai = Enemy(d, {0, 0.5f, 0});
        TankFixture t = Target({0, 0.6f, 30});
        sim.StepSeconds(20);
        const Vec3 p = ai->rb->Position();
        if (d == Difficulty::Easy) {
            EXPECT_LT(p.z, 10) << "still behind the wall";
            EXPECT_EQ(t.health->current, 1e6f) << "no line of fire, no shot";
        } else {
            EXPECT_LT(Flat(p, t.root->GetTransform().Position()), ai->stopRange + 2) << "went round";
            EXPECT_LT(t.health->current, 1e6f) << "and fired";
        }
        Scene().Clear();
        TankRegistry::Clear();
        Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    }
}

TEST_F(EnemyAIDifficulty, AQuarryRunsOutOfBreathAndAHunterWhoKeepsAfterItRunsItDown) {
    // A hunter at the starter tank's top speed drives straight at a quarry that is nearly twice
    // as fast, from one corner of the map across it: the quarry sprints clear, tires, is driven
    // into the far corner and caught there.
    EnemyAI* ai = Enemy(Difficulty::Normal, {-60, 0.5f, -60}, TankStats::X47);
    ai->noFire = true;
    ASSERT_GT(ai->moveSpeed, 15);
    TankFixture hunter = Target({-70, 0.6f, -70});
    hunter.body->SetKinematic(true);
    const float hunterSpeed = TankStats::T34.speedKmh / 3.6f * 0.6f;  // 9.2 m/s
    const auto gap = [&] { return Flat(ai->rb->Position(), hunter.root->GetTransform().Position()); };
    const auto chase = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            const Vec3 h = hunter.root->GetTransform().Position();
            const Vec3 q = ai->rb->Position();
            const Vec3 d(q.x - h.x, 0, q.z - h.z);
            const float len = std::sqrt(d.x * d.x + d.z * d.z);
            if (len > 0.5f) hunter.body->MovePosition(h + d / len * (hunterSpeed * 0.02f));
            sim.Step();
        }
    };
    // It sprints away whenever the hunter comes within fleeRange and rests beyond it, until it
    // is out of breath; then it trots, slower than the hunter drives.
    chase(3);
    EXPECT_GT(gap(), 30) << "the sprint took it clear of the hunter";
    float seconds = 3;
    while (ai->breath > 0 && seconds < 60) {
        chase(0.5f);
        seconds += 0.5f;
    }
    ASSERT_EQ(ai->breath, 0) << "out of breath after " << seconds << " s of being chased";
    const Vec3 before = ai->rb->Position();
    chase(1);
    EXPECT_LE(Flat(ai->rb->Position(), before), ai->tiredShare * ai->moveSpeed + 0.2f) << "trotting";
    EXPECT_LT(ai->tiredShare * ai->moveSpeed, hunterSpeed);
    for (int i = 0; i < 80 && gap() > ai->stopRange; ++i) chase(0.5f);
    EXPECT_LT(gap(), ai->stopRange) << "run down";
}

TEST_F(EnemyAIDifficulty, AHunterStalksAQuarryFromJustOutsideItsFlightRange) {
    EnemyAI* quarry = Enemy(Difficulty::Normal, {0, 0.5f, 60}, TankStats::X47);
    quarry->noFire = true;
    SettingsData::AIDifficulty = Difficulty::Normal;
    EnemyAI* hunter =
        SceneFactory::BuildAITank(Scene(), {0, 0.5f, -20}, Team::Player, TankStats::T34, 0, "Охотник")->Get<EnemyAI>();
    sim.StepSeconds(15);
    const float d = Flat(hunter->rb->Position(), quarry->rb->Position());
    EXPECT_NEAR(d, quarry->fleeRange + 4, 1.5f) << "waits just outside";
    EXPECT_LT(d, hunter->fireRange);
    EXPECT_EQ(quarry->breath, quarry->breathSeconds) << "the quarry never had to run";
    EXPECT_LT(quarry->myHealth->current, quarry->myHealth->maxHealth) << "and is shot at from there";
}

TEST_F(EnemyAIDifficulty, ARestingQuarryGetsItsBreathBackOnlyWithNoHunterClose) {
    EnemyAI* ai = Enemy(Difficulty::Normal, {0, 0.5f, 0}, TankStats::X47);
    ai->noFire = true;
    [[maybe_unused]] TankFixture hunter = Target({0, 0.6f, 60});
    sim.Step();
    ai->breath = 0;
    sim.Step(200);  // 4 s
    EXPECT_NEAR(ai->breath, 4 * ai->recoverRate, 0.05f);
    EXPECT_LT(Flat(ai->rb->Position(), Vec3(0)), 0.1f) << "it stands while it rests";
}

}  // namespace
}  // namespace game
