/*
 * Combines screen height, display density and the player's setting into one scale, then limits it
 * by the minimum layout.
 */
#include "engine/gui/GuiScale.h"

#include <algorithm>

namespace eng {

float GuiScale::Factor(Vec2 screen, float density, float user) {
    if (screen.x <= 0 || screen.y <= 0) return 1;
    float s = std::clamp(screen.y / ReferenceHeight, 1.0f, MaxGrowth);
    if (density > s) s = density;
    s *= std::clamp(user, MinUser, MaxUser);
    // At 1280 by 720 with user 1.3, both limits give 1.25, which wins.
    s = std::min({s, screen.x / MinLayout.x, screen.y / MinLayout.y});
    return std::max(s, 0.05f);
}

}  // namespace eng
