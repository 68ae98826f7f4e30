#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "game/tank/TankStats.h"

namespace game {

// Hit points of everything that fights on a side: the player's tank, computer tanks, the boss,
// the convoy truck. TakeDamage is the single damage entry point. While enabled, the holder is in
// the tank registry; a holder at 0 hit points is dead for every query even while its wreck exists.
class Health : public eng::Component {
public:
    using Handler = std::function<void(Health&)>;
    using HandlerId = int;

    Team team = Team::Player;
    float maxHealth = 100;
    float current = 0;     // 0 means destroyed; never negative once a hit has been processed
    float LastDamage = 0;  // amount of the latest accepted hit, before clamping

    void Init(Team t, float max);
    // Ignored on a dead holder. Otherwise: subtract, raise Damaged, then the hit watchers, and at
    // 0 raise Died (once, since later hits are ignored).
    void TakeDamage(float amount);

    // Handlers run in subscription order. Removing a handler from inside a handler is allowed; a
    // handler added during a raise first runs at the next raise.
    HandlerId AddDied(Handler h) { return Add(died, std::move(h)); }
    HandlerId AddDamaged(Handler h) { return Add(damaged, std::move(h)); }
    void RemoveDied(HandlerId id) { Remove(died, id); }
    void RemoveDamaged(HandlerId id) { Remove(damaged, id); }

    // The number shown for a hit: nearest integer, halves to even.
    static int ShownNumber(float amount);

    // Watchers of every accepted hit on any holder, run after the holder's Damaged handlers and
    // before Died, with the amount of the hit. The battle interface shows the damage numbers
    // through one (DamageNumbers); with none (a server) the rules run without any interface. A
    // watcher may not add or remove watchers while it runs.
    using HitWatcher = std::function<void(Health&, float amount)>;
    static HandlerId AddHitWatcher(HitWatcher w);
    static void RemoveHitWatcher(HandlerId id);

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    struct Slot {
        HandlerId id;
        Handler fn;
    };
    HandlerId Add(std::vector<Slot>& list, Handler h);
    static void Remove(std::vector<Slot>& list, HandlerId id);
    void Raise(std::vector<Slot>& list);

    std::vector<Slot> died, damaged;
    HandlerId nextId = 1;
    static inline std::vector<std::pair<HandlerId, HitWatcher>> hitWatchers;
    static inline HandlerId nextWatcherId = 1;
};

}  // namespace game
