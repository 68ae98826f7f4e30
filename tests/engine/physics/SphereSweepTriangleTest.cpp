/*
 * Holds SweepSphereTriangle against Bullet's iterative cast of the same sphere over the same
 * triangle. The first test runs hand-picked paths whose touching fractions can be worked out on
 * paper, and the second runs random triangles and paths from a fixed seed. Both send each case
 * through the two casts and compare hit, fraction and normal. A separate point-to-triangle
 * distance, which uses neither cast, confirms the contact in the first test and filters out
 * near-grazing paths in the second.
 */
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/internal/SphereSweepShapes.h"

namespace eng::physics_detail {
namespace {

// Bullet's own iterative cast of a sphere against one triangle, the reference.
struct BulletCast : btTriangleConvexcastCallback {
    // Identity rotations make the sphere purely translate, and the identity triangle transform
    // lets vertices, normal and point share one space. The last argument is the triangle's
    // collision margin: at 0 the triangle is not thickened, so fractions are comparable with the
    // exact sweep.
    BulletCast(const btSphereShape& sphere, const btVector3& from, const btVector3& to)
        : btTriangleConvexcastCallback(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                       btTransform(btQuaternion::getIdentity(), to), btTransform::getIdentity(), 0) {
        // Bullet reports only hits below this fraction, so 1 admits the whole path.
        m_hitFraction = 1;
        m_allowedPenetration = 0;
    }
    btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int, int) override {
        hit = true;
        touch = {fraction, normal, point};
        return fraction;
    }
    bool hit = false;
    SphereSweepHit touch;
};

// Takes the path as a displacement, like SweepSphereTriangle, and turns it into the end point
// Bullet wants. On a miss `touch` receives a default SphereSweepHit.
bool Bullet(const btVector3& from, const btVector3& path, float radius, btVector3* t, SphereSweepHit& touch) {
    btSphereShape sphere(radius);
    BulletCast cast(sphere, from, from + path);
    cast.processTriangle(t, 0, 0);
    touch = cast.touch;
    return cast.hit;
}

double SegmentDistance(const btVector3& p, const btVector3& u, const btVector3& v) {
    const btVector3 e = v - u;
    // Clamping keeps the nearest point between u and v, so beyond an end the distance is to that
    // end. The two must differ, or the division is by zero.
    const double along = std::clamp(static_cast<double>((p - u).dot(e) / e.length2()), 0.0, 1.0);
    return (p - (u + e * static_cast<btScalar>(along))).length();
}

// The distance from p to the triangle: to the face where p lies over it, else to the nearest edge.
double TriangleDistance(const btVector3& p, const btVector3* t) {
    // The normal follows the winding, so the edge tests below work for either vertex order. The
    // triangle must have area for it to exist.
    const btVector3 n = (t[1] - t[0]).cross(t[2] - t[0]).normalized();
    const btVector3 foot = p - n * n.dot(p - t[0]);
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        const btVector3& u = t[k];
        const btVector3& v = t[(k + 1) % 3];
        if ((v - u).cross(foot - u).dot(n) < 0) inside = false;
    }
    if (inside) return std::abs(n.dot(p - t[0]));
    return std::min({SegmentDistance(p, t[0], t[1]), SegmentDistance(p, t[1], t[2]), SegmentDistance(p, t[2], t[0])});
}

// The least distance from the path of the centre to the triangle (the distance along a line to
// a convex shape has a single minimum, found by ternary search).
double LeastDistance(const btVector3& from, const btVector3& path, const btVector3* t) {
    auto at = [&](double s) { return TriangleDistance(from + path * static_cast<btScalar>(s), t); };
    double lo = 0, hi = 1;
    // Each round keeps two thirds of the interval, so 60 rounds shrink it to about 3e-11 of the
    // path. Starting from 0 to 1 confines the search to the path itself, so one that stops short
    // yields the distance at its end.
    for (int k = 0; k < 60; ++k) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (at(m1) < at(m2))
            hi = m2;
        else
            lo = m1;
    }
    return at((lo + hi) / 2);
}

// `path` is the whole displacement and `fraction` a share of it: from height 5 moving down 10 with
// radius 1, the centre stops at height 1, so (5 - 1) / 10 = 0.4.
struct Case {
    const char* what;
    btVector3 from, path;
    float radius;
    bool hits;
    float fraction;  // where it touches, when it does
};

