// The support strikes: limits and cooldowns of the three requests in a real battle, where the
// airstrike lands, the bombs' damage by distance and side, and the kamikaze drone's retargeting,
// strike and hover.
#include <gtest/gtest.h>

#include <cmath>

#include "../TempPrefs.h"
#include "../weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/SphereCollider.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/Strikes.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/tank/Health.h"
#include "game/tank/TankModules.h"
#include "game/weapons/TurretController.h"
#include "game/world/MapBuilder.h"

namespace game {
namespace {

using eng::Vec3;
using testing::TankFixture;

// Plays the strikes in a booted game, in steps of 0.05 s. The random generator gets a fixed seed,
// so each run sees the same battle.
class StrikesInBattle : public testing::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        TankRegistry::Clear();
        eng::Random::Seed(11);
    }
    void TearDown() override {
        sim.GetScene().Clear();
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TankRegistry::Clear();
        TempPrefs::TearDown();
    }
    // A battle whose computer tanks stand still and whose player cannot die.
    GameManager& Battle(GameManager::GameMode mode) {
        // Boots only when no game state exists yet. A test can therefore boot by itself and change
        // the garage before the battle starts, as the artillery test does.
        if (!GameManager::Instance()) GameBootstrap::Boot(sim.GetScene());
        GameManager& gm = *GameManager::Instance();
        gm.RequestBattle(mode);
        sim.Step();
        // The computer tanks exist only after the step that starts the battle, so they can be made
        // passive no earlier.
        for (EnemyAI* ai : sim.GetScene().FindAll<EnemyAI>()) ai->passive = true;
        // The maximum is raised along with the current value, so that the hit points do not exceed
        // their own limit.
        gm.PlayerHealth()->maxHealth = gm.PlayerHealth()->current = 1e9f;
        return gm;
    }
    // Looks at root objects only, so a child of the same name is not counted.
    size_t Count(const char* name) {
        size_t n = 0;
        for (eng::SceneObject* o : sim.GetScene().Roots()) n += o->Name() == name;
        return n;
    }

    eng::Sim sim{0.05f};
};

TEST_F(StrikesInBattle, FourAirstrikesTwentySecondsApart) {
    GameManager& gm = Battle(GameManager::GameMode::Hide);
    EXPECT_EQ(gm.AirstrikesLeft(), 4);
    // Each round lasts 19.9 plus 0.2 s, just over the 20 s cooldown. The refusal at 19.9 s and the
    // next round's success therefore enclose the limit.
    for (int i = 0; i < 4; ++i) {
        gm.TryAirstrike();
        EXPECT_EQ(gm.AirstrikesLeft(), 3 - i);
        EXPECT_EQ(Count("Airstrike"), 1u);
        gm.TryAirstrike();  // within the cooldown
        EXPECT_EQ(gm.AirstrikesLeft(), 3 - i);
        EXPECT_NEAR(gm.AirstrikeCdLeft(), 20, 0.01f);
        sim.StepSeconds(19.9);
        EXPECT_EQ(Count("Airstrike"), 0u) << "the strike object is gone 3 s after its last bomb";
        gm.TryAirstrike();
        EXPECT_EQ(gm.AirstrikesLeft(), 3 - i) << "still cooling down";
        sim.StepSeconds(0.2);
    }
    // The cooldown is over by now, so this refusal comes from the used-up supply.
    gm.TryAirstrike();
    EXPECT_EQ(gm.AirstrikesLeft(), 0);
    EXPECT_EQ(Count("Airstrike"), 0u) << "a fifth strike does nothing";
}

