/*
 * Keeps delayed calls and destroys in one map sorted by due time, then by a running sequence
 * number. Call and DestroyLater add entries, and RunDue takes them out one at a time from the
 * front.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace eng {

void Scheduler::Call(Component& owner, std::string name, double due, std::function<void()> call) {
    Entry e;
    e.owner = &owner;
    e.token = owner.Token();
    e.name = std::move(name);
    e.call = std::move(call);
    entries.emplace(Key{due, nextSequence++}, std::move(e));
}

void Scheduler::DestroyLater(SceneObject& object, double due) {
    Entry e;
    e.object = &object;
    entries.emplace(Key{due, nextSequence++}, std::move(e));
}

void Scheduler::Cancel(const Component& owner, std::string_view name) {
    // Removes every entry with this name, as the same name may be scheduled more than once.
    std::erase_if(entries, [&](const auto& kv) { return kv.second.owner == &owner && kv.second.name == name; });
}

void Scheduler::CancelAll(const Component& owner) {
    std::erase_if(entries, [&](const auto& kv) { return kv.second.owner == &owner; });
}

bool Scheduler::IsPending(const Component& owner, std::string_view name) const {
    for (const auto& [key, e] : entries)
        if (e.owner == &owner && e.name == name) return true;
    return false;
}

void Scheduler::Clear() { entries.clear(); }

void Scheduler::RunDue(double now, const std::function<void(SceneObject&)>& destroy) {
    // Entries added from here on get this number or a higher one. With nextSequence at 7, a
    // zero-delay call made by a running call gets 7 and is stepped over below.
    const uint64_t limit = nextSequence;
    // Each round takes the earliest due entry afresh, so a call may cancel or add others safely.
    for (;;) {
        auto it = entries.begin();
        while (it != entries.end() && it->first.first <= now && it->first.second >= limit) ++it;
        if (it == entries.end() || it->first.first > now) return;
        // Taken out before it runs, so the call can cancel or reschedule its own name without
        // destroying the function being executed.
        Entry e = std::move(it->second);
        entries.erase(it);
        if (e.owner) {
            if (e.token && e.token->alive) e.call();
        } else if (SceneObject* o = e.object.Get()) {
            destroy(*o);
        }
    }
}

}  // namespace eng