TEST(SphereSweepTriangle, TouchesWhereBulletsCastDoesInTheTellingCases) {
    btVector3 tri[3] = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
    const Case cases[] = {
        {"down onto the face", {1, 5, 1}, {0, -10, 0}, 1, true, 0.4f},
        {"up onto the face from below", {1, -3, 1}, {0, 10, 0}, 0.5f, true, 0.25f},
        {"side-on onto the long edge", {4, 0, 4}, {-4, 0, -4}, 1, true, 0.3232f},
        {"onto a corner along the diagonal", {-3, -3, -3}, {6, 6, 6}, 0.5f, true, 0.4519f},
        {"slanted past the short edge onto the face", {-3, 3, 1}, {6, -6, 0}, 0.5f, true, 0.4411f},
        {"parallel to the face, touching it", {1, 0.5f, 1}, {2, 0, 0}, 1, false, 0},
        {"starting inside, moving in", {1, 0.5f, 1}, {0, -1, 0}, 1, true, 0},
        {"starting inside, moving out", {1, 0.5f, 1}, {0, 1, 0}, 1, false, 0},
        {"past a corner by 1 cm", {-1.01f, 5, 0}, {0, -10, 0}, 1, false, 0},
        {"stopping 1 cm short of the face", {1, 3, 1}, {0, -1.99f, 0}, 1, false, 0},
        {"along the face's plane into its edge", {-5, 0, 1}, {10, 0, 0}, 0.5f, true, 0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SphereSweepHit mine, theirs;
        const bool hit = SweepSphereTriangle(c.from, c.path, c.radius, tri, mine);
        ASSERT_EQ(hit, c.hits);
        ASSERT_EQ(Bullet(c.from, c.path, c.radius, tri, theirs), c.hits);
        if (!c.hits) continue;
        EXPECT_NEAR(mine.fraction, c.fraction, 1e-3f);
        // Dividing by the path's length turns a millimetre of travel into a fraction: 1e-4 for a
        // path of 10.
        EXPECT_NEAR(mine.fraction, theirs.fraction, 1e-3f / c.path.length());
        EXPECT_GT(mine.normal.dot(theirs.normal), 0.999f);
        EXPECT_NEAR(mine.normal.length(), 1, 1e-5f);
        EXPECT_LT((mine.point - theirs.point).length(), 0.01f);
        // Touching, the centre lies the radius away from the reported point, along the normal.
        const btVector3 centre = c.from + c.path * mine.fraction;
        // A sphere that starts overlapping hits at fraction 0 with its centre nearer than the
        // radius, such as 0.5 away with radius 1, so the radius check applies only to later
        // touches.
        if (c.fraction > 0) {
            EXPECT_NEAR((centre - mine.point).length(), c.radius, 1e-4f);
        }
        // Holds for overlapping starts too: the reported point must be the triangle's nearest to
        // the centre.
        EXPECT_NEAR(TriangleDistance(centre, tri), (centre - mine.point).length(), 1e-4f);
        EXPECT_GT((centre - mine.point).dot(mine.normal), 0);
    }
}

TEST(SphereSweepTriangle, AgreesWithBulletsCastOverRandomTrianglesAndPaths) {
    Rng rng(5);
    int hits = 0, misses = 0, compared = 0;
    for (int i = 0; i < 600; ++i) {
        btVector3 tri[3];
        for (btVector3& v : tri) v = {rng.Range(-3.0f, 3.0f), rng.Range(-1.0f, 1.0f), rng.Range(-3.0f, 3.0f)};
        const btVector3 from{rng.Range(-6.0f, 6.0f), rng.Range(-4.0f, 4.0f), rng.Range(-6.0f, 6.0f)};
        const btVector3 to{rng.Range(-6.0f, 6.0f), rng.Range(-4.0f, 4.0f), rng.Range(-6.0f, 6.0f)};
        const btVector3 path = to - from;
        const float radius = rng.Range(0.1f, 1.5f);
        // Grazing paths, within a few millimetres of touching, fall either way within Bullet's
        // own tolerance; they say nothing.
        if (std::abs(LeastDistance(from, path, tri) - radius) < 0.01) continue;
        ++compared;
        SphereSweepHit mine, theirs;
        const bool a = SweepSphereTriangle(from, path, radius, tri, mine);
        const bool b = Bullet(from, path, radius, tri, theirs);
        ASSERT_EQ(a, b) << "case " << i;
        if (!a) {
            ++misses;
            continue;
        }
        ++hits;
        EXPECT_NEAR(mine.fraction, theirs.fraction, 3e-3f / path.length()) << "case " << i;
        EXPECT_GT(mine.normal.dot(theirs.normal), 0.99f) << "case " << i;
    }
    // Guards against a vacuous pass: enough cases must survive the grazing filter, with both
    // outcomes well represented.
    EXPECT_GT(compared, 450);
    EXPECT_GT(hits, 60);
    EXPECT_GT(misses, 60);
}

}  // namespace
}  // namespace eng::physics_detail