TEST_F(StrikesInBattle, TheCarpetFallsAfterTheMarkerEightBombsApart) {
    GameManager& gm = Battle(GameManager::GameMode::Hide);
    gm.TryAirstrike();
    eng::SceneObject* o = sim.GetScene().FindObject("Airstrike");
    ASSERT_NE(o, nullptr);
    Airstrike* a = o->Get<Airstrike>();
    sim.Step();
    EXPECT_NE(sim.GetScene().FindObject("AirstrikeMarker"), nullptr);
    // 2.05 s after the call no bomb has fallen. At 2.45 s there is at least one, and at 3.95 s all
    // eight are down and the marker is gone.
    sim.StepSeconds(2.0);
    EXPECT_EQ(a->dropped, 0);
    sim.StepSeconds(0.4);
    EXPECT_GE(a->dropped, 1);
    sim.StepSeconds(1.5);
    EXPECT_EQ(a->dropped, 8);
    EXPECT_EQ(sim.GetScene().FindObject("AirstrikeMarker"), nullptr);
}

TEST_F(StrikesInBattle, AimingAtTheSkyTheStrikeLands120MetresAhead) {
    GameManager& gm = Battle(GameManager::GameMode::Hide);
    TurretController* gun = gm.PlayerTransform()->Object().Get<TurretController>();
    ASSERT_NE(gun, nullptr);
    // A negative pitch lifts the barrel, so the line of aim meets no ground and the fixed distance
    // of 120 m applies.
    gun->gun->GetTransform().SetLocalRotation(eng::math::Euler(-80, 0, 0));
    const eng::Transform& m = gun->muzzle->GetTransform();
    // The 120 m run along the steep barrel. On a level hull that is only about 21 m over the
    // ground, as 120 times the cosine of 80 degrees is 20.8.
    const Vec3 expect = m.Position() + m.Forward() * 120.0f;
    gm.TryAirstrike();
    eng::SceneObject* o = sim.GetScene().FindObject("Airstrike");
    ASSERT_NE(o, nullptr);
    const Vec3 c = o->GetTransform().Position();
    EXPECT_NEAR(c.x, expect.x, 1e-3f);
    EXPECT_NEAR(c.z, expect.z, 1e-3f);
    // The strike keeps x and z of that point in the sky but sits at the terrain's height.
    EXPECT_NEAR(c.y, MapBuilder::Height(c.x, c.z), 1e-3f);
}

TEST_F(StrikesInBattle, AnArtilleryTankAimsTheCarpetWithItsGun) {
    // Booting loads the garage, so the tank is selected afterwards, or the loaded selection would
    // replace it.
    GameBootstrap::Boot(sim.GetScene());
    GarageData::Selected = 4;  // the first artillery tank
    GameManager& gm = Battle(GameManager::GameMode::Hide);
    // Makes sure that this tank has no TurretController, which means the aim has to come from its
    // other gun control.
    ASSERT_EQ(gm.PlayerTransform()->Object().Get<TurretController>(), nullptr);
    gm.TryAirstrike();
    EXPECT_EQ(gm.AirstrikesLeft(), 3);
    EXPECT_NE(sim.GetScene().FindObject("Airstrike"), nullptr);
}

TEST_F(StrikesInBattle, ReconRevealsForTwelveSecondsAndComesBackAfter35) {
    GameManager& gm = Battle(GameManager::GameMode::Hide);
    gm.TryRecon();
    EXPECT_TRUE(gm.ReconActive());
    EXPECT_FALSE(gm.ReconReady());
    eng::SceneObject* drone = sim.GetScene().FindObject("ReconDrone");
    ASSERT_NE(drone, nullptr);
    // Gives the drone two frames to take up its place 30 m above the player.
    sim.Step(2);
    const Vec3 p = gm.PlayerTransform()->Position();
    EXPECT_NEAR(drone->GetTransform().Position().y, p.y + 30, 0.5f);
    // With the two steps before, 12.1 s have passed, just beyond the 12 s reveal.
    sim.StepSeconds(12.0);
    EXPECT_FALSE(gm.ReconActive());
    EXPECT_EQ(sim.GetScene().FindObject("ReconDrone"), nullptr);
    gm.TryRecon();
    EXPECT_FALSE(gm.ReconActive()) << "cooling down";
    // Brings the total to 35.3 s since the first call, just past the cooldown of 35 s.
    sim.StepSeconds(23.2);
    gm.TryRecon();
    EXPECT_TRUE(gm.ReconActive());
}

