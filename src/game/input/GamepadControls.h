#pragma once

#include "engine/core/Component.h"
#include "game/input/GamepadSource.h"

namespace game {

// Brings the game controller into play: owns the pad's action source and hands it to
// PlayerActions while this component exists, tells it the frame time and whether the player's
// gun sight is on, and opens the pause menu when the last pad is unplugged in a running battle.
// Lives on the "GameManager" object; runs before every reader of the player's actions.
class GamepadControls : public eng::Component {
public:
    const GamepadSource& Source() const { return source; }

    int ExecutionOrder() const override { return -150; }
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

private:
    GamepadSource source;
};

}  // namespace game
