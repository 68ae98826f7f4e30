// The convoy truck on a flat ground box: its detours around a wall, the side it keeps to, what
// counts as an obstacle, and its arrival.
#include <gtest/gtest.h>

#include "../weapons/TankFixture.h"
#include "GameManagerPeer.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/ConvoyTruck.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/SettingsData.h"
#include "game/tank/Health.h"
#include "game/world/MapBuilder.h"

namespace game {
namespace {

using eng::Vec3;
namespace math = eng::math;

// Each test starts with no tanks, no speed patches and a game state already in battle. The truck
// needs that battle: WithoutAGameStateItStandsStill removes it and nothing moves.
class ConvoyTruckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry and the speed patches are static and outlive a scene, so they are emptied
        // here, or entries from an earlier test would carry over into this one.
        TankRegistry::Clear();
        MapBuilder::SpeedPatches.clear();
        GameManagerTestPeer::BareBattle(Scene());
        // Centred at y -0.5 and 1 m high, the box has its top at y 0. It reaches to z 200, well
        // past the farthest destination at z 80.
        Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
    }
    void TearDown() override {
        Scene().Clear();
        // The game state is destroyed by name because a scene clear can spare it. In
        // WithoutAGameStateItStandsStill it is gone already and the lookup yields null.
        Scene().DestroyNow(Scene().FindObject("GameManager"));
        TankRegistry::Clear();
    }
    eng::Scene& Scene() { return sim.GetScene(); }
    eng::SceneObject* Box(const char* name, Vec3 center, Vec3 size) {
        eng::SceneObject* o = Scene().Create(name);
        o->GetTransform().SetPosition(center);
        o->Add<eng::BoxCollider>(size);
        return o;
    }
    // Turns the forward direction +z about the up axis. Negative degrees go left towards -x,
    // positive ones right towards +x.
    static Vec3 Turned(float deg) { return math::Rotate(math::AngleAxis(deg, math::kUp), Vec3(0, 0, 1)); }

    eng::Sim sim{0.02f};
};

TEST_F(ConvoyTruckTest, BuiltWithItsPartsBodyAndHitPoints) {
    ConvoyTruck* t = ConvoyTruck::Build(Scene(), Vec3(0, 0.5f, 0), Vec3(0, 0, 55), 4000);
    eng::SceneObject& o = t->Object();
    EXPECT_EQ(o.Name(), "ConvoyTruck");
    for (const char* part : {"Cab", "Bed", "Tarp", "Wheel"})
        EXPECT_NE(o.GetTransform().Find(part), nullptr) << part;
    EXPECT_EQ(o.Get<Health>()->team, Team::Player);
    EXPECT_EQ(o.Get<Health>()->current, 4000);
    EXPECT_EQ(o.Get<eng::RigidBody>()->Mass(), 40);
    // With gravity off nothing pulls the truck down, which OffTheGroundItKeepsItsHeight relies on.
    EXPECT_FALSE(o.Get<eng::RigidBody>()->UseGravity());
    EXPECT_EQ(t->destination, Vec3(0, 0, 55));
}

TEST_F(ConvoyTruckTest, BothNearDetoursBlockedItTurnsFiftyDegreesLeftAndKeepsLeft) {
    ConvoyTruck* t = ConvoyTruck::Build(Scene(), Vec3(0, 0.5f, 0), Vec3(0, 0, 60), 4000);
    // A wall ahead reaching farther to the right than to the left.
    Box("Wall", {2.5f, 1, 5}, {11, 2, 1});
    // The wall spans x -3 to 8, its near face at z 4.5. A line turned 25 degrees either way meets
    // that depth at x 2.1 or -2.1, both inside the wall. At 50 degrees it is about 5.4 to the
    // side: past the left end, but not the right one.
    const Vec3 ahead(0, 0, 1);
    EXPECT_TRUE(t->Blocked(ahead, 7));
    EXPECT_TRUE(t->Blocked(Turned(-25), 7));
    EXPECT_TRUE(t->Blocked(Turned(25), 7));
    EXPECT_FALSE(t->Blocked(Turned(-50), 7));
    EXPECT_TRUE(t->Blocked(Turned(50), 7));
    const Vec3 h = t->Avoid(ahead);
    EXPECT_NEAR(h.x, Turned(-50).x, 1e-4f);
    EXPECT_NEAR(h.z, Turned(-50).z, 1e-4f);
    EXPECT_TRUE(t->preferLeft);
    // With both sides free it now keeps to the left.
    Scene().DestroyNow(Scene().FindObject("Wall"));
    // The post is only 1 m wide, so it blocks the way ahead but neither 25 degree detour. The
    // preference left by the previous Avoid then decides.
    Box("Post", {0, 1, 5}, {1, 2, 1});
    const Vec3 h2 = t->Avoid(ahead);
    EXPECT_NEAR(h2.x, Turned(-25).x, 1e-4f);
    t->preferLeft = false;
    const Vec3 h3 = t->Avoid(ahead);
    EXPECT_NEAR(h3.x, Turned(25).x, 1e-4f);
}