TEST_F(StrikesInBattle, ThreeKamikazeDronesFourteenSecondsApart) {
    GameManager& gm = Battle(GameManager::GameMode::Hide);
    for (int i = 0; i < 3; ++i) {
        gm.TryKamikaze();
        EXPECT_EQ(gm.KamikazeLeft(), 2 - i);
        gm.TryKamikaze();
        EXPECT_EQ(gm.KamikazeLeft(), 2 - i);
        // Slightly longer than the 14 s cooldown, so after the loop only the empty supply can
        // refuse a fourth drone.
        sim.StepSeconds(14.1);
    }
    gm.TryKamikaze();
    EXPECT_EQ(gm.KamikazeLeft(), 0);
}

TEST_F(StrikesInBattle, NoStrikesOnceThePlayerIsDead) {
    GameManager& gm = Battle(GameManager::GameMode::Hide);
    // More damage than the 1e9 hit points that Battle gives the player.
    gm.PlayerHealth()->TakeDamage(1e12f);
    EXPECT_EQ(gm.AirstrikesLeft(), 0);
    EXPECT_EQ(gm.KamikazeLeft(), 0);
    gm.TryRecon();
    EXPECT_FALSE(gm.ReconActive());
}

// Works out the expected target independently of the drone. Empty references, dead tanks and the
// player's side are skipped, and the result is null when no enemy is left. At equal distance the
// earlier entry stays.
Health* NearestTo(Vec3 p) {
    Health* best = nullptr;
    float bd = 0;
    for (const eng::Ref<Health>& r : TankRegistry::Tanks()) {
        Health* h = r.Get();
        if (!h || h->current <= 0 || h->team == Team::Player) continue;
        const float d = eng::math::Distance(h->GetTransform().Position(), p);
        if (!best || d < bd) best = h, bd = d;
    }
    return best;
}

TEST_F(StrikesInBattle, TheKamikazeTurnsToTheNextEnemyWhenItsTargetDies) {
    GameManager& gm = Battle(GameManager::GameMode::Hide);
    gm.TryKamikaze();
    sim.Step();
    KamikazeDrone* d = sim.GetScene().Find<KamikazeDrone>();
    ASSERT_NE(d, nullptr);
    Health* first = d->targetH.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, NearestTo(d->GetTransform().Position()));
    // The drone flies on for a moment, so the next choice is measured from where it is now and not
    // from its launch point.
    sim.StepSeconds(0.5);
    first->TakeDamage(1e12f);
    sim.Step();
    Health* second = d->targetH.Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second, NearestTo(d->GetTransform().Position()));
    // Taken before the impact, so that the loss below is the drone's 700 damage alone.
    const float hp = second->current;
    sim.StepSeconds(4);
    EXPECT_EQ(sim.GetScene().Find<KamikazeDrone>(), nullptr) << "it struck";
    EXPECT_FLOAT_EQ(hp - second->current, 700);
}

TEST_F(StrikesInBattle, WithNoEnemyLeftTheKamikazeHoversUntilItsFuseRunsOut) {
    GameManager& gm = Battle(GameManager::GameMode::Survival);
    // The wave's only enemy dies: 2.5 s without any enemy.
    for (const eng::Ref<Health>& r : std::vector<eng::Ref<Health>>(TankRegistry::Tanks()))
        if (Health* h = r.Get(); h && h->team == Team::Enemy) h->TakeDamage(1e12f);
    gm.TryKamikaze();
    sim.Step();
    KamikazeDrone* d = sim.GetScene().Find<KamikazeDrone>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->targetH.Get(), nullptr);
    const Vec3 at = d->GetTransform().Position();
    const eng::Quat q = d->GetTransform().Rotation();
    // Together with the step above this stays well within the 2.5 s before a new enemy may appear.
    sim.StepSeconds(1);
    const Vec3 now = d->GetTransform().Position();
    EXPECT_FLOAT_EQ(now.x, at.x);
    EXPECT_FLOAT_EQ(now.z, at.z);
    // Height alone may drift a little while the drone hovers; x and z must hold.
    EXPECT_LT(std::abs(now.y - at.y), 0.5f);
    // One second turns it by about 120 degrees. The limit of 60 leaves a wide margin and only
    // shows that it keeps turning.
    EXPECT_GT(eng::math::Angle(q, d->GetTransform().Rotation()), 60) << "turning 120 degrees a second";
}

