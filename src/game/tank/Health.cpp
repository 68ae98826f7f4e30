#include "game/tank/Health.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "game/flow/TankRegistry.h"

namespace game {

void Health::Init(Team t, float max) {
    team = t;
    maxHealth = max;
    current = max;
}

void Health::OnCreate() {
    if (current <= 0) current = maxHealth;
}

void Health::OnEnable() {
    TankRegistry::Register(this);
}

void Health::OnDestroy() {
    TankRegistry::Unregister(this);
}

int Health::ShownNumber(float amount) {
    return eng::math::RoundHalfEvenToInt(amount);
}

void Health::TakeDamage(float amount) {
    if (current <= 0) return;
    current -= amount;
    LastDamage = amount;
    Raise(damaged);
    if (Destroyed()) return;  // a handler cleared the scene
    const auto watchers = hitWatchers;  // a copy: a watcher's effects may end another watcher
    for (const auto& [id, watch] : watchers) watch(*this, amount);
    if (Destroyed()) return;
    if (current <= 0) {
        current = 0;
        Raise(died);
    }
}

Health::HandlerId Health::AddHitWatcher(HitWatcher w) {
    const HandlerId id = nextWatcherId++;
    hitWatchers.emplace_back(id, std::move(w));
    return id;
}

void Health::RemoveHitWatcher(HandlerId id) {
    std::erase_if(hitWatchers, [id](const auto& w) { return w.first == id; });
}

Health::HandlerId Health::Add(std::vector<Slot>& list, Handler h) {
    const HandlerId id = nextId++;
    list.push_back({id, std::move(h)});
    return id;
}

void Health::Remove(std::vector<Slot>& list, HandlerId id) {
    auto it = std::find_if(list.begin(), list.end(), [id](const Slot& s) { return s.id == id; });
    if (it != list.end()) it->fn = nullptr;  // compacted after the current raise, if any
}

void Health::Raise(std::vector<Slot>& list) {
    // Walk a snapshot of the ids so handlers may add or remove handlers (or end the battle, which
    // clears the scene and may destroy this very holder) without invalidating the walk.
    std::vector<HandlerId> ids;
    ids.reserve(list.size());
    for (const Slot& s : list)
        if (s.fn) ids.push_back(s.id);
    auto token = Token();
    for (HandlerId id : ids) {
        if (!token->alive) return;
        auto it = std::find_if(list.begin(), list.end(), [id](const Slot& s) { return s.id == id; });
        if (it == list.end() || !it->fn) continue;
        Handler fn = it->fn;  // a copy: the handler may remove itself
        fn(*this);
    }
    std::erase_if(list, [](const Slot& s) { return !s.fn; });
}

}  // namespace game
