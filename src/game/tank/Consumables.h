#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Health;
class TankCommands;
class TankCrew;
class TankDamage;
class TankModules;

// The four reusable consumables every tank carries: repair kit, medkit, extinguisher and smoke
// screen. Each has its own ready time; every use of any of them sets only its own ready time,
// `cooldown` seconds ahead. The player uses them through the tank's command record (the keys 1
// to 4 by default); computer tanks (autoUse) by the fixed rules in Update. Ready times run on the game clock.
class Consumables : public eng::Component {
public:
    float cooldown = 30;  // seconds
    bool autoUse = false;
    eng::Ref<TankDamage> damage;
    eng::Ref<TankModules> modules;
    eng::Ref<TankCrew> crew;
    eng::Ref<Health> health;
    eng::Ref<TankCommands> commands;
    double repairReady = 0, medReady = 0, extReady = 0, smokeReady = 0;  // game clock

    // Readiness 0 (just used) to 1 (ready).
    float RepairCd() const { return Ready(repairReady); }
    float MedCd() const { return Ready(medReady); }
    float ExtCd() const { return Ready(extReady); }
    float SmokeCd() const { return Ready(smokeReady); }

    // The uses do not check readiness; their callers do.
    void UseRepair();
    void UseMed();
    void UseExt();
    void UseSmoke();

    // The smoke goes up this far ahead of the hull and this high.
    static constexpr float kSmokeAhead = 7, kSmokeUp = 1.2f;

    void OnCreate() override;
    void Update() override;

private:
    float Ready(double readyTime) const;
    bool NeedRepair() const;
    double Now() const;
};

}  // namespace game
