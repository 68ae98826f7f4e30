/*
 * Steps a headless world and checks what bodies do over time: continuous collision, ignored pairs,
 * resting, body settings, interpolation, triggers and removal of objects. Most tests place
 * colliders with the fixture's helpers, add a RigidBody to make them move, attach a ContactLog
 * before stepping and then read the recorded contacts and final poses. A physics step is 0.02 s,
 * so 50 steps make one second. Contact normals point toward the object that is told of the
 * contact, so the two sides of one contact see opposite signs.
 */
#include <vector>

#include "PhysicsFixture.h"

namespace eng {
namespace {

// Records every contact its object receives.
struct ContactLog : Component {
    // The point is kept by value, so it can be read after the step; the pointers are only good
    // while the objects they name still exist.
    struct Entry {
        SceneObject* other;
        Collider* own;
        Collider* otherCollider;
        ContactPoint first;
        size_t count;
    };
    void OnContact(const Contact& c) override {
        // at(0) throws on an empty list, so a contact reported without points would not pass
        // unnoticed.
        entries.push_back(Entry{c.other, c.ownCollider, c.otherCollider, c.points.at(0), c.points.size()});
    }
    std::vector<Entry> entries;
};

class SimulationTest : public PhysicsFixture {
protected:
    // A 0.16 m shell: a sphere primitive scaled to 0.16 with a continuous-collision body.
    RigidBody* Shell(Vec3 position, Vec3 velocity, bool continuous = true) {
        // Radius 0.5 scaled by 0.16 gives 0.08 m, far less than the shell travels in one step at
        // the speeds used here.
        SphereCollider* s = Ball("Projectile", position, 0.5f);
        s->GetTransform().SetLocalScale(Vec3(0.16f));
        RigidBody* rb = s->Object().Add<RigidBody>();
        rb->SetMass(0.5f);
        rb->SetContinuousCollision(continuous);
        rb->SetVelocity(velocity);
        return rb;
    }
};

TEST_F(SimulationTest, FastShellDoesNotTunnelThroughAThinBoxWithContinuousCollision) {
    for (bool continuous : {true, false}) {
        // Both passes share one scene, so the first pass's box and shell have to go before the
        // second begins.
        scene.Clear();
        BoxCollider* target = Box("Target", {0, 0, 30}, Vec3(0.5f));
        RigidBody* shell = Shell({0, 0, 0}, {0, 0, 2000}, continuous);
        shell->SetUseGravity(false);
        auto* log = shell->Object().Add<ContactLog>();
        // At 2000 m/s the shell covers 40 m a step. Without continuous collision it goes from z 0
        // to 40 and never overlaps the box at 29.75 to 30.25; after five steps it is near 200.
        for (int i = 0; i < 5; ++i) sim.Step();
        const float z = shell->GetTransform().Position().z;
        if (continuous) {
            EXPECT_LT(z, 30.0f) << "the shell passed the box";
            ASSERT_FALSE(log->entries.empty());
            EXPECT_EQ(log->entries[0].otherCollider, target);
            // The near face of the box: 30 - 0.5 / 2 = 29.75.
            EXPECT_NEAR(log->entries[0].first.point.z, 29.75f, 0.05f);
            EXPECT_LT(log->entries[0].first.normal.z, -0.9f);  // from the box toward the shell
        } else {
            EXPECT_GT(z, 100.0f);  // what continuous collision prevents
        }
    }
}

TEST_F(SimulationTest, ShellIgnoringItsOwnersCollidersLeavesThroughThemAndHitsTheWall) {
    SceneObject* owner = scene.Create("Tank");
    BoxCollider* hull = owner->Add<BoxCollider>(Vec3(2, 1, 3));
    owner->Add<RigidBody>()->SetKinematic(true);
    BoxCollider* turret =
        Box("Turret", {0, 0.8f, 0}, Vec3(1.2f, 0.6f, 1.2f), Vec3(0), &owner->GetTransform());
    BoxCollider* wall = Box("Wall", {0, 0.8f, 12}, Vec3(6, 4, 1));

    RigidBody* shell = Shell({0, 0.8f, 0}, {0, 0, 300});  // starts inside the turret
    shell->SetUseGravity(false);
    auto* log = shell->Object().Add<ContactLog>();
    auto* wallLog = wall->Object().Add<ContactLog>();
    Collider* shellCollider = shell->Object().Get<Collider>();
    // Each pair has to be registered before the first step, since the shell starts overlapping the
    // turret and that contact would otherwise come first in the log. The checks below pass the
    // pair in the opposite order: ignoring holds both ways.
    for (Collider* c : owner->GetAllInChildren<Collider>()) world.IgnoreCollision(*shellCollider, *c);
    EXPECT_TRUE(world.IsIgnoring(*turret, *shellCollider));
    EXPECT_TRUE(world.IsIgnoring(*hull, *shellCollider));

    // Stops at the first contact. At 300 m/s the shell moves 6 m a step and reaches the wall's
    // face at 12 - 0.5 = 11.5 in the second one; the limit of 10 makes a miss fail instead of
    // looping forever.
    for (int i = 0; i < 10 && log->entries.empty(); ++i) sim.Step();
    ASSERT_FALSE(log->entries.empty());
    EXPECT_EQ(log->entries[0].otherCollider, wall);
    EXPECT_EQ(log->entries[0].other, &wall->Object());
    EXPECT_NEAR(log->entries[0].first.point.z, 11.5f, 0.05f);
    EXPECT_NEAR(log->entries[0].first.normal.z, -1.0f, 0.05f);
    // The wall hears of it too, with the normal pointing at itself.
    ASSERT_FALSE(wallLog->entries.empty());
    EXPECT_EQ(wallLog->entries[0].otherCollider, shellCollider);
    EXPECT_NEAR(wallLog->entries[0].first.normal.z, 1.0f, 0.05f);
}

TEST_F(SimulationTest, DynamicBoxFallsRestsAndReportsContactsToBothObjects) {
    BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, Vec3(20, 1, 20));
    auto* groundLog = ground->Object().Add<ContactLog>();
    BoxCollider* crate = Box("Debris", {0, 3, 0}, Vec3(0.4f));
    RigidBody* rb = crate->Object().Add<RigidBody>();
    auto* crateLog = crate->Object().Add<ContactLog>();
    sim.Step(120);  // 2 s
    // The ground's top is at -0.5 + 0.5 = 0, so a 0.4 m crate rests with its centre at 0.2.
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.2f, 0.02f);
    EXPECT_LT(math::Length(rb->Velocity()), 0.05f);
    ASSERT_FALSE(crateLog->entries.empty());
    // The latest entry describes the crate at rest; the first ones belong to the impact, where the
    // normal and point may still differ.
    EXPECT_EQ(crateLog->entries.back().otherCollider, ground);
    EXPECT_GT(crateLog->entries.back().first.normal.y, 0.99f);
    EXPECT_NEAR(crateLog->entries.back().first.point.y, 0.0f, 0.02f);
    ASSERT_FALSE(groundLog->entries.empty());
    EXPECT_EQ(groundLog->entries.back().other, &crate->Object());
    EXPECT_LT(groundLog->entries.back().first.normal.y, -0.99f);

