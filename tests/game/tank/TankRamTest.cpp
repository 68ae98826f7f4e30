#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/tank/Health.h"
#include "game/tank/TankRam.h"
#include "game/world/SceneFactory.h"

namespace game {
namespace {

using eng::Vec3;

// Tanks whose ram velocity is set by moving them between two physics-step hooks, in a scene that
// is not stepped: the ram rule alone, with the real bodies and hit points.
struct RamWorld {
    eng::Scene scene;

    eng::SceneObject* Tank(Team team, Vec3 pos, float mass) {
        eng::SceneObject* t = SceneFactory::BuildAITank(scene, pos, team, TankStats::T34, 0, "");
        t->Get<eng::RigidBody>()->SetMass(mass);
        t->Get<TankRam>()->Start();
        return t;
    }
    // Moves the tank by velocity x one step and lets its ram measure that.
    static void Move(eng::SceneObject* t, Vec3 velocity) {
        eng::Transform& tr = t->GetTransform();
        tr.SetPosition(tr.Position() + velocity * eng::Time::kFixedStep);
        t->Get<TankRam>()->FixedUpdate();
    }
    static float Lost(eng::SceneObject* t) {
        const Health* h = t->Get<Health>();
        return h->maxHealth - h->current;
    }
    static void Ram(eng::SceneObject* a, eng::SceneObject* b) {
        a->Get<TankRam>()->TryRam(b->Get<eng::RigidBody>());
    }
};

TEST(TankRam, EnergySplitAndCap) {
    RamWorld w;
    eng::SceneObject* t34 = w.Tank(Team::Player, {0, 0, 0}, 5000);
    eng::SceneObject* enemy = w.Tank(Team::Enemy, {0, 0, 5}, 5000);
    RamWorld::Move(t34, {0, 0, 9});
    RamWorld::Move(enemy, {0, 0, 0});
    RamWorld::Ram(t34, enemy);
    // 0.5 x 5000 x 81 = 202 500 J, 810 hit points: the enemy's share is capped at 600, the
    // rammer takes the minimum share of 10 %.
    EXPECT_NEAR(RamWorld::Lost(enemy), 600, 0.01f);
    EXPECT_NEAR(RamWorld::Lost(t34), 81, 0.01f);
}

TEST(TankRam, IgnoredRams) {
    const struct {
        const char* label;
        Team other;
        Vec3 ownVel, otherVel;
    } cases[] = {
        {"closing at 0.8 m/s", Team::Enemy, {0, 0, 0.4f}, {0, 0, -0.4f}},
        {"same side", Team::Player, {0, 0, 9}, {0, 0, 0}},
        {"driving away", Team::Enemy, {0, 0, -9}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        RamWorld w;
        eng::SceneObject* a = w.Tank(Team::Player, {0, 0, 0}, 5000);
        eng::SceneObject* b = w.Tank(c.other, {0, 0, 5}, 5000);
        RamWorld::Move(a, c.ownVel);
        RamWorld::Move(b, c.otherVel);
        RamWorld::Ram(a, b);
        RamWorld::Ram(b, a);
        EXPECT_EQ(RamWorld::Lost(a), 0) << c.label;
        EXPECT_EQ(RamWorld::Lost(b), 0) << c.label;
    }
}

TEST(TankRam, CooldownCoversBothTanksButNotAThird) {
    RamWorld w;
    eng::SceneObject* a = w.Tank(Team::Player, {0, 0, 0}, 5000);
    eng::SceneObject* b = w.Tank(Team::Enemy, {0, 0, 5}, 5000);
    eng::SceneObject* c = w.Tank(Team::Player, {0, 0, 10}, 5000);
    RamWorld::Move(a, {0, 0, 4});
    RamWorld::Move(b, {0, 0, 0});
    RamWorld::Move(c, {0, 0, -4});
    RamWorld::Ram(a, b);
    const float afterFirst = RamWorld::Lost(b);
    ASSERT_GT(afterFirst, 0);
    RamWorld::Ram(a, b);
    RamWorld::Ram(b, a);  // the same crash seen from the other side
    EXPECT_EQ(RamWorld::Lost(b), afterFirst);
    RamWorld::Ram(c, b);  // a third tank still can
    EXPECT_GT(RamWorld::Lost(b), afterFirst);

    w.scene.GetTime().BeginFrame(0.29f);
    RamWorld::Ram(a, b);
    const float stillCooling = RamWorld::Lost(a);
    w.scene.GetTime().BeginFrame(0.02f);
    RamWorld::Ram(a, b);
    EXPECT_GT(RamWorld::Lost(a), stillCooling);
}

TEST(TankRam, ContactWithAnotherBodyRams) {
    RamWorld w;
    eng::SceneObject* a = w.Tank(Team::Player, {0, 0, 0}, 5000);
    // A convoy-like enemy without a ram of its own: its body's velocity counts.
    eng::SceneObject* truck = w.scene.Create("Truck");
    truck->GetTransform().SetPosition({0, 0, 5});
    auto* collider = truck->Add<eng::BoxCollider>(Vec3(2, 2, 4));
    auto* body = truck->Add<eng::RigidBody>();
    body->SetUseGravity(false);
    body->SetMass(3000);
    body->SetVelocity({0, 0, -3});
    truck->Add<Health>()->Init(Team::Enemy, 1000);
    RamWorld::Move(a, {0, 0, 0});
    eng::Contact contact;
    contact.other = truck;
    contact.otherCollider = collider;
    a->Get<TankRam>()->OnContact(contact);
    // Only the truck moves: 0.5 x 3000 x 9 = 13 500 J, 54 hit points to the tank and the
    // minimum share of 10 % to the truck.
    EXPECT_NEAR(RamWorld::Lost(a), 54, 0.01f);
    EXPECT_NEAR(truck->Get<Health>()->maxHealth - truck->Get<Health>()->current, 5.4f, 0.01f);
}

}  // namespace
}  // namespace game
