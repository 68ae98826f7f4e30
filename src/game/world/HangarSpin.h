#pragma once

#include "engine/core/Component.h"

namespace game {

// Turntable: turns its object about the world vertical axis on unscaled time, so the showcase
// keeps turning while the game is paused.
class HangarSpin : public eng::Component {
public:
    float speed = 20;  // degrees per second

    void Update() override;
};

}  // namespace game