// --- bombs on a bare scene -------------------------------------------------------------------

class Bombs : public ::testing::Test {
protected:
    // These tests need no game state and never step the simulation. They call DropAt directly, so
    // a bomb's damage is there as soon as the call returns.
    void SetUp() override { TankRegistry::Clear(); }
    void TearDown() override {
        sim.GetScene().Clear();
        TankRegistry::Clear();
    }
    // A small target: hit points on a 0.3 m sphere, so the distance decides alone.
    Health* Small(Team team, Vec3 pos) {
        eng::SceneObject* o = sim.GetScene().Create("Small");
        o->GetTransform().SetPosition(pos);
        o->Add<eng::SphereCollider>(0.3f);
        auto* h = o->Add<Health>();
        h->Init(team, 10000);
        return h;
    }
    eng::Sim sim{0.02f};
};

// Damage falls evenly from 420 at the centre to 30 percent of it at 5.28 m. At 4 m that leaves
// about 197, at 5.1 m about 136. The target at 5.7 m is out of reach even with its 0.3 m radius,
// as its near side is still 5.4 m away.
TEST_F(Bombs, CentreAndRim) {
    Airstrike* a = Airstrike::Call(sim.GetScene(), Vec3(0), Team::Player);
    TankFixture centre = TankFixture::Make(sim.GetScene(), Team::Enemy, Vec3(0), 10000);
    Health* mid = Small(Team::Enemy, Vec3(4, 0, 0));
    Health* rim = Small(Team::Enemy, Vec3(0, 0, 5.1f));
    Health* out = Small(Team::Enemy, Vec3(-5.7f, 0, 0));
    a->DropAt(Vec3(0));
    EXPECT_FLOAT_EQ(10000 - centre.health->current, 420);
    EXPECT_TRUE(centre.modules->AnyDamaged()) << "a module hit";
    EXPECT_NEAR(10000 - mid->current, 420 * (1 - 0.7f * 4 / 5.28f), 0.01f);
    EXPECT_NEAR(10000 - rim->current, 420 * (1 - 0.7f * 5.1f / 5.28f), 0.01f);
    EXPECT_FLOAT_EQ(out->current, 10000) << "beyond 5.28 m";
    a->DropAt(Vec3(0));
    EXPECT_FLOAT_EQ(10000 - centre.health->current, 840) << "each bomb of a strike hurts again";
}

TEST_F(Bombs, FriendlyBombsAreHarmless) {
    Airstrike* a = Airstrike::Call(sim.GetScene(), Vec3(0), Team::Player);
    TankFixture own = TankFixture::Make(sim.GetScene(), Team::Player, Vec3(0), 10000);
    // At 2 m an enemy would lose about 309 hit points, so only the side protects this one.
    Health* ally = Small(Team::Player, Vec3(2, 0, 0));
    a->DropAt(Vec3(0));
    EXPECT_FLOAT_EQ(own.health->current, 10000);
    EXPECT_FALSE(own.modules->AnyDamaged());
    EXPECT_FLOAT_EQ(ally->current, 10000);
}

TEST_F(Bombs, TheDeadAreLeftAlone) {
    // The strike belongs to the enemy here, which makes the player's side a valid target. Only
    // being dead spares it.
    Airstrike* a = Airstrike::Call(sim.GetScene(), Vec3(0), Team::Enemy);
    Health* dead = Small(Team::Player, Vec3(1, 0, 0));
    dead->TakeDamage(1e9f);
    int died = 0;
    // Added after the death, so the counter would show only a second one.
    dead->AddDied([&](Health&) { ++died; });
    a->DropAt(Vec3(0));
    EXPECT_EQ(died, 0);
    EXPECT_EQ(dead->current, 0);
}

}  // namespace
}  // namespace game
