/*
 * Times blocked hits on the game clock and computes a blast factor.
 */
#include "game/tank/ModularArmor.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {

bool ModularArmor::DzReady() const {
    return GetTime().Now() >= readyTime;
}

bool ModularArmor::TryBlock() {
    if (!DzReady()) return false;
    readyTime = GetTime().Now() + rechargeTime;
    return true;
}

float ModularArmor::SplashMul() const {
    // A reduction of 0.4 gives 0.6; clamping keeps the factor within 0..1.
    return 1.0f - std::clamp(splashReduction, 0.0f, 1.0f);
}

}  // namespace game
