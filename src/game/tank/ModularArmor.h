#pragma once

#include "engine/core/Component.h"

namespace game {

// The player's reactive armour: blocks one direct hit, then recharges; always softens blasts.
class ModularArmor : public eng::Component {
public:
    float rechargeTime = 22;       // seconds between two blocked hits
    float splashReduction = 0.4f;  // share of blast damage taken away, 0..1
    double readyTime = 0;          // game clock; 0: ready from the start

    bool DzReady() const;
    // Blocks this direct hit when ready, and starts recharging.
    bool TryBlock();
    // Factor on blast and splash damage.
    float SplashMul() const;
};

}  // namespace game
