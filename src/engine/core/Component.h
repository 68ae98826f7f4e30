#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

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
    uint64_t Sequence() const { return sequence; }
    int ExecutionOrderCaptured() const { return order; }
    bool Started() const { return started; }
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
    uint8_t hooks = 0;            // the HookMask bits of the hooks its class overrides
};

// Which of the frame's hooks a component class overrides, so that each pass visits only the
// components that have something to do in it.
enum HookMask : uint8_t {
    kHookStart = 1,
    kHookFixedUpdate = 2,
    kHookUpdate = 4,
    kHookLateUpdate = 8,
    kHookGui = 16,
};

template <typename T>
constexpr uint8_t HooksOf() {
    using Plain = void (Component::*)();
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Start), Plain>) m |= kHookStart;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Plain>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), Plain>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Plain>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnGUI), Plain>) m |= kHookGui;
    return m;
}

}  // namespace eng
