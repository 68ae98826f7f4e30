#pragma once

// Private to the physics layer: the Bullet world behind PhysicsWorld.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/Entries.h"

namespace eng {

namespace physics_detail {

// Bullet's world with a cheaper box pass. Each step Bullet recomputes the broadphase box of every
// object, though a standalone object (a static collider, a trigger) moves only when Sync moves
// it, and Sync hands the broadphase its new box there and then. Here only the bodies' boxes are
// recomputed; left alone, the standalone objects are soon filed by the broadphase among those that
// stay put, which it no longer revisits every step.
class BulletWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
};

// While a nearest-hit sweep runs on this thread, the fraction of the nearest hit accepted so far
// (null otherwise). The terrain reads it to skip the triangles that cannot come nearer.
extern thread_local const btScalar* g_sweepClosest;
// While the terrain hands such a sweep one of its triangles, that triangle's place in the
// terrain's own order (-1 otherwise): of two terrain hits at the same distance the earlier wins.
extern thread_local long g_sweepTriangleOrder;

}  // namespace physics_detail

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
    explicit Impl(PhysicsWorld& owner);
    ~Impl() override;

    // Broadphase filter: collision groups, ignored pairs and a body against its own parts.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

    // Re-reads every transform that changed since the last look: every body's, and those of the
    // colliders on the moved list.
    void Sync();
    void SyncBody(physics_detail::BodyEntry& b);
    void SyncStandalone(physics_detail::ColliderEntry& c);
    // Applies the collider-pair ignores to the Bullet objects, when they changed.
    void ApplyIgnores();

    physics_detail::BodyEntry* FindBodyFor(const Collider& c) const;
    // Builds the collider's shape for its current scale; false when refused.
    bool BuildShape(physics_detail::ColliderEntry& c, Vec3 scale);
    btTransform ColliderWorld(const physics_detail::ColliderEntry& c) const;
    btTransform BodyFrame(const physics_detail::BodyEntry& b) const;
    // The collider hit in `object`; childIndex is the compound child for a body's object.
    physics_detail::ColliderEntry* Resolve(const btCollisionObject* object, int childIndex) const;

    void Attach(physics_detail::ColliderEntry& c);  // into its body or as a standalone object
    void Detach(physics_detail::ColliderEntry& c);
    void RebuildBody(physics_detail::BodyEntry& b);  // compound, mass properties, flags
    void RemoveBodyObject(physics_detail::BodyEntry& b);
    void ConfigureBody(physics_detail::BodyEntry& b);
    void WriteBack(physics_detail::BodyEntry& b, const btTransform& frame);
    void DispatchContacts();
    // Wakes the sleeping bodies around a static object that moves or goes away.
    void WakeAround(const btCollisionObject& object);
    void Step(float dt);

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::BulletWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<physics_detail::ColliderEntry>> colliders;
    std::vector<std::unique_ptr<physics_detail::BodyEntry>> bodies;
    // Colliders whose transform changed since Sync last looked (each once), and Sync's copy.
    std::vector<physics_detail::ColliderEntry*> moved, movedNow;

    using ColliderPair = std::pair<const Collider*, const Collider*>;  // ordered by address
    std::set<ColliderPair> ignored;
    std::set<std::pair<const btCollisionObject*, const btCollisionObject*>> ignoredObjects;
    bool ignoresDirty = false;
    uint64_t syncedChanges = ~0ull;
};

inline PhysicsWorld::Impl::ColliderPair OrderedPair(const Collider* a, const Collider* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

}  // namespace eng
