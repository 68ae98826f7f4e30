/*
 * Mirrors scene colliders and rigid bodies into a Bullet dynamics world and copies simulated poses
 * back to the scene. A collider without a body, a trigger or a mesh gets its own static collision
 * object, while other colliders become child shapes of the nearest body above them. Attach, Detach
 * and RebuildBody keep that arrangement, and Sync carries transform edits over by comparing stored
 * version numbers. A step syncs, applies ignored pairs, takes over requested targets, simulates,
 * writes poses back and then dispatches contacts. Between steps, FrameEnd shows blended poses
 * without touching Bullet's own.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng {

using namespace physics_detail;

// Impl's constructor reads the owner's gravity, so that member must already be initialized when
// impl is made.
PhysicsWorld::PhysicsWorld(Scene& scene) : SceneSystem(scene), impl(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Objects normally leave before the systems; anything still registered is cut loose here.
    for (auto& c : impl->colliders) c->collider->entry = nullptr;
    // The components outlive their entries here. A null entry makes later removals return early
    // instead of following a dangling pointer.
    for (auto& b : impl->bodies) b->rb->entry = nullptr;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& owner) : owner(owner) {
    world.setGravity(ToBt(owner.gravity));
    // With a callback installed, Bullet asks it instead of doing its own group and mask test, so
    // needBroadphaseCollision has to repeat that test.
    world.getPairCache()->setOverlapFilterCallback(this);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet holds raw pointers to these objects, so they leave the world before the entries that
    // own them are destroyed.
    for (auto& c : colliders)
        if (c->object && c->inWorld) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    world.getPairCache()->setOverlapFilterCallback(nullptr);
}

void PhysicsWorld::SetGravity(Vec3 g) {
    // A refused value leaves the previous gravity in force. One NaN here would spread into the
    // velocity of every falling body.
    if (!Finite(g)) {
        Log::WarnOnce("physics.gravity", "physics: refused a non-finite gravity");
        return;
    }
    gravity = g;
    impl->world.setGravity(ToBt(g));
    // Bullet passes a new world gravity on to active bodies only, so sleeping ones are given it
    // here. Bodies outside the world pick it up in ConfigureBody.
    for (auto& b : impl->bodies)
        if (b->inWorld && b->rb->UseGravity()) b->body->setGravity(ToBt(g));
}

// Scans the list on each call. Colliders refused for their scale or pose are registered but not
// counted.
int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(std::count_if(impl->colliders.begin(), impl->colliders.end(),
                                          [](const auto& c) { return c->inWorld; }));
}

// Unlike ColliderCount, this includes bodies that are registered but currently out of the world.
int PhysicsWorld::BodyCount() const {
    return static_cast<int>(impl->bodies.size());
}

bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    auto* ta = static_cast<const ObjectTag*>(oa->getUserPointer());
    auto* tb = static_cast<const ObjectTag*>(ob->getUserPointer());
    // A trigger or mesh below a body has its own Bullet object but carries the same body in its
    // tag. Without this test a body would collide with its own parts.
    if (ta && tb && ta->body && ta->body == tb->body) return false;
    // Pairs are stored with the lower address first, as ApplyIgnores inserts them, so one lookup
    // covers both orders.
    if (!ignoredObjects.empty() &&
        ignoredObjects.count(oa < ob ? std::make_pair(oa, ob) : std::make_pair(ob, oa)))
        return false;
    return true;
}

// ---- transforms ------------------------------------------------------------------------------

btTransform PhysicsWorld::Impl::ColliderWorld(const ColliderEntry& c) const {
    // The centre is scaled, then rotated, then moved: position (1,0,0), scale 2, centre (0,1,0),
    // no rotation and no shape offset give the origin (1,2,0). The result carries no scale,
    // because the shape is built at its scaled size.
    const Transform& t = *c.transform;
    const Quat rot = t.Rotation();
    return ToBt(t.Position() + rot * (t.LossyScale() * (c.collider->Center() + c.shapeOffset)), rot);
}

btTransform PhysicsWorld::Impl::BodyFrame(const BodyEntry& b) const {
    // Bullet takes a body's origin as its centre of mass, so the frame sits there and not at the
    // object's position. WriteBack and BodyPose subtract the same term to get back.
    const Transform& t = *b.transform;
    const Quat rot = t.Rotation();
    return ToBt(t.Position() + rot * (t.LossyScale() * b.rb->CenterOfMass()), rot);
}

BodyEntry* PhysicsWorld::Impl::FindBodyFor(const Collider& c) const {
    // Starts at the collider's own object and climbs, so the nearest body wins. Destroyed or
    // unregistered bodies are passed over, which lets RemoveBody hand its colliders to a body
    // further up by clearing the entry first.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        for (const auto& comp : t->Object().Components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && !rb->Destroyed() && rb->entry)
                return rb->entry;
    return nullptr;
}

ColliderEntry* PhysicsWorld::Impl::Resolve(const btCollisionObject* object, int childIndex) const {
    auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body || !tag->body->compound) return nullptr;
    // With a direct shape the body has no compound in use, so the child index means nothing and
    // the single collider is the answer.
    if (tag->body->direct) return tag->body->direct;
    const btCompoundShape& compound = *tag->body->compound;
    if (childIndex < 0 || childIndex >= compound.getNumChildShapes()) return nullptr;
    // RebuildBody stores the entry in each child shape's user pointer.
    return static_cast<ColliderEntry*>(compound.getChildShape(childIndex)->getUserPointer());
}

// Each axis is tested by size, so a mirrored scale such as (-1,1,1) passes while (1,0,1) is
// refused.
static bool UsableScale(Vec3 s) {
    return Finite(s) && std::abs(s.x) > 1e-6f && std::abs(s.y) > 1e-6f && std::abs(s.z) > 1e-6f;
}

// Visits non-static bodies only, which spares the static scenery a walk each step. In return,
// whoever moves a static object must call updateSingleAabb for it, as SyncStandalone does.
void physics_detail::BulletWorld::updateAabbs() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (m_forceUpdateAllAabbs || body->isActive()) updateSingleAabb(body);
    }
}

void PhysicsWorld::Impl::Sync() {
    // The global change count gives a cheap way out when no transform has changed since the last
    // sync.
    if (Transform::ChangeCount() == syncedChanges) return;
    // Bodies go first: a member that left its body is reattached here with its new version, so the
    // collider pass below finds nothing left to do for it.
    for (size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i]);
    // Of the colliders, only those whose transform changed can need anything (the static scenery
    // never does). They are taken in the order of the collider list, as a walk over every collider
    // would meet them, so that the world is changed in the same order whichever moved first.
    if (!moved.empty()) {
        // Swapping leaves an empty list to collect any change reported while this batch is
        // handled, and keeps both buffers for reuse.
        movedNow.swap(moved);
        std::sort(movedNow.begin(), movedNow.end(),
                  [](const ColliderEntry* a, const ColliderEntry* b) { return a->index < b->index; });
        for (ColliderEntry* c : movedNow) c->listed = false;
        for (ColliderEntry* c : movedNow)
            if (c->Standalone() || !c->inWorld) SyncStandalone(*c);
        movedNow.clear();
    }
    syncedChanges = Transform::ChangeCount();
}

void PhysicsWorld::Impl::SyncBody(BodyEntry& b) {
    const uint64_t v = b.transform->Version();
    if (v != b.version) {
        // Stored before the pose is checked, so a bad pose is tried once per change and not on
        // each sync.
        b.version = v;
        const btTransform frame = BodyFrame(b);
        if (!Finite(ToVec(frame.getOrigin())) || !Finite(ToQuat(frame.getRotation()))) {
            Log::WarnOnce("physics.nan.body",
                          "physics: body '{}' has a non-finite pose; it keeps its last one",
                          b.rb->Object().Name());
            return;
        }
        b.body->setWorldTransform(frame);
        // Bullet derives a kinematic body's velocity from the gap between these two transforms.
        // Setting both makes the move a teleport with no speed of its own.
        b.body->setInterpolationWorldTransform(frame);
        if (b.inWorld) {
            // A sleeping body would not be simulated at its new place, and updateAabbs passes over
            // it too.
            b.body->activate(true);
            world.updateSingleAabb(b.body.get());
        }
    }
    if (!b.compound) return;
    // Most steps no part of a body moved on its own: the inverse is made at the first that did.
    btTransform inverse;
    bool haveInverse = false;
    bool childMoved = false, rebuild = false;
    // Members that now belong elsewhere are collected first, because Detach and Attach edit the
    // member list being walked.
    std::vector<ColliderEntry*> moved;
    for (ColliderEntry* m : b.members) {
        if (m->Standalone()) continue;
        const uint64_t mv = m->transform->Version();
        if (mv == m->version) continue;
        m->version = mv;
        if (FindBodyFor(*m->collider) != &b) {
            moved.push_back(m);
            continue;
        }
        const Vec3 scale = glm::abs(m->transform->LossyScale());
        // A shape is built for one scale, so a change from 1 to 1.5 needs a new shape, while a
        // mere change of sign does not.
        if (glm::any(glm::greaterThan(glm::abs(scale - m->builtScale), Vec3(1e-6f)))) {
            rebuild = true;
            continue;
        }
        if (!haveInverse) {
            inverse = b.body->getWorldTransform().inverse();
            haveInverse = true;
        }
        const btTransform local = inverse * ColliderWorld(*m);
        // When the whole body moves, its members' versions change but their local poses do not,
        // and this test drops them. Since q and -q are the same rotation, the absolute dot product
        // is compared with 1: a quarter turn gives about 0.707 and counts as moved.
        if (!(local.getOrigin() - m->childLocal.getOrigin()).fuzzyZero() ||
            std::abs(std::abs(local.getRotation().dot(m->childLocal.getRotation())) - 1) > 1e-7f) {
            m->childLocal = local;
            // A direct shape has no offset from the body, so a part that shifted needs the choice
            // between direct and compound made again.
            if (b.direct) {
                rebuild = true;
                continue;
            }
            // Passing false puts off the bounds update, which is done once below for all moved
            // children.
            if (m->childIndex >= 0) b.compound->updateChildTransform(m->childIndex, local, false);
            childMoved = true;
        }
    }
    for (ColliderEntry* m : moved) {
        Detach(*m);
        Attach(*m);
    }
    if (rebuild) {
        RemoveBodyObject(b);  // before the old shapes go
        for (ColliderEntry* m : b.members)
            if (!m->Standalone()) BuildShape(*m, glm::abs(m->transform->LossyScale()));
        RebuildBody(b);
    } else if (childMoved) {
        b.compound->recalculateLocalAabb();
        if (b.inWorld) world.updateSingleAabb(b.body.get());
    }
}

void PhysicsWorld::Impl::SyncStandalone(ColliderEntry& c) {
    const uint64_t v = c.transform->Version();
    if (v == c.version) return;
    c.version = v;
    const Vec3 scale = glm::abs(c.transform->LossyScale());
    // A collider that is out of the world, has changed body or has changed scale goes through a
    // full reattach. Plain movement only needs the new pose below.
    if (!c.inWorld || FindBodyFor(*c.collider) != c.body ||
        glm::any(glm::greaterThan(glm::abs(scale - c.builtScale), Vec3(1e-6f)))) {
        Detach(c);
        Attach(c);
        return;
    }
    const btTransform t = ColliderWorld(c);
    if (!Finite(ToVec(t.getOrigin())) || !Finite(ToQuat(t.getRotation()))) {
        Log::WarnOnce("physics.nan.collider",
                      "physics: collider on '{}' has a non-finite pose; it keeps its last one",
                      c.collider->Object().Name());
        return;
    }
    // Called before and after the move: bodies resting on the old place must notice that their
    // support has gone, and those at the new place that something arrived.
    WakeAround(*c.object);
    c.object->setWorldTransform(t);
    world.updateSingleAabb(c.object.get());
    WakeAround(*c.object);
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& object) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
            // The upcast gives null for plain collision objects, so only sleeping dynamic bodies
            // are woken.
            if (body && !body->isStaticOrKinematicObject() && !body->isActive()) body->activate(true);
            return true;
        }
    } waker;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    // Catches bodies that rest close by without overlapping: a box spanning y from 0 to 1 is
    // searched from -0.05 to 1.05.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - margin, hi + margin, waker);
}

void PhysicsWorld::Impl::ApplyIgnores() {
    if (!ignoresDirty) return;
    ignoresDirty = false;
    ignoredObjects.clear();
    // Gives the Bullet object that carries a collider: its own, or else its body's. A pair of
    // child colliders therefore stands for their two whole bodies.
    auto holder = [](const Collider* c) -> btCollisionObject* {
        const ColliderEntry* e = c->entry;
        if (!e || !e->inWorld) return nullptr;
        if (e->object) return e->object.get();
        return e->body ? e->body->body.get() : nullptr;
    };
    // Pairs go in the order their colliders joined the world, not by address: each removal
    // reorders Bullet's pair list, whose order feeds the solver, so an order taken from where the
    // allocator put things would let the same battle play out differently from run to run.
    struct Ignore {
        size_t first, second;
        btCollisionObject *a, *b;
    };
    std::vector<Ignore> order;
    for (const auto& [a, b] : ignored) {
        btCollisionObject* oa = holder(a);
        btCollisionObject* ob = holder(b);
        // Skips pairs with a side out of the world, and pairs whose colliders share one body.
        if (!oa || !ob || oa == ob) continue;
        // The index is the current place in the collider list. Colliders at 7 and 3 give the sort
        // key (3,7) whichever was named first.
        const size_t ia = a->entry->index, ib = b->entry->index;
        order.push_back({std::min(ia, ib), std::max(ia, ib), oa, ob});
    }
    std::sort(order.begin(), order.end(), [](const Ignore& x, const Ignore& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    for (const Ignore& i : order) {
        ignoredObjects.insert({std::min(i.a, i.b), std::max(i.a, i.b)});
        // The filter is only asked when a new pair forms, so a pair that already overlaps has to
        // be taken out by hand.
        if (i.a->getBroadphaseHandle() && i.b->getBroadphaseHandle())
            world.getPairCache()->removeOverlappingPair(i.a->getBroadphaseHandle(), i.b->getBroadphaseHandle(),
                                                        &dispatcher);
    }
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.entry) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->transform = &c.GetTransform();
    e->index = impl->colliders.size();
    e->movedList = &impl->moved;
    e->Watch(e->transform);
    c.entry = e.get();
    impl->colliders.push_back(std::move(e));
    impl->Attach(*c.entry);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderEntry* e = c.entry;
    if (!e) return;
    // Must come first, while the entry is alive, since Bullet objects and the body's member list
    // still point to it.
    impl->Detach(*e);
    e->Watch(nullptr);
    if (e->listed) std::erase(impl->moved, e);
    // Ignored pairs are keyed by collider pointer, so they are dropped with the collider.
    for (auto it = impl->ignored.begin(); it != impl->ignored.end();)
        it = (it->first == &c || it->second == &c) ? impl->ignored.erase(it) : std::next(it);
    const size_t i = e->index;
    // Removal in constant time: with five colliders, removing index 1 moves the one at 4 into its
    // place and sets its index to 1. If it is already last, the swap changes nothing.
    std::swap(impl->colliders[i], impl->colliders.back());
    impl->colliders[i]->index = i;
    impl->colliders.pop_back();
    c.entry = nullptr;
}

void PhysicsWorld::RebuildCollider(Collider& c) {
    if (!c.entry) return;
    impl->Detach(*c.entry);
    impl->Attach(*c.entry);
}

void PhysicsWorld::Impl::Attach(ColliderEntry& c) {
    // Noted even if attaching fails below, so a refused collider is tried again only after its
    // transform changes.
    c.version = c.transform->Version();
    const Vec3 scale = glm::abs(c.transform->LossyScale());
    if (!UsableScale(scale)) {
        Log::WarnOnce("physics.scale",
                      "physics: collider on '{}' has a zero or non-finite scale; it stays out of the world",
                      c.collider->Object().Name());
        return;
    }
    if (!BuildShape(c, scale)) return;
    c.body = FindBodyFor(*c.collider);
    ignoresDirty = true;
    // Bullet turns contact response off per object, so a trigger cannot share its body's object.
    // Standalone colliders below a body are still listed as its members.
    const bool standalone =
        !c.body || c.collider->IsTrigger() || c.collider->GetShape() == Collider::Shape::Mesh;
    if (c.body) c.body->members.push_back(&c);
    if (!standalone) {
        c.inWorld = true;
        RebuildBody(*c.body);
        return;
    }
    const btTransform t = ColliderWorld(c);
    if (!Finite(ToVec(t.getOrigin())) || !Finite(ToQuat(t.getRotation()))) {
        Log::WarnOnce("physics.nan.collider",
                      "physics: collider on '{}' has a non-finite pose; it stays out of the world",
                      c.collider->Object().Name());
        // Undoes the membership added above, so the body keeps no reference to a collider that was
        // refused.
        if (c.body) std::erase(c.body->members, &c);
        c.body = nullptr;
        return;
    }
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.collider->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    c.object->setCollisionFlags(flags);
    // Bullet keeps only the address of this tag, so the entry must not move in memory. The list
    // holds entries by unique_ptr for that reason to hold when it grows.
    c.tag = ObjectTag{c.body, &c, LayerBit(c.collider->Layer())};
    c.object->setUserPointer(&c.tag);
    c.object->setWorldTransform(t);
    // Static objects are filtered against each other, so pairs of scenery never form.
    world.addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    world.updateSingleAabb(c.object.get());  // the box made on adding lacks the contact margin
    c.inWorld = true;
}

void PhysicsWorld::Impl::Detach(ColliderEntry& c) {
    ignoresDirty = true;
    if (c.object) {
        const btCollisionObject* o = c.object.get();
        // Erased at once and not at the next rebuild of the set, since a new object could be
        // allocated at the same address and inherit the ignore.
        std::erase_if(ignoredObjects, [o](const auto& p) { return p.first == o || p.second == o; });
        if (c.inWorld) {
            WakeAround(*c.object);
            world.removeCollisionObject(c.object.get());
        }
        c.object.reset();
    }
    BodyEntry* body = c.body;
    // Read before the index is reset. Only a collider inside the compound changes the body's shape
    // when it goes.
    const bool wasChild = c.childIndex >= 0;
    c.body = nullptr;
    c.childIndex = -1;
    c.inWorld = false;
    if (body) {
        // Must precede RebuildBody, which makes the compound from this list.
        std::erase(body->members, &c);
        if (wasChild) RebuildBody(*body);
    }
}

void PhysicsWorld::AddBody(RigidBody& rb) {
    if (rb.entry) return;
    auto e = std::make_unique<BodyEntry>();
    BodyEntry& b = *e;
    b.rb = &rb;
    b.transform = &rb.GetTransform();
    b.tag.body = &b;
    // Gives the body a valid shape while it has no colliders of its own.
    b.empty = std::make_unique<btEmptyShape>();
    // The mass of 1 is provisional, as ConfigureBody sets the real one. There is no motion state,
    // so poses are read from and written to the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.empty.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.tag);
    rb.entry = &b;
    impl->bodies.push_back(std::move(e));
    // Colliders below that now belong to this body move into it.
    std::vector<ColliderEntry*> claimed;
    // The nearest-body test leaves out colliders that belong to a body further down.
    for (Collider* c : rb.Object().GetAllInChildren<Collider>())
        if (c->entry && impl->FindBodyFor(*c) == &b) claimed.push_back(c->entry);
    for (ColliderEntry* c : claimed) impl->Detach(*c);
    for (ColliderEntry* c : claimed) impl->Attach(*c);
    // Attach has already brought the body in if it claimed an ordinary collider. With none, or
    // only triggers and meshes, it still has to be added here.
    if (!b.inWorld) impl->RebuildBody(b);
}

void PhysicsWorld::RemoveBody(RigidBody& rb) {
    BodyEntry* b = rb.entry;
    if (!b) return;
    if (b->inWorld) {
        // Kept in the component, in degrees for the angular part, so the motion can resume if the
        // body is added again.
        rb.velocity = ToVec(b->body->getLinearVelocity());
        rb.angularVelocity = ToVec(b->body->getAngularVelocity()) * math::kRad2Deg;
    }
    rb.entry = nullptr;
    impl->RemoveBodyObject(*b);
    // A copy, because Detach erases from the body's own list.
    const std::vector<ColliderEntry*> members = b->members;
    for (ColliderEntry* m : members) {
        m->childIndex = -1;  // no rebuild of a body that is going away
        impl->Detach(*m);
    }
    auto it =
        std::find_if(impl->bodies.begin(), impl->bodies.end(), [b](const auto& p) { return p.get() == b; });
    // Keeps the entry and its Bullet body alive until the members have found their new place.
    std::unique_ptr<BodyEntry> dying = std::move(*it);
    impl->bodies.erase(it);
    for (ColliderEntry* m : members)
        if (!m->collider->Destroyed()) impl->Attach(*m);
}

void PhysicsWorld::ApplyBodySettings(RigidBody& rb) {
    // Settings are read again through a full rebuild, which also takes the body out of the world
    // and back in.
    if (BodyEntry* b = rb.entry) impl->RebuildBody(*b);
}

void PhysicsWorld::Impl::RemoveBodyObject(BodyEntry& b) {
    if (!b.inWorld) return;
    const btCollisionObject* o = b.body.get();
    std::erase_if(ignoredObjects, [o](const auto& p) { return p.first == o || p.second == o; });
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
    // The body's ignored pairs were just erased, so they must be made again once it returns.
    ignoresDirty = true;
}

void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
    RigidBody& rb = *b.rb;
    if (b.inWorld) {
        // ConfigureBody sets the velocity from the component, so the live one is saved there
        // before the body leaves the world.
        rb.velocity = ToVec(b.body->getLinearVelocity());
        rb.angularVelocity = ToVec(b.body->getAngularVelocity()) * math::kRad2Deg;
    }
    RemoveBodyObject(b);
    const btTransform frame = BodyFrame(b);
    if (!Finite(ToVec(frame.getOrigin())) || !Finite(ToQuat(frame.getRotation()))) {
        Log::WarnOnce("physics.nan.body",
                      "physics: body '{}' has a non-finite pose; it stays out of the world",
                      rb.Object().Name());
        return;
    }
    b.version = b.transform->Version();
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    // Without this, FrameEnd would blend from the pose before the rebuild.
    b.previous = frame;
    // The old compound is freed on the next line, so the body is first pointed at a shape that
    // stays.
    b.body->setCollisionShape(b.empty.get());
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.members.size()));
    const btTransform inverse = frame.inverse();
    b.tag.layers = 0;
    for (ColliderEntry* m : b.members) {
        if (m->Standalone() || !m->shape) continue;
        m->childLocal = inverse * ColliderWorld(*m);
        m->childIndex = b.compound->getNumChildShapes();
        m->version = m->transform->Version();
        m->shape->setUserPointer(m);
        b.tag.layers |= LayerBit(m->collider->Layer());
        b.compound->addChildShape(m->childLocal, m->shape);
    }
    b.direct = nullptr;
    if (b.compound->getNumChildShapes() == 1) {
        ColliderEntry* only = static_cast<ColliderEntry*>(b.compound->getChildShape(0)->getUserPointer());
        const btTransform& local = only->childLocal;
        // One convex shape exactly at the body's frame can be used without the compound around it.
        // The w part of a rotation is 1 or -1 only when there is no turn. A collider centred one
        // unit above the frame keeps the compound.
        if (local.getOrigin().fuzzyZero() && std::abs(std::abs(local.getRotation().getW()) - 1) < 1e-6f &&
            only->shape->isConvex())
            b.direct = only;
    }
    if (b.direct)
        b.body->setCollisionShape(b.direct->shape);
    else if (b.compound->getNumChildShapes() > 0)
        b.body->setCollisionShape(b.compound.get());
    ConfigureBody(b);
}

// Expects the body to be out of the world with its shape already chosen, and ends by adding it.
void PhysicsWorld::Impl::ConfigureBody(BodyEntry& b) {
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool hasShape = b.compound && b.compound->getNumChildShapes() > 0;
    // Bullet reads mass 0 as immovable, so a dynamic body gets at least 1e-4.
    const float mass = rb.IsKinematic() ? 0.0f : std::max(rb.Mass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && hasShape) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    // Uses the solid sphere formula, 0.4 times mass times radius squared: a mass of 10 gives 0.04
    // on each axis. Zero inertia would keep the body from turning at all.
    if (mass > 0 && !hasShape) inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.01f);  // a 0.1 m ball
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    // setMassProps marks a zero-mass body as static. Clearing that flag lets a kinematic body
    // count as moving, so Bullet keeps it among the non-static bodies that updateAabbs visits.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.IsKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (rb.IsKinematic())
        body.forceActivationState(DISABLE_DEACTIVATION);
    else
        body.forceActivationState(ACTIVE_TAG);
    body.setDamping(std::clamp(rb.LinearDamping(), 0.0f, 1.0f), std::clamp(rb.AngularDamping(), 0.0f, 1.0f));
    body.setAngularFactor(
        btVector3(rb.RotationFrozen(0) ? 0 : 1, rb.RotationFrozen(1) ? 0 : 1, rb.RotationFrozen(2) ? 0 : 1));
    if (rb.ContinuousCollision() && hasShape) {
        btVector3 lo, hi;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        // Half the thinnest side sets the scale: bounds of 2 by 1 by 4 give 0.5, so the sweep
        // starts beyond 0.25 of movement per step with a sphere of radius 0.45. The floor matters
        // because a threshold of zero turns the sweep off.
        const float h = std::max(std::min({half.x(), half.y(), half.z()}), 0.001f);
        body.setCcdMotionThreshold(h * 0.5f);
        body.setCcdSweptSphereRadius(h * 0.9f);
    } else {
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }
    // Comes after the flags, which Bullet reads to pick the collision group, and before the
    // gravity, which adding a body may overwrite.
    world.addRigidBody(&body);
    b.inWorld = true;
    ignoresDirty = true;
    int bodyFlags = body.getFlags();
    if (rb.UseGravity()) {
        body.setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (!rb.IsKinematic()) {
        body.setLinearVelocity(ToBt(rb.velocity));
        // The angular factor removes spin about frozen axes, which a stored velocity might still
        // contain.
        body.setAngularVelocity(ToBt(rb.angularVelocity * math::kDeg2Rad) * body.getAngularFactor());
    } else {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    }
}

// ---- stepping --------------------------------------------------------------------------------

void PhysicsWorld::Impl::WriteBack(BodyEntry& b, const btTransform& frame) {
    Transform& t = *b.transform;
    // The parts the world was up to date with move with the body, and it stays up to date with
    // them. Their poses (and the body's) are read at once: until a transform's new pose has been
    // read, later changes of its parents leave its version alone, and would go unseen.
    for (ColliderEntry* m : b.members)
        m->partOfMovedBody = !m->Standalone() && m->version == m->transform->Version();
    const Quat rot = ToQuat(frame.getRotation());
    // Reverses BodyFrame: a body origin of (5,3,0), scale 2, centre of mass (0,1,0) and no
    // rotation put the object at (5,1,0).
    t.SetPositionAndRotation(ToVec(frame.getOrigin()) - rot * (t.LossyScale() * b.rb->CenterOfMass()), rot);
    t.Position();
    b.version = t.Version();
    for (ColliderEntry* m : b.members)
        if (m->partOfMovedBody) {
            m->transform->Position();
            // Matching versions tell Sync that this move came from the body. A member that had its
            // own pending change keeps its old version and is still seen.
            m->version = m->transform->Version();
        }
}

void PhysicsWorld::FixedStep(float dt) {
    impl->Step(dt);
}

void PhysicsWorld::Impl::Step(float dt) {
    // Scene edits go in before the ignores, since syncing can replace Bullet objects and mark the
    // ignored pairs dirty.
    Sync();
    ApplyIgnores();
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        if (!b.inWorld) continue;
        btRigidBody& body = *b.body;
        if (b.hasTargetPosition || b.hasTargetRotation) {
            const btTransform current = body.getWorldTransform();
            const Quat rot = b.hasTargetRotation ? b.targetRotation : ToQuat(current.getRotation());
            const Vec3 origin =
                b.hasTargetPosition
                    ? b.targetPosition + rot * (b.transform->LossyScale() * b.rb->CenterOfMass())
                    : ToVec(current.getOrigin());
            const btTransform target = ToBt(origin, rot);
            body.setWorldTransform(target);
            // A dynamic body is teleported. For a kinematic one the old interpolation transform is
            // left alone, so Bullet derives a velocity from the move and can push what it touches.
            if (!b.rb->IsKinematic()) {
                body.setInterpolationWorldTransform(target);
                body.activate(true);
                world.updateSingleAabb(&body);
            }
        } else if (b.rb->IsKinematic()) {
            // Closes the gap between the two transforms, so a kinematic body without a target has
            // no velocity left over.
            body.setInterpolationWorldTransform(body.getWorldTransform());
        }
        b.previous = body.getWorldTransform();
    }
    // With zero substeps Bullet advances once by exactly dt and keeps no remainder of its own.
    world.stepSimulation(dt, 0, dt);
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        if (!b.inWorld) continue;
        const bool targeted = b.hasTargetPosition || b.hasTargetRotation;
        // A target lasts for one step. A body outside the world was skipped above and keeps its
        // target.
        b.hasTargetPosition = b.hasTargetRotation = false;
        // An untargeted kinematic body already follows its transform, and a sleeping one has not
        // moved, so neither is written.
        if (b.rb->IsKinematic() ? targeted : b.body->isActive()) WriteBack(b, b.body->getWorldTransform());
    }
    DispatchContacts();
}

void PhysicsWorld::FrameEnd() {
    const Time& time = scene.GetTime();
    // The fraction of a fixed step passed since the last one: half a step later gives 0.5, midway
    // between the previous and current poses.
    const float alpha =
        std::clamp(static_cast<float>((time.Now() - time.FixedTime()) / Time::kFixedStep), 0.0f, 1.0f);
    for (auto& bp : impl->bodies) {
        BodyEntry& b = *bp;
        if (!b.inWorld || !b.rb->Interpolate() || b.rb->IsKinematic() || !b.body->isActive()) continue;
        const btTransform& now = b.body->getWorldTransform();
        btTransform shown;
        shown.setOrigin(b.previous.getOrigin().lerp(now.getOrigin(), alpha));
        shown.setRotation(b.previous.getRotation().slerp(now.getRotation(), alpha));
        // Only the scene transform gets the blended pose. WriteBack records its version, so the
        // next Sync does not mistake it for an edit and push it into the simulation.
        impl->WriteBack(b, shown);
    }
}

// ---- per-body access -------------------------------------------------------------------------

Vec3 PhysicsWorld::BodyVelocity(const RigidBody& rb) const {
    // Out of the world, the component's stored velocity is the answer.
    return rb.entry && rb.entry->inWorld ? ToVec(rb.entry->body->getLinearVelocity()) : rb.velocity;
}

Vec3 PhysicsWorld::BodyAngularVelocity(const RigidBody& rb) const {
    return rb.entry && rb.entry->inWorld ? ToVec(rb.entry->body->getAngularVelocity()) * math::kRad2Deg
                                         : rb.angularVelocity;
}

void PhysicsWorld::SetBodyVelocity(RigidBody& rb, Vec3 v) {
    if (BodyEntry* b = rb.entry; b && b->inWorld && !rb.IsKinematic()) {
        b->body->setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a body in Bullet, so a sleeping one would stay put.
        b->body->activate(true);
    }
}

void PhysicsWorld::SetBodyAngularVelocity(RigidBody& rb, Vec3 degreesPerSecond) {
    if (BodyEntry* b = rb.entry; b && b->inWorld && !rb.IsKinematic()) {
        b->body->setAngularVelocity(ToBt(degreesPerSecond * math::kDeg2Rad) * b->body->getAngularFactor());
        b->body->activate(true);
    }
}

// A null pointer leaves that half as it was, so position and rotation can be set in separate
// calls. The last value given before the step wins.
void PhysicsWorld::SetBodyTarget(RigidBody& rb, const Vec3* position, const Quat* rotation) {
    BodyEntry* b = rb.entry;
    if (!b) return;
    if (position) {
        b->targetPosition = *position;
        b->hasTargetPosition = true;
    }
    if (rotation) {
        b->targetRotation = glm::normalize(*rotation);
        b->hasTargetRotation = true;
    }
}

bool PhysicsWorld::BodyPose(const RigidBody& rb, Vec3& position, Quat& rotation) const {
    const BodyEntry* b = rb.entry;
    // On failure both outputs are left untouched.
    if (!b || !b->inWorld) return false;
    // Takes in transform edits made since the last step, so the pose reflects them.
    impl->Sync();
    const btTransform& frame = b->body->getWorldTransform();
    rotation = ToQuat(frame.getRotation());
    position = ToVec(frame.getOrigin()) - rotation * (b->transform->LossyScale() * rb.CenterOfMass());
    return true;
}

}  // namespace eng
