// Guns that are not in a turret, worked by the tank brain above Easy, on the player's tank through
// the autopilot and on a computer tank: the tank destroyer turns its hull onto a target beside it
// and fires, the artillery lobs onto a target at range, and the flamethrower closes in and burns,
// its bursts counted as shots. A few seconds of game time each, on a flat ground box under a bare
// battle, except the player's artillery, whose sight aims on the real map's ground.
#include <gtest/gtest.h>

#include <cmath>

#include "../BootedGame.h"
#include "../flow/GameManagerPeer.h"
#include "BareBattle.h"
#include "../weapons/TankFixture.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/ai/Autopilot.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/ShotEvents.h"
#include "game/weapons/TurretController.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"
#include "sim/ShotTally.h"

namespace game {
namespace {

using eng::Vec3;
using testing::TankFixture;

// The angle between a hull's heading and the bearing from it to `at`, degrees.
float OffBearing(const eng::SceneObject& tank, Vec3 at) {
    const Vec3 p = tank.GetTransform().Position(), f = tank.GetTransform().Forward();
    return std::abs(eng::math::DeltaAngle(eng::math::Heading(f.x, f.z), eng::math::Heading(at.x - p.x, at.z - p.z)));
}

// Shells and bursts that left a tank, and of what kind.
struct Fired {
    int shells = 0, arcs = 0, bursts = 0;
};

class EnemyAIMounts : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        eng::Random::Seed(5);
        aitest::OpenBareBattle(Scene());
        eng::SceneObject* ground = Scene().Create("Terrain");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->Add<eng::BoxCollider>(Vec3(400, 1, 400));
    }
    void TearDown() override {
        tally.reset();
        aitest::CloseBareBattle(Scene());
    }
    eng::Scene& Scene() { return sim.GetScene(); }
    bool Autopiloted() const { return GetParam(); }

    // The tank at the origin facing +Z: the player's on the autopilot, or a computer tank at
    // Normal on the player's side. Its shots are counted from the scene's shot events.
    eng::SceneObject* Shooter(const TankStats& stats) {
        eng::SceneObject* tank = nullptr;
        if (Autopiloted()) {
            tank = SceneFactory::BuildPlayer(Scene(), {0, 0.8f, 0}, stats).root.Get();
            stats.ApplyTo(*tank, 0);
            Autopilot::Install(*tank);
        } else {
            SettingsData::AIDifficulty = Difficulty::Normal;
            tank = SceneFactory::BuildAITank(Scene(), {0, 0.8f, 0}, Team::Player, stats, 0, "Бот");
        }
        Scene().System<ShotEvents>().WatchFired([this, tank](const ShotFired& s) {
            if (s.shooter != tank) return;
            fired.bursts += s.flame;
            fired.arcs += s.arc;
            fired.shells += !s.flame && !s.arc;
        });
        tally = std::make_unique<sim::ShotTally>(Scene(), *tank);
        return tank;
    }
    // An enemy with hit points to spare, facing the origin (a track seen side on takes a shell
    // without losing any).
    TankFixture Target(Vec3 pos) {
        return TankFixture::Make(Scene(), Team::Enemy, pos, 1e6f, false, eng::math::Heading(-pos.x, -pos.z));
    }

    eng::Sim sim{0.02f};
    Fired fired;
    std::unique_ptr<sim::ShotTally> tally;
};

