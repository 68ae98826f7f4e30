#pragma once

// Private to the physics layer: the world's records of colliders and bodies. Each record owns its
// Bullet objects; the world owns the records.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsTypes.h"

class btTriangleIndexVertexArray;

namespace eng {
class Collider;
class RigidBody;
}  // namespace eng

namespace eng::physics_detail {

struct BodyEntry;
struct ColliderEntry;

// User pointer of every Bullet collision object. A body's object resolves its colliders by child
// index; a standalone object holds exactly one collider.
struct ObjectTag {
    BodyEntry* body = nullptr;          // set for a body's object and for colliders moving with a body
    ColliderEntry* collider = nullptr;  // set for standalone objects
    uint32_t layers = 0;                // layer bits of the colliders it holds
};

// Watches its collider's transform: a change puts it on the world's list of colliders to look at.
struct ColliderEntry final : Transform::Watcher {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    BodyEntry* body = nullptr;  // the body it moves with, if any
    size_t index = 0;           // in the world's collider list

    std::unique_ptr<btCollisionShape> ownShape;  // null when `shape` is the shared mesh base
    btCollisionShape* shape = nullptr;           // null while the shape is refused (zero scale, no mesh)
    std::shared_ptr<const MeshData> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btCollisionShape> meshBase;  // triangle BVH or height field, unscaled
    std::vector<float> heights;                  // height field samples, row by row
    Vec3 gridStep{1};                            // height field cell size (x, 1, z)
    Vec3 shapeOffset{0};                         // shape centre in the object's local units
    bool heightfield = false;

    // Standalone objects: static colliders, triggers and meshes (which follow their transform even
    // under a body). Others are children of their body's compound shape.
    std::unique_ptr<btCollisionObject> object;
    ObjectTag tag;
    int childIndex = -1;
    btTransform childLocal = btTransform::getIdentity();

    uint64_t version = ~0ull;
    Vec3 builtScale{0};
    bool inWorld = false;
    bool partOfMovedBody = false;  // scratch for WriteBack

    std::vector<ColliderEntry*>* movedList = nullptr;  // where a change of the transform puts it
    bool listed = false;                               // on that list now

    bool Standalone() const { return object != nullptr; }
    void Moved() override {
        if (listed || !movedList) return;
        listed = true;
        movedList->push_back(this);
    }
};

struct BodyEntry {
    RigidBody* rb = nullptr;
    Transform* transform = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderEntry*> members;  // every collider attached, standalone ones included
    // A body with one collider placed at its centre of mass uses that shape directly instead of
    // the compound: Bullet's continuous collision only works on convex body shapes.
    ColliderEntry* direct = nullptr;
    ObjectTag tag;
    uint64_t version = ~0ull;
    bool hasTargetPosition = false, hasTargetRotation = false;
    Vec3 targetPosition{0};
    Quat targetRotation{1, 0, 0, 0};
    btTransform previous = btTransform::getIdentity();  // pose before the last step (interpolation)
    bool inWorld = false;
};

}  // namespace eng::physics_detail