    // Asleep after a while at rest; taking the ground away wakes it and it falls.
    sim.Step(100);
    scene.DestroyNow(&ground->Object());
    // Half a second of free fall is about 1.2 m, which takes the crate from 0.2 to about -1. One
    // that stayed asleep would still be at 0.2.
    sim.Step(25);
    EXPECT_LT(crate->GetTransform().Position().y, -0.5f);
}

TEST_F(SimulationTest, BodySettingsShapeTheMotion) {
    // Gravity off keeps a body floating; damping slows it; a frozen axis stops spin about it.
    BoxCollider* a = Box("Floating", {0, 10, 0});
    RigidBody* floating = a->Object().Add<RigidBody>();
    floating->SetUseGravity(false);
    // Speed halves over the second, from 2 to about 1, while the body covers roughly 1.4 m. The
    // checks below therefore bound both the distance and the speed.
    floating->SetLinearDamping(0.5f);
    floating->SetVelocity({2, 0, 0});
    BoxCollider* b = Box("Spinner", {10, 10, 0});
    RigidBody* spinner = b->Object().Add<RigidBody>();
    spinner->SetUseGravity(false);
    spinner->SetFreezeRotation(false, true, false);
    // Spin is asked for about both Y and Z, so the test shows that only the frozen axis loses it.
    spinner->SetAngularVelocity({0, 90, 90});
    BoxCollider* c = Box("Heavy", {20, 10, 0});
    RigidBody* falling = c->Object().Add<RigidBody>();
    falling->SetCenterOfMass({0, -0.3f, 0});
    sim.Step(50);  // 1 s
    EXPECT_NEAR(a->GetTransform().Position().y, 10.0f, 1e-4f);
    EXPECT_GT(a->GetTransform().Position().x, 1.0f);
    EXPECT_LT(floating->Velocity().x, 1.1f);  // 2 · (1 − 0.5)^1
    EXPECT_NEAR(spinner->AngularVelocity().y, 0.0f, 1e-3f);
    EXPECT_GT(std::abs(spinner->AngularVelocity().z), 80.0f);
    // Free fall gives 10 - 4.905 = 5.095; the tolerance leaves room for the error of stepping in
    // 0.02 s pieces, yet is smaller than the 0.3 m offset of the centre of mass, so mistaking that
    // centre for the object's position would fail.
    EXPECT_NEAR(c->GetTransform().Position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(c->GetTransform().Position().x, 20.0f, 1e-3f);
}

TEST(Interpolation, InterpolatedBodyMovesEveryFrameBetweenPhysicsSteps) {
    // Frames of 0.01 s: a physics step every second frame.
    for (bool interpolate : {false, true}) {
        // Needs its own Sim, because the fixture's frames are as long as a physics step and would
        // leave nothing to interpolate.
        Sim sim(0.01f);
        SceneObject* ball = sim.GetScene().Create("Ball");
        ball->GetTransform().SetPosition({0, 100, 0});
        ball->Add<SphereCollider>(0.5f);
        ball->Add<RigidBody>()->SetInterpolate(interpolate);
        // Gets the ball falling first, so that every counted frame has visible motion to show.
        sim.Step(10);
        int framesMoved = 0;
        for (int i = 0; i < 20; ++i) {
            const float before = ball->GetTransform().Position().y;
            sim.Step();
            // The margin is just above the spacing of floats near 100 (about 7.6e-6), so a
            // rounding flicker is not counted as movement.
            if (ball->GetTransform().Position().y < before - 1e-5f) ++framesMoved;
        }
        // 20 frames of 0.01 s hold 10 physics steps: without interpolation the pose changes only
        // on those, with it on every frame.
        EXPECT_EQ(framesMoved, interpolate ? 20 : 10) << "interpolate " << interpolate;
    }
}

TEST_F(SimulationTest, TriggerReportsOverlapButStopsNothing) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, Vec3(4));
    zone->SetTrigger(true);
    auto* zoneLog = zone->Object().Add<ContactLog>();
    SphereCollider* ball = Ball("Ball", {0, 4, 0}, 0.25f);
    ball->Object().Add<RigidBody>();
    auto* ballLog = ball->Object().Add<ContactLog>();
    sim.Step(100);
    // A solid zone would have held the ball at 2 + 0.25 = 2.25; two seconds of free fall carry it
    // well below -5.
    EXPECT_LT(ball->GetTransform().Position().y, -5.0f);  // fell straight through
    ASSERT_FALSE(zoneLog->entries.empty());
    EXPECT_EQ(zoneLog->entries[0].own, zone);
    EXPECT_TRUE(zoneLog->entries[0].own->IsTrigger());
    ASSERT_FALSE(ballLog->entries.empty());
    EXPECT_TRUE(ballLog->entries[0].otherCollider->IsTrigger());
}

