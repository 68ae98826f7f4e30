#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

class RigidBody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderEntry;
}

// Base of the collision shapes. A collider sits in its object's local space (offset by `Center`)
// and follows the object's world scale, non-uniform scale included. A collider belongs to the
// nearest enabled RigidBody on its object or an ancestor and moves with it; without one it is
// static, and moving its transform moves it. Disabled colliders and colliders of inactive objects
// are not in the world.
//
// A trigger collider is never pushed and pushes nothing; queries report it unless asked to skip
// triggers, and while it overlaps a dynamic body both objects receive OnContact every physics
// step (Contact::ownCollider or otherCollider has IsTrigger() set).
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };
    virtual Shape GetShape() const = 0;

    Vec3 Center() const { return center; }
    void SetCenter(Vec3 c);
    bool IsTrigger() const { return trigger; }
    void SetTrigger(bool on);
    int Layer() const { return layer; }
    void SetLayer(int layer);  // 0..31

    // World-space bounding box of the shape as placed in the physics world; empty (min = max =
    // the object's position) while the collider is not in the world.
    Bounds WorldBounds() const;
    // The body this collider moves with, or null for a static collider.
    RigidBody* AttachedBody() const;
    bool InWorld() const { return entry != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Subclasses call this when their size changes.
    void ShapeChanged();
    const physics_detail::ColliderEntry* Entry() const { return entry; }

private:
    friend class PhysicsWorld;
    Vec3 center{0};
    bool trigger = false;
    int layer = 0;
    physics_detail::ColliderEntry* entry = nullptr;  // owned by the world
};

}  // namespace eng
