#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace eng {
namespace {

// The physics world keeps its own copy of every collider's pose. These tests change transforms
// in every way the game can between queries and physics steps, among many colliders that never
// move, and check the world sees each change at once.
class SyncTest : public PhysicsFixture {
protected:
    void SetUp() override {
        // A field of crates that stay put, so that the world has many objects it need not revisit.
        for (int i = 0; i < 200; ++i)
            Box("Crate", {-100.0f + float(i % 20) * 3, -50, float(i / 20) * 3}, Vec3(1));
        sim.Step(5);  // the broadphase settles the crates
    }

    // The collider a ray straight down at (x, z) meets first, or null.
    Collider* Below(float x, float z, float from = 20) {
        RaycastHit hit;
        return world.Raycast({x, from, z}, {0, -1, 0}, 2 * from, hit) ? hit.collider : nullptr;
    }
};

TEST_F(SyncTest, StaticCollidersFollowMovesScalesParentsAndLifetimeBetweenQueries) {
    SceneObject* base = scene.Create("Base");
    SceneObject* arm = scene.Create("Arm", &base->GetTransform());
    BoxCollider* block = Box("Block", {0, 0, 0}, Vec3(1), Vec3(0), &arm->GetTransform());
    BoxCollider* post = Box("Post", {10, 0, 0});
    ASSERT_EQ(Below(0, 0), block);
    sim.Step(3);

    // A grandparent's move, twice within one frame before any query, then the collider's own.
    base->GetTransform().SetPosition({5, 0, 0});
    base->GetTransform().SetPosition({5, 0, 5});
    EXPECT_EQ(Below(0, 0), nullptr);
    EXPECT_EQ(Below(5, 5), block);
    arm->GetTransform().SetLocalRotation(math::Euler({0, 90, 0}));
    block->GetTransform().SetLocalPosition({0, 0, 2});  // along the arm's turned z: world +x
    EXPECT_EQ(Below(7, 5), block);
    EXPECT_EQ(Below(5, 5), nullptr);

    // Two colliders changed in the order opposite to the one they joined in.
    post->GetTransform().SetPosition({20, 0, 0});
    block->GetTransform().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(Below(20, 0), post);
    EXPECT_EQ(Below(5, 5), block);

    // A zero scale takes it out of the world; a usable one puts it back, at the size it has now.
    arm->GetTransform().SetLocalScale(Vec3(0));
    EXPECT_EQ(Below(5, 5), nullptr);
    EXPECT_EQ(world.ColliderCount(), 201);
    arm->GetTransform().SetLocalScale(Vec3(4));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({5, 20, 5}, {0, -1, 0}, 40, hit));
    EXPECT_EQ(hit.collider, block);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);

    // Parented under a body it moves with the body; parented back out it stands on its own again.
    SceneObject* hull = scene.Create("Hull");
    hull->GetTransform().SetPosition({-20, 0, 0});
    RigidBody* rb = hull->Add<RigidBody>();
    rb->SetKinematic(true);
    post->GetTransform().SetParent(&hull->GetTransform());
    EXPECT_EQ(Below(20, 0), post);
    EXPECT_EQ(post->AttachedBody(), rb);
    hull->GetTransform().SetPosition({-30, 0, 0});
    EXPECT_EQ(Below(10, 0), post);
    sim.Step();
    post->GetTransform().SetParent(nullptr);
    hull->GetTransform().SetPosition({-40, 0, 0});
    EXPECT_EQ(Below(10, 0), post);
    EXPECT_EQ(post->AttachedBody(), nullptr);

    // Colliders added and taken away between two queries of the same frame.
    BoxCollider* late = Box("Late", {30, 0, 0});
    EXPECT_EQ(Below(30, 0), late);
    late->GetTransform().SetPosition({31, 0, 0});
    late->SetEnabled(false);
    EXPECT_EQ(Below(30, 0), nullptr);
    EXPECT_EQ(Below(31, 0), nullptr);
    late->SetEnabled(true);
    EXPECT_EQ(Below(31, 0), late);
    scene.DestroyNow(&late->Object());
    EXPECT_EQ(Below(31, 0), nullptr);
    post->GetTransform().SetPosition({40, 0, 0});  // the world's list was reordered by the removal
    EXPECT_EQ(Below(40, 0), post);
    EXPECT_EQ(world.ColliderCount(), 202);
}