TEST_F(SimulationTest, DestroyedDisabledAndInactiveCollidersAreNeverHit) {
    BoxCollider* box = Box("Crate", {0, 0, 5});
    SceneObject* crate = &box->Object();
    RigidBody* rb = crate->Add<RigidBody>();
    rb->SetUseGravity(false);
    // The lid's centre is at z 5 - 1 = 4 and its near face at 3.75, in front of the crate's face
    // at 4.5. The ray meets the lid whenever it is present and the crate when it is not.
    BoxCollider* child = Box("Lid", {0, 0, -1}, Vec3(0.5f), Vec3(0), &crate->GetTransform());
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, child);

    child->SetEnabled(false);
    // No step runs between a change and its ray, so queries must see enabling, activation and
    // removal at once.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, box);
    child->SetEnabled(true);
    child->Object().SetActive(false);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, box);
    child->Object().SetActive(true);

    // Removing the body leaves its colliders standing as static ones; the ray still finds them.
    scene.DestroyNow(rb);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_EQ(hit.collider, child);
    EXPECT_EQ(child->AttachedBody(), nullptr);

    // Takes the child with it, which is why the collider count below drops to 0 and not 1.
    scene.DestroyNow(crate);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 10, hit));
    EXPECT_TRUE(world.OverlapSphere({0, 0, 5}, 2).empty());
    EXPECT_EQ(world.ColliderCount(), 0);

    // Deferred destroys and a cleared scene leave an empty world behind.
    for (int i = 0; i < 5; ++i) Box("Piece", {float(i), 0, 0})->Object().Add<RigidBody>();
    // Destroy only marks the piece; it is gone after the next step, leaving 4 of 5. Clear, further
    // down, empties the world without a step.
    scene.Destroy(scene.FindObject("Piece"));
    sim.Step();
    EXPECT_EQ(world.ColliderCount(), 4);
    EXPECT_EQ(world.BodyCount(), 4);
    scene.Clear();
    EXPECT_EQ(world.ColliderCount(), 0);
    EXPECT_EQ(world.BodyCount(), 0);
    // Stepping the emptied world must not touch anything left over from the removed bodies.
    sim.Step(3);
}

