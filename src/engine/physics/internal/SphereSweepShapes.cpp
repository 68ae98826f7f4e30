#include "engine/physics/internal/SphereSweepShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/math/Math.h"

namespace eng::physics_detail {

namespace {

using D3 = glm::dvec3;

constexpr double kNever = std::numeric_limits<double>::infinity();
// Bullet reports no hit unless the sphere closes on the shape faster than this along the
// contact normal (metres per whole path), so a path that only grazes the surface has none.
constexpr double kClosing = SIMD_EPSILON;

// What the centre must come within `reach` of: a point, a segment along one axis (half length
// `half[axis]`) or a box (half extents `half`), all centred on the shape's origin, or a triangle
// (corners `corner`) where it lies.
struct Core {
    enum class Kind { Point, Segment, Box, Triangle } kind = Kind::Point;
    D3 half{0};
    int axis = 1;
    D3 corner[3];
    double rounding = 0;  // the shape's own rounding, part of the reach
    double reach = 0;     // the sphere's radius plus the rounding
};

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

D3 Nearest(const Core& core, const D3& p) {
    switch (core.kind) {
        case Core::Kind::Triangle:
            return NearestOnTriangle(p, core.corner[0], core.corner[1], core.corner[2]);
        case Core::Kind::Point:
            return D3(0);
        case Core::Kind::Segment: {
            D3 q(0);
            q[core.axis] = std::clamp(p[core.axis], -core.half[core.axis], core.half[core.axis]);
            return q;
        }
        case Core::Kind::Box:
            return glm::clamp(p, -core.half, core.half);
    }
    return D3(0);
}

// When the point o + t d, starting outside the ball of radius r around c, first reaches it.
double EnterBall(const D3& o, const D3& d, const D3& c, double r) {
    const D3 m = o - c;
    const double b = glm::dot(m, d), outside = glm::dot(m, m) - r * r;
    if (outside <= 0) return 0;
    if (b >= 0) return kNever;
    const double disc = b * b - glm::dot(d, d) * outside;
    if (disc < 0) return kNever;
    return outside / (-b + std::sqrt(disc));  // the nearer root, without cancellation
}

// When the point first reaches the side of the cylinder of radius r around the line through c
// along `axis`, between `lo` and `hi` along that axis (the flat ends are not part of it).
double EnterCylinderSide(const D3& o, const D3& d, int axis, const D3& c, double lo, double hi, double r) {
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const double mi = o[i] - c[i], mj = o[j] - c[j];
    const double a = d[i] * d[i] + d[j] * d[j];
    const double b = mi * d[i] + mj * d[j], outside = mi * mi + mj * mj - r * r;
    // Starting within the radius or moving along the axis, the side is never crossed inwards.
    if (outside <= 0 || b >= 0 || a <= 0) return kNever;
    const double disc = b * b - a * outside;
    if (disc < 0) return kNever;
    const double t = outside / (-b + std::sqrt(disc));
    const double along = o[axis] + t * d[axis];
    return along >= lo && along <= hi ? t : kNever;
}

// When the point first lies in the box [lo, hi] (0 when it starts inside); `face` gets the axis
// of the face it enters by, or -1 when it starts inside.
double EnterBox(const D3& o, const D3& d, const D3& lo, const D3& hi, int& face) {
    double enter = 0, leave = kNever;
    face = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o[i] < lo[i] || o[i] > hi[i]) return kNever;
            continue;
        }
        double t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            face = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return kNever;
    }
    return enter;
}

// When the point first reaches the side of the cylinder of radius r around the segment from u to
// v, between its ends (the ends are balls of their own).
double EnterSegmentSide(const D3& o, const D3& d, const D3& u, const D3& v, double r) {
    const D3 e = v - u;
    const double ee = glm::dot(e, e);
    if (ee <= 0) return kNever;
    const D3 m = o - u;
    // The parts across the segment's line.
    const D3 mAcross = m - e * (glm::dot(m, e) / ee), dAcross = d - e * (glm::dot(d, e) / ee);
    const double a = glm::dot(dAcross, dAcross), b = glm::dot(mAcross, dAcross),
                 outside = glm::dot(mAcross, mAcross) - r * r;
    if (outside <= 0 || b >= 0 || a <= 0) return kNever;
    const double disc = b * b - a * outside;
    if (disc < 0) return kNever;
    const double t = outside / (-b + std::sqrt(disc));
    const double along = glm::dot(m + d * t, e) / ee;
    return along >= 0 && along <= 1 ? t : kNever;
}

