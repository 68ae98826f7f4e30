// The exact sphere sweeps against boxes, spheres and capsules, held against Bullet's own
// continuous cast (the one they replace) on the same shapes: same hit or miss, the same place
// within Bullet's millimetre, the same normal.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/internal/SphereSweepShapes.h"

namespace eng::physics_detail {
namespace {

struct Cast {
    bool hit = false;
    float fraction = 1;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
};

// Bullet's answer: its per-object sweep, as the world's convex sweep runs it.
Cast BulletCast(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                const btVector3& to, float radius) {
    btSphereShape sphere(radius);
    btCollisionObject object;
    object.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    object.setWorldTransform(pose);
    btCollisionWorld::ClosestConvexResultCallback cb(from, to);
    const btQuaternion q = btQuaternion::getIdentity();
    btCollisionWorld::objectQuerySingle(&sphere, btTransform(q, from), btTransform(q, to), &object, &shape,
                                        pose, cb, 0);
    Cast c;
    c.hit = cb.hasHit();
    if (c.hit) {
        c.fraction = cb.m_closestHitFraction;
        c.normal = cb.m_hitNormalWorld;
        c.point = cb.m_hitPointWorld;
    }
    return c;
}

Cast ExactCast(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
               const btVector3& to, float radius) {
    SphereSweepHit h;
    Cast c;
    c.hit = SweepSphereAgainst(from, to, radius, shape, pose, h);
    if (c.hit) {
        c.fraction = h.fraction;
        c.normal = h.normal;
        c.point = h.point;
    }
    return c;
}

// The shapes as the engine builds them: a box keeps a margin of at most 4 cm inside.
std::unique_ptr<btCollisionShape> MakeBox(btVector3 half) {
    auto box = std::make_unique<btBoxShape>(half);
    box->setMargin(std::min(0.04f, 0.25f * std::min({half.x(), half.y(), half.z()})));
    return box;
}

struct Shape {
    std::string name;
    std::unique_ptr<btCollisionShape> shape;
    btTransform pose;
};

std::vector<Shape> Shapes() {
    std::vector<Shape> s;
    auto add = [&](std::string name, std::unique_ptr<btCollisionShape> shape, btQuaternion q, btVector3 at) {
        s.push_back({std::move(name), std::move(shape), btTransform(q, at)});
    };
    add("box", MakeBox({1, 0.5f, 2}), btQuaternion::getIdentity(), {0, 0, 0});
    add("rotated box", MakeBox({1, 0.5f, 2}), btQuaternion(0.6f, -0.35f, 0.2f), {3, 1, -2});
    add("small box", MakeBox({0.1f, 0.3f, 0.08f}), btQuaternion(1.1f, 0.4f, 0), {-1, 2, 5});
    add("sphere", std::make_unique<btSphereShape>(0.8f), btQuaternion::getIdentity(), {2, -1, 0});
    add("capsule y", std::make_unique<btCapsuleShape>(0.5f, 2), btQuaternion(0.3f, 0.2f, -0.1f), {0, 1, 0});
    add("capsule x", std::make_unique<btCapsuleShapeX>(0.4f, 3), btQuaternion(-0.7f, 0, 0.25f), {-3, 0, 4});
    add("capsule z", std::make_unique<btCapsuleShapeZ>(0.6f, 0.5f), btQuaternion::getIdentity(), {1, 2, 3});
    return s;
}

// Bullet advances the sphere until it is within a millimetre of the shape, so it stops up to a
// millimetre short along the normal, farther along a slanting path, and never beyond the exact
// touch.
void ExpectSame(const Cast& exact, const Cast& bullet, const btVector3& path, const std::string& what) {
    ASSERT_EQ(exact.hit, bullet.hit) << what;
    if (!exact.hit) return;
    const float length = path.length();
    const float closing = -exact.normal.dot(path) / length;  // of the path's length, along the normal
    const float shortBy = (exact.fraction - bullet.fraction) * length;
    EXPECT_GT(shortBy, -1e-4f) << what;
    EXPECT_LT(shortBy * closing, 1.05e-3f) << what;
    EXPECT_LT(shortBy, 0.03f) << what;  // a grazing path, where the millimetre stretches
    EXPECT_GT(exact.normal.dot(bullet.normal), 0.999f) << what;
    EXPECT_NEAR(exact.normal.length(), 1, 1e-5f) << what;
    // Overlapping at the start, Bullet's penetration solver places its point a few millimetres off.
    const float pointSlack = exact.fraction == 0 ? 0.01f : 2e-3f;
    EXPECT_LT((exact.point - bullet.point).length(), shortBy + pointSlack) << what;
}

// The named paths, in the shape's own frame (they follow the shape's pose), with the sphere's
// radius, and whether it touches.
struct Path {
    const char* name;
    btVector3 from, to;
    float radius;
    bool hits;
};

TEST(SphereSweepShapes, NamedPathsMatchBulletOnEveryShape) {
    // Box: half extents (1, 0.5, 2), margin 0.04, so a core of (0.96, 0.46, 1.96) rounded by
    // 0.04; a sphere of 0.6 meets it when its centre comes within 0.64 of that core.
    const float r = 0.6f, R = 0.64f;
    const btVector3 edge(0, 0.46f, 1.96f);                       // the top far edge runs along x
    const btVector3 diagonal = btVector3(0, 1, 1).normalized();  // out from that edge
    const btVector3 corner(0.96f, 0.46f, 1.96f);
    const btVector3 out = btVector3(1, 1, 1).normalized();
    // At right angles to `out`: a path along it passes nearest the corner itself.
    const btVector3 across = btVector3(1, -1, 0).normalized();
    const Path box[] = {
        {"head on into a face", {-10, 0, 0}, {10, 0, 0}, r, true},
        {"slanting into a face", {-8, 3, 1}, {4, -2, -1}, r, true},
        {"along an edge, 5 mm inside touching", edge + diagonal * (R - 0.005f) + btVector3(-9, 0, 0),
         edge + diagonal * (R - 0.005f) + btVector3(9, 0, 0), r, true},
        {"along an edge, 2 mm clear", edge + diagonal * (R + 0.002f) + btVector3(-9, 0, 0),
         edge + diagonal * (R + 0.002f) + btVector3(9, 0, 0), r, false},
        {"across an edge, 1 cm inside", edge + diagonal * (R - 0.01f) + btVector3(0, 6, -6),
         edge + diagonal * (R - 0.01f) + btVector3(0, -6, 6), r, true},
        {"past a corner, 5 mm inside", corner + out * (R - 0.005f) + across * 8,
         corner + out * (R - 0.005f) - across * 8, r, true},
        {"past a corner, 3 mm clear", corner + out * (R + 0.003f) + across * 8,
         corner + out * (R + 0.003f) - across * 8, r, false},
        {"towards a corner", corner + out * 5, corner - out * 5, r, true},
        {"parallel to the top face, 3 mm into its reach",
         {-10, 0.46f + R - 0.003f, 0.3f},
         {10, 0.46f + R - 0.003f, 0.3f},
         r,
         true},
        {"parallel to the top face, 2 mm clear",
         {-10, 0.46f + R + 0.002f, 0.3f},
         {10, 0.46f + R + 0.002f, 0.3f},
         r,
         false},
        {"starting overlapping, moving in", {0.2f, 0.46f + 0.3f, 0.1f}, {0.2f, -5, 0.1f}, r, true},
        {"starting overlapping, moving out", {0.2f, 0.46f + 0.3f, 0.1f}, {0.2f, 5, 0.1f}, r, false},
        {"starting overlapping, moving along the face and in",
         {0.2f, 0.46f + 0.3f, 0.1f},
         {6, -1, 0.1f},
         r,
         true},
        {"centre inside, moving deeper", {0.7f, 0.1f, 0}, {-3, 0.1f, 0}, r, true},
        {"centre inside, moving out by the nearest face", {0.7f, 0.1f, 0}, {5, 0.1f, 0}, r, false},
        {"stopping short", {-10, 0, 0}, {-1.7f, 0, 0}, r, false},
        {"moving away", {-3, 0, 0}, {-10, 1, 0}, r, false},
        {"a large sphere from far", {20, 30, -15}, {-20, -30, 15}, 2.5f, true},
    };
    // Sphere of 0.8: met within 1.3 of its centre by a sphere of 0.5.
    const Path sphere[] = {
        {"head on", {0, 0, -10}, {0, 0, 10}, 0.5f, true},
        {"glancing, 1 cm inside", {1.29f, 0, -10}, {1.29f, 0, 10}, 0.5f, true},
        {"2 mm clear", {0, 1.302f, -10}, {0, 1.302f, 10}, 0.5f, false},
        {"starting overlapping, moving in", {0.5f, 0.5f, 0.5f}, {-4, -4, 0}, 0.5f, true},
        {"starting overlapping, moving out", {0.5f, 0.5f, 0.5f}, {4, 4, 0}, 0.5f, false},
        {"stopping short", {0, 0, -10}, {0, 0, -1.4f}, 0.5f, false},
    };
    // Capsules: the segment along their axis, rounded by their radius. The y capsule: radius
    // 0.5, segment from -1 to 1; with a sphere of 0.3, met within 0.8 of the segment.
    const Path capsuleY[] = {
        {"into the side", {-10, 0.2f, 0}, {10, 0.2f, 0}, 0.3f, true},
        {"down onto the cap", {0.1f, 10, 0}, {0.1f, -10, 0}, 0.3f, true},
        {"along the axis beside the side, 3 mm in", {0.797f, 10, 0}, {0.797f, -10, 0}, 0.3f, true},
        {"along the axis beside the side, 2 mm clear", {0.802f, 10, 0}, {0.802f, -10, 0}, 0.3f, false},
        {"grazing the cap, 5 mm in", {-5, 1 + 0.795f, 0}, {5, 1 + 0.795f, 0}, 0.3f, true},
        {"slanting at the cap's rim", {3, 4, 0.2f}, {-3, -2, 0.2f}, 0.3f, true},
        {"starting overlapping, moving in", {0.6f, 0.3f, 0}, {-4, 0.3f, 0}, 0.3f, true},
        {"starting overlapping, moving out", {0.6f, 0.3f, 0}, {4, 0.3f, 0}, 0.3f, false},
    };
    const Path capsuleX[] = {
        {"into the side", {0.3f, -10, 0.2f}, {0.3f, 10, 0.2f}, 0.6f, true},
        {"end on", {10, 0, 0}, {-10, 0, 0}, 0.6f, true},
        {"slanting", {6, 5, -3}, {-2, -3, 1}, 0.6f, true},
        {"2 mm clear of the side", {-1, 1.002f, -6}, {-1, 1.002f, 6}, 0.6f, false},
    };
    const Path capsuleZ[] = {
        {"short segment, side", {-10, 0.1f, 0.1f}, {10, 0.1f, 0.1f}, 1.0f, true},
        {"short segment, end", {0, 0, 9}, {0, 0, -9}, 1.0f, true},
        {"short segment, 2 mm clear", {-10, 1.602f, 0}, {10, 1.602f, 0}, 1.0f, false},
    };
    struct Set {
        const char* shape;
        const Path* paths;
        size_t count;
    };
    const Set sets[] = {
        {"box", box, std::size(box)},
        {"rotated box", box, std::size(box)},
        {"sphere", sphere, std::size(sphere)},
        {"capsule y", capsuleY, std::size(capsuleY)},
        {"capsule x", capsuleX, std::size(capsuleX)},
        {"capsule z", capsuleZ, std::size(capsuleZ)},
    };
    const std::vector<Shape> shapes = Shapes();
    for (const Set& set : sets) {
        const auto it =
            std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) { return s.name == set.shape; });
        ASSERT_NE(it, shapes.end());
        for (size_t i = 0; i < set.count; ++i) {
            const Path& p = set.paths[i];
            const btVector3 from = it->pose * p.from, to = it->pose * p.to;
            const std::string what = std::string(set.shape) + ": " + p.name;
            const Cast exact = ExactCast(*it->shape, it->pose, from, to, p.radius);
            EXPECT_EQ(exact.hit, p.hits) << what;
            ExpectSame(exact, BulletCast(*it->shape, it->pose, from, to, p.radius), to - from, what);
        }
    }
}