TEST_F(SimulationTest, ContactHandlerDestroyingObjectsAtOnceIsSafe) {
    // Every crate destroys itself, and the crate it touched, the moment it is told of a contact.
    struct Wrecker : Component {
        void OnContact(const Contact& c) override {
            // The ground has no RigidBody, so this test spares it. The other object goes first:
            // the next line still calls GetScene() and Object() on this component, which its own
            // object's destruction ends.
            if (c.other && c.other->Get<RigidBody>()) GetScene().DestroyNow(c.other);
            GetScene().DestroyNow(&Object());
        }
    };
    BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, Vec3(20, 1, 20));
    for (int i = 0; i < 6; ++i) {  // a slightly squeezed stack: every crate touches its neighbours
        // Centres 0.38 m apart with 0.4 m crates overlap by 0.02 m, so contacts arise at once and
        // handlers destroy objects that other contacts of the same step may name. The lowest crate
        // starts 0.3 m above the ground; a crate left without a neighbour falls and is destroyed
        // on landing, well within the 60 steps.
        BoxCollider* b = Box("Crate", {0, 0.5f + 0.38f * float(i), 0}, Vec3(0.4f));
        b->Object().Add<RigidBody>();
        b->Object().Add<Wrecker>();
    }
    sim.Step(60);
    EXPECT_EQ(world.ColliderCount(), 1);
    EXPECT_EQ(world.BodyCount(), 0);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, ground);
}

}  // namespace
}  // namespace eng
