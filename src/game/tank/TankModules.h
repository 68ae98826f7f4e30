#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class Health;

enum class ModuleId : int32_t { Engine = 0, Turret = 1, Gun = 2, Ammo = 3, Fuel = 4, Radio = 5 };
enum class ModState : int32_t { Ok = 0, Damaged = 1, Broken = 2 };

// One module a hit damaged, and the state it left the module in.
struct ModuleHit {
    ModuleId module = ModuleId::Engine;
    ModState state = ModState::Damaged;
};

// The six internal modules of a tank. Hits step a module from Ok to Damaged to Broken; only a
// repair brings them back, all at once. Breaking the ammunition may blow the tank up, breaking the
// fuel starts a fire that deals 1 hit point per second of game time, 100 in all.
class TankModules : public eng::Component {
public:
    static constexpr int kCount = 6;
    static constexpr float kAmmoExplodeChance = 0.25f;
    static constexpr float kFireDamage = 100;  // hit points a fire deals unless put out

    std::array<ModState, kCount> st{};  // indexed by ModuleId, all Ok
    eng::Ref<Health> health;
    bool burning = false;
    float burnLeft = 0;     // hit points the fire still has to deal
    float burnAccum = 0;    // seconds of burning not yet turned into damage
    double repairDone = 0;  // game clock
    float repairDur = 10;   // seconds

    ModState Get(ModuleId id) const { return st[static_cast<int>(id)]; }
    bool EngineDead() const { return Get(ModuleId::Engine) == ModState::Broken; }
    float SpeedMul() const { return Get(ModuleId::Engine) == ModState::Damaged ? 0.6f : 1.0f; }
    float TurretMul() const { return StateMul(Get(ModuleId::Turret)); }
    float GunMul() const { return StateMul(Get(ModuleId::Gun)); }
    float ReloadMul() const { return Get(ModuleId::Ammo) != ModState::Ok ? 1.8f : 1.0f; }
    bool RadioDead() const { return Get(ModuleId::Radio) == ModState::Broken; }
    bool Burning() const { return burning; }
    bool AnyDamaged() const;
    bool Repairing() const { return repairing; }
    // 0 to 1 while a timed repair runs, else 0.
    float RepairProgress() const;

    // Damages one module picked uniformly among those not yet broken and says which; nothing
    // when all are broken.
    std::optional<ModuleHit> HitRandom();
    void RepairModulesInstant();
    void Extinguish() { burning = false; }
    // Starts a timed repair of `seconds` when something is damaged or burning.
    void StartRepair(float seconds);

    void OnCreate() override;
    void Update() override;

private:
    static float StateMul(ModState s) {
        return s == ModState::Ok ? 1.0f : s == ModState::Damaged ? 0.4f : 0.0f;
    }
    double Now() const;
    bool repairing = false;
};

}  // namespace game