INSTANTIATE_TEST_SUITE_P(PlayerAndComputer, EnemyAIMounts, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Autopilot" : "ComputerTank"; });

TEST_P(EnemyAIMounts, ATankDestroyerTurnsItsHullOntoATargetBesideItAndFires) {
    eng::SceneObject* tank = Shooter(TankStats::SU76);
    // Square to its right, 30 m off: the fixed gun points 90 degrees away.
    TankFixture enemy = Target({30, 0.6f, 0});
    sim.StepSeconds(0.5);
    EXPECT_GT(OffBearing(*tank, {30, 0, 0}), 60) << "it starts looking away";
    for (int i = 0; i < 600 && fired.shells == 0; ++i) sim.Step();
    ASSERT_GT(fired.shells, 0) << "it fired within 12 s";
    EXPECT_LT(OffBearing(*tank, {30, 0, 0}), 3) << "with the hull on the target";
    const eng::Transform* pivot = tank->GetTransform().Find("TurretYaw");
    ASSERT_TRUE(pivot);
    EXPECT_LT(eng::math::Angle(pivot->LocalRotation(), eng::Quat(1, 0, 0, 0)), 0.5f)
        << "the gun stayed fixed in the casemate";
    sim.StepSeconds(1);
    EXPECT_LT(enemy.health->current, 1e6f) << "and hit";
    EXPECT_EQ(tally->Counts().hits, 1);
    EXPECT_EQ(tally->Counts().shots, 1);
}

TEST_P(EnemyAIMounts, AFlamethrowerClosesInAndEachBurstCountsAsAShot) {
    eng::SceneObject* tank = Shooter(TankStats::FLAME_2);
    TankFixture enemy = Target({0, 0.6f, 70});  // beyond the jet's 48 m
    sim.StepSeconds(0.5);
    EXPECT_EQ(fired.bursts, 0) << "out of reach it holds the jet";
    sim.StepSeconds(8);
    const Vec3 p = tank->GetTransform().Position();
    EXPECT_LT(70 - p.z, TankStats::FLAME_2.flameRange) << "it drove into reach";
    EXPECT_GT(fired.bursts, 0);
    EXPECT_EQ(fired.shells, 0) << "no shells from a flamethrower";
    EXPECT_EQ(tally->Counts().shots, fired.bursts);
    EXPECT_GT(tally->Counts().hits, 0);
    EXPECT_LE(tally->Counts().hits, tally->Counts().shots);
    // Burning every frame from the first hit on (a ram may add to what the target lost).
    const double burnt = tally->Counts().damageDealt;
    EXPECT_GT(burnt, 0.5 * TankStats::FLAME_2.flameDamage * (tally->Counts().shots - 1));
    EXPECT_LE(burnt, 1e6f - enemy.health->current + 1e-3);
}

// The player's artillery aims on the real map's ground: ArtilleryAutopilot below.
class EnemyAIMountsComputer : public EnemyAIMounts {};
INSTANTIATE_TEST_SUITE_P(Computer, EnemyAIMountsComputer, ::testing::Values(false));

TEST_P(EnemyAIMountsComputer, AnArtilleryTankStandsOffAndLobsOntoATargetAtRange) {
    eng::SceneObject* tank = Shooter(TankStats::KJ456);
    TankFixture enemy = Target({20, 0.6f, 75});
    sim.StepSeconds(25);
    const Vec3 p = tank->GetTransform().Position();
    EXPECT_GT(std::hypot(20 - p.x, 75 - p.z), 45) << "it kept its distance";
    EXPECT_GE(fired.arcs, 2) << "it lobbed at 10 s reloads";
    EXPECT_EQ(fired.shells, 0);
    EXPECT_LT(enemy.health->current, 1e6f) << "and a shell came down on it";
}

TEST(EnemyAIMountsEasy, AtEasyEveryGunIsATurretFiringLevelShells) {
    // The old rules: the turret pivot swings round even in a casemate, and a flamethrower fires
    // shells of its catalogue damage.
    TankRegistry::Clear();
    MapBuilder::Bushes.clear();
    Weather::Current = WeatherKind::Clear;
    eng::Random::Seed(5);
    eng::Sim sim{0.02f};
    GameManagerTestPeer::BareBattle(sim.GetScene());
    eng::SceneObject* ground = sim.GetScene().Create("Terrain");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->Add<eng::BoxCollider>(Vec3(400, 1, 400));
    SettingsData::AIDifficulty = Difficulty::Easy;
    eng::SceneObject* td = SceneFactory::BuildAITank(sim.GetScene(), {0, 0.8f, 0}, Team::Player, TankStats::SU76, 0, "A");
    eng::SceneObject* ft = SceneFactory::BuildAITank(sim.GetScene(), {-20, 0.8f, 0}, Team::Player, TankStats::FLAME_2, 0, "B");
    EXPECT_EQ(td->Get<EnemyAI>()->mount, EnemyAI::Mount::Casemate);
    EXPECT_FALSE(td->Get<EnemyAI>()->OwnMount());
    [[maybe_unused]] TankFixture enemy = TankFixture::Make(sim.GetScene(), Team::Enemy, {10, 0.6f, 0}, 1e6f);
    int shells = 0, bursts = 0;
    sim.GetScene().System<ShotEvents>().WatchFired([&](const ShotFired& s) {
        if (s.shooter == ft) (s.flame ? bursts : shells)++;
    });
    sim.StepSeconds(4);
    const Vec3 g = td->GetTransform().Find("TurretYaw")->Forward();
    EXPECT_GT(g.x, 0.9f) << "the pivot turned to the target on its own";
    EXPECT_GT(shells, 0);
    EXPECT_EQ(bursts, 0);
    sim.GetScene().Clear();
    sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
    TankRegistry::Clear();
    SettingsData::AIDifficulty = Difficulty::Normal;
}

// The player's artillery on the autopilot in a real battle: into the bird's-eye sight, the
// marker on the enemy, the hull onto the launch heading, and a lob that comes down on it.
class ArtilleryAutopilot : public testing::BootedGame {
protected:
    ArtilleryAutopilot() : BootedGame(0.02f) {}
};

TEST_F(ArtilleryAutopilot, ItLobsFromTheSightOntoATargetAtRange) {
    TankRegistry::Clear();
    GameBootstrap::Boot(sim.GetScene());
    GarageData::Selected = 4;  // the first artillery tank
    GameManager::Instance()->RequestBattle(GameManager::GameMode::Survival);
    sim.Step();
    ASSERT_TRUE(GameManager::Instance()->IsPlaying());
    eng::SceneObject* player = sim.GetScene().FindObject("PlayerTank");
    ASSERT_TRUE(player);
    ArtilleryController* arty = player->Get<ArtilleryController>();
    ASSERT_TRUE(arty && arty->indirect);
    Weather::Current = WeatherKind::Clear;  // the lob's full reach, whatever the roll gave
    // The wave stands still far off; the one target is out at 70 m.
    int parked = 0;
    for (EnemyAI* ai : sim.GetScene().FindAll<EnemyAI>()) {
        ai->passive = true;
        ai->GetTransform().SetPosition(Vec3(-80 + 4.0f * parked++, 30, -80));
    }
    const Vec3 spot(10, 0, 70);
    eng::SceneObject* enemy = SceneFactory::BuildEnemy(
        sim.GetScene(), Vec3(spot.x, MapBuilder::Height(spot.x, spot.z) + 0.6f, spot.z));
    enemy->Get<EnemyAI>()->passive = true;
    Health* target = enemy->Get<Health>();
    // Nothing of the scenery between the two.
    for (eng::Collider* c : sim.GetScene().FindAll<eng::Collider>()) {
        const eng::SceneObject* root = &c->GetTransform().Root()->Object();
        if (c->Layer() == MapBuilder::GroundLayer || root == player || root == enemy) continue;
        const eng::Bounds w = c->WorldBounds();
        if (w.max.x >= -8 && w.min.x <= 18 && w.max.z >= -4 && w.min.z <= 74) sim.GetScene().Destroy(&c->Object());
    }
    Autopilot::Install(*player);
    int arcs = 0;
    sim.GetScene().System<ShotEvents>().WatchFired([&](const ShotFired& s) { arcs += s.shooter == player && s.arc; });
    const float hp = target->current;
    bool sighted = false;
    for (int i = 0; i < 1000 && target->current >= hp; ++i) {
        sim.Step();
        sighted = sighted || arty->BirdsEye();
    }
    EXPECT_TRUE(sighted) << "it aimed through the bird's-eye sight";
    EXPECT_GE(arcs, 1);
    EXPECT_LT(target->current, hp) << "a lob came down on the target within 20 s";
    const Vec3 p = player->GetTransform().Position();
    EXPECT_GT(std::hypot(spot.x - p.x, spot.z - p.z), 45) << "from a distance";
}

}  // namespace
}  // namespace game
