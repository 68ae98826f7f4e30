#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

// A named object in a scene: a transform, a tag, an active flag and its components, which it
// owns. Objects are created and destroyed only through their Scene.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& GetScene() const { return scene; }
    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }

    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }

    bool ActiveSelf() const { return active; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    // Deactivating disables the components of this object and its descendants (OnDisable) and
    // stops their hooks; reactivating enables them again (OnEnable).
    void SetActive(bool on);

    // Objects so marked are spared by Scene::Clear (but not by a reload).
    bool KeepOnClear() const { return keepOnClear; }
    void SetKeepOnClear(bool keep) { keepOnClear = keep; }
    // Root objects so marked survive Scene::Reload (and Clear) with their children: a service that
    // outlives the scenes it serves, such as the network manager.
    bool KeepOnReload() const { return keepOnReload; }
    void SetKeepOnReload(bool keep) { keepOnReload = keep; }

    bool Destroyed() const { return destroyed; }
    const std::shared_ptr<LifeToken>& Token() const { return token; }

    // Adds a component; OnCreate (and OnEnable when active) run before this returns.
    template <typename T, typename... Args>
    T* Add(Args&&... args);

    // First component of type T (or derived from T) on this object, or null.
    template <typename T>
    T* Get() const;
    template <typename T>
    std::vector<T*> GetAll() const;
    // This object first, then its ancestors.
    template <typename T>
    T* GetInParent() const;
    // This object first, then its descendants depth first. Inactive descendants are included when
    // includeInactive is true.
    template <typename T>
    T* GetInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Scene;
    friend class Component;
    friend class Transform;

    template <typename T>
    static T* Match(Component* c);
    Component* Attach(std::unique_ptr<Component> c, TypeId type, uint8_t hooks);
    // Recomputes the cached hierarchy activity of this subtree and sends OnEnable / OnDisable.
    void RefreshActive();

    Scene& scene;
    Transform transform{*this};
    std::string name;
    std::string tag = "Untagged";
    std::vector<std::unique_ptr<Component>> components;
    std::shared_ptr<LifeToken> token = std::make_shared<LifeToken>();
    bool active = true;
    bool activeInHierarchy = true;
    bool keepOnClear = false;
    bool keepOnReload = false;
    bool destroyed = false;
    size_t slot = 0;  // index in the scene's object list
};

template <typename T>
T* SceneObject::Match(Component* c) {
    if (c->destroyed) return nullptr;
    if (c->exactType == TypeOf<T>()) return static_cast<T*>(c);
    return dynamic_cast<T*>(c);
}

template <typename T, typename... Args>
T* SceneObject::Add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be added");
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), TypeOf<T>(), HooksOf<T>()));
}

template <typename T>
T* SceneObject::Get() const {
    for (const auto& c : components)
        if (T* t = Match<T>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetAll() const {
    std::vector<T*> out;
    for (const auto& c : components)
        if (T* t = Match<T>(c.get())) out.push_back(t);
    return out;
}

template <typename T>
T* SceneObject::GetInParent() const {
    for (const Transform* t = &transform; t; t = t->Parent())
        if (T* found = t->Object().Get<T>()) return found;
    return nullptr;
}

template <typename T>
T* SceneObject::GetInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (T* found = Get<T>()) return found;
    for (const Transform* child : transform.Children()) {
        const SceneObject& o = child->Object();
        if (!includeInactive && !o.ActiveSelf()) continue;
        if (T* found = o.GetInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::GetAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    std::vector<const SceneObject*> stack{this};
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components)
            if (T* t = Match<T>(c.get())) out.push_back(t);
        const auto& kids = o->transform.Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (includeInactive || (*it)->Object().ActiveSelf()) stack.push_back(&(*it)->Object());
    }
    return out;
}

template <typename T>
T* Component::Get() const {
    return object->Get<T>();
}
template <typename T>
T* Component::GetInParent() const {
    return object->GetInParent<T>();
}
template <typename T>
T* Component::GetInChildren() const {
    return object->GetInChildren<T>();
}

}  // namespace eng
