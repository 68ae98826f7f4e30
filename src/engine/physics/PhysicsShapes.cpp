#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/SphereSweepShapes.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

using namespace physics_detail;

namespace {

bool Positive(float v) {
    return std::isfinite(v) && v > 0;
}

// Bullet keeps a collision margin inside box shapes; it must stay well below the half extents or
// small boxes lose their corners.
std::unique_ptr<btCollisionShape> MakeBox(Vec3 half) {
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

std::unique_ptr<btCollisionShape> MakeCapsule(const CapsuleCollider& c, Vec3 scale) {
    const int axis = std::clamp(c.Direction(), 0, 2);
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = c.Radius() * across;
    const float cylinder = std::max(c.Height() * along - 2 * radius, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

struct Grid {
    int columns = 0, rows = 0;
    Vec3 origin{0}, step{1};
};

// Whether the mesh is a regular height grid split the way Bullet's height field splits its cells
// (next-column corner to next-row corner), triangle for triangle.
bool DetectGrid(const MeshData& m, Grid& g) {
    const auto& v = m.vertices;
    int columns = 1;
    while (columns < static_cast<int>(v.size()) && v[columns].z == v[0].z) ++columns;
    if (columns < 2 || v.size() % columns != 0) return false;
    const int rows = static_cast<int>(v.size() / columns);
    if (rows < 2) return false;
    // The step from the whole span, not from the first cell: a grid computed in floats drifts by
    // a few ulps per cell, which one cell's width would multiply by the column count.
    const float dx = (v[columns - 1].x - v[0].x) / (columns - 1);
    const float dz = (v[(rows - 1) * columns].z - v[0].z) / (rows - 1);
    if (!(dx > 0) || !(dz > 0)) return false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const Vec3 p = v[r * columns + c];
            if (std::abs(p.x - (v[0].x + c * dx)) > 1e-4f * dx ||
                std::abs(p.z - (v[0].z + r * dz)) > 1e-4f * dz)
                return false;
        }
    if (m.indices.size() != static_cast<size_t>(columns - 1) * (rows - 1) * 6) return false;
    auto sorted = [&](size_t t) {
        std::array<uint32_t, 3> a{m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        std::sort(a.begin(), a.end());
        return a;
    };
    size_t t = 0;
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c, t += 6) {
            const uint32_t i = r * columns + c, w = columns;
            const std::array<uint32_t, 3> lower{i, i + 1, i + w}, upper{i + 1, i + w, i + w + 1};
            const auto a = sorted(t), b = sorted(t + 3);
            if (!((a == lower && b == upper) || (a == upper && b == lower))) return false;
        }
    g.columns = columns;
    g.rows = rows;
    g.origin = v[0];
    g.step = Vec3(dx, 1, dz);
    return true;
}

// Where along the segment from `a` to `a + d` (0 to 1) it first meets the box [lo, hi], or a
// negative value when it misses; `leave` gets where it last lies in it.
float SegmentEntersBox(const btVector3& a, const btVector3& d, const btVector3& lo, const btVector3& hi,
                       float* leave = nullptr) {
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return -1;
            continue;
        }
        float ta = (lo[i] - a[i]) / d[i], tb = (hi[i] - a[i]) / d[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return -1;
    }
    if (leave) *leave = t1;
    return t0;
}

// The triangles a sweep has met, by their place in the field's order (never negative): open
// addressing over a table kept from sweep to sweep, so that a sweep allocates nothing once the
// table has grown to the largest it needs.
class MetTriangles {
public:
    // False when the triangle was met before.
    bool Insert(long key) {
        if ((filled.size() + 1) * 2 > slots.size()) Grow();
        const size_t mask = slots.size() - 1;
        size_t at = Hash(key) & mask;
        while (slots[at] >= 0) {
            if (slots[at] == key) return false;
            at = (at + 1) & mask;
        }
        slots[at] = key;
        filled.push_back(at);
        return true;
    }
    void Clear() {
        for (size_t at : filled) slots[at] = -1;
        filled.clear();
    }

private:
    static size_t Hash(long key) { return static_cast<size_t>(key) * 0x9E3779B97F4A7C15ULL >> 20; }
    void Grow() {
        std::vector<long> keys;
        keys.reserve(filled.size());
        for (size_t at : filled) keys.push_back(slots[at]);
        slots.assign(std::max<size_t>(64, slots.size() * 2), -1);
        filled.clear();
        for (long k : keys) Insert(k);
    }
    std::vector<long> slots;
    std::vector<size_t> filled;
};

// Passes on to a convex sweep only the triangles its shape can come near, and works a sphere's
// touch on each out exactly. Bullet hands a sweep every triangle of the box around the whole
// path, each tested with a costly iterative cast; a long sweep across the grid (a flame jet,
// 1.2 m wide and 50 m long) meets thousands of cells of which a few dozen lie near the path. A
// triangle is left out only when its bounds, grown by the shape's bounding sphere, both margins
// and a safety gap, miss the path of the shape's origin: such a triangle cannot report a hit, so
// what the sweep finds is unchanged. For a nearest-hit sweep a triangle is also left out when the
// shape's origin only enters that grown box after the nearest hit so far: any hit on it would
// come later still, and be dropped.
class NearPathTriangles : public btTriangleCallback {
public:
    explicit NearPathTriangles(btTriangleConvexcastCallback& cast) : cast(cast), near(scratch.near) {
        scratch.met.Clear();
        near.clear();
        const btTransform toLocal = cast.m_triangleToWorld.inverse();
        from = toLocal * cast.m_convexShapeFrom.getOrigin();
        path = toLocal * cast.m_convexShapeTo.getOrigin() - from;
        // The bounding sphere comes from the shape's box, margin included, so it holds the shape
        // whichever way the sweep turns it.
        btVector3 centre;
        btScalar radius;
        cast.m_convexShape->getBoundingSphere(centre, radius);
        float extent = centre.length() + radius;
        // A sphere's box-made bound is 1.7 times its radius; its own radius is the exact reach.
        if (cast.m_convexShape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            extent = static_cast<const btSphereShape*>(cast.m_convexShape)->getRadius();
            // The sphere's centre comes within this of the triangle when their surfaces touch.
            touchRadius = extent + cast.m_triangleCollisionMargin - cast.m_allowedPenetration;
        }
        constexpr float kSafety = 0.1f;  // metres, far above any rounding
        reach = extent + cast.m_triangleCollisionMargin + std::max(btScalar(0), cast.m_allowedPenetration) + kSafety;
    }
    void processTriangle(btVector3* t, int partId, int triangleIndex) override {
        btVector3 lo = t[0], hi = t[0];
        lo.setMin(t[1]);
        lo.setMin(t[2]);
        hi.setMax(t[1]);
        hi.setMax(t[2]);
        const btVector3 grow(reach, reach, reach);
        float leave = 1;
        const float enter = SegmentEntersBox(from, path, lo - grow, hi + grow, &leave);
        if (enter < 0) return;
        if (!g_sweepClosest) {
            Test(t, partId, triangleIndex);
            return;
        }
        if (enter > *g_sweepClosest) return;
        // While inside that grown box the shape's origin must also come within reach of the
        // triangle's plane; the distance changes linearly, so both ends on one side beyond the
        // reach leave the triangle untouchable.
        const btVector3 normal = (t[1] - t[0]).cross(t[2] - t[0]);
        const btScalar area = normal.length();
        if (area > 1e-9f) {
            const btScalar d0 = normal.dot(from + path * enter - t[0]) / area;
            const btScalar d1 = normal.dot(from + path * leave - t[0]) / area;
            if ((d0 > reach && d1 > reach) || (d0 < -reach && d1 < -reach)) return;
        }
        // The field's own order: row by row, and within a row two triangles a cell.
        const long order = (static_cast<long>(triangleIndex) << 21) | partId;
        if (!scratch.met.Insert(order)) return;  // met again by an overlapping stretch
        near.push_back({enter, order, {t[0], t[1], t[2]}, partId, triangleIndex});
    }
    // A nearest-hit sweep hands the field its path stretch by stretch, nearest first, each as
    // the box around that stretch grown by the reach (and kept inside the box of the whole path,
    // so no cell comes in that the whole would not have handed over). A triangle whose grown box
    // the path enters in a stretch is met in that stretch at the latest, so once a stretch has
    // been handed over, every triangle the sweep could touch before its end has been met.
    int Stretches() const { return std::clamp(static_cast<int>(std::ceil(path.length() / 6.0f)), 1, 32); }
    void StretchBox(float t0, float t1, btVector3& lo, btVector3& hi) const {
        const btVector3 a = from + path * t0, b = from + path * t1;
        const btScalar slack = reach + 0.05f;  // the reach and room for rounding
        lo = a;
        lo.setMin(b);
        hi = a;
        hi.setMax(b);
        lo -= btVector3(slack, slack, slack);
        hi += btVector3(slack, slack, slack);
    }
    // The triangles met so far, tested nearest first up to `limit` along the path, and none
    // whose earliest possible contact lies beyond the best hit so far. Each carries its place in
    // the field's own order, by which the collector settles hits at equal distance, so the first
    // of them in that order wins, as it would unsorted.
    void TestNearestFirst(float limit) {
        std::sort(near.begin(), near.end(), [](const Held& a, const Held& b) {
            return a.enter < b.enter || (a.enter == b.enter && a.order < b.order);
        });
        size_t done = 0;
        for (; done < near.size(); ++done) {
            const Held& h = near[done];
            if (h.enter > *g_sweepClosest) {
                done = near.size();  // neither these nor the rest can come nearer
                break;
            }
            if (h.enter > limit) break;
            g_sweepTriangleOrder = h.order;
            Test(near[done].t, h.partId, h.triangleIndex);
        }
        g_sweepTriangleOrder = -1;
        near.erase(near.begin(), near.begin() + static_cast<long>(done));
    }

private:
    // The cast against one triangle: a sphere's worked out exactly, any other shape by Bullet's
    // iterative cast. Reported as Bullet reports its own, in world space.
    void Test(btVector3* t, int partId, int triangleIndex) {
        if (!(touchRadius > 0)) {
            cast.processTriangle(t, partId, triangleIndex);
            return;
        }
        SphereSweepHit touch;
        if (!SweepSphereTriangle(from, path, touchRadius, t, touch) || !(touch.fraction < cast.m_hitFraction)) return;
        const btVector3 point = touch.point + touch.normal * cast.m_triangleCollisionMargin;
        cast.reportHit(cast.m_triangleToWorld.getBasis() * touch.normal, cast.m_triangleToWorld * point,
                       touch.fraction, partId, triangleIndex);
    }
    struct Held {
        float enter;
        long order;
        btVector3 t[3];
        int partId, triangleIndex;
    };
    // A sweep's working lists, kept on the thread from one sweep to the next (no sweep runs
    // inside another).
    struct Scratch {
        std::vector<Held> near;
        MetTriangles met;
    };
    static thread_local Scratch scratch;
    btTriangleConvexcastCallback& cast;
    btVector3 from, path;
    btScalar reach = 0;
    btScalar touchRadius = 0;  // for a sphere; none for other shapes
    std::vector<Held>& near;
};

thread_local NearPathTriangles::Scratch NearPathTriangles::scratch;

// Bullet's height field with convex sweeps limited to the triangles near their path; contacts
// and rays go through unchanged.
class TerrainField : public btHeightfieldTerrainShape {
public:
    using btHeightfieldTerrainShape::btHeightfieldTerrainShape;
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override {
        if (auto* cast = dynamic_cast<btTriangleConvexcastCallback*>(callback)) {
            NearPathTriangles near(*cast);
            if (!g_sweepClosest) {
                btHeightfieldTerrainShape::processAllTriangles(&near, aabbMin, aabbMax);
                return;
            }
            const int n = near.Stretches();
            for (int k = 0; k < n; ++k) {
                const float t0 = static_cast<float>(k) / n, t1 = static_cast<float>(k + 1) / n;
                if (t0 > *g_sweepClosest) break;  // nothing still unmet can come nearer
                btVector3 lo, hi;
                near.StretchBox(t0, t1, lo, hi);
                lo.setMax(aabbMin);
                hi.setMin(aabbMax);
                if (lo.x() <= hi.x() && lo.y() <= hi.y() && lo.z() <= hi.z())
                    btHeightfieldTerrainShape::processAllTriangles(&near, lo, hi);
                near.TestNearestFirst(k + 1 == n ? 2.0f : t1);
            }
            return;
        }
        btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
    }
};

}  // namespace

bool PhysicsWorld::Impl::BuildShape(ColliderEntry& e, Vec3 scale) {
    Collider& c = *e.collider;
    const char* refused = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    switch (c.GetShape()) {
        case Collider::Shape::Box: {
            const Vec3 size = static_cast<BoxCollider&>(c).Size();
            if (Positive(size.x) && Positive(size.y) && Positive(size.z))
                shape = MakeBox(size * scale * 0.5f);
            else
                refused = "box size";
            break;
        }
        case Collider::Shape::Sphere: {
            const float r = static_cast<SphereCollider&>(c).Radius();
            if (Positive(r))
                shape = std::make_unique<btSphereShape>(r * std::max({scale.x, scale.y, scale.z}));
            else
                refused = "sphere radius";
            break;
        }
        case Collider::Shape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            if (Positive(cap.Radius()) && std::isfinite(cap.Height()))
                shape = MakeCapsule(cap, scale);
            else
                refused = "capsule radius";
            break;
        }
        case Collider::Shape::Mesh: {
            const auto& mesh = static_cast<MeshCollider&>(c).Mesh();
            if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
                refused = "mesh (empty)";
                break;
            }
            const bool wantField = static_cast<MeshCollider&>(c).UseHeightfield();
            if (e.mesh != mesh || e.heightfield != wantField) {
                const size_t n = mesh->vertices.size();
                bool ok = std::all_of(mesh->indices.begin(), mesh->indices.end(),
                                      [n](uint32_t i) { return i < n; }) &&
                          std::all_of(mesh->vertices.begin(), mesh->vertices.end(),
                                      [](Vec3 v) { return Finite(v); });
                if (!ok) {
                    refused = "mesh (index out of range or non-finite vertex)";
                    break;
                }
                e.shape = nullptr;
                e.ownShape.reset();
                e.meshBase.reset();
                e.meshArray.reset();
                e.heights.clear();
                e.heightfield = false;
                e.shapeOffset = Vec3(0);
                Grid grid;
                if (wantField && DetectGrid(*mesh, grid)) {
                    e.heights.reserve(n);
                    float lo = mesh->vertices[0].y, hi = lo;
                    for (const Vec3& p : mesh->vertices) {
                        e.heights.push_back(p.y);
                        lo = std::min(lo, p.y);
                        hi = std::max(hi, p.y);
                    }
                    // Bullet centres the field on its bounding box; the offset keeps the grid in place.
                    e.meshBase = std::make_unique<TerrainField>(
                        grid.columns, grid.rows, e.heights.data(), lo, hi, 1, false);
                    e.gridStep = grid.step;
                    e.shapeOffset = grid.origin + Vec3((grid.columns - 1) * grid.step.x * 0.5f, 0,
                                                       (grid.rows - 1) * grid.step.z * 0.5f);
                    e.shapeOffset.y = (lo + hi) * 0.5f;
                    e.heightfield = true;
                } else {
                    btIndexedMesh part;
                    part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
                    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
                    part.m_triangleIndexStride = 3 * sizeof(uint32_t);
                    part.m_numVertices = static_cast<int>(n);
                    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
                    part.m_vertexStride = sizeof(Vec3);
                    part.m_indexType = PHY_INTEGER;
                    part.m_vertexType = PHY_FLOAT;
                    e.meshArray = std::make_unique<btTriangleIndexVertexArray>();
                    e.meshArray->addIndexedMesh(part, PHY_INTEGER);
                    e.meshBase = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true, true);
                }
                e.mesh = mesh;
            }
            if (e.heightfield) {
                e.meshBase->setLocalScaling(ToBt(e.gridStep * scale));
                e.ownShape.reset();
                e.shape = e.meshBase.get();
            } else if (glm::all(glm::lessThan(glm::abs(scale - Vec3(1)), Vec3(1e-6f)))) {
                e.ownShape.reset();
                e.shape = e.meshBase.get();
            } else {
                e.ownShape = std::make_unique<btScaledBvhTriangleMeshShape>(
                    static_cast<btBvhTriangleMeshShape*>(e.meshBase.get()), ToBt(scale));
                e.shape = e.ownShape.get();
            }
            e.builtScale = scale;
            e.shape->setUserPointer(&e);
            return true;
        }
    }
    if (!shape) {
        Log::WarnOnce(std::string("physics.shape.") + refused, "physics: collider on '{}' refused: bad {}",
                      c.Object().Name(), refused);
        e.ownShape.reset();
        e.shape = nullptr;
        return false;
    }
    e.ownShape = std::move(shape);
    e.shape = e.ownShape.get();
    e.shape->setUserPointer(&e);
    e.builtScale = scale;
    return true;
}

}  // namespace eng
