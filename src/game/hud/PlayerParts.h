#pragma once

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/flow/GameManager.h"

namespace game {

// A component of the player's tank, null outside a battle, once the tank is gone or when the
// tank has none (an artillery tank has no turret controller).
template <typename T>
T* PlayerPart(const GameManager& gm) {
    eng::Transform* t = gm.PlayerTransform();
    return t ? t->Object().Get<T>() : nullptr;
}

}  // namespace game
