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
// `half[axis]`) or a box (half extents `half`), all centred on the shape's origin.
struct Core {
    enum class Kind { Point, Segment, Box } kind = Kind::Point;
    D3 half{0};
    int axis = 1;
    double rounding = 0;  // the shape's own rounding, part of the reach
    double reach = 0;     // the sphere's radius plus the rounding
};

D3 Nearest(const Core& core, const D3& p) {
    switch (core.kind) {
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
        case Core::Kind::Point:
            break;
    }
    normal = -glm::normalize(d);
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
    if (glm::dot(d, d) <= 0) return false;

    double t = 0;
    D3 normal, surface;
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
    if (!(glm::dot(d, normal) < -kClosing)) return false;

    hit.fraction = static_cast<btScalar>(t);
    hit.normal = toWorld(normal);
    hit.point = toWorld(surface + normal * core.rounding) + at;
    return true;
}

}  // namespace eng::physics_detail
