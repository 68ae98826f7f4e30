/*
 * Answers ray casts, sphere sweeps, body sweeps and sphere overlaps against the Bullet world. A
 * query checks its input, calls Sync, then runs with a collector whose needsCollision filters
 * whole objects and whose addSingleResult resolves a hit to a collider, tests that collider's
 * layer and records it. Sphere sweeps go through SphereSweepWalk, which meets simple shapes with
 * an exact test and feeds the same kind of collector. Lists of hits come back sorted by distance.
 * Pairs set through IgnoreCollision are skipped by body sweeps, but not by rays, sphere sweeps or
 * overlaps.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/SphereSweepShapes.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

namespace physics_detail {
// Shares SphereCast's nearest hit so far, as a fraction of the path, with the terrain code. It
// points into a collector on the stack, so it is set for one sweep and then put back; being per
// thread, it does not mix sweeps on different threads.
thread_local const btScalar* g_sweepClosest = nullptr;
// The terrain triangle behind the hit now being reported, in the terrain's own order;
// NearestSweepCollector takes a negative value as no order.
thread_local long g_sweepTriangleOrder = -1;
}  // namespace physics_detail

using namespace physics_detail;

namespace {

// Reads Bullet's contact response flag rather than the collider, so it answers for the whole
// object.
bool IsTriggerObject(const btCollisionObject* o) {
    return !o->hasContactResponse();
}

// The object-level part of a query filter: triggers and layers.
bool Visible(const btBroadphaseProxy* proxy, QueryTriggers triggers, uint32_t mask) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (triggers == QueryTriggers::Ignore && IsTriggerObject(o)) return false;
    auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    // One shared bit is enough to pass. An object without a tag stays hidden from queries.
    return tag && (tag->layers & mask);
}

// Visible lets an object through when one of its layers matches, so the collider that was actually
// hit needs a test of its own.
bool OnLayers(const ColliderEntry& c, uint32_t mask) {
    return (LayerBit(c.collider->Layer()) & mask) != 0;
}

// The common precondition of the directional queries. The direction need not be a unit vector, but
// it must be longer than about 1e-6 (squared length above 1e-12), which keeps the later
// glm::normalize away from dividing by zero. NaN fails the finite tests. The warning key includes
// the kind of query, so a refused ray does not silence the warning for a refused sweep.
bool ValidDirection(Vec3 origin, Vec3 direction, float distance, const char* what) {
    if (Finite(origin) && Finite(direction) && std::isfinite(distance) && distance > 0 &&
        glm::dot(direction, direction) > 1e-12f)
        return true;
    Log::WarnOnce(std::string("physics.query.") + what,
                  "physics: {} refused (zero length, zero direction or non-finite input)", what);
    return false;
}

RaycastHit MakeHit(ColliderEntry& c, Vec3 point, Vec3 normal, float distance) {
    RaycastHit h;
    h.collider = c.collider;
    h.object = &c.collider->Object();
    h.point = point;
    h.normal = math::Normalized(normal);
    h.distance = distance;
    return h;
}

// std::sort is not stable, so hits at equal distance come in no promised order.
void SortByDistance(std::vector<RaycastHit>& hits) {
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Bullet casts rays against a scaled triangle tree in the unscaled mesh space and reports that
// space's normal; under non-uniform scale the true normal is the inverse-scaled one.
btVector3 FixScaledMeshNormal(const btCollisionObject* o, const btVector3& worldNormal) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) return worldNormal;
    const btMatrix3x3& basis = o->getWorldTransform().getBasis();
    // The transposed rotation takes the normal into the object's space, where it is divided by the
    // scale. With scale (2, 1, 1), a normal along (1, 1, 0) becomes (0.5, 1, 0) before it is
    // normalised and rotated back.
    const btVector3 local = basis.transpose() * worldNormal / shape->getLocalScaling();
    return basis * local.normalized();
}

// Works in two modes. With `all` null it keeps the nearest hit and shortens the ray to it; with a
// list it records the hits and leaves the ray at full length. The list is not reduced to one hit
// per collider, so a mesh crossed at two triangles can appear twice.
struct RayCollector : btCollisionWorld::RayResultCallback {
    RayCollector(const PhysicsWorld::Impl& world, Vec3 from, Vec3 dir, float length, QueryTriggers triggers,
                 uint32_t mask, std::vector<RaycastHit>* all)
        : world(world), from(from), dir(dir), length(length), triggers(triggers), mask(mask), all(all) {
        // Selects Bullet's GJK cast for rays against convex shapes, in place of its faster but
        // approximate default.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!RayResultCallback::needsCollision(proxy) || !Visible(proxy, triggers, mask)) return false;
        if (!skip) return true;
        auto* tag = static_cast<const ObjectTag*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
        // Compares the body, not the collider, so a ray started inside a body passes through all
        // of that body's parts.
        return !tag || tag->body != skip;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound this index names the child that was hit; -1 stands for a hit without
        // shape information.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* c = world.Resolve(r.m_collisionObject, child);
        // Returning the current limit drops the hit without shortening the ray, so a collider
        // behind a filtered part is still found.
        if (!c || !OnLayers(*c, mask)) return m_closestHitFraction;
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The ray ends at `length` along a unit direction, so a fraction of 0.25 on a 40 m ray is
        // a hit at 10 m.
        const float d = r.m_hitFraction * length;
        RaycastHit hit = MakeHit(*c, from + dir * d, ToVec(FixScaledMeshNormal(r.m_collisionObject, n)), d);
        if (all) {
            all->push_back(hit);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        // hasHit() tests this pointer; without it Raycast would report a miss.
        m_collisionObject = r.m_collisionObject;
        nearest = hit;
        return r.m_hitFraction;
    }
    const PhysicsWorld::Impl& world;
    Vec3 from, dir;
    float length;
    QueryTriggers triggers;
    uint32_t mask;
    std::vector<RaycastHit>* all;
    const BodyEntry* skip = nullptr;
    RaycastHit nearest;
};

// Collects the nearest hit of each collider met by a convex shape moving in a straight line.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
    SweepCollector(const PhysicsWorld::Impl& world, float length, QueryTriggers triggers, uint32_t mask)
        : world(world), length(length), triggers(triggers), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy) || !Visible(proxy, triggers, mask)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // A body starts its sweep inside its own shapes, so without this test it would hit itself
        // at once.
        if (self) {
            auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
            if (tag && tag->body == self) return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* c = world.Resolve(r.m_hitCollisionObject, child);
        if (!c || !OnLayers(*c, mask)) return m_closestHitFraction;
        // Ignored pairs are colliders, not bodies, so they can be tested only now that the part is
        // resolved.
        if (mover && world.ignored.count(OrderedPair(mover, c->collider))) return m_closestHitFraction;
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit = MakeHit(*c, ToVec(r.m_hitPointLocal), ToVec(n), r.m_hitFraction * length);
        // `index` remembers each collider's slot in `hits`. A first hit takes the next slot; a
        // later one replaces it only when nearer, so hits at 5 m, 3 m and 4 m leave the one at 3
        // m.
        auto [it, fresh] = index.try_emplace(c->collider, hits.size());
        if (fresh)
            hits.push_back(hit);
        else if (hit.distance < hits[it->second].distance)
            hits[it->second] = hit;
        // The limit is left unchanged on purpose: lowering it would hide the colliders farther
        // along the path.
        return m_closestHitFraction;
    }
    const PhysicsWorld::Impl& world;
    float length;
    QueryTriggers triggers;
    uint32_t mask;
    const BodyEntry* self = nullptr;
    const Collider* mover = nullptr;  // the collider being swept, for pair ignores
    std::vector<RaycastHit> hits;
    std::unordered_map<const Collider*, size_t> index;
};

// Keeps only the nearest hit of a sphere moving in a straight line, with the filters of
// SweepCollector. Each accepted hit lowers the fraction Bullet compares later hits against, so
// nothing farther is reported, and the terrain skips the triangles beyond it. Of hits at the
// same distance the first met is kept, as SphereCastAll's per-collider nearest does.
struct NearestSweepCollector : btCollisionWorld::ConvexResultCallback {
    NearestSweepCollector(const PhysicsWorld::Impl& world, float length, QueryTriggers triggers, uint32_t mask)
        : world(world), length(length), triggers(triggers), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ConvexResultCallback::needsCollision(proxy) && Visible(proxy, triggers, mask);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* c = world.Resolve(r.m_hitCollisionObject, child);
        if (!c || !OnLayers(*c, mask)) return m_closestHitFraction;
        const float d = r.m_hitFraction * length;
        const long order = g_sweepTriangleOrder;
        // Makes the result independent of the order in which the terrain's triangles are visited:
        // if triangles 7 and 4 are hit at the same distance, 4 is kept whichever comes first. On a
        // tie between different colliders the one already held stays.
        if (found && !(d < nearest.distance)) {
            // At the same distance only an earlier triangle of the same terrain takes over.
            const bool earlier = d == nearest.distance && order >= 0 && nearestOrder >= 0 &&
                                 order < nearestOrder && c->collider == nearest.collider;
            if (!earlier) return m_closestHitFraction;
        }
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        nearest = MakeHit(*c, ToVec(r.m_hitPointLocal), ToVec(n), d);
        found = true;
        nearestOrder = order;
        // Two slightly different fractions can round to the same distance, so an earlier triangle
        // may take over with a larger fraction; min keeps the limit from rising then.
        m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
        return m_closestHitFraction;
    }
    const PhysicsWorld::Impl& world;
    float length;
    QueryTriggers triggers;
    uint32_t mask;
    bool found = false;
    long nearestOrder = -1;  // the terrain triangle of the nearest hit, in the terrain's order
    RaycastHit nearest;
};

// Walks the broadphase along a sphere's path the way Bullet's own convex sweep does, in the same
// order and with the same early stop, but meets boxes, spheres and capsules (standalone or parts
// of a body) with the exact sweep instead of Bullet's iterative cast. Every other shape, and a
// body holding any other kind of part, goes to Bullet unchanged. As in Bullet, a hit is reported
// only when nearer than the nearest the collector has accepted so far.
class SphereSweepWalk : public btBroadphaseRayCallback {
public:
    SphereSweepWalk(const btSphereShape& sphere, const btVector3& from, const btVector3& to,
                    btCollisionWorld::ConvexResultCallback& result)
        : sphere(sphere),
          from(btQuaternion::getIdentity(), from),
          to(btQuaternion::getIdentity(), to),
          result(result) {
        // The two ends must differ, since the path is normalised next.
        const btVector3 path = to - from;
        const btVector3 dir = path.normalized();
        for (int i = 0; i < 3; ++i) {
            // The broadphase's box test multiplies by these inverses, and a zero component gets a
            // huge value instead of a division by zero. Direction (0, 0, −1) gives two huge values
            // and −1, with signs 0, 0 and 1.
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The path's full length, because `dir` is its unit vector; the walk looks no farther than
        // this.
        m_lambda_max = dir.dot(path);
    }
    // Runs the walk over the world's broadphase.
    void Run(btCollisionWorld& world) {
        btVector3 lo, hi;  // the sphere's box about its centre, as Bullet widens the path by it
        sphere.getAabb(btTransform::getIdentity(), lo, hi);
        world.getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), *this, lo, hi);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == btScalar(0)) return false;  // nothing can come nearer
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Returning true passes over this object and goes on with the walk.
        if (!result.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (SphereSweepHandles(*shape)) {
            Sweep(*object, *shape, pose, -1);
        } else if (shape->isCompound() && AllHandled(*static_cast<const btCompoundShape*>(shape))) {
            // Each part is swept at its own world pose, the body's pose times the child's local
            // one. The child index goes along so that the collector can resolve the part to its
            // collider.
            const auto& compound = *static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                Sweep(*object, *compound.getChildShape(i), pose * compound.getChildTransform(i), i);
        } else {
            // The final 0 is the penetration Bullet may allow, the same as SweepBody passes.
            btCollisionWorld::objectQuerySingle(&sphere, from, to, object, shape, pose, result, 0);
        }
        return true;
    }

private:
    // A single part of another kind sends the whole compound to Bullet, so no body is swept partly
    // by each method. An empty compound passes and simply has nothing to sweep.
    static bool AllHandled(const btCompoundShape& compound) {
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (!SphereSweepHandles(*compound.getChildShape(i))) return false;
        return true;
    }
    void Sweep(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
               int child) {
        SphereSweepHit hit;
        if (!SweepSphereAgainst(from.getOrigin(), to.getOrigin(), sphere.getRadius(), shape, pose, hit))
            return;
        // The comparison is strict, so a tie with the present limit is dropped. The limit starts
        // at 1, which means that a sphere touching something exactly at the end of its path has
        // not hit it.
        if (!(hit.fraction < result.m_closestHitFraction)) return;
        btCollisionWorld::LocalShapeInfo part;
        part.m_shapePart = -1;
        part.m_triangleIndex = child;
        // Shape information is passed for compound parts alone; a standalone shape sends null,
        // which the collector reads as child -1. `part` is on the stack and needs to last only
        // until addSingleResult returns.
        btCollisionWorld::LocalConvexResult r(&object, child >= 0 ? &part : nullptr, hit.normal, hit.point,
                                              hit.fraction);
        result.addSingleResult(r, true);
    }

    const btSphereShape& sphere;
    const btTransform from, to;
    btCollisionWorld::ConvexResultCallback& result;
};

// Lists the colliders that touch the probe. Bullet may report several points for one collider, so
// `seen` admits it once while `found` keeps the order of first contact.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const PhysicsWorld::Impl& world, const btCollisionObject* probe, QueryTriggers triggers,
                     uint32_t mask)
        : world(world), probe(probe), triggers(triggers), mask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ContactResultCallback::needsCollision(proxy) && Visible(proxy, triggers, mask);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points that are close but apart; a gap of up to 0.0001 still counts
        // as touching.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe can arrive on either side of the pair.
        const btCollisionObjectWrapper* other = a->getCollisionObject() == probe ? b : a;
        auto* tag = static_cast<const ObjectTag*>(other->getCollisionObject()->getUserPointer());
        ColliderEntry* c = nullptr;
        // A standalone object names its collider in its tag. For a compound, the wrapper's shape
        // is the child being tested, and that shape's user pointer leads to the entry.
        if (tag && tag->collider)
            c = tag->collider;
        else
            c = static_cast<ColliderEntry*>(other->getCollisionShape()->getUserPointer());
        if (c && OnLayers(*c, mask) && seen.insert(c->collider).second) found.push_back(c->collider);
        return 0;
    }
    const PhysicsWorld::Impl& world;
    const btCollisionObject* probe;
    QueryTriggers triggers;
    uint32_t mask;
    std::unordered_set<const Collider*> seen;
    std::vector<Collider*> found;
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           QueryTriggers triggers, uint32_t layerMask) {
    if (!ValidDirection(origin, direction, maxDistance, "ray")) return false;
    impl->Sync();
    const Vec3 dir = glm::normalize(direction);
    RayCollector cb(*impl, origin, dir, maxDistance, triggers, layerMask, nullptr);
    impl->world.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb);
    // On a miss, as on a refused ray, `hit` keeps what the caller had in it.
    if (!cb.hasHit()) return false;
    hit = cb.nearest;
    return true;
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                             QueryTriggers triggers, uint32_t layerMask, const RigidBody* skip) {
    // Cleared before the checks, so that a refused ray does not leave the previous hits behind.
    hits.clear();
    if (!ValidDirection(origin, direction, maxDistance, "ray")) return 0;
    impl->Sync();
    const Vec3 dir = glm::normalize(direction);
    RayCollector cb(*impl, origin, dir, maxDistance, triggers, layerMask, &hits);
    // A body without an entry leaves cb.skip null, and then nothing is skipped.
    if (skip) cb.skip = skip->entry;
    impl->world.rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), cb);
    SortByDistance(hits);
    return static_cast<int>(hits.size());
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 QueryTriggers triggers, uint32_t layerMask) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, maxDistance, hits, triggers, layerMask);
    return hits;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, QueryTriggers triggers,
                                                    uint32_t layerMask) {
    if (!ValidDirection(origin, direction, maxDistance, "sphere cast")) return {};
    // Written as a negated condition so that NaN is refused along with zero, negative and infinite
    // radii.
    if (!(std::isfinite(radius) && radius > 0)) {
        Log::WarnOnce("physics.query.radius", "physics: sphere cast with a non-positive radius refused");
        return {};
    }
    impl->Sync();
    const Vec3 dir = glm::normalize(direction);
    btSphereShape sphere(radius);
    SweepCollector cb(*impl, maxDistance, triggers, layerMask);
    SphereSweepWalk(sphere, ToBt(origin), ToBt(origin + dir * maxDistance), cb).Run(impl->world);
    SortByDistance(cb.hits);
    // `hits` is a member of a local, so returning it without std::move would copy the list.
    return std::move(cb.hits);
}

// Finds the nearest hit alone. Unlike SphereCastAll it lowers the limit as it goes, which spares
// work beyond the best hit; on a miss `hit` is left untouched.
bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                              QueryTriggers triggers, uint32_t layerMask) {
    if (!ValidDirection(origin, direction, maxDistance, "sphere cast")) return false;
    if (!(std::isfinite(radius) && radius > 0)) {
        Log::WarnOnce("physics.query.radius", "physics: sphere cast with a non-positive radius refused");
        return false;
    }
    impl->Sync();
    const Vec3 dir = glm::normalize(direction);
    btSphereShape sphere(radius);
    NearestSweepCollector cb(*impl, maxDistance, triggers, layerMask);
    struct Publish {  // the terrain's view of the nearest hit so far, for this sweep only
        explicit Publish(const btScalar* closest) : previous(g_sweepClosest) { g_sweepClosest = closest; }
        // `publish` is declared after `cb` and so destroyed before it, on the early return too;
        // the shared pointer therefore never outlives the fraction it points to.
        ~Publish() { g_sweepClosest = previous; }
        const btScalar* previous;
    } publish(&cb.m_closestHitFraction);
    SphereSweepWalk(sphere, ToBt(origin), ToBt(origin + dir * maxDistance), cb).Run(impl->world);
    if (!cb.found) return false;
    hit = cb.nearest;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, QueryTriggers triggers,
                                                   uint32_t layerMask) {
    if (!Finite(center) || !(std::isfinite(radius) && radius > 0)) {
        Log::WarnOnce("physics.query.overlap",
                      "physics: sphere overlap refused (non-finite centre or bad radius)");
        return {};
    }
    impl->Sync();
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest takes it directly, so it needs no tag.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector cb(*impl, &probe, triggers, layerMask);
    impl->world.contactTest(&probe, cb);
    return std::move(cb.found);
}

// Moves each convex part of the body along a straight line from its present pose and returns, for
// each other collider met, the nearest hit of any part. The number returned is the size of `hits`,
// 0 when the input is refused or the body is not in the world.
int PhysicsWorld::SweepBody(RigidBody& rb, Vec3 direction, float distance, std::vector<RaycastHit>& hits,
                            QueryTriggers triggers, uint32_t layerMask) {
    hits.clear();
    BodyEntry* b = rb.entry;
    if (!ValidDirection(Vec3(0), direction, distance, "body sweep") || !b || !b->inWorld) return 0;
    impl->Sync();
    if (!b->compound) return 0;
    const Vec3 dir = glm::normalize(direction);
    const btVector3 offset = ToBt(dir * distance);
    const btTransform frame = b->body->getWorldTransform();
    SweepCollector cb(*impl, distance, triggers, layerMask);
    cb.self = b;

    // Cheap first: when nothing else's bounds touch the box the whole body sweeps through, no
    // convex sweep can hit anything (the common case of a tank in the open).
    struct AnyNear : btBroadphaseAabbCallback {
        explicit AnyNear(const SweepCollector& sweep) : sweep(sweep) {}
        bool process(const btBroadphaseProxy* proxy) override {
            // Uses the collector's own filter, so the body itself, unwanted layers and ignored
            // triggers do not count as near. Bullet's signature there takes a non-const proxy,
            // hence the cast.
            if (sweep.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) found = true;
            return !found;  // stop at the first
        }
        const SweepCollector& sweep;
        bool found = false;
    };
    btVector3 lo, hi;
    b->compound->getAabb(frame, lo, hi);
    btVector3 sweptLo = lo, sweptHi = hi;
    // Joins the boxes at both ends. On one axis, a box from 0 to 2 moved by 5 gives 0 to 7, and
    // moved by −5 gives −5 to 2.
    sweptLo.setMin(lo + offset);
    sweptHi.setMax(hi + offset);
    AnyNear near(cb);
    impl->world.getBroadphase()->aabbTest(sweptLo, sweptHi, near);
    if (!near.found) return 0;

    // The same test per part: a tank's track often has nothing beside it when its hull does. A
    // part's box at both ends holds its whole path (the part does not turn), and a millimetre
    // more covers rounding, so a part skipped here is one Bullet would have found nothing for.
    const btVector3 slack(1e-3f, 1e-3f, 1e-3f);
    for (ColliderEntry* m : b->members) {
        // The start pose below comes from childLocal, so members that do not sit in the compound
        // are passed over.
        if (m->Standalone() || m->childIndex < 0) continue;
        auto* convex = dynamic_cast<btConvexShape*>(m->shape);
        // Bullet can sweep only convex shapes, so a triangle mesh part adds no hits.
        if (!convex) continue;
        const btTransform from = frame * m->childLocal;
        btTransform to = from;
        to.setOrigin(from.getOrigin() + offset);
        // With a single member the whole-body test above has already answered this.
        if (b->members.size() > 1) {
            btVector3 partLo, partHi, endLo, endHi;
            convex->getAabb(from, partLo, partHi);
            convex->getAabb(to, endLo, endHi);
            partLo.setMin(endLo);
            partHi.setMax(endHi);
            AnyNear partNear(cb);
            impl->world.getBroadphase()->aabbTest(partLo - slack, partHi + slack, partNear);
            if (!partNear.found) continue;
        }
        // Set for each part, because pair ignores depend on which collider is moving. The
        // collector itself is shared: if the hull meets a wall at 3 m and a track meets it at 2 m,
        // the 2 m hit is kept.
        cb.mover = m->collider;
        impl->world.convexSweepTest(convex, from, to, cb, 0);
    }
    hits = std::move(cb.hits);
    SortByDistance(hits);
    return static_cast<int>(hits.size());
}

Bounds PhysicsWorld::ColliderBounds(const Collider& c) {
    const ColliderEntry* e = c.entry;
    // Outside the world the answer is an empty box at the object's position.
    if (!e || !e->inWorld || !e->shape) {
        const Vec3 p = c.GetTransform().Position();
        return Bounds{p, p};
    }
    impl->Sync();
    btVector3 lo, hi;
    // A collider with its own Bullet object is measured there; a part of a body is placed by the
    // body's pose times its local one.
    if (e->object)
        e->object->getCollisionShape()->getAabb(e->object->getWorldTransform(), lo, hi);
    else
        e->shape->getAabb(e->body->body->getWorldTransform() * e->childLocal, lo, hi);
    return Bounds{ToVec(lo), ToVec(hi)};
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    // The ordered key is the same for (a, b) and (b, a), so callers may name the pair either way
    // round.
    const auto key = OrderedPair(&a, &b);
    if (ignore) {
        if (!a.entry || !b.entry) return;  // only colliders in the world can be paired
        impl->ignored.insert(key);
    } else {
        // Lifting an ignore needs no entries, so it also works after a collider has left the
        // world.
        impl->ignored.erase(key);
    }
    impl->ignoresDirty = true;
}

bool PhysicsWorld::IsIgnoring(const Collider& a, const Collider& b) const {
    return impl->ignored.count(OrderedPair(&a, &b)) > 0;
}

}  // namespace eng