TEST_F(ConvoyTruckTest, GroundAndTriggersAreNoObstacles) {
    ConvoyTruck* t = ConvoyTruck::Build(Scene(), Vec3(0, 0.5f, 0), Vec3(0, 0, 60), 4000);
    // This box is built just like a wall and stands in the way. Its name is what makes it ground
    // to drive on.
    Box("Drivable", {0, 1, 5}, {6, 2, 1});
    Box("Zone", {0, 1, 3}, {6, 2, 1})->Get<eng::BoxCollider>()->SetTrigger(true);
    EXPECT_FALSE(t->Blocked(Vec3(0, 0, 1), 7));
    EXPECT_EQ(t->Avoid(Vec3(0, 0, 1)), Vec3(0, 0, 1));
}

TEST_F(ConvoyTruckTest, WithoutAGameStateItStandsStill) {
    Scene().DestroyNow(Scene().FindObject("GameManager"));
    ConvoyTruck* t = ConvoyTruck::Build(Scene(), Vec3(0, 0.5f, 0), Vec3(0, 0, 40), 4000);
    sim.StepSeconds(1);
    EXPECT_EQ(t->rb->Position(), Vec3(0, 0.5f, 0));
}

TEST_F(ConvoyTruckTest, DrivesAroundAWallAndStopsWithinSevenMetres) {
    ConvoyTruck* t = ConvoyTruck::Build(Scene(), Vec3(0, 0.5f, 0), Vec3(0, 0, 40), 4000);
    Box("Wall", {2.5f, 1, 12}, {11, 2, 1});
    int arrivals = 0;
    t->OnArrived = [&] { ++arrivals; };
    // At most 1500 steps of 0.02 s, or 30 s. The straight 40 m take under 10 s at 4.2 m/s, which
    // leaves room for the detour and still ends the loop if the truck gets stuck.
    for (int i = 0; i < 30 * 50 && !t->arrived; ++i) sim.Step();
    ASSERT_TRUE(t->arrived);
    EXPECT_EQ(arrivals, 1);
    const Vec3 p = t->rb->Position();
    EXPECT_LT(std::hypot(p.x, p.z - 40), 7);
    // One step covers about 0.08 m at 4.2 m/s, so a truck that stops on the first step inside 7 m
    // cannot be much nearer than 6.9 m.
    EXPECT_GT(std::hypot(p.x, p.z - 40), 6.8f) << "it stops the moment it is within reach";
    sim.StepSeconds(2);
    EXPECT_EQ(t->rb->Position(), p) << "nothing moves after arrival";
    EXPECT_EQ(arrivals, 1);
}

TEST_F(ConvoyTruckTest, FromNormalOnItSlowsDownWhileAnEnemyTankIsWithinThirtyMetres) {
    struct Case {
        Difficulty level;
        float enemyX;  // an enemy tank beside the road, this far to the side
        float speed;   // m/s the truck makes
    };
    // The slow speed is 70 percent of the full one: 4.2 times 0.7 is 2.94.
    const Case cases[] = {
        {Difficulty::Easy, 12, 4.2f},   {Difficulty::Normal, 12, 2.94f}, {Difficulty::Hard, 12, 2.94f},
        {Difficulty::Normal, 40, 4.2f},  // out of reach: full speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.level) << ", enemy at " << c.enemyX << " m");
        SettingsData::AIDifficulty = c.level;
        ConvoyTruck* t = ConvoyTruck::Build(Scene(), Vec3(0, 0.5f, 0), Vec3(0, 0, 80), 4000);
        testing::TankFixture enemy = testing::TankFixture::Make(Scene(), Team::Enemy, {c.enemyX, 1, 5}, 1000);
        // The ally is as near as the close enemy and present in each case, so the full-speed rows
        // also show that friendly tanks do not slow the truck.
        testing::TankFixture ally = testing::TankFixture::Make(Scene(), Team::Player, {-12, 1, 5}, 1000);
        sim.Step(5);
        const float z0 = t->rb->Position().z;
        sim.Step(50);  // 1 s
        EXPECT_NEAR(t->rb->Position().z - z0, c.speed, 0.02f);
        // Truck and tanks go before the next case, or the near enemy of the Hard row would still
        // slow the truck in the last one.
        Scene().DestroyNow(&t->Object());
        Scene().DestroyNow(enemy.root);
        Scene().DestroyNow(ally.root);
        TankRegistry::Clear();
    }
    // The difficulty is static, so it is put back for the tests that follow.
    SettingsData::AIDifficulty = Difficulty::Normal;
}

TEST_F(ConvoyTruckTest, OffTheGroundItKeepsItsHeight) {
    Scene().DestroyNow(Scene().FindObject("Terrain"));
    // The ground now ends at z 4. Four seconds at 4.2 m/s carry the truck to nearly z 17, far
    // beyond it.
    Box("Terrain", {0, -0.5f, 0}, {8, 1, 8});  // ground only where it starts
    ConvoyTruck* t = ConvoyTruck::Build(Scene(), Vec3(0, 0.5f, 0), Vec3(0, 0, 60), 4000);
    sim.StepSeconds(4);
    const Vec3 p = t->rb->Position();
    EXPECT_GT(p.z, 10) << "it drove on past the edge";
    EXPECT_NEAR(p.y, 0.5f, 0.01f) << "neither climbing nor sinking";
}

}  // namespace
}  // namespace game
