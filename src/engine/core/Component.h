#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Contact.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeId.h"

namespace eng {

class Scene;
class SceneObject;
class Transform;
class Time;
class Input;

// Base of all behaviour. A component belongs to one scene object, which owns it. The scene calls
// the hooks below in the frame order of the engine:
//   OnCreate     right after the component is added (siblings added before it are there)
//   OnEnable     when it becomes enabled and its object is active in the hierarchy
//   Start        once, just before its first FixedUpdate or Update, whichever comes first
//   FixedUpdate  every fixed step of 0.02 s of scaled time (none while the time scale is 0)
//   Update, LateUpdate, OnGUI   once per frame
//   OnContact    after a physics step, when one of its object's colliders touched something
//   OnDisable    when it is disabled, its object deactivated, or before it is destroyed
//   OnDestroy    once, when it or its object is destroyed
// Only enabled components of active objects receive Start, the updates, OnGUI and OnContact.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *object; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const Time& GetTime() const;
    Input& GetInput() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    // Enabled, not destroyed, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Destroyed() const { return destroyed; }

    // Sibling and hierarchy lookups (see SceneObject).
    template <typename T>
    T* Get() const;
    template <typename T>
    T* GetInParent() const;
    template <typename T>
    T* GetInChildren() const;

    // Lower runs first in every pass; components of equal order run in the order they were added.
    virtual int ExecutionOrder() const { return 0; }
    // GUI passes run from the highest depth to the lowest, so a lower depth draws on top.
    int guiDepth = 0;

    // Named calls scheduled on scaled time; cancelled when this component is destroyed.
    void Invoke(const std::string& name, double delaySeconds, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    const std::shared_ptr<LifeToken>& Token() const { return token; }
    TypeId ExactType() const { return exactType; }

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDestroy() {}
    virtual void OnContact(const Contact& contact) {}

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class Scene;

    // Sends OnEnable or OnDisable when IsActiveAndEnabled differs from what was last announced.
    void SyncEnableState();

    SceneObject* object = nullptr;
    TypeId exactType = nullptr;
    std::shared_ptr<LifeToken> token = std::make_shared<LifeToken>();
    uint64_t sequence = 0;  // creation order, for stable pass ordering
    int order = 0;          // ExecutionOrder() captured when added
    bool enabled = true;
    bool started = false;
    bool destroyed = false;
    bool enableNotified = false;  // OnEnable delivered without a matching OnDisable
};

}  // namespace eng
