/*
 * Tests the shared list of Health holders that TankRegistry keeps, and the searches, counts and
 * push forces worked out from it. The Holder helper builds a tank in the scene, and the tests then
 * query the static registry and compare results by pointer or number. The list is static, so it
 * outlives a single test and has to be emptied around each one.
 */
#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Health.h"

namespace game {
namespace {

class TankRegistryTest : public ::testing::Test {
protected:
    // Cleared on both sides of a test; TearDown runs while sim and its objects still exist.
    void SetUp() override { TankRegistry::Clear(); }
    void TearDown() override { TankRegistry::Clear(); }

    // There is no explicit registration here: the size checks below show that building a Health
    // this way already enters it. The scene owns the returned component.
    Health* Holder(Team team, eng::Vec3 pos, float hp = 100) {
        eng::SceneObject* o = sim.GetScene().Create("Tank");
        o->GetTransform().SetPosition(pos);
        auto* h = o->Add<Health>();
        h->Init(team, hp);
        return h;
    }
    eng::Sim sim;
};

TEST_F(TankRegistryTest, NearestEnemySkipsOwnSideAndWrecks) {
    Holder(Team::Player, {1, 0, 0});
    Holder(Team::Enemy, {2, 0, 0})->current = 0;
    EXPECT_EQ(TankRegistry::NearestEnemy(Team::Player, {0, 0, 0}), nullptr);

    // Distances from the origin are 30, about 11.2 (the root of 25 + 100) and 6, so height counts
    // in this search. A horizontal measure would give 5 for the second and pick it.
    Health* far = Holder(Team::Enemy, {0, 0, 30});
    Health* high = Holder(Team::Enemy, {5, 10, 0});  // horizontally closer, but 10 up
    Health* near = Holder(Team::Enemy, {6, 0, 0});
    EXPECT_EQ(TankRegistry::NearestEnemy(Team::Player, {0, 0, 0}), near);
    EXPECT_EQ(TankRegistry::NearestEnemy(Team::Enemy, {0, 0, 0})->team, Team::Player);
    (void)far;
    (void)high;
}

TEST_F(TankRegistryTest, EqualDistanceGoesToTheLaterRegistered) {
    Holder(Team::Enemy, {10, 0, 0});
    Health* later = Holder(Team::Enemy, {-10, 0, 0});
    // Both stand 10 away, so only the tie rule decides, and a change of scan order or comparison
    // would show here.
    EXPECT_EQ(TankRegistry::NearestEnemy(Team::Player, {0, 0, 0}), later);
}

TEST_F(TankRegistryTest, SeparationIsHorizontalAndFadesToTheRadius) {
    Health* self = Holder(Team::Enemy, {0, 0, 0});
    Holder(Team::Enemy, {0, 50, 3});               // 3 away horizontally, heights ignored: w = 0.5
    Holder(Team::Player, {-6, 0, 0});              // exactly at the radius: nothing
    Holder(Team::Enemy, {0.005f, 0, 0});           // on the same spot: nothing
    // If counted, this wreck would add (6 - 1) / 6, about 0.83, to z.
    Holder(Team::Enemy, {0, 0, -1})->current = 0;  // a wreck: nothing
    const eng::Vec3 push = TankRegistry::Separation(self, {0, 0, 0}, 6);
    EXPECT_FLOAT_EQ(push.x, 0);
    EXPECT_FLOAT_EQ(push.y, 0);
    EXPECT_FLOAT_EQ(push.z, -0.5f);

    // Two close neighbours on the same side add up; the sum is not normalised.
    Holder(Team::Enemy, {0, 0, 0.6f});  // w = 0.9
    // The new weight is (6 - 0.6) / 6 = 0.9, and -0.5 - 0.9 gives -1.4, longer than a unit vector.
    EXPECT_FLOAT_EQ(TankRegistry::Separation(self, {0, 0, 0}, 6).z, -1.4f);
}

TEST_F(TankRegistryTest, RegistrationAndLazyRemovalOfDestroyedHolders) {
    Health* a = Holder(Team::Enemy, {1, 0, 0});
    Health* b = Holder(Team::Enemy, {2, 0, 0});
    Holder(Team::Enemy, {3, 0, 0})->current = 0;
    EXPECT_EQ(TankRegistry::Tanks().size(), 3u);
    EXPECT_EQ(TankRegistry::CountAlive(Team::Enemy), 2) << "a wreck in the list is not counted";

    // A holder already listed and a null are both ignored, so the size stays 3.
    TankRegistry::Register(a);
    TankRegistry::Register(nullptr);
    EXPECT_EQ(TankRegistry::Tanks().size(), 3u);
    a->SetEnabled(false);
    a->SetEnabled(true);  // re-enabling is harmless
    EXPECT_EQ(TankRegistry::Tanks().size(), 3u);
    TankRegistry::Unregister(b);
    TankRegistry::Unregister(b);
    EXPECT_EQ(TankRegistry::Tanks().size(), 2u);
    // Puts b back, which makes 3 again before the next holder brings the list to 4.
    TankRegistry::Register(b);

    // Destroying a holder takes it out of the list.
    Health* gone = Holder(Team::Enemy, {4, 0, 0});
    EXPECT_EQ(TankRegistry::Tanks().size(), 4u);
    sim.GetScene().DestroyNow(&gone->Object());
    EXPECT_EQ(TankRegistry::Tanks().size(), 3u);
}

TEST_F(TankRegistryTest, ScansDropStaleEntriesOnTheWay) {
    Health* a = Holder(Team::Enemy, {1, 0, 0});
    Health* gone = Holder(Team::Enemy, {2, 0, 0});
    Holder(Team::Enemy, {3, 0, 0});
    sim.GetScene().DestroyNow(&gone->Object());
    TankRegistry::Register(gone);  // a stale registration: its reference already reads null
    ASSERT_EQ(TankRegistry::Tanks().size(), 3u);
    EXPECT_FALSE(TankRegistry::Tanks().back());
    // The search returns the tank at distance 1 and, in the same pass, drops the stale entry
    // behind it.
    EXPECT_EQ(TankRegistry::NearestEnemy(Team::Player, {0, 0, 0}), a);
    EXPECT_EQ(TankRegistry::Tanks().size(), 2u);
    for (const auto& r : TankRegistry::Tanks()) EXPECT_TRUE(r);
}

}  // namespace
}  // namespace game
