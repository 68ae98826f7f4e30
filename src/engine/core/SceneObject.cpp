/*
 * Attaches components and keeps the cached hierarchy activity current. SetActive, or a new parent
 * through Transform::SetParent, leads to RefreshActive, which settles the object's own components
 * before descending to its children.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"

namespace eng {

SceneObject::SceneObject(Scene& scene, std::string name) : scene(scene), name(std::move(name)) {}

SceneObject::~SceneObject() { token->alive = false; }

Component* SceneObject::Attach(std::unique_ptr<Component> owned, TypeId type, uint8_t hooks) {
    Component* c = owned.get();
    c->object = this;
    c->exactType = type;
    c->hooks = hooks;
    c->order = c->ExecutionOrder();
    components.push_back(std::move(owned));
    scene.Register(c);
    c->OnCreate();
    // OnCreate may already have destroyed the component, which must then not be enabled.
    if (!c->destroyed) c->SyncEnableState();
    return c;
}

void SceneObject::SetActive(bool on) {
    if (active == on || destroyed) return;
    active = on;
    RefreshActive();
}

void SceneObject::RefreshActive() {
    const Transform* parent = transform.Parent();
    const bool now = active && (!parent || parent->Object().activeInHierarchy);
    // An unchanged result ends the walk, since the children see only this value.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    // Goes by index because a hook may attach components and reallocate the vector.
    for (size_t i = 0; i < components.size(); ++i)
        if (!components[i]->destroyed) components[i]->SyncEnableState();
    const auto kids = transform.Children();  // a hook may re-parent
    for (Transform* child : kids) child->Object().RefreshActive();
}

}  // namespace eng
