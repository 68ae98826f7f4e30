/*
 * Turns player commands or the tank's own condition into uses of its consumables. In each frame of
 * a running battle Update picks one of the two paths by autoUse, checks the item's ready time and
 * calls its Use method. That method restarts the ready time, then acts on a component found in
 * OnCreate or, for smoke, on the scene. Components are tested before use, so a player's item is
 * spent even where the component it serves is absent.
 */
#include "game/tank/Consumables.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "game/flow/GameState.h"
#include "game/tank/Health.h"
#include "game/tank/SmokeScreen.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankModules.h"

namespace game {

namespace {
constexpr int kMedkitAtCrew = 1;         // a computer tank heals once two of three are out
constexpr float kSmokeAtHealth = 0.35f;  // share of hit points below which it smokes
}  // namespace

void Consumables::OnCreate() {
    damage = Object().Get<TankDamage>();
    modules = Object().Get<TankModules>();
    crew = Object().Get<TankCrew>();
    health = Object().Get<Health>();
    commands = Object().Get<TankCommands>();
}

double Consumables::Now() const {
    return GetTime().Now();
}

float Consumables::Ready(double readyTime) const {
    // Without a cooldown there is nothing to divide by, so readiness is simply 0 or 1.
    if (cooldown <= 0) return Now() >= readyTime ? 1.0f : 0.0f;
    // With a cooldown of 30 and 12 s left this gives 1 - 12 / 30 = 0.6.
    return std::clamp(1.0f - static_cast<float>(readyTime - Now()) / cooldown, 0.0f, 1.0f);
}

bool Consumables::NeedRepair() const {
    return (damage && damage->AnyBroken()) || (modules && modules->AnyDamaged());
}

void Consumables::UseRepair() {
    repairReady = Now() + cooldown;
    if (damage) damage->RepairInstant();
    if (modules) modules->RepairModulesInstant();
}

void Consumables::UseMed() {
    medReady = Now() + cooldown;
    if (crew) crew->HealAll();
}

void Consumables::UseExt() {
    extReady = Now() + cooldown;
    if (modules) modules->Extinguish();
}

void Consumables::UseSmoke() {
    smokeReady = Now() + cooldown;
    const eng::Transform& t = GetTransform();
    // The cloud is an object of its own in the scene, so it stays where it was laid when the tank
    // drives on.
    SmokeScreen::Deploy(GetScene(), t.Position() + t.Forward() * kSmokeAhead + eng::Vec3(0, kSmokeUp, 0));
}

void Consumables::Update() {
    if (!GameState::IsPlaying()) return;
    const double now = Now();
    // The return below keeps the automatic rules off a player's tank. Several items may be used in
    // one frame on either path.
    if (!autoUse) {
        const TankCommand cmd = TankCommands::ReadFor(commands.Get(), GetInput());
        if (cmd.repairKit && now >= repairReady) UseRepair();
        if (cmd.medKit && now >= medReady) UseMed();
        if (cmd.extinguisher && now >= extReady) UseExt();
        if (cmd.smokeScreen && now >= smokeReady) UseSmoke();
        return;
    }
    if (now >= repairReady && NeedRepair()) UseRepair();
    if (now >= extReady && modules && modules->Burning()) UseExt();
    if (now >= medReady && crew && crew->AliveCount() <= kMedkitAtCrew) UseMed();
    // The maxHealth test guards the division. A tank with 2000 hit points smokes below 700.
    if (now >= smokeReady && health && health->maxHealth > 0 &&
        health->current / health->maxHealth < kSmokeAtHealth)
        UseSmoke();
}

}  // namespace game
