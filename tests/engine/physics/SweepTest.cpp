#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr float kSkin = 0.12f;

// The driving code's obstacle sweep: the nearest hit of the body's colliders that is not part of
// the body's own tree and not the ground.
bool TrySweep(RigidBody& rb, Vec3 dir, float dist, RaycastHit& best) {
    std::vector<RaycastHit> hits;
    rb.SweepAll(dir, dist, hits, QueryTriggers::Ignore);
    for (const RaycastHit& h : hits) {
        if (h.object->GetTransform().IsChildOf(rb.GetTransform()) || h.object == &rb.Object()) continue;
        if (h.object->Name() == "Terrain" || h.object->Name() == "Drivable") continue;
        best = h;
        return true;
    }
    return false;
}

// The sliding move: as far as the body can go toward `step`, then along the obstacle.
Vec3 CollideMove(RigidBody& rb, Vec3 step) {
    const float len = math::Length(step);
    if (len < 0.0001f) return step;
    RaycastHit hit;
    if (!TrySweep(rb, step / len, len + kSkin, hit)) return step;
    const float d = std::max(hit.distance - kSkin, 0.0f);
    const Vec3 first = step / len * d;
    Vec3 rest = step - first;
    const Vec3 n = hit.normal;
    rest -= n * (glm::dot(n, rest) / glm::dot(n, n));
    const float r = math::Length(rest);
    if (r <= 0.0001f) return first;
    RaycastHit second;
    const float move =
        TrySweep(rb, rest / r, r + kSkin, second) ? std::max(second.distance - kSkin, 0.0f) : r;
    return first + rest / r * move;
}

class SweepTest : public PhysicsFixture {
protected:
    // A tank: a kinematic root box 2 × 1 × 3 with two track boxes as children.
    RigidBody* Tank(Vec3 position) {
        SceneObject* root = scene.Create("Tank");
        root->GetTransform().SetPosition(position);
        root->Add<BoxCollider>(Vec3(2, 1, 3));
        RigidBody* rb = root->Add<RigidBody>();
        rb->SetKinematic(true);
        rb->SetUseGravity(false);
        Box("TrackL", {-1.2f, -0.3f, 0}, {0.4f, 0.6f, 3.2f}, Vec3(0), &root->GetTransform());
        Box("TrackR", {1.2f, -0.3f, 0}, {0.4f, 0.6f, 3.2f}, Vec3(0), &root->GetTransform());
        return rb;
    }

    void Drive(RigidBody& rb, Vec3 step, int steps) {
        for (int i = 0; i < steps; ++i) {
            const Vec3 slid = CollideMove(rb, step);
            rb.MovePosition(rb.Position() + slid);
            sim.Step();
        }
    }
};

TEST_F(SweepTest, BodySweepReportsEveryColliderOnceNearestFirst) {
    RigidBody* tank = Tank({0, 0, 0});
    Box("Near", {0, 0, 5});
    Box("Far", {0, 0, 9}, Vec3(6, 1, 1));
    std::vector<RaycastHit> hits;
    ASSERT_EQ(tank->SweepAll({0, 0, 1}, 20, hits), 2);
    // Only the hull (front at 1.5) lines up with the narrow box; its face is at 4.5.
    EXPECT_EQ(hits[0].object->Name(), "Near");
    EXPECT_NEAR(hits[0].distance, 3.0f, 0.01f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 0.01f);
    // The wide one is reached first by the tracks (front at 1.6), and reported once.
    EXPECT_EQ(hits[1].object->Name(), "Far");
    EXPECT_NEAR(hits[1].distance, 8.5f - 1.6f, 0.01f);
    LogCapture quiet;
    EXPECT_EQ(tank->SweepAll({0, 0, 0}, 20, hits), 0);
    EXPECT_EQ(tank->SweepAll({0, 0, 1}, 0, hits), 0);
}

TEST_F(SweepTest, HeadOnPushStopsOneSkinShortOfTheWall) {
    RigidBody* tank = Tank({0, 0, 0});
    Box("Wall", {0, 0, 10}, Vec3(10, 4, 1));  // front face at z = 9.5
    Drive(*tank, {0, 0, 0.5f}, 30);
    // The tracks (half length 1.6) lead: 9.5 − 0.12 − 1.6.
    EXPECT_NEAR(tank->GetTransform().Position().z, 9.5f - kSkin - 1.6f, 0.01f);
    EXPECT_NEAR(tank->GetTransform().Position().x, 0.0f, 1e-4f);
}

TEST_F(SweepTest, SlidingMoveAlongAWallAtAnAngleKeepsTheParallelMotion) {
    RigidBody* tank = Tank({0, 0, 0});
    // A long wall turned 30 degrees: its face normal points back and to the left of +Z.
    BoxCollider* wall = Box("Wall", {0, 0, 8}, Vec3(40, 4, 1), {0, 30, 0});
    const Vec3 normal = -wall->GetTransform().Forward();
    const Vec3 along = math::Normalized(math::ProjectOnPlane({0, 0, 1}, normal));
    Drive(*tank, {0, 0, 0.5f}, 30);  // into contact
    const Vec3 before = tank->GetTransform().Position();
    Drive(*tank, {0, 0, 0.5f}, 10);
    const Vec3 moved = tank->GetTransform().Position() - before;
    // Each push of 0.5 keeps its part along the wall (0.5 · sin 30°) and loses the part into it.
    EXPECT_NEAR(glm::dot(moved, along), 10 * 0.5f * 0.5f, 0.05f);
    EXPECT_NEAR(glm::dot(moved, normal), 0.0f, 0.01f);
    // Never inside the wall: a sweep toward it finds it about one skin away.
    std::vector<RaycastHit> hits;
    ASSERT_GE(tank->SweepAll(-normal, 1, hits), 1);
    EXPECT_EQ(hits[0].collider, wall);
    EXPECT_GT(hits[0].distance, 0.05f);
    EXPECT_LT(hits[0].distance, 0.25f);
}

TEST_F(SweepTest, MovePositionTakesEffectAtTheNextPhysicsStep) {
    RigidBody* tank = Tank({0, 0, 0});
    tank->MovePosition({3, 0, 0});
    tank->MoveRotation(math::Euler(0, 90, 0));
    EXPECT_NEAR(tank->GetTransform().Position().x, 0.0f, 1e-6f);
    sim.Step();
    EXPECT_NEAR(tank->GetTransform().Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(tank->GetTransform().EulerAngles().y, 90.0f, 0.01f);
    // The tracks went along: a ray down at the right track's new place (x 3, z -1.2) hits it.
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({3, 5, -1.2f}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.object->Name(), "TrackR");
}

}  // namespace
}  // namespace eng
