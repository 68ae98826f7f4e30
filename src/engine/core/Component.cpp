/*
 * Connects a component to its object's scene, turns changes of its active state into OnEnable and
 * OnDisable, and passes named delayed calls to the scene's scheduler. These methods need the
 * owning object to be set.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace eng {

// The token is shared and can outlive the component, so its holders can still see that the
// component is gone.
Component::~Component() { token->alive = false; }

Transform& Component::GetTransform() const { return object->GetTransform(); }
Scene& Component::GetScene() const { return object->GetScene(); }
const Time& Component::GetTime() const { return object->GetScene().GetTime(); }
Input& Component::GetInput() const { return object->GetScene().GetInput(); }

bool Component::IsActiveAndEnabled() const { return enabled && !destroyed && object->ActiveInHierarchy(); }

void Component::SyncEnableState() {
    const bool shouldBeOn = IsActiveAndEnabled();
    if (shouldBeOn && !enableNotified) {
        // Set before the hook runs: if OnEnable disables the component, the nested call sees it as
        // announced and sends OnDisable at once.
        enableNotified = true;
        OnEnable();
    } else if (!shouldBeOn && enableNotified) {
        enableNotified = false;
        OnDisable();
    }
}

void Component::SetEnabled(bool on) {
    if (enabled == on || destroyed) return;
    enabled = on;
    SyncEnableState();
}

void Component::Invoke(const std::string& name, double delaySeconds, std::function<void()> call) {
    Scene& scene = GetScene();
    // A negative delay counts as 0. At time 10, a delay of 2 is due at 12.
    scene.GetScheduler().Call(*this, name, scene.GetTime().Now() + std::max(delaySeconds, 0.0), std::move(call));
}

void Component::CancelInvoke(const std::string& name) { GetScene().GetScheduler().Cancel(*this, name); }

void Component::CancelInvoke() { GetScene().GetScheduler().CancelAll(*this); }

bool Component::IsInvoking(const std::string& name) const { return GetScene().GetScheduler().IsPending(*this, name); }

}  // namespace eng
