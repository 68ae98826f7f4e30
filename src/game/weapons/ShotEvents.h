#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ShellInfo.h"

namespace eng {
class Scene;
class SceneObject;
}  // namespace eng

namespace game {

class Health;

// How the damage model resolved a hit on an enemy.
enum class ShotResult {
    Penetration,    // through the armour: hit points lost, maybe a module and a crew member
    Ricochet,       // glanced off at too flat an angle ("Рикошет")
    NoPenetration,  // stopped by the gun mantlet ("Не пробил")
    ReactiveBlock,  // stopped by reactive armour ("Динамзащита!")
    TrackHit,       // struck a track: no hit points lost, the track maybe shot off
    Blast,          // caught in a high-explosive blast, the shell's own target or a neighbour
    Flame,          // a flamethrower's jet: one step of burning, not a shell
};

// A shell leaving a gun.
struct ShotFired {
    eng::SceneObject* shooter = nullptr;  // the firing tank's root; null when there is none
    Team team = Team::Player;
    ShellType shell = ShellType::AP;
    bool arc = false;  // an artillery gun's high-explosive arc shell
    bool flame = false;  // not a shell: a burst of a flamethrower's jet
};

// What a weapon did to one enemy holder of hit points, told once the damage model has resolved
// it (after the hit points, the module and the crew roll). Pointers are valid during the call only.
struct ShotHit {
    eng::SceneObject* shooter = nullptr;  // the firing tank's root; null when there is none or it went
    Team team = Team::Player;             // side that fired
    Health* target = nullptr;
    ShotResult result = ShotResult::Penetration;
    bool direct = true;        // the shell struck this target; false when a blast nearby caught it
    bool targetAlive = true;   // the target had hit points when struck (not a wreck)
    float damage = 0;          // hit points the target lost to it, a module's blast included
    bool killed = false;       // it destroyed the target
    std::optional<ModuleHit> module;  // the module it damaged, and how badly
    bool crewKnockedOut = false;     // it knocked out a crew member
    bool trackBroken = false;        // it shot a track off
};

// The scene's news of shots and hits, with who fired: for statistics, hit logs and anything
// else that must know whose shell did what. Weapons report through FindSystem, so a scene
// nobody watches pays nothing; a watcher makes the system with System<ShotEvents>().
class ShotEvents : public eng::SceneSystem {
public:
    using SceneSystem::SceneSystem;
    using WatcherId = int;
    using FiredWatcher = std::function<void(const ShotFired&)>;
    using HitWatcher = std::function<void(const ShotHit&)>;

    // Watchers run in the order they were added; one may not add or remove watchers while it runs.
    WatcherId WatchFired(FiredWatcher w);
    WatcherId WatchHits(HitWatcher w);
    void Unwatch(WatcherId id);

    void Fired(const ShotFired& shot) const;
    void Hit(const ShotHit& hit) const;

private:
    std::vector<std::pair<WatcherId, FiredWatcher>> fired;
    std::vector<std::pair<WatcherId, HitWatcher>> hits;
    WatcherId nextId = 1;
};

// One hit's news, made before the weapon acts on the target and sent once it is done, so the hit
// points it cost are known. Does nothing in a scene without ShotEvents. Sends nothing when the
// target went meanwhile (the battle was cleared by the hit).
class ShotReport {
public:
    ShotReport(eng::Scene& scene, eng::SceneObject* shooter, Team team, Health& target, ShotResult result,
               bool direct = true);

    void Module(const std::optional<ModuleHit>& m) { hit.module = m; }
    void CrewKnockedOut(bool knockedOut) { hit.crewKnockedOut = knockedOut; }
    void TrackBroken(bool broken) { hit.trackBroken = broken; }
    void Send();

private:
    const ShotEvents* events;
    ShotHit hit;
    eng::Ref<eng::SceneObject> shooter;
    eng::Ref<Health> target;
    float before = 0;  // the target's hit points when struck
};

}  // namespace game