// The triangle grown by r: the slab over its face, the three edge cylinders and the corner balls.
double EnterGrownTriangle(const D3& o, const D3& d, const D3* t, double r) {
    double best = kNever;
    D3 n = glm::cross(t[1] - t[0], t[2] - t[0]);
    const double area = glm::length(n);
    if (area > 0) {
        n /= area;
        const double s = glm::dot(o - t[0], n), v = glm::dot(d, n);
        double at = kNever;
        if (s >= r && v < 0) at = (s - r) / -v;
        if (s <= -r && v > 0) at = (-r - s) / v;
        if (at != kNever) {
            // The face counts only where the centre's foot lies inside the triangle.
            const D3 foot = o + d * at - n * (s + v * at);
            const D3 q = NearestOnTriangle(foot, t[0], t[1], t[2]);
            if (glm::dot(foot - q, foot - q) <= 1e-12) best = at;
        }
    }
    for (int k = 0; k < 3; ++k) {
        best = std::min(best, EnterSegmentSide(o, d, t[k], t[(k + 1) % 3], r));
        best = std::min(best, EnterBall(o, d, t[k], r));
    }
    return best;
}

// The rounded box: the core box grown by the reach. Where the path first meets the box grown by
// the reach on every axis at a face's flat part, that is the answer; otherwise the path came in
// near an edge or corner, and the first entry is the earliest into any piece of the rounded box:
// the core grown along one axis (three slabs), the twelve edge cylinders and the eight corner balls.
double EnterRoundedBox(const D3& o, const D3& d, const D3& h, double r) {
    int face = -1;
    const double t = EnterBox(o, d, -h - D3(r), h + D3(r), face);
    if (t == kNever) return kNever;
    if (face >= 0) {
        const D3 p = o + d * t;
        const int i = (face + 1) % 3, j = (face + 2) % 3;
        if (std::abs(p[i]) <= h[i] && std::abs(p[j]) <= h[j]) return t;
    }
    double best = kNever;
    for (int axis = 0; axis < 3; ++axis) {
        D3 grow(0);
        grow[axis] = r;
        int unused = -1;
        best = std::min(best, EnterBox(o, d, -h - grow, h + grow, unused));
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        for (int si = -1; si <= 1; si += 2)
            for (int sj = -1; sj <= 1; sj += 2) {
                D3 c(0);
                c[i] = si * h[i];
                c[j] = sj * h[j];
                best = std::min(best, EnterCylinderSide(o, d, axis, c, -h[axis], h[axis], r));
            }
    }
    for (int corner = 0; corner < 8; ++corner) {
        const D3 c((corner & 1) ? h.x : -h.x, (corner & 2) ? h.y : -h.y, (corner & 4) ? h.z : -h.z);
        best = std::min(best, EnterBall(o, d, c, r));
    }
    return best;
}

double Enter(const Core& core, const D3& o, const D3& d) {
    switch (core.kind) {
        case Core::Kind::Point:
            return EnterBall(o, d, D3(0), core.reach);
        case Core::Kind::Segment: {
            const double half = core.half[core.axis];
            D3 end(0);
            end[core.axis] = half;
            double t = std::min(EnterBall(o, d, end, core.reach), EnterBall(o, d, -end, core.reach));
            if (half > 0) t = std::min(t, EnterCylinderSide(o, d, core.axis, D3(0), -half, half, core.reach));
            return t;
        }
        case Core::Kind::Box:
            return EnterRoundedBox(o, d, core.half, core.reach);
        case Core::Kind::Triangle:
            return EnterGrownTriangle(o, d, core.corner, core.reach);
    }
    return kNever;
}

// For a centre inside the core itself, the way out by the shallowest overlap and the point of the
// core's surface it leaves by, as Bullet's penetration solver settles it.
void WayOut(const Core& core, const D3& o, const D3& d, D3& normal, D3& surface) {
    surface = o;
    switch (core.kind) {
        case Core::Kind::Box: {
            int best = 0;
            for (int i = 1; i < 3; ++i)
                if (core.half[i] - std::abs(o[i]) < core.half[best] - std::abs(o[best])) best = i;
            normal = D3(0);
            normal[best] = o[best] < 0 ? -1 : 1;
            surface[best] = normal[best] * core.half[best];
            return;
        }
        case Core::Kind::Segment: {
            // Out sideways, the way the sphere came from.
            D3 side = -d;
            side[core.axis] = 0;
            if (glm::dot(side, side) > 1e-24 * glm::dot(d, d)) {
                normal = glm::normalize(side);
                return;
            }
            break;
        }
        case Core::Kind::Triangle: {
            const D3 n = glm::cross(core.corner[1] - core.corner[0], core.corner[2] - core.corner[0]);
            if (glm::dot(n, n) > 0) {
                normal = glm::normalize(glm::dot(n, d) > 0 ? -n : n);
                return;
            }
            break;
        }
        case Core::Kind::Point:
            break;
    }
    normal = -glm::normalize(d);
}

