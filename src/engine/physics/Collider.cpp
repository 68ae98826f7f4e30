/*
 * Ties a collider to the scene's physics world: enabling adds it, disabling removes it, and a
 * changed property rebuilds it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/Entries.h"

namespace eng {

void Collider::OnEnable() {
    GetScene().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->RemoveCollider(*this);
}

void Collider::ShapeChanged() {
    // Outside the world there is nothing to rebuild; the new value just stays in its field.
    if (!entry) return;
    if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->RebuildCollider(*this);
}

void Collider::SetCenter(Vec3 c) {
    center = c;
    ShapeChanged();
}

void Collider::SetTrigger(bool on) {
    if (trigger == on) return;
    trigger = on;
    ShapeChanged();
}

void Collider::SetLayer(int l) {
    // Clamped before the comparison, so 40 becomes 31 and setting 40 twice rebuilds once.
    l = l < 0 ? 0 : (l > 31 ? 31 : l);
    if (layer == l) return;
    layer = l;
    ShapeChanged();
}

Bounds Collider::WorldBounds() const {
    if (auto* world = GetScene().FindSystem<PhysicsWorld>()) return world->ColliderBounds(*this);
    const Vec3 p = GetTransform().Position();
    return Bounds{p, p};
}

RigidBody* Collider::AttachedBody() const {
    return entry && entry->body ? entry->body->rb : nullptr;
}

}  // namespace eng