// Paths at random around each shape, many of them through its edges and corners: the two casts
// agree on every one but those that pass within a few millimetres of touching, where Bullet's
// millimetre decides.
TEST(SphereSweepShapes, RandomPathsMatchBullet) {
    Rng rng(20261224);
    const std::vector<Shape> shapes = Shapes();
    int hits = 0, compared = 0, borderline = 0;
    for (const Shape& s : shapes) {
        btVector3 lo, hi;
        s.shape->getAabb(s.pose, lo, hi);
        const btVector3 centre = (lo + hi) * 0.5f;
        const float size = (hi - lo).length();
        for (int i = 0; i < 400; ++i) {
            const float radius = rng.Range(0.05f, 1.5f);
            // Aim at a point near the shape's surface, from a start around it, sometimes inside.
            const Vec3 a = rng.InsideUnitSphere() * size * 0.6f;
            const Vec3 b = rng.OnUnitSphere() * rng.Range(0.0f, 3.0f) * size;
            const btVector3 target = centre + btVector3(a.x, a.y, a.z);
            const btVector3 from = target + btVector3(b.x, b.y, b.z);
            const float overshoot = rng.Range(-0.5f, 2.0f);
            const btVector3 to = target + (target - from) * overshoot;
            if ((to - from).length() < 0.05f) continue;
            const Cast exact = ExactCast(*s.shape, s.pose, from, to, radius);
            const Cast bullet = BulletCast(*s.shape, s.pose, from, to, radius);
            if (exact.hit != bullet.hit) {
                // Only where a few millimetres more or less radius decide it.
                const bool wider = ExactCast(*s.shape, s.pose, from, to, radius + 0.003f).hit;
                const bool narrower = ExactCast(*s.shape, s.pose, from, to, radius - 0.003f).hit;
                EXPECT_NE(wider, narrower) << s.name << " path " << i;
                ++borderline;
                continue;
            }
            ++compared;
            hits += exact.hit;
            ExpectSame(exact, bullet, to - from, s.name + " path " + std::to_string(i));
        }
    }
    EXPECT_GT(hits, 1200);
    EXPECT_GT(compared - hits, 700);
    EXPECT_LT(borderline, 10);
}

}  // namespace
}  // namespace eng::physics_detail
