/*
 * Turns hits reported by Health into pop-ups; the watcher is removed on disable because its lambda
 * holds this component's pointer.
 */
#include "game/hud/DamageNumbers.h"

#include "engine/core/Scene.h"
#include "game/hud/DamagePopup.h"

namespace game {

void DamageNumbers::OnEnable() {
    // A second registration would show every number twice.
    if (watcher) return;
    watcher = Health::AddHitWatcher([this](Health& h, float amount) {
        if (&h.GetScene() != &GetScene()) return;  // another scene's hit (tests run several)
        DamagePopup::Spawn(GetScene(), h.GetTransform().Position() + eng::Vec3(0, 2, 0),
                           Health::ShownNumber(amount), h.team == Team::Player ? kPlayerSide : kEnemySide);
    });
}

void DamageNumbers::OnDisable() {
    Health::RemoveHitWatcher(watcher);
    watcher = 0;
}

}  // namespace game
