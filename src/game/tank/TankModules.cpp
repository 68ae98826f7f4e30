/*
 * Tracks damage, fire and repair of a tank's modules in the state array `st`. Hits enter through
 * HitRandom, which may kill the tank through Health or light a fire. Update then burns the fire
 * down and finishes a due repair, both on game time and only while the game is in play. A finished
 * repair resets every module and puts out the fire.
 */
#include "game/tank/TankModules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/flow/GameState.h"
#include "game/tank/Health.h"

namespace game {

void TankModules::OnCreate() {
    health = Object().Get<Health>();
}

double TankModules::Now() const {
    return GetTime().Now();
}

bool TankModules::AnyDamaged() const {
    return std::any_of(st.begin(), st.end(), [](ModState s) { return s != ModState::Ok; });
}

float TankModules::RepairProgress() const {
    // A zero duration would divide by zero below. With 10 s set and 4 s left the result is 1 -
    // 4/10 = 0.6.
    if (!repairing || repairDur <= 0) return 0;
    return std::clamp(1.0f - static_cast<float>(repairDone - Now()) / repairDur, 0.0f, 1.0f);
}

std::optional<ModuleHit> TankModules::HitRandom() {
    const int candidates = static_cast<int>(
        std::count_if(st.begin(), st.end(), [](ModState s) { return s != ModState::Broken; }));
    if (candidates == 0) return std::nullopt;
    // The loop needs n below candidates, or pick would run to kCount, past the array. With module
    // 1 broken, n = 1 lands on module 2.
    int n = eng::Random::Range(0, candidates);
    int pick = 0;
    for (; pick < kCount; ++pick) {
        if (st[pick] == ModState::Broken) continue;
        if (n-- == 0) break;
    }
    const ModState before = st[pick];
    st[pick] = before == ModState::Ok ? ModState::Damaged : ModState::Broken;
    const auto id = static_cast<ModuleId>(pick);
    const ModuleHit hit{id, st[pick]};
    if (before != ModState::Damaged) return hit;
    if (id == ModuleId::Ammo) {
        if (eng::Random::Value() < kAmmoExplodeChance && health) health->TakeDamage(999999);
    } else if (id == ModuleId::Fuel) {
        burning = true;
        burnLeft = kFireDamage;
    }
    return hit;
}

void TankModules::RepairModulesInstant() {
    st.fill(ModState::Ok);
    burning = false;
    repairing = false;
}

void TankModules::StartRepair(float seconds) {
    if (!AnyDamaged() && !burning) return;
    repairing = true;
    repairDur = seconds;
    repairDone = Now() + seconds;
}

void TankModules::Update() {
    if (!GameState::IsPlaying()) return;
    if (burning && health && health->current > 0) {
        burnAccum += GetTime().DeltaTime();
        if (burnAccum >= 1) {
            const float n = std::floor(burnAccum);
            burnLeft -= n;
            burnAccum -= n;
            // TakeDamage may destroy this component, so the token is taken first and no member is
            // touched once it reads dead.
            auto token = Token();
            health->TakeDamage(n);
            if (!token->alive) return;  // the death handling cleared the scene
        }
        if (burnLeft <= 0) burning = false;
    }
    if (repairing && Now() >= repairDone) RepairModulesInstant();
}

}  // namespace game
