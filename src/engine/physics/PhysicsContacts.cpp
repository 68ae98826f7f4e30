/*
 * Turns Bullet's contact manifolds into OnContact calls, in two passes. The first reads the
 * manifolds, groups their points by collider pair and queues a delivery for each listening object
 * on both sides. The second calls the handlers, once the manifolds are no longer being read, so a
 * handler may change the world.
 */
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

using namespace physics_detail;

namespace {

// Points further apart than this are Bullet's look-ahead (speculative) points, not contacts.
constexpr float kTouching = 0.01f;

// One pair of colliders within a manifold. A manifold joins two Bullet objects, and a body with
// several colliders can touch through several pairs there.
struct PairPoints {
    ColliderEntry* a;
    ColliderEntry* b;
    std::vector<ContactPoint> onB;  // seen by A: points on B, normals from B toward A
    std::vector<ContactPoint> onA;  // seen by B
};

// A contact waiting for its receiver. It holds Refs because an earlier handler may destroy what it
// names.
struct Delivery {
    Ref<SceneObject> receiver;
    Ref<Collider> own, other;
    Ref<SceneObject> otherObject;
    Vec3 relativeVelocity;
    std::vector<ContactPoint> points;
};

// Linear velocity only, so spin is not counted; an object that is not a rigid body counts as
// still.
Vec3 VelocityOf(const btCollisionObject* o) {
    const btRigidBody* body = btRigidBody::upcast(o);
    return body ? ToVec(body->getLinearVelocity()) : Vec3(0);
}

// The objects told about a collider's contacts: the body's object (or the static collider's own
// object) and, for a child collider, the child's object too.
void Receivers(const ColliderEntry& c, SceneObject* out[2]) {
    SceneObject* self = &c.collider->Object();
    SceneObject* main = c.body ? &c.body->rb->Object() : self;
    out[0] = main;
    // Null when both are the same object, which would otherwise be told twice.
    out[1] = main == self ? nullptr : self;
}

// Objects whose only components are colliders and bodies have nobody to tell.
bool Listens(const SceneObject& o) {
    for (const auto& c : o.Components())
        if (!dynamic_cast<const Collider*>(c.get()) && !dynamic_cast<const RigidBody*>(c.get())) return true;
    return false;
}

void Queue(std::vector<Delivery>& out, const ColliderEntry& own, const ColliderEntry& other,
           Vec3 relativeVelocity, const std::vector<ContactPoint>& points) {
    SceneObject* receivers[2];
    Receivers(own, receivers);
    for (SceneObject* r : receivers) {
        if (!r || !Listens(*r)) continue;
        out.push_back(
            Delivery{r, own.collider, other.collider, &other.collider->Object(), relativeVelocity, points});
    }
}

}  // namespace

void PhysicsWorld::Impl::DispatchContacts() {
    std::vector<Delivery> deliveries;
    std::vector<PairPoints> pairs;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        pairs.clear();
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // A gap of 0.005 counts as touching and 0.02 does not; overlapping points have a
            // negative distance and pass.
            if (p.getDistance() > kTouching) continue;
            ColliderEntry* ca = Resolve(oa, p.m_index0);
            ColliderEntry* cb = Resolve(ob, p.m_index1);
            if (!ca || !cb) continue;
            auto it = std::find_if(pairs.begin(), pairs.end(),
                                   [&](const PairPoints& q) { return q.a == ca && q.b == cb; });
            if (it == pairs.end()) {
                pairs.push_back(PairPoints{ca, cb, {}, {}});
                // push_back may have moved the storage, so the iterator is taken afresh.
                it = pairs.end() - 1;
            }
            const Vec3 normal = ToVec(p.m_normalWorldOnB);
            it->onB.push_back(ContactPoint{ToVec(p.getPositionWorldOnB()), normal});
            it->onA.push_back(ContactPoint{ToVec(p.getPositionWorldOnA()), -normal});
        }
        // A's velocity as seen from B: with A at 5 and B at 2 along an axis, A's side is told 3
        // and B's side −3.
        const Vec3 relative = VelocityOf(oa) - VelocityOf(ob);
        for (const PairPoints& q : pairs) {
            Queue(deliveries, *q.a, *q.b, relative, q.onB);
            Queue(deliveries, *q.b, *q.a, -relative, q.onA);
        }
    }
    // Handlers may destroy anything, so every target is checked again just before its call.
    std::vector<Ref<Component>> targets;
    for (Delivery& d : deliveries) {
        SceneObject* receiver = d.receiver.Get();
        if (!receiver || !receiver->ActiveInHierarchy()) continue;
        Contact contact;
        contact.other = d.otherObject.Get();
        contact.ownCollider = d.own.Get();
        contact.otherCollider = d.other.Get();
        contact.relativeVelocity = d.relativeVelocity;
        contact.points = std::move(d.points);
        targets.clear();
        // Copied as Refs first, because a handler that adds or removes components would upset a
        // loop over the live list.
        for (const auto& c : receiver->Components()) targets.emplace_back(c.get());
        for (const Ref<Component>& t : targets)
            if (Component* c = t.Get(); c && c->IsActiveAndEnabled()) c->OnContact(contact);
    }
}

}  // namespace eng
