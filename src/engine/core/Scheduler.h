#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Ref.h"

namespace eng {

class Component;
class SceneObject;

// Delayed work on the scaled clock: named calls on a component and destroy-after-delay of
// objects. Work due at the same moment runs in the order it was scheduled. Calls scheduled while
// the due work runs wait for the next frame even when their delay is zero.
class Scheduler {
public:
    void Call(Component& owner, std::string name, double due, std::function<void()> call);
    void DestroyLater(SceneObject& object, double due);
    void Cancel(const Component& owner, std::string_view name);
    void CancelAll(const Component& owner);
    bool IsPending(const Component& owner, std::string_view name) const;
    // Drops every pending call and delayed destroy.
    void Clear();
    size_t PendingCount() const { return entries.size(); }

    // Runs the calls due at `now`; hands the due destroys to `destroy`.
    void RunDue(double now, const std::function<void(SceneObject&)>& destroy);

private:
    struct Entry {
        const Component* owner = nullptr;  // null for a delayed destroy
        std::shared_ptr<const LifeToken> token;
        std::string name;
        std::function<void()> call;
        Ref<SceneObject> object;
    };
    using Key = std::pair<double, uint64_t>;
    std::map<Key, Entry> entries;
    uint64_t nextSequence = 0;
};

}  // namespace eng