// The first touch of the centre moving from o along d (fraction 0 to 1) with the core grown by
// its reach, in the core's frame, with Bullet's rules: false when it never comes within reach in
// that stretch, or starts within reach and does not close in.
bool SweepCore(const Core& core, const D3& o, const D3& d, double& t, D3& normal, D3& surface) {
    if (glm::dot(d, d) <= 0) return false;
    t = 0;
    const D3 start = Nearest(core, o);
    const D3 gap = o - start;
    const double gap2 = glm::dot(gap, gap);
    if (gap2 <= core.reach * core.reach) {
        // Touching or overlapping already: a hit at once if moving inwards, none otherwise.
        if (gap2 > 0) {
            normal = gap / std::sqrt(gap2);
            surface = start;
        } else {
            WayOut(core, o, d, normal, surface);
        }
    } else {
        t = Enter(core, o, d);
        if (!(t <= 1)) return false;
        const D3 p = o + d * t;
        surface = Nearest(core, p);
        const D3 out = p - surface;
        const double len = std::sqrt(glm::dot(out, out));
        if (!(len > 0)) return false;
        normal = out / len;
    }
    return glm::dot(d, normal) < -kClosing;
}

bool MakeCore(const btCollisionShape& shape, btScalar radius, Core& core) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(shape);
            const btVector3& h = box.getHalfExtentsWithoutMargin();
            core.kind = Core::Kind::Box;
            core.half = D3(h.x(), h.y(), h.z());
            core.rounding = box.getMargin();
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            core.kind = Core::Kind::Point;
            core.rounding = static_cast<const btSphereShape&>(shape).getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            core.kind = Core::Kind::Segment;
            core.axis = capsule.getUpAxis();
            core.half[core.axis] = capsule.getHalfHeight();
            core.rounding = capsule.getRadius();
            break;
        }
        default:
            return false;
    }
    core.reach = static_cast<double>(radius) + core.rounding;
    return true;
}

}  // namespace

bool SphereSweepHandles(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

bool SweepSphereAgainst(const btVector3& from, const btVector3& to, btScalar radius,
                        const btCollisionShape& shape, const btTransform& pose, SphereSweepHit& hit) {
    Core core;
    if (!MakeCore(shape, radius, core)) return false;

    // Into the shape's frame, in doubles: a long path and a small shape lose little that way.
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3& at = pose.getOrigin();
    auto toLocal = [&](const btVector3& p) {
        const D3 v(p.x() - static_cast<double>(at.x()), p.y() - static_cast<double>(at.y()),
                   p.z() - static_cast<double>(at.z()));
        D3 local;
        for (int i = 0; i < 3; ++i)  // the transpose of the basis: its columns are the shape's axes
            local[i] = basis[0][i] * v.x + basis[1][i] * v.y + basis[2][i] * v.z;
        return local;
    };
    auto toWorld = [&](const D3& v) {
        btVector3 w;
        for (int i = 0; i < 3; ++i)
            w[i] = static_cast<btScalar>(basis[i][0] * v.x + basis[i][1] * v.y + basis[i][2] * v.z);
        return w;
    };
    const D3 o = toLocal(from);
    const D3 d = toLocal(to) - o;
    double t = 0;
    D3 normal, surface;
    if (!SweepCore(core, o, d, t, normal, surface)) return false;
    hit.fraction = static_cast<btScalar>(t);
    hit.normal = toWorld(normal);
    hit.point = toWorld(surface + normal * core.rounding) + at;
    return true;
}

bool SweepSphereTriangle(const btVector3& from, const btVector3& path, btScalar radius, const btVector3* t,
                         SphereSweepHit& hit) {
    if (!(radius > 0)) return false;
    Core core;
    core.kind = Core::Kind::Triangle;
    for (int k = 0; k < 3; ++k) core.corner[k] = D3(t[k].x(), t[k].y(), t[k].z());
    core.reach = radius;
    double at = 0;
    D3 normal, surface;
    if (!SweepCore(core, D3(from.x(), from.y(), from.z()), D3(path.x(), path.y(), path.z()), at, normal, surface))
        return false;
    hit.fraction = static_cast<btScalar>(at);
    hit.normal = btVector3(static_cast<btScalar>(normal.x), static_cast<btScalar>(normal.y),
                           static_cast<btScalar>(normal.z));
    hit.point = btVector3(static_cast<btScalar>(surface.x), static_cast<btScalar>(surface.y),
                          static_cast<btScalar>(surface.z));
    return true;
}

}  // namespace eng::physics_detail
