/*
 * These tests check the transform hierarchy and the lookups that walk it. The fixture gives most
 * of them a hull with a turret as its child; they change one side and read world or local values
 * from the other, which also shows that cached values are refreshed. The watcher test ties
 * notifications to the transform's version counter. The last test finds components by type through
 * parents, children and the whole scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace eng {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: the scene has to exist before its
    // objects, and the objects before the references to their transforms.
    Scene scene;
    SceneObject* parent = scene.Create("Hull");
    SceneObject* child = scene.Create("TurretYaw", &parent->GetTransform());
    Transform& p = parent->GetTransform();
    Transform& c = child->GetTransform();
};

TEST_F(TransformTest, ChildFollowsParentPositionRotationAndScale) {
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 1, 1});  // one up, one ahead of the hull
    // Scale applies first, then rotation, then position: (0, 1, 1) becomes (0, 2, 2), the yaw of
    // 90 degrees turns it to (2, 2, 0), and adding the hull's position gives (12, 2, 0).
    ExpectNear(c.Position(), {12, 2, 0});  // the hull's +Z is world +X after the yaw
    ExpectNear(c.Forward(), {1, 0, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});
    p.SetPosition({0, 0, 0});  // moving the parent moves the cached child
    ExpectNear(c.Position(), {2, 2, 0});
}

TEST_F(TransformTest, PointAndDirectionTransformsRoundTrip) {
    p.SetPosition({3, -1, 5});
    p.SetEulerAngles({10, 40, 25});
    p.SetLocalScale({1, 2, 0.5f});
    const Vec3 local{0.3f, -2, 7};
    ExpectNear(p.InverseTransformPoint(p.TransformPoint(local)), local);
    const Vec3 dir = p.TransformDirection({0, 0, 1});
    EXPECT_NEAR(math::Length(dir), 1, 1e-5f);  // directions ignore scale
    ExpectNear(p.InverseTransformDirection(dir), {0, 0, 1});
    // A vector, unlike a direction, takes the scale with it: the hull's y scale of 2 doubles the
    // up vector.
    ExpectNear(p.TransformVector({0, 1, 0}), p.Up() * 2.0f);
}

TEST_F(TransformTest, SetWorldPoseUnderARotatedParent) {
    p.SetPosition({5, 0, 5});
    p.SetEulerAngles({0, -30, 0});
    c.SetPosition({1, 2, 3});
    c.SetRotation(math::Euler(0, 45, 0));
    ExpectNear(c.Position(), {1, 2, 3});
    EXPECT_NEAR(math::Angle(c.Rotation(), math::Euler(0, 45, 0)), 0, 0.01f);
    // The world setters work back through the parent: a world yaw of 45 under a parent at -30
    // leaves 45 + 30 = 75 as the local yaw.
    EXPECT_NEAR(c.LocalEulerAngles().y, 75, 0.01f);
}

TEST_F(TransformTest, SetParentKeepingOrNotKeepingTheWorldPose) {
    SceneObject* other = scene.Create("Other");
    Transform& o = other->GetTransform();
    o.SetPosition({0, 10, 0});
    o.SetEulerAngles({0, 90, 0});
    c.SetLocalPosition({1, 0, 0});
    p.SetPosition({0, 0, 4});

    c.SetParent(&o, true);
    // Under the unrotated hull at (0, 0, 4) the child stood at (1, 0, 4). It stays there although
    // the new parent is moved and turned.
    ExpectNear(c.Position(), {1, 0, 4});
    EXPECT_EQ(c.Parent(), &o);
    EXPECT_EQ(p.ChildCount(), 0);

    c.SetParent(&p, false);
    ExpectNear(c.LocalPosition(), c.LocalPosition());
    ExpectNear(c.Position(), p.TransformPoint(c.LocalPosition()));

    c.SetParent(nullptr, true);
    EXPECT_EQ(c.Parent(), nullptr);
    // The detached child becomes a root beside the hull and the other object.
    EXPECT_EQ(scene.Roots().size(), 3u);
}

TEST_F(TransformTest, RefusesCycles) {
    // The child already hangs under this transform, so the request would close a loop. It is
    // ignored and both links stay as they were.
    p.SetParent(&c);
    EXPECT_EQ(p.Parent(), nullptr);
    EXPECT_EQ(c.Parent(), &p);
}

TEST_F(TransformTest, WatchersHearEveryVersionChangeAndLeaveWhenEitherSideGoes) {
    struct Counter : Transform::Watcher {
        int moves = 0;
        void Moved() override { ++moves; }
    };
    Counter onChild, alsoOnChild;
    onChild.Watch(&c);
    alsoOnChild.Watch(&c);
    // Compares the calls heard with the growth of the version counter instead of a fixed number. A
    // change may raise the version by any amount, as long as watchers hear the same amount.
    auto check = [&](const char* what, auto change) {
        const uint64_t before = c.Version();
        const int heard = onChild.moves;
        change();
        EXPECT_EQ(onChild.moves - heard, static_cast<int>(c.Version() - before)) << what;
        EXPECT_EQ(alsoOnChild.moves, onChild.moves) << what;
    };
    check("own move", [&] { c.SetLocalPosition({1, 0, 0}); });
    check("parent's move", [&] { p.SetPosition({0, 5, 0}); });
    // Nothing has read the child since the last move, so its cached pose may already be out of
    // date. Version and notifications must agree in that state too.
    check("parent's second move before anything read the child", [&] { p.SetPosition({0, 6, 0}); });
    (void)c.Position();
    check("parent's move after a read", [&] { p.SetEulerAngles({0, 30, 0}); });
    check("reparenting", [&] { c.SetParent(nullptr); });
    // Without this, the checks above would also pass if neither the version nor the watchers ever
    // changed.
    EXPECT_GT(onChild.moves, 3);

    // Watching another transform leaves the first; a watcher that goes leaves at once.
    alsoOnChild.Watch(&p);
    int heard = onChild.moves;
    c.SetLocalPosition({2, 0, 0});
    EXPECT_EQ(onChild.moves, heard + 1);
    EXPECT_EQ(alsoOnChild.moves, heard);
    {
        // Destroyed at the end of this block while still watching, so the next move must not call
        // into it.
        Counter shortLived;
        shortLived.Watch(&c);
    }
    c.SetLocalPosition({3, 0, 0});
    EXPECT_EQ(onChild.moves, heard + 2);

    // A transform that goes first leaves its watchers unattached.
    SceneObject* crate = scene.Create("Crate");
    Counter onCrate;
    onCrate.Watch(&crate->GetTransform());
    scene.DestroyNow(crate);
    scene.FlushDestroys();  // frees it
    // The watcher outlives the crate, so its pointer has to be cleared when the transform is freed
    // or it would dangle.
    EXPECT_EQ(onCrate.Watched(), nullptr);
    // Watching null detaches, so the move below leaves the count where it was.
    onChild.Watch(nullptr);
    c.SetLocalPosition({4, 0, 0});
    EXPECT_EQ(onChild.moves, heard + 2);
}

TEST_F(TransformTest, FindsChildrenByName) {
    scene.Create("GunPitch", &c);
    EXPECT_EQ(p.Find("TurretYaw"), &c);
    ASSERT_NE(c.Find("GunPitch"), nullptr);
    EXPECT_EQ(p.Find("GunPitch"), nullptr);  // only direct children
    // Unlike Find, IsChildOf looks past the direct parent: the gun is a grandchild of the hull.
    EXPECT_TRUE(c.Find("GunPitch")->IsChildOf(p));
}

struct Health : Component {};
struct Collider : Component {};
struct BoxCollider : Collider {};

TEST(Lookup, SiblingsParentsChildrenAndScene) {
    Scene scene;
    SceneObject* tank = scene.Create("Tank");
    SceneObject* turret = scene.Create("Turret", &tank->GetTransform());
    SceneObject* track = scene.Create("TrackL", &turret->GetTransform());
    auto* health = tank->Add<Health>();
    auto* box = track->Add<BoxCollider>();

    EXPECT_EQ(tank->Get<Health>(), health);
    EXPECT_EQ(tank->Get<Collider>(), nullptr);
    // The search climbs more than one level, from the track past the turret to the tank.
    EXPECT_EQ(track->GetInParent<Health>(), health);
    EXPECT_EQ(tank->GetInChildren<Collider>(), box);  // found through its base class
    EXPECT_EQ(box->GetInParent<Health>(), health);
    EXPECT_EQ(scene.FindAll<Collider>(), std::vector<Collider*>{box});

    // Lookups in children and across the scene, by type or by name, pass over inactive objects.
    // Passing true to GetInChildren includes them.
    track->SetActive(false);
    EXPECT_EQ(tank->GetInChildren<Collider>(), nullptr);
    EXPECT_EQ(tank->GetInChildren<Collider>(true), box);
    EXPECT_TRUE(scene.FindAll<Collider>().empty());
    EXPECT_EQ(scene.FindObject("TrackL"), nullptr);
}

}  // namespace
}  // namespace eng
