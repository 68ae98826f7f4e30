/*
 * Keeps the parent and child links and derives world poses on demand. A setter stores a local
 * value and marks the subtree dirty; the next world read updates the ancestors first, then this
 * transform. World-space setters convert through the parent, so the local values remain the only
 * source. SetParent relinks, marks, and last has the owner refresh its activity, which can run
 * component hooks.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/SceneObject.h"

namespace eng {

Transform::~Transform() {
    for (Watcher* w = watchers; w;) {
        Watcher* next = w->next;
        // Unhooks the watcher, so that its own destructor does not walk the list of a transform
        // that is gone.
        w->watched = nullptr;
        w->next = nullptr;
        w = next;
    }
}

void Transform::Watcher::Watch(Transform* t) {
    if (t == watched) return;
    if (watched) {
        // Walks the links rather than the nodes, so removing the first watcher needs no special
        // case. The loop ends because a watcher with `watched` set is in that transform's list.
        Watcher** link = &watched->watchers;
        while (*link != this) link = &(*link)->next;
        *link = next;
        next = nullptr;
    }
    watched = t;
    if (t) {
        next = t->watchers;
        t->watchers = this;
    }
}

void Transform::MarkDirty() {
    version++;
    changeCount++;
    for (Watcher* w = watchers; w; w = w->next) w->Moved();
    // A clean transform always has clean ancestors, so a dirty one has dirty descendants: the walk
    // can stop there.
    if (dirty) return;
    dirty = true;
    for (Transform* c : children) c->MarkDirty();
}

void Transform::Update() const {
    if (!dirty) return;
    const Mat4 local = math::TRS(localPosition, localRotation, localScale);
    if (parent) {
        // The parent must be current before its matrix is used. This also leaves the whole chain
        // above clean before `dirty` is cleared here, which MarkDirty relies on to stop early.
        parent->Update();
        world = parent->world * local;
        worldRotation = glm::normalize(parent->worldRotation * localRotation);
        worldScale = parent->worldScale * localScale;
    } else {
        world = local;
        worldRotation = localRotation;
        worldScale = localScale;
    }
    dirty = false;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation = glm::normalize(q);
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale = s;
    MarkDirty();
}

Vec3 Transform::Position() const {
    Update();
    return Vec3(world[3]);
}

Quat Transform::Rotation() const {
    Update();
    return worldRotation;
}

Vec3 Transform::LossyScale() const {
    Update();
    return worldScale;
}

const Mat4& Transform::LocalToWorld() const {
    Update();
    return world;
}

Mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

void Transform::SetPosition(Vec3 p) {
    // Under an unrotated parent at x = 5 with scale 2, a world x of 9 is stored as local 2.
    SetLocalPosition(parent ? Vec3(parent->WorldToLocal() * Vec4(p, 1)) : p);
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }

Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }

Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(LocalToWorld() * Vec4(v, 0)); }

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent) t = t->parent;
    return t;
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children)
        if (c->owner.Name() == name) return c;
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at the transform itself, so SetParent also refuses to make a transform its own
    // parent.
    for (const Transform* t = this; t; t = t->parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent) return;
    assert(!newParent || &newParent->owner.GetScene() == &owner.GetScene());
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle

    Vec3 p{}, s{};
    Quat r{};
    if (keepWorld) {
        // Read before relinking: a stale cache would otherwise be computed from the new parent.
        p = Position();
        r = Rotation();
        s = LossyScale();
    }
    if (parent) std::erase(parent->children, this);
    parent = newParent;
    if (parent) parent->children.push_back(this);
    if (keepWorld) {
        if (parent) {
            // Writes the fields directly, so that the single MarkDirty below covers all three
            // values.
            localPosition = Vec3(parent->WorldToLocal() * Vec4(p, 1));
            localRotation = glm::normalize(glm::inverse(parent->Rotation()) * r);
            const Vec3 ps = parent->LossyScale();
            // World scale 6 under a parent of scale 2 becomes local 3. On an axis where the
            // parent's scale is 0 there is nothing to divide by, and the world value is kept as
            // the local one.
            localScale = Vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
        } else {
            localPosition = p;
            localRotation = r;
            localScale = s;
        }
    }
    dirty = false;  // force the walk: descendants' caches depend on the new chain
    MarkDirty();
    owner.RefreshActive();
}

void Transform::DetachChildren() {
    // A copy, because SetParent erases from `children` during the loop.
    const auto kids = children;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace eng
