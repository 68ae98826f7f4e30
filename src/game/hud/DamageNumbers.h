#pragma once

#include "engine/core/Component.h"
#include "game/tank/Health.h"

namespace game {

// The battle interface's damage numbers: while enabled, every accepted hit on a holder in this
// scene shows its amount (Health::ShownNumber) 2 m above the holder as a DamagePopup, red when
// the player's side takes it, yellow when the enemy does. Health itself shows nothing, so a
// server running the same rules without this component draws nothing. It lives on the game-state
// object beside the other screens; a scene without one (the online arena) adds its own.
class DamageNumbers : public eng::Component {
public:
    static constexpr eng::Color kPlayerSide{1, 0.3f, 0.2f, 1};
    static constexpr eng::Color kEnemySide{1, 0.85f, 0.25f, 1};

    void OnEnable() override;
    void OnDisable() override;

private:
    Health::HandlerId watcher = 0;
};

}  // namespace game