TEST_F(SyncTest, BodyPartsFollowTheirParentsAfterThePhysicsHasMovedTheBody) {
    struct Case {
        const char* name;
        bool underParent;  // the body's object is itself a child of a carrier
    };
    for (const Case& c : {Case{"body at the root", false}, Case{"body under a carrier", true}}) {
        SceneObject* carrier = scene.Create("Carrier");
        SceneObject* hull = scene.Create("Hull", c.underParent ? &carrier->GetTransform() : nullptr);
        hull->Add<BoxCollider>(Vec3(2, 1, 2));
        RigidBody* rb = hull->Add<RigidBody>();
        rb->SetUseGravity(false);
        SceneObject* turret = scene.Create("Turret", &hull->GetTransform());
        BoxCollider* gun = Box("Gun", {0, 0, 3}, Vec3(0.5f), Vec3(0), &turret->GetTransform());
        sim.Step(2);  // the world has written the body's pose back into the hull
        ASSERT_EQ(Below(0, 3), gun) << c.name;

        // The turret turns the gun from +z to +x, with nothing reading a pose in between.
        turret->GetTransform().SetLocalRotation(math::Euler({0, 90, 0}));
        EXPECT_EQ(Below(3, 0), gun) << c.name;
        EXPECT_EQ(Below(0, 3), nullptr) << c.name;

        sim.Step(2);
        turret->GetTransform().SetLocalRotation(math::Euler({0, 180, 0}));
        EXPECT_EQ(Below(0, -3), gun) << c.name;
        if (c.underParent) {
            // Moving the carrier carries the body along.
            sim.Step(2);
            carrier->GetTransform().SetPosition({0, 0, 20});
            EXPECT_EQ(Below(0, 17), gun) << c.name;
            EXPECT_NEAR(rb->Position().z, 20, 1e-3f) << c.name;
        }
        scene.DestroyNow(carrier);
        scene.DestroyNow(hull);
    }
}

TEST_F(SyncTest, AStaticColliderMovedLongAfterItSettledStillWakesAndStopsBodies) {
    Box("Ground", {0, -0.5f, 0}, Vec3(20, 1, 20));
    BoxCollider* shelf = Box("Shelf", {0, 2, 0}, Vec3(2, 0.2f, 2));
    BoxCollider* crate = Box("Box", {0, 2.6f, 0}, Vec3(0.5f));
    crate->Object().Add<RigidBody>();
    sim.Step(300);  // long enough for the box to come to rest and fall asleep
    EXPECT_NEAR(crate->GetTransform().Position().y, 2.35f, 0.05f);

    // The shelf is pulled out from under the box: the box wakes and falls to the ground.
    shelf->GetTransform().SetPosition({10, 2, 0});
    sim.Step(150);
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.25f, 0.05f);

    // A wall that stood still for the whole run is moved into a sliding ball's way and stops it.
    SphereCollider* ball = Ball("Ball", {-5, 0.25f, 5}, 0.25f);
    RigidBody* rb = ball->Object().Add<RigidBody>();
    rb->SetUseGravity(false);
    BoxCollider* wall = Box("Wall", {-40, 1, 40}, Vec3(1, 2, 6));
    sim.Step(100);
    wall->GetTransform().SetPosition({0, 1, 5});
    rb->SetVelocity({5, 0, 0});
    sim.Step(100);
    EXPECT_LT(ball->GetTransform().Position().x, -0.7f);
    EXPECT_GT(ball->GetTransform().Position().x, -5.0f);
}

}  // namespace
}  // namespace eng
