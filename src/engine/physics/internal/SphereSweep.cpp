#include "engine/physics/internal/SphereSweep.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace eng::physics_detail {

namespace {

using D3 = glm::dvec3;

D3 ToD(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

btVector3 ToBtVec(const D3& v) {
    return {static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z)};
}

// The point of triangle abc nearest to p, found by the Voronoi region p lies in.
D3 NearestOnTriangle(const D3& p, const D3& a, const D3& b, const D3& c) {
    const D3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const D3 bp = p - b;
    const double d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const D3 cp = p - c;
    const double d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The first t in [0, best) at which the point p + t d lies at distance r from the point v.
void FirstNearPoint(const D3& p, const D3& d, const D3& v, double r, double& best) {
    const D3 m = p - v;
    const double a = glm::dot(d, d), b = glm::dot(m, d), c = glm::dot(m, m) - r * r;
    if (c <= 0 || b >= 0 || a <= 0) return;  // already within, or moving away
    const double disc = b * b - a * c;
    if (disc < 0) return;
    const double t = (-b - std::sqrt(disc)) / a;
    if (t >= 0 && t < best) best = t;
}

// The same for the segment from u to v, along its length between the ends (the ends are points).
void FirstNearSegment(const D3& p, const D3& d, const D3& u, const D3& v, double r, double& best) {
    const D3 e = v - u;
    const double ee = glm::dot(e, e);
    if (ee <= 0) return;
    const D3 m = p - u;
    // Parts across the segment's line.
    const D3 mAcross = m - e * (glm::dot(m, e) / ee), dAcross = d - e * (glm::dot(d, e) / ee);
    const double a = glm::dot(dAcross, dAcross), b = glm::dot(mAcross, dAcross),
                 c = glm::dot(mAcross, mAcross) - r * r;
    if (c <= 0 || b >= 0 || a <= 0) return;
    const double disc = b * b - a * c;
    if (disc < 0) return;
    const double t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t >= best) return;
    const double along = glm::dot(m + d * t, e) / ee;
    if (along >= 0 && along <= 1) best = t;
}

}  // namespace

bool SweepSphereTriangle(const btVector3& fromBt, const btVector3& pathBt, btScalar radius, const btVector3* t,
                         SphereTouch& touch) {
    const D3 p = ToD(fromBt), d = ToD(pathBt), a = ToD(t[0]), b = ToD(t[1]), c = ToD(t[2]);
    const double r = radius;
    if (!(r > 0)) return false;
    auto report = [&](double at) {
        const D3 centre = p + d * at;
        const D3 q = NearestOnTriangle(centre, a, b, c);
        D3 n = centre - q;
        const double len = glm::length(n);
        if (len > 1e-9) {
            n /= len;
        } else {  // the centre on the triangle itself: the face the sphere comes from
            n = glm::cross(b - a, c - a);
            const double area = glm::length(n);
            if (!(area > 0)) return false;
            n /= area;
            if (glm::dot(n, d) > 0) n = -n;
        }
        // As Bullet's cast: it reports only a shape moving towards the triangle.
        if (!(-glm::dot(d, n) > FLT_EPSILON)) return false;
        touch.fraction = static_cast<btScalar>(at);
        touch.normal = ToBtVec(n);
        touch.point = ToBtVec(q);
        return true;
    };
    const D3 start = NearestOnTriangle(p, a, b, c);
    if (glm::dot(p - start, p - start) <= r * r) return report(0);

    // The sphere swept along the path first meets the triangle where its centre first enters the
    // triangle grown by r: the slab over the face, or the rounded edges and corners.
    double best = 2;
    D3 n = glm::cross(b - a, c - a);
    const double area = glm::length(n);
    if (area > 0) {
        n /= area;
        const double s = glm::dot(p - a, n), v = glm::dot(d, n);
        double at = -1;
        if (s >= r && v < 0) at = (s - r) / -v;
        if (s <= -r && v > 0) at = (-r - s) / v;
        if (at >= 0 && at <= 1) {
            // The face counts only where the centre's foot lies inside the triangle.
            const D3 foot = p + d * at - n * (s + v * at);
            const D3 q = NearestOnTriangle(foot, a, b, c);
            if (glm::dot(foot - q, foot - q) <= 1e-12) best = at;
        }
    }
    FirstNearSegment(p, d, a, b, r, best);
    FirstNearSegment(p, d, b, c, r, best);
    FirstNearSegment(p, d, c, a, r, best);
    FirstNearPoint(p, d, a, r, best);
    FirstNearPoint(p, d, b, r, best);
    FirstNearPoint(p, d, c, r, best);
    if (best > 1) return false;
    return report(best);
}

}  // namespace eng::physics_detail
